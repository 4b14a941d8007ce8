#pragma once
#include <QTabBar>

// A tab bar that shows every tab whole and is never narrower than a given
// width; wider layouts stretch it.
class MinimumWidthTabBar : public QTabBar {
public:
    MinimumWidthTabBar(int minimumWidth, QWidget* parent) : QTabBar(parent), m_minimumWidth(minimumWidth)
    {
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideNone);
        setExpanding(true);
    }

    // Asked again whenever the font or the style changes, unlike a fixed minimum.
    QSize minimumSizeHint() const override { return QTabBar::minimumSizeHint().expandedTo(QSize(m_minimumWidth, 0)); }

private:
    int m_minimumWidth;
};

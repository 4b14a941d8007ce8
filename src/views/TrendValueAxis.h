#pragma once
#include <QStringList>
#include <QWidget>

#include "monitor/TrendScale.h"

// The value ticks beside the trend plot, each level with its grid line.
class TrendValueAxis : public QWidget {
    Q_OBJECT
public:
    // The ticks stand beside `plot`, a sibling in the same window.
    explicit TrendValueAxis(const QWidget& plot, QWidget* parent = nullptr);

    void SetScale(const TrendScale& scale);
    // The texts of the ticks, from the lowest up.
    QStringList Texts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text's box centred on its tick and kept inside the axis.
    QRect TextBox(std::size_t tick) const;

    const QWidget& m_plot;
    TrendScale m_scale;
};

#pragma once
#include <QSplitter>

// Two panes side by side with a fixed bar: the bar cannot be dragged, and a
// Tab pressed in the left pane moves the focus into the right pane.
class CGltSplitterWnd : public QSplitter {
    Q_OBJECT
public:
    explicit CGltSplitterWnd(QWidget* parent = nullptr);

    // Watches the left pane for the Tab key; call once the pane is inserted.
    void WatchLeftPane(QWidget* left);
    // Gives the focus to the first control of the right pane that takes it.
    void FocusRightPane();
    void FocusLeftPane();

protected:
    QSplitterHandle* createHandle() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

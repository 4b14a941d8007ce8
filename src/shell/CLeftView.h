#pragma once
#include <QTreeWidget>

#include "shell/FormViewFactory.h"

class CChildFrame;

// The navigation tree of a document's frame: the device as root and one item
// per group of settings; selecting an item shows its view on the right.
class CLeftView : public QTreeWidget {
    Q_OBJECT
public:
    CLeftView(CChildFrame* frame, QWidget* parent = nullptr);

    // Fills the tree once; the root carries the device name as it is now.
    void OnInitialUpdate(const QString& deviceName);

    // The width that shows every item's text unclipped.
    int FittingWidth() const;

    QTreeWidgetItem* ItemOf(ViewKind kind) const;
    static ViewKind KindOf(const QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnSelectionChanged(QTreeWidgetItem* current);

    CChildFrame* m_frame;
};

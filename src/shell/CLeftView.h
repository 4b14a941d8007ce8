#pragma once
#include <QTreeWidget>
#include <functional>

#include "shell/FormViewFactory.h"

class CGlt30FormView;

// The navigation tree of a document's frame: the device as root and one item
// per group of settings; selecting an item asks for its view on the right,
// unless the view shown there holds a value out of range.
class CLeftView : public QTreeWidget {
    Q_OBJECT
public:
    // The view in the right-hand pane, or nullptr while the pane is empty.
    using RightView = std::function<const CGlt30FormView*()>;
    explicit CLeftView(RightView rightView, QWidget* parent = nullptr);

    // Fills the tree once; the root carries the device name as it is now.
    void OnInitialUpdate(const QString& deviceName);

    // The width that shows every item's text unclipped.
    int FittingWidth() const;

    QTreeWidgetItem* ItemOf(ViewKind kind) const;
    static ViewKind KindOf(const QTreeWidgetItem* item);

signals:
    void ViewChosen(ViewKind kind);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnSelectionChanged(QTreeWidgetItem* current);
    bool RightViewHasInputError() const;

    RightView m_rightView;
};

#include "shell/ColumnFitting.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

ColumnFitting::ColumnFitting(QTableView* table) : m_table(table)
{
    QAbstractItemModel* model = table->model();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitting::Widen);
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { WidenRows(first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitting::FitAll);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &ColumnFitting::FitAll);
    FitAll();
}

void ColumnFitting::FitAll()
{
    QHeaderView* header = m_table->horizontalHeader();
    const QAbstractItemView* view = m_table;  // the table's own override is not public
    for (int column = 0; column < header->count(); ++column)
        header->resizeSection(
            column,
            std::max({header->sectionSizeHint(column), view->sizeHintForColumn(column), WidestValueWidth(column)}));
}

void ColumnFitting::Widen(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    QHeaderView* header = m_table->horizontalHeader();
    const QAbstractItemModel* model = m_table->model();
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
        int widest = header->sectionSize(column);
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            widest = std::max(widest, CellWidth(model->index(row, column)));
        if (widest > header->sectionSize(column))
            header->resizeSection(column, widest);
    }
}

void ColumnFitting::WidenRows(int first, int last)
{
    const QAbstractItemModel* model = m_table->model();
    const int columns = model->columnCount();
    if (columns > 0)
        Widen(model->index(first, 0), model->index(last, columns - 1));
}

// As the view itself sizes a column to its contents: the delegate's hint and the grid line.
int ColumnFitting::CellWidth(const QModelIndex& index) const
{
    return m_table->sizeHintForIndex(index).width() + (m_table->showGrid() ? 1 : 0);
}

// A cell's text with the margins the style puts on either side of it.
int ColumnFitting::WidestValueWidth(int column) const
{
    const QString text = m_table->model()->headerData(column, Qt::Horizontal, kWidestValueRole).toString();
    if (text.isEmpty())
        return 0;
    const int margin = m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1;
    return m_table->fontMetrics().horizontalAdvance(text) + 2 * margin + (m_table->showGrid() ? 1 : 0);
}

#pragma once
#include <QObject>
#include <Qt>

class QModelIndex;
class QTableView;

// Keeps every column of a table as wide as its header and what it shows,
// measuring only the cells that change. A header left to ResizeToContents
// measures every row of a column whenever one cell of it changes, which for
// a table updated several times a second is most of the window's work.
// Columns widen with their cells and fit anew when the table is emptied.
// A model may name, as this role of its horizontal header, the widest value
// a column usually holds: the column starts that wide, so it keeps its width
// while values come.
class ColumnFitting : public QObject {
public:
    static constexpr int kWidestValueRole = Qt::UserRole + 100;

    // The header's sections become interactive. The owner of the table holds
    // this as a member, so that it goes before the table does: a table being
    // destroyed resets its model.
    explicit ColumnFitting(QTableView* table);

private:
    void FitAll();
    void Widen(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void WidenRows(int first, int last);
    int CellWidth(const QModelIndex& index) const;
    int WidestValueWidth(int column) const;

    QTableView* m_table;
};

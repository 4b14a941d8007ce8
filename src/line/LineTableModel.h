#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

#include "line/LineMeter.h"

// The meters of the line window, one row per meter found, in address order.
class LineTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Address,
        Status,
        Answer,
        Document,
        Progress,
        Result,
        // Monitoring: the cells of LineReading, in its order.
        FirstReading,
        ColumnCount = FirstReading + LineReading::CellCount
    };
    static constexpr int ReadingColumn(LineReading::Cell cell)
    {
        return static_cast<int>(FirstReading) + static_cast<int>(cell);
    }
    // The text a CSV file holds for a cell where it differs from the one shown (times in ISO form).
    static constexpr int kExportRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void Clear();
    // Adds the meter at its place, or replaces what was known of it.
    void Put(int address, const LineScan::Answer& answer);
    const std::vector<LineMeter>& Meters() const { return m_meters; }
    int RowOf(int address) const;

    // The document column follows the open documents; only changed cells are redrawn.
    void FollowDocuments(const std::function<QString(int address)>& titleOf);
    void SetProgress(int address, const QString& text);
    void SetResult(int address, const QString& text);
    void SetDetails(int address, const QString& text);
    // Empties the progress and result columns, and the details, before a job.
    void ClearJobColumns();
    // A reading of the meter at `address` while the window monitors it.
    void PutReading(int address, bool ok, const MonitorTexts& texts, const QString& energyUnit, const QDateTime& time);
    // Empties the monitoring columns before monitoring starts.
    void ClearReadings();

    // The header and every row as CSV records, each field as the export shows it.
    QStringList CsvRecords() const;

private:
    void SetText(int address, QString LineMeter::*field, int column, const QString& text);

    std::vector<LineMeter> m_meters;
};

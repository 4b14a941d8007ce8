#pragma once
#include <QAbstractTableModel>
#include <cstddef>
#include <deque>
#include <vector>

#include "serial/traffic/TrafficEvent.h"

// The frames the traffic window lists, newest last. It keeps at most its row
// limit: the oldest rows give way, so a long monitoring run never grows it.
class TrafficTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Time, Direction, Address, Bytes, Meaning, RoundTrip, ColumnCount };

    explicit TrafficTableModel(std::size_t rowLimit, QObject* parent = nullptr);

    void Append(std::vector<TrafficEvent> events);
    void Clear();
    const std::deque<TrafficEvent>& Events() const { return events_; }
    std::size_t RowLimit() const { return rowLimit_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void DropOldest(std::size_t count);

    std::deque<TrafficEvent> events_;
    std::size_t rowLimit_;
};

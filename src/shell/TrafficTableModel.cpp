/*
 * Keeps traffic events in a deque and presents them to Qt views as a table, one event per row. New
 * events enter in batches, and surplus old rows are removed before a batch is added, so the row
 * limit is not passed even for a moment. Each change is enclosed in the begin and end calls of
 * Qt's model interface, which keep attached views in step. Views read a row through data, which
 * picks text, colour, font or alignment by role.
 */
#include "shell/TrafficTableModel.h"

#include <QBrush>
#include <QColor>
#include <QFontDatabase>

#include "resources/StringTable.h"
#include "serial/traffic/TrafficText.h"
#include "shell/MessageBoxes.h"

namespace {

using Kind = TrafficEvent::Kind;

QString Cell(const TrafficEvent& event, int column)
{
    switch (column) {
    case TrafficTableModel::Time: return QString::fromStdString(traffic_text::ClockTime(event));
    case TrafficTableModel::Direction:
        return messagebox::Text(event.IsSent() ? strings::TrafficSent : strings::TrafficReceived);
    case TrafficTableModel::Address: return QString::number(event.address);
    case TrafficTableModel::Bytes: return QString::fromStdString(traffic_text::Hex(event));
    case TrafficTableModel::Meaning: return QString::fromStdString(event.meaning);
    case TrafficTableModel::RoundTrip: return QString::fromStdString(traffic_text::RoundTrip(event));
    default: return {};
    }
}

// What went wrong stands out: failures in red, frames nobody owed in brown.
QVariant Foreground(const TrafficEvent& event)
{
    switch (event.kind) {
    case Kind::NoReply:
    case Kind::Damaged:
    case Kind::Exception: return QBrush(QColor(0xB0, 0x00, 0x00));
    case Kind::Late: return QBrush(QColor(0x80, 0x50, 0x00));
    default: return {};
    }
}

}  // namespace

TrafficTableModel::TrafficTableModel(std::size_t rowLimit, QObject* parent)
    : QAbstractTableModel(parent), rowLimit_(rowLimit)
{}

void TrafficTableModel::Append(std::vector<TrafficEvent> events)
{
    if (events.empty())
        return;
    // A batch larger than the limit loses its own oldest events first: with a limit of 10000, a
    // batch of 10500 drops its first 500. After that the excess below cannot be more than the rows
    // held.
    if (events.size() > rowLimit_)
        events.erase(events.begin(), events.end() - static_cast<std::ptrdiff_t>(rowLimit_));
    // With 9990 rows held, a batch of 25 and a limit of 10000, the 15 oldest rows go.
    if (events_.size() + events.size() > rowLimit_)
        DropOldest(events_.size() + events.size() - rowLimit_);
    // Taken after the removal, which moves the end of the list; Qt wants the last new row
    // inclusive, hence the minus one.
    const int first = static_cast<int>(events_.size());
    beginInsertRows({}, first, first + static_cast<int>(events.size()) - 1);
    std::move(events.begin(), events.end(), std::back_inserter(events_));
    endInsertRows();
}

void TrafficTableModel::DropOldest(std::size_t count)
{
    beginRemoveRows({}, 0, static_cast<int>(count) - 1);
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(count));
    endRemoveRows();
}

void TrafficTableModel::Clear()
{
    beginResetModel();
    events_.clear();
    endResetModel();
}

int TrafficTableModel::rowCount(const QModelIndex& parent) const
{
    // Table rows have no children, so a valid parent gets zero.
    return parent.isValid() ? 0 : static_cast<int>(events_.size());
}

int TrafficTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TrafficTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TrafficEvent& event = events_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole: return Cell(event, index.column());
    case Qt::ToolTipRole:
        return index.column() == Bytes || index.column() == Meaning ? QVariant(Cell(event, index.column())) : QVariant();
    case Qt::ForegroundRole: return Foreground(event);
    case Qt::FontRole:
        // A fixed-width font lines the hex bytes up from row to row.
        return index.column() == Bytes ? QVariant(QFontDatabase::systemFont(QFontDatabase::FixedFont)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == Address || index.column() == RoundTrip
            ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
            : QVariant();
    default: return {};
    }
}

QVariant TrafficTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class numbers the rows of a vertical header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    using namespace strings;
    // Indexed by section, so the titles must follow the order of the Column enumeration.
    static const int titles[ColumnCount] = {TrafficTimeColumn,  TrafficDirectionColumn, TrafficAddressColumn,
                                            TrafficBytesColumn, TrafficMeaningColumn,   TrafficRoundTripColumn};
    return section >= 0 && section < ColumnCount ? messagebox::Text(titles[section]) : QVariant();
}

/*
 * Holds one row per meter, sorted by address, and serves the table view, its tooltips and the CSV
 * export from the same data. Put adds rows; the other setters find theirs by address and ignore an
 * address without a row. Columns before FirstReading come from LineMeter itself, and those from
 * there on are the cells of its LineReading in the same order. Setters that change cells in place
 * report just the range of columns they touched.
 */
#include "line/LineTableModel.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <iterator>

#include "resources/StringTable.h"
#include "shell/ColumnFitting.h"
#include "shell/MessageBoxes.h"

namespace {

QString Title(int column)
{
    using namespace strings;
    // Indexed by column, so the order must follow Column and then LineReading::Cell. The assertion
    // below catches a missing title but not two swapped ones.
    static const int titles[] = {LineAddressColumn,  LineStateColumn,    LineAnswerColumn,      LineDocumentColumn,
                                 LineProgressColumn, LineResultColumn,   LineEnergyColumn,      LinePowerColumn,
                                 LineCurrentRColumn, LineCurrentSColumn, LineCurrentTColumn,    LineVoltageRColumn,
                                 LineVoltageSColumn, LineVoltageTColumn, LinePowerFactorColumn, LineFrequencyColumn,
                                 LineLastReadColumn, LineFailuresColumn};
    static_assert(std::size(titles) == LineTableModel::ColumnCount);
    return messagebox::Text(titles[column]);
}

// The widest value each column usually holds, so that its width stays put
// while readings come; the documents' titles and the results vary too much.
QString WidestValue(int column)
{
    static const char* const widest[] = {"255",
                                         "0x00000000",
                                         "状態語 (ロギング中)",
                                         "",
                                         "読み込み中",
                                         "",
                                         "99999.9 MWh",
                                         "-9999.99",
                                         "9999.999",
                                         "9999.999",
                                         "9999.999",
                                         "9999.9",
                                         "9999.9",
                                         "9999.9",
                                         "-0.99",
                                         "99.9",
                                         "0000/00/00 00:00:00",
                                         "9999"};
    static_assert(std::size(widest) == LineTableModel::ColumnCount);
    // Some samples are Japanese text, so the bytes are decoded as UTF-8.
    return QString::fromUtf8(widest[column]);
}

// The status word as the meter holds it; other answers carry none.
QString StatusText(const LineScan::Answer& answer)
{
    using Kind = LineScan::Answer::Kind;
    if (answer.kind != Kind::Status && answer.kind != Kind::Logging)
        return {};
    // The width is fixed at eight digits: a code of 1 gives 0x00000001, as long as the sample in
    // WidestValue.
    return QString::asprintf("0x%08X", static_cast<unsigned>(answer.code));
}

QString AnswerText(const LineScan::Answer& answer)
{
    using Kind = LineScan::Answer::Kind;
    QString text;
    switch (answer.kind) {
    case Kind::Status: text = messagebox::Text(strings::LineAnswerStatus); break;
    case Kind::Logging: text = messagebox::Text(strings::LineAnswerLogging); break;
    case Kind::Exception: text = messagebox::Text(strings::LineAnswerException).arg(answer.code); break;
    case Kind::Unusable: text = messagebox::Text(strings::LineAnswerUnusable); break;
    }
    // Lateness is independent of the kind of answer, so its note is appended to whichever text was
    // chosen.
    return answer.late ? text + messagebox::Text(strings::LineAnswerLate) : text;
}

// A field with a separator, a quote or a line break goes in quotes, its quotes doubled.
QString CsvField(QString field)
{
    static const QRegularExpression special(QStringLiteral("[\",\r\n]"));
    if (!field.contains(special))
        return field;
    // For example, a"b becomes "a""b", while a,b only gains the outer quotes. The field was passed
    // by value, so the caller's text is unchanged.
    return u'"' + field.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

int LineTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_meters.size());
}

int LineTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant LineTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const LineMeter& meter = m_meters[static_cast<std::size_t>(index.row())];
    // The address and the monitoring columns are right-aligned so that their digits line up.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() == Address || index.column() >= FirstReading
                                       ? Qt::AlignRight | Qt::AlignVCenter
                                       : Qt::AlignLeft | Qt::AlignVCenter);
    // Only the result column has details behind it. Without them, and in the other columns, the
    // tooltip falls through to the cell's own text.
    if (role == Qt::ToolTipRole && index.column() == Result && !meter.details.isEmpty())
        return meter.details;
    if (role != Qt::DisplayRole && role != kExportRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Address: return QString::number(meter.address);
    case Status: return StatusText(meter.answer);
    case Answer: return AnswerText(meter.answer);
    case Document: return meter.document;
    case Progress: return meter.progress;
    case Result: return meter.result;
    default:
        // The subtraction relies on both enums keeping the same order: FirstReading is 6, so
        // column 8 gives cell 2, CurrentR.
        return meter.reading.Text(static_cast<LineReading::Cell>(index.column() - FirstReading), role == kExportRole);
    }
}

QVariant LineTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    // Answered before the display role, as column fitting asks the header for a sample to size the
    // column by.
    if (role == ColumnFitting::kWidestValueRole)
        return WidestValue(section);
    return role == Qt::DisplayRole ? QVariant(Title(section)) : QVariant();
}

void LineTableModel::Clear()
{
    beginResetModel();
    m_meters.clear();
    endResetModel();
}

void LineTableModel::Put(int address, const LineScan::Answer& answer)
{
    // Finds the first meter whose address is not smaller, which needs the rows sorted. With 3, 7
    // and 9 present, 7 finds row 1 and is updated, while 8 gives row 2 and goes in before 9.
    const auto place = std::lower_bound(m_meters.begin(), m_meters.end(), address,
                                        [](const LineMeter& meter, int a) { return meter.address < a; });
    const int row = static_cast<int>(place - m_meters.begin());
    if (place != m_meters.end() && place->address == address) {
        // Only the answer is replaced; the meter's document, job texts and reading stay.
        place->answer = answer;
        emit dataChanged(index(row, Status), index(row, Answer));
        return;
    }
    // Views must be told the row before the vector changes. The row number was computed earlier
    // because the insertion invalidates `place`.
    beginInsertRows({}, row, row);
    LineMeter meter;
    meter.address = address;
    meter.answer = answer;
    m_meters.insert(place, std::move(meter));
    endInsertRows();
}

int LineTableModel::RowOf(int address) const
{
    const auto found = std::find_if(m_meters.begin(), m_meters.end(),
                                    [address](const LineMeter& meter) { return meter.address == address; });
    // -1 stands for an address without a row; callers must check it before indexing.
    return found == m_meters.end() ? -1 : static_cast<int>(found - m_meters.begin());
}

void LineTableModel::FollowDocuments(const std::function<QString(int address)>& titleOf)
{
    // SetText changes texts in place and never adds or removes rows, so the loop over m_meters
    // stays valid. `titleOf` must not do so either.
    for (const LineMeter& meter : m_meters)
        SetText(meter.address, &LineMeter::document, Document, titleOf(meter.address));
}

void LineTableModel::SetProgress(int address, const QString& text)
{
    SetText(address, &LineMeter::progress, Progress, text);
}

void LineTableModel::SetResult(int address, const QString& text) { SetText(address, &LineMeter::result, Result, text); }

void LineTableModel::SetDetails(int address, const QString& text)
{
    // The details have no column of their own. The change is reported on the result column, whose
    // tooltip shows them.
    SetText(address, &LineMeter::details, Result, text);
}

void LineTableModel::ClearJobColumns()
{
    for (LineMeter& meter : m_meters) {
        meter.progress.clear();
        meter.result.clear();
        meter.details.clear();
    }
    // With no rows, the last row would be -1 and the range invalid, so nothing is reported.
    if (!m_meters.empty())
        emit dataChanged(index(0, Progress), index(rowCount() - 1, Result));
}

void LineTableModel::PutReading(int address, bool ok, const MonitorTexts& texts, const QString& energyUnit,
                                const QDateTime& time)
{
    const int row = RowOf(address);
    // A reading may be for a meter that has no row, for instance after Clear; it is dropped rather
    // than adding one.
    if (row < 0)
        return;
    LineReading& reading = m_meters[static_cast<std::size_t>(row)].reading;
    reading.polled = true;
    reading.texts = texts;
    reading.energyUnit = energyUnit;
    // A failed reading replaces the texts and the unit but leaves the time of the last good one,
    // so the row still tells how old that is.
    if (ok)
        reading.lastGood = time;
    else
        ++reading.failures;
    emit dataChanged(index(row, FirstReading), index(row, ColumnCount - 1));
}

void LineTableModel::ClearReadings()
{
    // A default reading has `polled` false, which empties every monitoring cell, and its failure
    // count starts again at 0.
    for (LineMeter& meter : m_meters)
        meter.reading = {};
    if (!m_meters.empty())
        emit dataChanged(index(0, FirstReading), index(rowCount() - 1, ColumnCount - 1));
}

// `field` picks the member to change and `column` the cell reported for it; the two must belong
// together, or the view redraws the wrong cell.
void LineTableModel::SetText(int address, QString LineMeter::*field, int column, const QString& text)
{
    const int row = RowOf(address);
    // An unchanged text is not reported, so repeated calls with the same text cause no redraw.
    if (row < 0 || m_meters[static_cast<std::size_t>(row)].*field == text)
        return;
    m_meters[static_cast<std::size_t>(row)].*field = text;
    emit dataChanged(index(row, column), index(row, column));
}

// The energy's unit follows the energy in a column of the file's own.
QStringList LineTableModel::CsvRecords() const
{
    const int energy = ReadingColumn(LineReading::Energy);
    QStringList records;
    QStringList fields;
    for (int column = 0; column < ColumnCount; ++column) {
        fields.append(CsvField(Title(column)));
        // The extra unit field is added at the same place in the header and in each row, so every
        // record has ColumnCount + 1 fields, 19 with the present columns.
        if (column == energy)
            fields.append(CsvField(messagebox::Text(strings::LineEnergyUnitColumn)));
    }
    records.append(fields.join(u','));
    for (int row = 0; row < rowCount(); ++row) {
        fields.clear();
        for (int column = 0; column < ColumnCount; ++column) {
            // The export role gives ISO times and the bare energy number; the other cells come out
            // as displayed.
            fields.append(CsvField(data(index(row, column), kExportRole).toString()));
            if (column == energy)
                fields.append(CsvField(m_meters[static_cast<std::size_t>(row)].reading.energyUnit));
        }
        records.append(fields.join(u','));
    }
    // The records carry no line ending of their own; whoever writes them out has to add it.
    return records;
}

/*
 * Shows the frames of a line as they pass, with the statistics below, and saves the listed frames
 * as text or CSV. A listener on the line puts frames into a shared buffer and posts a wake to the
 * window. A paced call then empties the buffer into the table model and asks for the slower
 * refresh of the counters. The listener is installed on show, removed on hide and in the
 * destructor, and replaced when pausing is toggled. It touches no widget itself, just the buffer
 * and the queued wake.
 */
#include "shell/TrafficWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "resources/StringTable.h"
#include "serial/traffic/LineTraffic.h"
#include "serial/traffic/TrafficBuffer.h"
#include "serial/traffic/TrafficText.h"
#include "shell/ColumnFitting.h"
#include "shell/FileSaving.h"
#include "shell/PacedCall.h"
#include "shell/MessageBoxes.h"
#include "shell/TrafficStatisticsTexts.h"
#include "shell/TrafficTableModel.h"

namespace {

// However busy the line, the list grows at most ten times a second and the
// counters follow twice a second: each costs a layout.
constexpr int kTakeIntervalMs = 100;
constexpr int kStatisticsIntervalMs = 500;
const QSize kInitialSize(900, 560);

QString Caption() { return messagebox::Text(strings::TrafficCaption); }

// CSV starts with a byte order mark, by which spreadsheet programs recognise UTF-8, and a header
// record; the text form has neither. Lines end in CR LF in both.
QByteArray Contents(const std::deque<TrafficEvent>& events, TrafficWindow::Format format)
{
    QByteArray bytes;
    if (format == TrafficWindow::Format::Csv)
        bytes += file_saving::kUtf8Bom + QByteArray::fromStdString(traffic_text::CsvHeader()) + "\r\n";
    for (const TrafficEvent& event : events) {
        const std::string line =
            format == TrafficWindow::Format::Csv ? traffic_text::CsvRecord(event) : traffic_text::Line(event);
        bytes += QByteArray::fromStdString(line) + "\r\n";
    }
    return bytes;
}

}  // namespace

// The line's traffic is held by reference and is still called in the destructor, so it must
// outlive the window. BuildLayout needs the model, which the initialiser list has already made.
TrafficWindow::TrafficWindow(LineTraffic& traffic, QWidget* parent)
    : QDialog(parent, Qt::Window), m_traffic(traffic), m_buffer(std::make_shared<TrafficBuffer>(kRowLimit)),
      m_frames(new TrafficTableModel(kRowLimit, this)),
      m_take(new PacedCall(kTakeIntervalMs, [this] { TakeWaitingTraffic(); }, this)),
      m_refreshStatistics(new PacedCall(kStatisticsIntervalMs, [this] { RefreshStatistics(); }, this))
{
    setWindowTitle(Caption());
    BuildLayout();
    resize(kInitialSize);
}

// The listener captures this window's address, so it is removed before the members go.
TrafficWindow::~TrafficWindow() { Listen(false); }

void TrafficWindow::BuildLayout()
{
    m_pause = new QPushButton(messagebox::Text(strings::TrafficPause));
    m_pause->setCheckable(true);
    m_clear = new QPushButton(messagebox::Text(strings::TrafficClear));
    m_save = new QPushButton(messagebox::Text(strings::TrafficSave));
    m_reset = new QPushButton(messagebox::Text(strings::TrafficResetStatistics));
    m_count = new QLabel;
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_pause, m_clear, m_save, m_reset})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(m_count);

    m_frameView = new QTableView;
    m_frameView->setModel(m_frames);
    m_frameView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_frameView->verticalHeader()->hide();
    m_frameView->verticalHeader()->setDefaultSectionSize(m_frameView->fontMetrics().height() + 4);
    m_frameView->setWordWrap(false);
    QHeaderView* header = m_frameView->horizontalHeader();
    const QFontMetrics metrics = m_frameView->fontMetrics();
    header->resizeSection(TrafficTableModel::Time, metrics.horizontalAdvance(QStringLiteral("00:00:00.0000")) + 12);
    header->resizeSection(TrafficTableModel::Direction,
                          metrics.horizontalAdvance(messagebox::Text(strings::TrafficDirectionColumn).repeated(2)));
    header->resizeSection(TrafficTableModel::Address,
                          metrics.horizontalAdvance(messagebox::Text(strings::TrafficAddressColumn)) + 12);
    // Room for a write's ten bytes; a longer frame shows whole in its tool tip.
    const QFontMetrics fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    header->resizeSection(TrafficTableModel::Bytes, fixed.horizontalAdvance(QStringLiteral("00 ").repeated(10)) + 12);
    header->resizeSection(TrafficTableModel::RoundTrip,
                          metrics.horizontalAdvance(messagebox::Text(strings::TrafficRoundTripColumn)) + 16);
    header->setSectionResizeMode(TrafficTableModel::Meaning, QHeaderView::Stretch);

    const QStringList titles = traffic_statistics::ColumnTitles();
    m_statistics = new QTableWidget(0, static_cast<int>(titles.size()));
    m_statistics->setHorizontalHeaderLabels(titles);
    m_statistics->verticalHeader()->hide();
    m_statistics->verticalHeader()->setDefaultSectionSize(m_frameView->verticalHeader()->defaultSectionSize());
    m_statistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_statisticsColumns = std::make_unique<ColumnFitting>(m_statistics);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_frameView);
    splitter->addWidget(m_statistics);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(m_pause, &QPushButton::toggled, this, [this](bool paused) {
        m_pause->setText(messagebox::Text(paused ? strings::TrafficResume : strings::TrafficPause));
        // The listener carries a fixed copy of the pause state, so a toggle installs a new one; a
        // hidden window stays without.
        Listen(isVisible());
        UpdateCount();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // Frames still waiting are thrown away too, or the next take would list frames from before
        // the clearing.
        m_buffer->Take();
        m_frames->Clear();
        UpdateCount();
    });
    connect(m_save, &QPushButton::clicked, this, &TrafficWindow::OnSave);
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_traffic.ResetStatistics();
        // Refreshed at once, because a quiet line would send no wake to do it.
        RefreshStatistics();
    });
    UpdateCount();
}

// Frames are taken only while someone can see them: a closed window costs
// the exchanges nothing but their counting, a paused one only its wakes for
// the counters. Once the listener is replaced it is not called again, and a
// wake still queued goes with the window.
void TrafficWindow::Listen(bool visible)
{
    if (!visible) {
        m_traffic.SetListener({});
        return;
    }
    const bool listing = !m_pause->isChecked();
    // The listener owns a share of the buffer, so the buffer exists as long as the listener does.
    std::shared_ptr<TrafficBuffer> buffer = m_buffer;
    m_traffic.SetListener([this, buffer, listing](const TrafficEvent& event) {
        // The buffer's answer decides whether a wake is posted. The queued call runs Request in
        // the thread of m_take, so the caller of the listener does not wait for the window.
        if (listing ? buffer->Push(event) : buffer->Poke())
            QMetaObject::invokeMethod(m_take, &PacedCall::Request, Qt::QueuedConnection);
    });
}

void TrafficWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Listening starts before the refresh, so no frame falls between the two; the counters went on
    // while the window was hidden and are read at once.
    Listen(true);
    TakeNewFrames();
    RefreshStatistics();
}

void TrafficWindow::hideEvent(QHideEvent* event)
{
    // The listener goes first so that new frames post no further wakes; then pending calls are
    // cancelled, and what the buffer still holds is listed.
    Listen(false);
    m_take->Cancel();
    m_refreshStatistics->Cancel();
    TakeNewFrames();
    QDialog::hideEvent(event);
}

void TrafficWindow::TakeWaitingTraffic()
{
    // Takes come up to ten times a second, but the counters are merely requested here, so about
    // five takes can share one refresh. While paused, new frames just poke the buffer, and the
    // wake serves the counters.
    TakeNewFrames();
    m_refreshStatistics->Request();
}

void TrafficWindow::TakeNewFrames()
{
    std::vector<TrafficEvent> events = m_buffer->Take();
    if (events.empty())
        return;
    QScrollBar* scroll = m_frameView->verticalScrollBar();
    // Read before the rows are added, since they can move the maximum. A user who has scrolled up
    // keeps the position; at the bottom the list goes on following.
    const bool following = scroll->value() == scroll->maximum();
    m_frames->Append(std::move(events));
    if (following)
        m_frameView->scrollToBottom();
    UpdateCount();
}

void TrafficWindow::RefreshStatistics()
{
    const LineTraffic::Statistics statistics = m_traffic.Snapshot();
    // One row per meter and a last one for the whole line: three meters give four rows. Rows left
    // from a larger table are removed with their items.
    m_statistics->setRowCount(static_cast<int>(statistics.meters.size()) + 1);
    int row = 0;
    // A cell is touched only when its text changes: each change is measured anew.
    const auto fill = [this, &row](const QStringList& cells) {
        for (int column = 0; column < cells.size(); ++column) {
            // A new row has no items yet; once set, the table owns them and later refreshes reuse
            // them.
            QTableWidgetItem* item = m_statistics->item(row, column);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                   : Qt::AlignRight | Qt::AlignVCenter);
                m_statistics->setItem(row, column, item);
            }
            if (item->text() != cells[column])
                item->setText(cells[column]);
        }
        ++row;
    };
    for (const auto& [address, counters] : statistics.meters)
        fill(traffic_statistics::Cells(counters, address));
    fill(traffic_statistics::Cells(statistics.line));
}

void TrafficWindow::UpdateCount()
{
    QString text =
        messagebox::Text(strings::TrafficCount).arg(m_frames->rowCount()).arg(static_cast<qulonglong>(kRowLimit));
    if (m_pause->isChecked())
        text = messagebox::Text(strings::TrafficPaused) + text;
    m_count->setText(text);
}

void TrafficWindow::OnSave()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = QStringLiteral("traffic_%1.txt").arg(QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss"));
    const QString text = messagebox::Text(strings::TrafficTextFilesFilter);
    const QString csv = messagebox::Text(strings::CsvFilesFilter);
    QString chosen = text;
    const QString path = QFileDialog::getSaveFileName(this, messagebox::Text(strings::SaveAsTitle),
                                                      QDir(folder).filePath(name), text + ";;" + csv, &chosen);
    // Either sign is enough for CSV, the chosen filter or the ending, so log.CSV under the text
    // filter is saved as CSV. An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        SaveTo(path, chosen == csv || path.endsWith(".csv", Qt::CaseInsensitive) ? Format::Csv : Format::Text);
}

bool TrafficWindow::SaveTo(const QString& path, Format format)
{
    // Frames waiting in the buffer are listed first, so that the file does not miss the latest
    // ones.
    TakeNewFrames();
    return file_saving::SaveWhole(this, path, Contents(m_frames->Events(), format), Caption());
}

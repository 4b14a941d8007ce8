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

#include "serial/traffic/LineTraffic.h"
#include "serial/traffic/TrafficBuffer.h"
#include "serial/traffic/TrafficText.h"
#include "shell/FileSaving.h"
#include "shell/TrafficStatisticsTexts.h"
#include "shell/TrafficTableModel.h"

namespace {

constexpr int kTakeIntervalMs = 100;
constexpr int kTicksPerStatistics = 5;  // the table of counters follows twice a second
const QSize kInitialSize(900, 560);

QString Caption() { return QString::fromUtf8("通信トラフィック"); }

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

TrafficWindow::TrafficWindow(LineTraffic& traffic, QWidget* parent)
    : QDialog(parent, Qt::Window), m_traffic(traffic), m_buffer(std::make_shared<TrafficBuffer>(kRowLimit)),
      m_frames(new TrafficTableModel(kRowLimit, this))
{
    setWindowTitle(Caption());
    BuildLayout();
    connect(&m_timer, &QTimer::timeout, this, [this] {
        TakeNewFrames();
        if (++m_ticks % kTicksPerStatistics == 0)
            RefreshStatistics();
    });
    resize(kInitialSize);
}

TrafficWindow::~TrafficWindow() { Listen(false); }

void TrafficWindow::BuildLayout()
{
    m_pause = new QPushButton(QString::fromUtf8("一時停止"));
    m_pause->setCheckable(true);
    m_clear = new QPushButton(QString::fromUtf8("クリア"));
    m_save = new QPushButton(QString::fromUtf8("保存..."));
    m_reset = new QPushButton(QString::fromUtf8("統計をリセット"));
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
    header->resizeSection(TrafficTableModel::Direction, metrics.horizontalAdvance(QString::fromUtf8("方向方向")));
    header->resizeSection(TrafficTableModel::Address, metrics.horizontalAdvance(QString::fromUtf8("アドレス")) + 12);
    // Room for a write's ten bytes; a longer frame shows whole in its tool tip.
    const QFontMetrics fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    header->resizeSection(TrafficTableModel::Bytes, fixed.horizontalAdvance(QStringLiteral("00 ").repeated(10)) + 12);
    header->resizeSection(TrafficTableModel::RoundTrip, metrics.horizontalAdvance(QString::fromUtf8("往復 ms")) + 16);
    header->setSectionResizeMode(TrafficTableModel::Meaning, QHeaderView::Stretch);

    const QStringList titles = traffic_statistics::ColumnTitles();
    m_statistics = new QTableWidget(0, static_cast<int>(titles.size()));
    m_statistics->setHorizontalHeaderLabels(titles);
    m_statistics->verticalHeader()->hide();
    m_statistics->verticalHeader()->setDefaultSectionSize(m_frameView->verticalHeader()->defaultSectionSize());
    m_statistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_statistics->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_frameView);
    splitter->addWidget(m_statistics);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(m_pause, &QPushButton::toggled, this, [this](bool paused) {
        m_pause->setText(QString::fromUtf8(paused ? "再開" : "一時停止"));
        Listen(!paused && isVisible());
        UpdateCount();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_buffer->Take();
        m_frames->Clear();
        UpdateCount();
    });
    connect(m_save, &QPushButton::clicked, this, &TrafficWindow::OnSave);
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_traffic.ResetStatistics();
        RefreshStatistics();
    });
    UpdateCount();
}

// Frames are taken only while someone can see them: a closed or paused
// window costs the exchanges nothing but their counting.
void TrafficWindow::Listen(bool on)
{
    if (!on) {
        m_traffic.SetListener({});
        return;
    }
    std::shared_ptr<TrafficBuffer> buffer = m_buffer;
    m_traffic.SetListener([buffer](const TrafficEvent& event) { buffer->Push(event); });
}

void TrafficWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Listen(!m_pause->isChecked());
    RefreshStatistics();
    m_timer.start(kTakeIntervalMs);
}

void TrafficWindow::hideEvent(QHideEvent* event)
{
    Listen(false);
    m_timer.stop();
    TakeNewFrames();
    QDialog::hideEvent(event);
}

void TrafficWindow::TakeNewFrames()
{
    std::vector<TrafficEvent> events = m_buffer->Take();
    if (events.empty())
        return;
    QScrollBar* scroll = m_frameView->verticalScrollBar();
    const bool following = scroll->value() == scroll->maximum();
    m_frames->Append(std::move(events));
    if (following)
        m_frameView->scrollToBottom();
    UpdateCount();
}

void TrafficWindow::RefreshStatistics()
{
    const LineTraffic::Statistics statistics = m_traffic.Snapshot();
    m_statistics->setRowCount(static_cast<int>(statistics.meters.size()) + 1);
    int row = 0;
    const auto fill = [this, &row](const QStringList& cells) {
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            m_statistics->setItem(row, column, item);
        }
        ++row;
    };
    for (const auto& [address, counters] : statistics.meters)
        fill(traffic_statistics::Cells(counters, address));
    fill(traffic_statistics::Cells(statistics.line));
}

void TrafficWindow::UpdateCount()
{
    QString text = QString::fromUtf8("%1 件 (最大 %2 件、古いものから消えます)")
                       .arg(m_frames->rowCount())
                       .arg(static_cast<qulonglong>(kRowLimit));
    if (m_pause->isChecked())
        text = QString::fromUtf8("一時停止中  ") + text;
    m_count->setText(text);
}

void TrafficWindow::OnSave()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = QStringLiteral("traffic_%1.txt").arg(QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss"));
    const QString text = QString::fromUtf8("テキスト ファイル (*.txt)");
    const QString csv = QString::fromUtf8("CSV ファイル (*.csv)");
    QString chosen = text;
    const QString path = QFileDialog::getSaveFileName(this, QString::fromUtf8("名前を付けて保存"),
                                                      QDir(folder).filePath(name), text + ";;" + csv, &chosen);
    if (!path.isEmpty())
        SaveTo(path, chosen == csv || path.endsWith(".csv", Qt::CaseInsensitive) ? Format::Csv : Format::Text);
}

bool TrafficWindow::SaveTo(const QString& path, Format format)
{
    TakeNewFrames();
    return file_saving::SaveWhole(this, path, Contents(m_frames->Events(), format), Caption());
}

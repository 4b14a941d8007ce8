/*
 * Shows the meters of one serial line in a table and runs jobs on them: scan, list write,
 * comparison, monitoring and the reading of documents. A job starts only when CanUseLine agrees;
 * the run object then reports by signals, whose handlers fill the model's rows and the progress
 * line. For the four run objects m_job holds the state, from SetJob after a successful start until
 * the Ended handler sets it back to None. Opening documents is no such job: its state is the queue
 * m_documentsToOpen, worked off one address at a time by callbacks. UpdateButtons derives what the
 * user may press from both, together with the selection and LineUse.
 */
#include "line/LineWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "document/Cglt30_loaderDoc.h"
#include "document/DocumentFile.h"
#include "line/LineCompareRun.h"
#include "line/LineMonitorRun.h"
#include "line/LineScanRun.h"
#include "line/LineTableModel.h"
#include "line/LineWriteRun.h"
#include "line/MeterResultText.h"
#include "operations/AddressListText.h"
#include "operations/ProgressShare.h"
#include "resources/StringTable.h"
#include "shell/ColumnFitting.h"
#include "shell/CommSettings.h"
#include "shell/CorePaths.h"
#include "shell/DocumentHost.h"
#include "shell/FileSaving.h"
#include "shell/LineUse.h"
#include "shell/MessageBoxes.h"
#include "shell/PacedCall.h"
#include "shell/PortResolver.h"
#include "shell/RangeRefusal.h"
#include "shell/WindowPlacement.h"

namespace {

// The addresses Modbus gives single devices; the meters take up to 255.
constexpr int kDefaultFirst = 1;
constexpr int kDefaultLast = 247;
constexpr int kHighestAddress = 255;
// Both the highest value and the starting value of the probe time box.
constexpr int kLongestProbeMs = 200;  // the time-out of every exchange
constexpr int kProgressPeriodMs = 100;
constexpr int kReadScale = 1000;  // a document's Read tells its position in 0..1000
const QSize kInitialSize(760, 520);
const QString kPlacementKey = QStringLiteral("LineWindow");

QString Caption() { return messagebox::Text(strings::LineCaption); }

// Used while the scan runs and again at its end, so both texts word the count alike.
QString FoundText(int count) { return messagebox::Text(strings::LineFound).arg(count); }

// The open dialogs' choice of files: settings files, or any.
QString SettingsFileFilter()
{
    // QFileDialog takes ";;" as the separator between two filters.
    return messagebox::Text(strings::LineSettingsFileFilter) + ";;" + messagebox::Text(strings::AllFilesFilter);
}

}  // namespace

// How the status bar names the window's job while it holds the line.
QString LineWindow::JobName(Job job)
{
    // None falls through to the empty string, which SetJob hands to LineUse when a job has ended.
    switch (job) {
    case Job::Scan: return messagebox::Text(strings::LineJobScan);
    case Job::Write: return messagebox::Text(strings::LineJobWrite);
    case Job::Compare: return messagebox::Text(strings::LineJobCompare);
    case Job::Monitor: return messagebox::Text(strings::LineJobMonitor);
    case Job::None: break;
    }
    return {};
}

// The model and the four runs are children of the window, so Qt deletes them with it. The order of
// building matters: the table must have its model before its selection model can be connected, and
// all buttons must exist before UpdateButtons runs at the end.
LineWindow::LineWindow(QWidget* parent, const LineWindowParts& parts)
    : LineWindowBase(parent, Qt::Window), m_documents(parts.documents), m_lineUse(parts.lineUse),
      m_settings(parts.settings), m_ports(parts.ports), m_meters(new LineTableModel(this)),
      m_scanRun(new LineScanRun(this)), m_monitorRun(new LineMonitorRun(this)), m_writeRun(new LineWriteRun(this)),
      m_compareRun(new LineCompareRun(this))
{
    setWindowTitle(Caption());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BuildScanRow());
    m_progressText = new QLabel;
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progressText, 1);
    progressRow->addWidget(m_progress);
    layout->addLayout(progressRow);
    BuildTable();
    m_details = new QPlainTextEdit;
    m_details->setReadOnly(true);
    m_details->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_details->setPlaceholderText(messagebox::Text(strings::LineDetailsPlaceholder));
    auto* panes = new QSplitter(Qt::Vertical);
    panes->addWidget(m_table);
    panes->addWidget(m_details);
    // Extra height goes to the table and the details pane at four to one.
    panes->setStretchFactor(0, 4);
    panes->setStretchFactor(1, 1);
    layout->addWidget(panes, 1);
    layout->addLayout(BuildJobRow());

    connect(m_scanRun, &LineScanRun::Probing, this, &LineWindow::OnProbing);
    // Found meters go straight into the model. OnProbing empties the table at the first probe of a
    // scan, so the rows that follow belong to that scan.
    connect(m_scanRun, &LineScanRun::Found, m_meters, &LineTableModel::Put);
    connect(m_scanRun, &LineScanRun::Ended, this, &LineWindow::OnScanEnded);
    connect(m_monitorRun, &LineMonitorRun::Polled, m_meters, &LineTableModel::PutReading);
    connect(m_monitorRun, &LineMonitorRun::Ended, this, &LineWindow::OnMonitoringEnded);
    connect(m_monitorRun, &LineMonitorRun::Reopening, this,
            [this](int seconds) { ShowMonitoring(messagebox::Text(strings::MonitorReopening).arg(seconds)); });
    connect(m_monitorRun, &LineMonitorRun::Resumed, this,
            [this] { ShowMonitoring(messagebox::Text(strings::MonitorResumed)); });
    // The result takes the place of the percentage. FollowWriteProgress counts a meter as ended
    // once its row holds a result, so the result must be set here.
    connect(m_writeRun, &LineWriteRun::MeterEnded, this, [this](int address, const QString& result) {
        m_meters->SetProgress(address, {});
        m_meters->SetResult(address, result);
    });
    connect(m_writeRun, &LineWriteRun::Ended, this, &LineWindow::OnWriteEnded);
    connect(m_compareRun, &LineCompareRun::Reading, this,
            [this](int address) { m_meters->SetProgress(address, messagebox::Text(strings::LineReading)); });
    connect(m_compareRun, &LineCompareRun::MeterCompared, this, &LineWindow::OnMeterCompared);
    connect(m_compareRun, &LineCompareRun::MeterProgress, this, &LineWindow::OnCompareProgress);
    connect(m_compareRun, &LineCompareRun::Ended, this, &LineWindow::OnCompareEnded);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &LineWindow::ShowDetailsOfCurrentRow);
    // The current row may get its details while it stays current, as when a comparison reaches it,
    // so changes of data refresh the pane as well as changes of row.
    connect(m_meters, &QAbstractItemModel::dataChanged, this, &LineWindow::ShowDetailsOfCurrentRow);
    // The list write tells of each step; the window follows at most ten times a second.
    m_followWrite = new PacedCall(
        kProgressPeriodMs, [this] { FollowWriteProgress(); }, this);
    connect(m_writeRun, &LineWriteRun::Progressed, m_followWrite, &PacedCall::Request);
    // Takes no signal directly: OnCompareProgress first stores the percentage and then requests
    // the call.
    m_followCompare = new PacedCall(
        kProgressPeriodMs, [this] { ShowCompareProgress(); }, this);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &LineWindow::UpdateButtons);
    connect(m_meters, &QAbstractItemModel::rowsInserted, this, &LineWindow::UpdateButtons);
    connect(m_meters, &QAbstractItemModel::modelReset, this, &LineWindow::UpdateButtons);
    // Work of the documents takes and frees the same line, so the buttons follow its state even
    // when this window does nothing.
    connect(&m_lineUse, &LineUse::Changed, this, &LineWindow::UpdateButtons);
    connect(&m_documents, &DocumentHost::DocumentsChanged, this, &LineWindow::FollowDocuments);
    // A new row needs its document title too, if a document for its address is already open.
    connect(m_meters, &QAbstractItemModel::rowsInserted, this, &LineWindow::FollowDocuments);
    // Comes after the table and the layout are built, because OpeningSize measures the columns and
    // margins.
    window_placement::Restore(this, kPlacementKey, OpeningSize());
    UpdateButtons();
}

// Stops the work while the members are still alive; StopWork also touches the buttons through
// UpdateButtons.
LineWindow::~LineWindow() { StopWork(); }

// Wide enough for every column, as far as the screen allows.
QSize LineWindow::OpeningSize() const
{
    // The width is the sum of the columns, both frame edges, the scroll bar and the layout's
    // margins. kInitialSize is the lower limit: a sum of 900 opens at 900 by 520, a sum of 600 at
    // 760 by 520.
    const QMargins margins = layout()->contentsMargins();
    const int table = m_table->horizontalHeader()->length() + 2 * m_table->frameWidth() +
        m_table->verticalScrollBar()->sizeHint().width();
    return QSize(table + margins.left() + margins.right(), kInitialSize.height()).expandedTo(kInitialSize);
}

void LineWindow::hideEvent(QHideEvent* event)
{
    // Hiding is the moment to store the placement, as closing the window hides it too.
    window_placement::Remember(this, kPlacementKey);
    LineWindowBase::hideEvent(event);
}

QLayout* LineWindow::BuildScanRow()
{
    // The range is set before the value: a new QSpinBox ends at 99 and would cut 247 down to that.
    const auto spinBox = [](int low, int high, int value) {
        auto* box = new QSpinBox;
        box->setRange(low, high);
        box->setValue(value);
        return box;
    };
    m_first = spinBox(1, kHighestAddress, kDefaultFirst);
    m_last = spinBox(1, kHighestAddress, kDefaultLast);
    m_probeTime = spinBox(1, kLongestProbeMs, kLongestProbeMs);
    m_probeTime->setSuffix(QStringLiteral(" ms"));
    m_scan = new QPushButton(messagebox::Text(strings::LineScan));
    m_stop = new QPushButton(messagebox::Text(strings::LineStop));
    // Keeps the range from running backwards. Raising the first address to 250 lifts the last
    // box's minimum to 250, and its value 247 goes up with it. StartScan relies on first being no
    // greater than last.
    connect(m_first, &QSpinBox::valueChanged, m_last, &QSpinBox::setMinimum);
    connect(m_scan, &QPushButton::clicked, this, &LineWindow::StartScan);
    connect(m_stop, &QPushButton::clicked, this, &LineWindow::StopWork);

    // Alt and the label's letter go to its box.
    const auto label = [](int text, QWidget* box) {
        auto* caption = new QLabel(messagebox::Text(text));
        caption->setBuddy(box);
        return caption;
    };
    auto* row = new QHBoxLayout;
    row->addWidget(label(strings::LineAddressLabel, m_first));
    row->addWidget(m_first);
    row->addWidget(new QLabel(messagebox::Text(strings::LineAddressRange)));
    row->addWidget(m_last);
    row->addSpacing(12);
    row->addWidget(label(strings::LineProbeTime, m_probeTime));
    row->addWidget(m_probeTime);
    row->addSpacing(12);
    row->addWidget(m_scan);
    row->addWidget(m_stop);
    row->addStretch(1);
    return row;
}

QLayout* LineWindow::BuildJobRow()
{
    m_open = new QPushButton(messagebox::Text(strings::LineOpen));
    m_open->setToolTip(messagebox::Text(strings::LineOpenTip));
    m_write = new QPushButton(messagebox::Text(strings::LineWrite));
    m_write->setToolTip(messagebox::Text(strings::LineWriteTip));
    m_compare = new QPushButton(messagebox::Text(strings::LineCompare));
    m_compare->setToolTip(messagebox::Text(strings::LineCompareTip));
    m_monitor = new QPushButton(messagebox::Text(strings::MonitorStart));
    m_monitor->setToolTip(messagebox::Text(strings::LineMonitorTip));
    m_csv = new QPushButton(messagebox::Text(strings::LineSaveCsv));
    connect(m_monitor, &QPushButton::clicked, this, &LineWindow::ToggleMonitoring);
    connect(m_open, &QPushButton::clicked, this, &LineWindow::OpenDocuments);
    connect(m_write, &QPushButton::clicked, this, &LineWindow::OnWriteChosen);
    connect(m_compare, &QPushButton::clicked, this, &LineWindow::OnCompareChosen);
    connect(m_csv, &QPushButton::clicked, this, &LineWindow::OnSaveCsv);
    auto* row = new QHBoxLayout;
    for (QPushButton* button : {m_open, m_write, m_compare, m_monitor})
        row->addWidget(button);
    row->addStretch(1);
    row->addWidget(m_csv);
    return row;
}

void LineWindow::BuildTable()
{
    m_table = new QTableView;
    m_table->setModel(m_meters);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be chosen, with Ctrl or Shift, since the jobs take a list of meters.
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideNone);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    // Every value shows whole: the columns grow with what they hold.
    m_columns = std::make_unique<ColumnFitting>(m_table);
}

// The queue is checked as well because the line may be free for a moment between two documents.
// Once the last address has been taken from the queue, only LineUse can still refuse.
bool LineWindow::CanUseLine() const { return !m_lineUse.InUse() && m_documentsToOpen.isEmpty(); }

void LineWindow::FollowDocuments()
{
    // The model asks for titles by address through this function and so needs no knowledge of
    // DocumentHost.
    m_meters->FollowDocuments([this](int address) { return m_documents.DocumentTitle(address); });
}

void LineWindow::SetJob(Job job)
{
    // The job is stored first because UpdateButtons reads it and is also connected to
    // LineUse::Changed, which may arrive while the name is being set.
    m_job = job;
    m_lineUse.SetLineJob(JobName(job));
    UpdateButtons();
}

void LineWindow::StopWork()
{
    // Emptying the queue does not break off the document being read now: its end finds nothing
    // left in OpenNextDocument, which then shows the closing text. m_job is not reset here either;
    // that is left to the handler of the run's Ended signal.
    m_documentsToOpen.clear();
    switch (m_job) {
    case Job::Scan:
        // Set before Stop, so that OnScanEnded picks the text for a stopped scan even if the end
        // is signalled from within Stop.
        m_scanStopped = true;
        m_scanRun->Stop();
        break;
    case Job::Write: m_writeRun->Stop(); break;
    case Job::Compare: m_compareRun->Stop(); break;
    case Job::Monitor: m_monitorRun->Stop(); break;
    case Job::None: break;
    }
    UpdateButtons();
}

void LineWindow::StartScan()
{
    if (!CanUseLine())
        return;
    const LineScanRun::Range range{m_first->value(), m_last->value(), std::chrono::milliseconds(m_probeTime->value())};
    // The table empties at the first probe: a port that does not open leaves it as it was.
    m_probed = {range.first, range.first - 1};
    m_scanStopped = false;
    // The maximum lies one past the last address, because the bar shows the address being probed
    // and not one that is done. For 1 to 247 it ends at 248, so probing 247 stands at 246 of 247
    // steps and only the end of the scan fills it.
    m_progress->setRange(range.first, range.last + 1);
    m_progress->setValue(range.first);
    m_jobStart = std::chrono::system_clock::now();
    // The job is set only after a successful start; on failure the line stays unclaimed and the
    // table keeps its rows.
    if (!m_scanRun->Start(m_settings.Port(m_ports), range)) {
        ShowFailure(messagebox::Text(strings::EndedAbnormally));
        return;
    }
    SetJob(Job::Scan);
}

void LineWindow::OnProbing(int address)
{
    // True at the first probe only, since the next line makes the probed range non-empty. The test
    // must therefore come before that assignment.
    if (m_probed.second < m_probed.first)
        m_meters->Clear();
    m_probed.second = address;
    m_progress->setValue(address);
    // Measured from the bar's minimum, so a scan that starts at 100 begins at nothing done and not
    // at 100 steps.
    const std::string share = ProgressShareText(address - m_progress->minimum(),
                                                m_progress->maximum() - m_progress->minimum(), m_jobStart,
                                                std::chrono::system_clock::now());
    m_progressText->setText(messagebox::Text(strings::LineProbing)
                                .arg(address)
                                .arg(FoundText(static_cast<int>(m_meters->Meters().size())))
                                .arg(QString::fromStdString(share)));
}

void LineWindow::OnScanEnded(const QString& failure)
{
    m_progress->setValue(m_progress->maximum());
    const QString end = messagebox::Text(m_scanStopped ? strings::LineScanStopped : strings::LineScanEnded);
    // The count and the silent addresses are shown only for a scan without failure; otherwise the
    // line is blanked and the warning below tells what happened.
    m_progressText->setText(
        failure.isEmpty() ? end + FoundText(static_cast<int>(m_meters->Meters().size())) + SilentText() : QString());
    // The line is given back before the warning appears, so an unanswered message box does not
    // keep it.
    SetJob(Job::None);
    if (!failure.isEmpty())
        ShowFailure(failure);
}

// The probed addresses that gave no answer of any kind.
QString LineWindow::SilentText() const
{
    // An address counts as silent when the table has no row for it. With 1 to 5 probed and rows
    // for 2 and 4, the list is 1, 3 and 5. After a stop it ends at the last address probed, not at
    // the end of the chosen range.
    std::vector<std::int32_t> silent;
    for (int address = m_probed.first; address <= m_probed.second; ++address)
        if (m_meters->RowOf(address) < 0)
            silent.push_back(address);
    if (silent.empty())
        return {};
    return messagebox::Text(strings::LineSilent).arg(QString::fromStdString(AddressListText(std::move(silent))));
}

void LineWindow::OpenDocuments()
{
    const QList<int> addresses = SelectedAddresses();
    if (!CanUseLine() || addresses.isEmpty())
        return;
    // A filled queue is what marks the opening as under way: it makes CanUseLine refuse other jobs
    // and enables the stop button, while m_job stays None.
    m_documentsToOpen = addresses;
    // The fresh struct also sets the counts of the former opening back to zero.
    m_opening = {.meters = static_cast<int>(addresses.size()), .start = std::chrono::system_clock::now()};
    // Each meter takes 1000 steps of the bar, the scale in which a Read reports its position.
    m_progress->setRange(0, kReadScale * m_opening.meters);
    m_meters->ClearJobColumns();
    OpenNextDocument();
}

// The line is one: each document is read once the one before has ended. A
// stop, or a Read that cannot start, leaves the rest unread.
void LineWindow::OpenNextDocument()
{
    // The address leaves the queue before its Read starts. An empty queue and a failed start end
    // in the same way: with five meters chosen, two read successfully and the third unable to
    // start, the text gets 5 and 2.
    if (m_documentsToOpen.isEmpty() || !ReadDocument(m_documentsToOpen.takeFirst())) {
        m_documentsToOpen.clear();
        m_progress->setValue(m_progress->maximum());
        m_progressText->setText(
            messagebox::Text(strings::LineOpenEnded).arg(m_opening.meters).arg(m_opening.succeeded));
    }
    UpdateButtons();
}

// False when the document could not be made or its Read could not start.
bool LineWindow::ReadDocument(int address)
{
    // The callbacks may run after this function has returned, so the address is captured by value.
    const bool started = m_documents.OpenAndRead(
        address,
        [this](int permille) {
            m_opening.permille = permille;
            ShowOpenProgress();
        },
        [this, address](TransferStatus status, const Cglt30_loaderDoc& document) {
            OnDocumentRead(address, status, document);
        });
    if (started) {
        m_meters->SetProgress(address, messagebox::Text(strings::LineReading));
        ShowOpenProgress();
    }
    return started;
}

void LineWindow::OnDocumentRead(int address, TransferStatus status, const Cglt30_loaderDoc& document)
{
    // Called once the Read has ended, whether well or not; a failed Read puts its result in the
    // row and the queue goes on with the next meter.
    m_meters->SetProgress(address, {});
    m_meters->SetResult(address, MeterResultText(status, document));
    ++m_opening.ended;
    m_opening.succeeded += status == transfer::kSuccess;
    // The finished document now counts in full through ended; keeping its own progress would count
    // it twice.
    m_opening.permille = 0;
    OpenNextDocument();
}

// The share of the list done, the document being read counted by its own progress.
void LineWindow::ShowOpenProgress()
{
    // With three meters, one ended and the next at 500, this gives 1500 of 3000, half the bar.
    const int done = kReadScale * m_opening.ended + m_opening.permille;
    m_progress->setValue(done);
    const std::string share =
        ProgressShareText(done, m_progress->maximum(), m_opening.start, std::chrono::system_clock::now());
    m_progressText->setText(messagebox::Text(strings::LineOpening)
                                .arg(m_opening.meters)
                                .arg(m_opening.ended)
                                .arg(QString::fromStdString(share)));
}

void LineWindow::OnWriteChosen()
{
    const QString path =
        QFileDialog::getOpenFileName(this, messagebox::Text(strings::LineWriteTitle), QString(), SettingsFileFilter());
    if (!path.isEmpty())
        WriteFileToSelection(path);
}

// The file's own address names no meter here: every selected meter gets the
// same settings, as vmr24ctl write does for a list.
bool LineWindow::WriteFileToSelection(const QString& path)
{
    // The checks run from cheap to costly, and the question comes last, so the user is asked only
    // about a write that has a free line, a selection and a file with its fields in range.
    const QList<int> addresses = SelectedAddresses();
    if (!CanUseLine() || addresses.isEmpty())
        return false;
    std::unique_ptr<Cglt30_loaderDoc> settings = LoadSettingsFile(path);
    if (!settings || RefuseFieldsOutOfRange(this, *settings))
        return false;
    const QString question =
        messagebox::Text(strings::LineWriteQuestion).arg(addresses.size()).arg(QDir::toNativeSeparators(path));
    if (!messagebox::Show(this, question, messagebox::Text(strings::WriteTitle), messagebox::Kind::Question))
        return false;
    settings->Link().UsePort(m_settings.Port(m_ports));
    // The addresses are sorted, so this is the lowest one selected; the full list goes to Start
    // separately.
    settings->commAddress = addresses.front();
    // Must come before the start: FollowWriteProgress takes a row with a result as ended, and
    // OnWriteEnded counts successes over the whole table, so results of an earlier job would be
    // counted in. Coming after the question, it leaves the old results in place when the user
    // declines.
    m_meters->ClearJobColumns();
    // Ownership of the settings passes to the run, so they must not be used below this line.
    if (!m_writeRun->Start(std::move(settings), addresses)) {
        ShowFailure(messagebox::Text(strings::EndedAbnormally));
        return false;
    }
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    FollowWriteProgress();
    SetJob(Job::Write);
    return true;
}

// Each meter's step in its row; the whole list's share done and its end below the buttons.
void LineWindow::FollowWriteProgress()
{
    const QList<int>& addresses = m_writeRun->Addresses();
    int ended = 0;
    int percents = 0;
    for (int index = 0; index < addresses.size(); ++index) {
        const int percent = m_writeRun->MeterPercent(index);
        // Ended meters add their percentage too, so the bar shows the mean of the list: 100, 50
        // and 25 add up to 175, which over three meters gives 58 after whole-number division.
        percents += percent;
        const int row = m_meters->RowOf(addresses[index]);
        // A meter with a result keeps its progress cell untouched; writing a percentage again
        // would undo the clearing done when it ended.
        if (row >= 0 && !m_meters->Meters()[static_cast<std::size_t>(row)].result.isEmpty())
            ++ended;
        else
            m_meters->SetProgress(addresses[index], QStringLiteral("%1 %").arg(percent));
    }
    m_progress->setValue(addresses.isEmpty() ? 0 : percents / static_cast<int>(addresses.size()));
    m_progressText->setText(messagebox::Text(strings::LineWriting)
                                .arg(addresses.size())
                                .arg(ended)
                                .arg(QString::fromStdString(m_writeRun->ShareText())));
}

void LineWindow::OnWriteEnded()
{
    // A call still waiting would put the text of the running write back over the closing one.
    m_followWrite->Cancel();
    const auto& meters = m_meters->Meters();
    // Success is recognised by the text shown in the row, so the result a written meter gets must
    // be exactly LineSucceeded to be counted.
    const auto succeeded = std::count_if(meters.begin(), meters.end(), [](const LineMeter& meter) {
        return meter.result == messagebox::Text(strings::LineSucceeded);
    });
    m_progress->setValue(m_progress->maximum());
    m_progressText->setText(
        messagebox::Text(strings::LineWriteEnded).arg(m_writeRun->Addresses().size()).arg(succeeded));
    SetJob(Job::None);
}

std::unique_ptr<Cglt30_loaderDoc> LineWindow::LoadSettingsFile(const QString& path)
{
    auto settings = std::make_unique<Cglt30_loaderDoc>();
    std::string error;
    // On failure the loader's own error goes on a second line below the general message.
    if (LoadDocumentFile(*settings, CorePath(path), error))
        return settings;
    ShowFailure(messagebox::Text(strings::OpenFileFailed) + u'\n' + QString::fromStdString(error));
    return nullptr;
}

void LineWindow::OnCompareChosen()
{
    const QString path = QFileDialog::getOpenFileName(this, messagebox::Text(strings::LineCompareTitle), QString(),
                                                      SettingsFileFilter());
    if (!path.isEmpty())
        CompareFileWithSelection(path);
}

// Only reads: the meters are asked nothing the user has to agree to first.
bool LineWindow::CompareFileWithSelection(const QString& path)
{
    const QList<int> addresses = SelectedAddresses();
    if (!CanUseLine() || addresses.isEmpty())
        return false;
    std::unique_ptr<Cglt30_loaderDoc> file = LoadSettingsFile(path);
    if (!file)
        return false;
    // Old results must go first, because OnCompareEnded counts its three outcomes over all rows of
    // the table.
    m_meters->ClearJobColumns();
    if (!m_compareRun->Start(std::move(file), m_settings.Port(m_ports), addresses)) {
        ShowFailure(messagebox::Text(strings::EndedAbnormally));
        return false;
    }
    m_compared = 0;
    m_comparePercent = 0;
    m_jobStart = std::chrono::system_clock::now();
    // Each meter takes 100 steps. The range has to be set before ShowCompareProgress, which works
    // out the number of meters from it.
    m_progress->setRange(0, 100 * static_cast<int>(addresses.size()));
    ShowCompareProgress();
    SetJob(Job::Compare);
    return true;
}

void LineWindow::OnMeterCompared(int address, const QString& result, const QString& details)
{
    m_meters->SetProgress(address, {});
    m_meters->SetResult(address, result);
    m_meters->SetDetails(address, details);
    // The meter now counts in full, so its own percentage goes back to zero before the share is
    // shown. This update is not paced, since it comes just once for a meter.
    ++m_compared;
    m_comparePercent = 0;
    ShowCompareProgress();
}

void LineWindow::OnCompareProgress(int address, int percent)
{
    // The row follows each report at once; only the bar and the text below wait for the paced
    // call.
    m_meters->SetProgress(address, QStringLiteral("%1 %").arg(percent));
    m_comparePercent = percent;
    m_followCompare->Request();
}

// The share of the list done, the meter being read counted by its own progress.
void LineWindow::ShowCompareProgress()
{
    // The bar's maximum serves as the store for the number of meters: 300 means three. With one
    // compared and the next at 50 percent, 150 of 300 is done.
    const int meters = m_progress->maximum() / 100;
    const int done = 100 * m_compared + m_comparePercent;
    m_progress->setValue(done);
    const std::string share = ProgressShareText(done, 100 * meters, m_jobStart, std::chrono::system_clock::now());
    m_progressText->setText(
        messagebox::Text(strings::LineComparing).arg(meters).arg(m_compared).arg(QString::fromStdString(share)));
}

void LineWindow::OnCompareEnded()
{
    // Keeps a waiting progress call from overwriting the closing text.
    m_followCompare->Cancel();
    int same = 0;
    int differing = 0;
    int unread = 0;
    // A differing meter's result ends as the text does after its count.
    const QString differences = messagebox::Text(strings::LineDiffering).arg(QString());
    // Each comparison adds 0 or 1. Matching the end of the text works because the count stands in
    // front: "3 differ" ends with " differ". Rows whose result is none of the three, such as those
    // not reached before a stop, are left out of the counts.
    for (const LineMeter& meter : m_meters->Meters()) {
        same += meter.result == messagebox::Text(strings::LineSame);
        differing += meter.result.endsWith(differences);
        unread += meter.result == messagebox::Text(strings::LineUnread);
    }
    m_progressText->setText(messagebox::Text(strings::LineCompareEnded).arg(same).arg(differing).arg(unread));
    SetJob(Job::None);
}

void LineWindow::ShowDetailsOfCurrentRow()
{
    // The row is -1 when nothing is current, and the pane is then emptied.
    const int row = m_table->selectionModel()->currentIndex().row();
    const auto& meters = m_meters->Meters();
    const QString details =
        row >= 0 && row < static_cast<int>(meters.size()) ? meters[static_cast<std::size_t>(row)].details : QString();
    // Setting the text again would throw away the reader's scroll position and selection, and this
    // runs at every change in the table, even in other rows.
    if (m_details->toPlainText() != details)
        m_details->setPlainText(details);
}

// The selected meters are read one after the other until a stop, as the main
// frame's monitoring reads the documents' meters; no monitor files are written.
void LineWindow::ToggleMonitoring()
{
    // Comes before the check of the line, which the monitoring itself holds. The job stays Monitor
    // until OnMonitoringEnded hears the end.
    if (m_job == Job::Monitor) {
        m_monitorRun->Stop();
        return;
    }
    const QList<int> addresses = SelectedAddresses();
    if (!CanUseLine() || addresses.isEmpty())
        return;
    m_meters->ClearReadings();
    if (!m_monitorRun->Start(m_settings.Port(m_ports), addresses, m_settings.interval)) {
        ShowFailure(messagebox::Text(strings::EndedAbnormally));
        return;
    }
    // Stored before ShowMonitoring, which puts the number in its text and is called again when the
    // port is reopened or resumed.
    m_monitored = static_cast<int>(addresses.size());
    ShowMonitoring({});
    SetJob(Job::Monitor);
}

// "モニタ中  N 台", and what the line went through last.
void LineWindow::ShowMonitoring(const QString& news)
{
    const QString monitoring = messagebox::Text(strings::LineMonitoring).arg(m_monitored);
    m_progressText->setText(news.isEmpty() ? monitoring : monitoring + QStringLiteral("  ") + news);
}

void LineWindow::OnMonitoringEnded(const QString& failure)
{
    // The closing text is shown with or without a failure; the warning follows once the line is
    // free.
    m_progressText->setText(messagebox::Text(strings::LineMonitoringEnded));
    SetJob(Job::None);
    if (!failure.isEmpty())
        ShowFailure(failure);
}

QList<int> LineWindow::SelectedAddresses() const
{
    QList<int> addresses;
    // A view row can index the meters directly because the table shows m_meters itself, with no
    // sorting or filtering model between them.
    for (const QModelIndex& row : m_table->selectionModel()->selectedRows())
        addresses.append(m_meters->Meters()[static_cast<std::size_t>(row.row())].address);
    // The selection comes in no promised order; sorting makes the jobs go through the meters by
    // rising address.
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

void LineWindow::UpdateButtons()
{
    const bool free = CanUseLine();
    const bool selected = m_table->selectionModel()->hasSelection();
    // The boxes are locked only by the window's own jobs; work of the documents leaves them open
    // for setting up the next scan.
    for (QWidget* box : {m_first, m_last, m_probeTime})
        box->setEnabled(!IsWorking());
    m_scan->setEnabled(free);
    // The queue is checked too, as opening documents leaves m_job at None.
    m_stop->setEnabled(IsWorking() || !m_documentsToOpen.isEmpty());
    // The job buttons: each needs the line and a selection.
    for (QPushButton* job : {m_open, m_write, m_compare})
        job->setEnabled(free && selected);
    const bool monitoring = m_job == Job::Monitor;
    // This button also ends the monitoring, so it must stay enabled while the monitoring holds the
    // line, even if the selection is gone.
    m_monitor->setEnabled(monitoring || (free && selected));
    m_monitor->setText(messagebox::Text(monitoring ? strings::MonitorEnd : strings::MonitorStart));
    // Saving needs rows but not the line, so the table can be saved while a job runs.
    m_csv->setEnabled(!m_meters->Meters().empty());
}

void LineWindow::OnSaveCsv()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The time down to the seconds keeps the suggested names of successive files apart.
    const QString name = QStringLiteral("line_%1.csv").arg(QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss"));
    const QString path =
        QFileDialog::getSaveFileName(this, messagebox::Text(strings::LineSaveCsvTitle), QDir(folder).filePath(name),
                                     messagebox::Text(strings::CsvFilesFilter));
    if (!path.isEmpty())
        SaveCsvTo(path);
}

bool LineWindow::SaveCsvTo(const QString& path)
{
    // The mark at the start lets spreadsheet programs recognise the text as UTF-8.
    QByteArray bytes = file_saving::kUtf8Bom;
    for (const QString& record : m_meters->CsvRecords())
        bytes += record.toUtf8() + "\r\n";
    // The whole content is built in memory first and handed over in one piece.
    return file_saving::SaveWhole(this, path, bytes, Caption());
}

void LineWindow::ShowFailure(const QString& text)
{
    messagebox::Show(this, text, Caption(), messagebox::Kind::Warning);
}

void InstallLineWindow()
{
    // Only a factory is registered; no window is made until it is called with a parent and the
    // parts.
    RegisterLineWindow([](QWidget* parent, const LineWindowParts& parts) { return new LineWindow(parent, parts); });
}

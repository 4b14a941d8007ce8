#pragma once
#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "serial/protocol/TransferStatus.h"
#include "shell/LineWindowBase.h"

class ColumnFitting;
class CommSettings;
class DocumentHost;
class LineUse;
class PortResolver;
class Cglt30_loaderDoc;
class LineMonitorRun;
class LineScanRun;
class LineCompareRun;
class LineTableModel;
class LineWriteRun;
class PacedCall;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

// 通信 > ライン: the meters of the whole line in one table. A scan finds them;
// the selected ones get a document each (read one after the other) or one
// settings file written to all of them at once or compared with each of them,
// and the table goes to a CSV file. The window's work and the documents'
// operations share the one line: each is refused while the other uses it.
class LineWindow : public LineWindowBase {
    Q_OBJECT
public:
    LineWindow(QWidget* parent, const LineWindowParts& parts);
    ~LineWindow() override;

    // True while the window's own work (scan, list write, compare, monitoring) holds the line.
    bool IsWorking() const { return m_job != Job::None; }
    void StopWork() override;

    // Scans the range in the address boxes with the probe time in its box.
    void StartScan();
    // A document for each selected meter, read one after the other.
    void OpenDocuments();
    // Writes the settings file to the selected meters, interleaved on the line,
    // once the user has confirmed; false when it did not start.
    bool WriteFileToSelection(const QString& path);
    // Reads each selected meter in turn and compares it with the settings file;
    // false when it did not start.
    bool CompareFileWithSelection(const QString& path);
    // Starts monitoring the selected meters in the table, or stops it.
    void ToggleMonitoring();
    // Saves the table; false, and the user told why, when the file could not be written whole.
    bool SaveCsvTo(const QString& path);

    LineTableModel* Meters() const { return m_meters; }
    QTableView* Table() const { return m_table; }
    QSpinBox* FirstAddressBox() const { return m_first; }
    QSpinBox* LastAddressBox() const { return m_last; }
    QSpinBox* ProbeTimeBox() const { return m_probeTime; }
    QPushButton* ScanButton() const { return m_scan; }
    QPushButton* StopButton() const { return m_stop; }
    QPushButton* OpenButton() const { return m_open; }
    QPushButton* WriteButton() const { return m_write; }
    QPushButton* CompareButton() const { return m_compare; }
    // What lies behind the current row's result.
    QPlainTextEdit* DetailsPane() const { return m_details; }
    QPushButton* CsvButton() const { return m_csv; }
    QPushButton* MonitorButton() const { return m_monitor; }
    QLabel* ProgressText() const { return m_progressText; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    enum class Job { None, Scan, Write, Compare, Monitor };

    QLayout* BuildScanRow();
    QLayout* BuildJobRow();
    void BuildTable();
    void OnProbing(int address);
    void OnScanEnded(const QString& failure);
    QString SilentText() const;
    QSize OpeningSize() const;
    void OpenNextDocument();
    bool ReadDocument(int address);
    void OnDocumentRead(int address, TransferStatus status, const Cglt30_loaderDoc& document);
    void ShowOpenProgress();
    void OnWriteChosen();
    void FollowWriteProgress();
    void OnWriteEnded();
    void OnCompareChosen();
    void OnMeterCompared(int address, const QString& result, const QString& details);
    void OnCompareProgress(int address, int percent);
    void ShowCompareProgress();
    void OnCompareEnded();
    void ShowDetailsOfCurrentRow();
    // The settings file at path, or nullptr after the user has been told why it would not load.
    std::unique_ptr<Cglt30_loaderDoc> LoadSettingsFile(const QString& path);
    void OnMonitoringEnded(const QString& failure);
    void ShowMonitoring(const QString& news);
    void OnSaveCsv();
    // Nobody holds the line, and no document of the window's is still to be opened.
    bool CanUseLine() const;
    QList<int> SelectedAddresses() const;
    // From the start of a job until the window has heard its end.
    void SetJob(Job job);
    static QString JobName(Job job);
    void FollowDocuments();
    // Enables every command by its rule; runs whenever the state may have changed.
    void UpdateButtons();
    void ShowFailure(const QString& text);

    DocumentHost& m_documents;
    LineUse& m_lineUse;
    const CommSettings& m_settings;
    const PortResolver& m_ports;
    LineTableModel* m_meters;
    LineScanRun* m_scanRun;
    LineMonitorRun* m_monitorRun;
    LineWriteRun* m_writeRun;
    LineCompareRun* m_compareRun;
    PacedCall* m_followWrite = nullptr;  // the list write's progress, in the table and below it
    PacedCall* m_followCompare = nullptr;  // likewise for a comparison
    int m_comparePercent = 0;              // of the meter the comparison reads now
    std::chrono::system_clock::time_point m_jobStart;  // of the scan or the comparison, for its end
    Job m_job = Job::None;
    int m_compared = 0;  // meters of the comparison done
    int m_monitored = 0;  // meters of the monitoring
    bool m_scanStopped = false;
    std::pair<int, int> m_probed{1, 0};  // the addresses the scan has probed, first and last
    QList<int> m_documentsToOpen;  // the meters whose documents are still to be opened and read
    struct Opening {
        int meters = 0;
        int ended = 0;
        int succeeded = 0;
        int permille = 0;  // of the document being read now
        std::chrono::system_clock::time_point start;
    };
    Opening m_opening;  // of the documents chosen last

    QSpinBox* m_first = nullptr;
    QSpinBox* m_last = nullptr;
    QSpinBox* m_probeTime = nullptr;
    QPushButton* m_scan = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_progressText = nullptr;
    QProgressBar* m_progress = nullptr;
    QTableView* m_table = nullptr;
    std::unique_ptr<ColumnFitting> m_columns;  // every value shows whole
    QPushButton* m_open = nullptr;
    QPushButton* m_monitor = nullptr;
    QPushButton* m_write = nullptr;
    QPushButton* m_compare = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QPushButton* m_csv = nullptr;
};

// Makes the line window the main frame's 通信 > ライン.
void InstallLineWindow();

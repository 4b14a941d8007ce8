#pragma once
#include <QDialog>
#include <cstddef>
#include <memory>

class ColumnFitting;
class LineTraffic;
class PacedCall;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class TrafficBuffer;
class TrafficTableModel;

// 表示 > 通信トラフィック: every frame on the line while the window is open,
// from whatever uses the line, and the statistics of the line and its meters.
// The exchanges hand their frames to a buffer and go on, waking the window
// once; it takes them from there, so it never holds up an exchange and costs
// nothing while the line is quiet.
class TrafficWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr std::size_t kRowLimit = 10000;
    enum class Format { Text, Csv };

    TrafficWindow(LineTraffic& traffic, QWidget* parent = nullptr);
    ~TrafficWindow() override;

    // Saves the listed frames; false, and the user told why, when the file could not be written whole.
    bool SaveTo(const QString& path, Format format);

    TrafficTableModel* Frames() const { return m_frames; }
    QTableWidget* StatisticsTable() const { return m_statistics; }
    QPushButton* PauseButton() const { return m_pause; }
    QPushButton* ClearButton() const { return m_clear; }
    QPushButton* ResetButton() const { return m_reset; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildLayout();
    void Listen(bool visible);
    // The list and the counters follow the line, each at its own pace.
    void TakeWaitingTraffic();
    void TakeNewFrames();
    void RefreshStatistics();
    void UpdateCount();
    void OnSave();

    LineTraffic& m_traffic;
    std::shared_ptr<TrafficBuffer> m_buffer;
    TrafficTableModel* m_frames;
    QTableView* m_frameView = nullptr;
    QTableWidget* m_statistics = nullptr;
    std::unique_ptr<ColumnFitting> m_statisticsColumns;
    QPushButton* m_pause = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_reset = nullptr;
    QLabel* m_count = nullptr;
    PacedCall* m_take;
    PacedCall* m_refreshStatistics;
};

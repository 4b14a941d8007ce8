#pragma once
#include <array>

#include "shell/CGlt30FormView.h"

class QComboBox;
class QLabel;
class RawValueEdit;

// The input settings view: current and voltage range, current scaling with its
// decimal point, key lock, moving average, light-load limiter and the
// power-factor correction angles of the phases R, S and T.
class CInitialView : public CGlt30FormView {
    Q_OBJECT
public:
    static constexpr std::uint32_t kScaleLowError = 0x01;
    static constexpr std::uint32_t kScaleHighError = 0x02;
    static constexpr std::uint32_t kLimiterError = 0x10;
    static constexpr std::array<std::uint32_t, 3> kAngleErrors{0x20, 0x40, 0x80};

    explicit CInitialView(Cglt30_loaderDoc* document, QWidget* parent = nullptr);
    ~CInitialView() override;

    void ShowFromDocument() override;
    void StoreToDocument() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateInputBox();
    QWidget* CreateKeyLockBox(QWidget* parent);
    QWidget* CreateAngleBox(QWidget* parent);
    void BindChecks();
    // The least high scaling value the typed low one leaves.
    std::int32_t LeastScaleHigh() const;

    // What a new current range or decimal point changes.
    void ShowScaling();
    void ShowAngles();

    void OnCurrentRangePicked(int index);
    void OnDecimalPointPicked(int index);
    void OnScaleLowEdited();
    void OnScaleLowLeft();
    void OnScaleHighLeft();
    // Stores the scaling pair when neither edit is in error.
    void StoreScaling();

    QComboBox* m_currentRange = nullptr;
    QComboBox* m_voltageRange = nullptr;
    QLabel* m_scaleLowLabel = nullptr;
    RawValueEdit* m_scaleLow = nullptr;
    QLabel* m_scaleHighLabel = nullptr;
    RawValueEdit* m_scaleHigh = nullptr;
    QComboBox* m_decimalPoint = nullptr;
    QComboBox* m_keyLock = nullptr;
    QComboBox* m_movingAverage = nullptr;
    QLabel* m_limiterLabel = nullptr;
    RawValueEdit* m_limiter = nullptr;
    // Phases R, S, T.
    std::array<QLabel*, 3> m_angleLabels{};
    std::array<RawValueEdit*, 3> m_angles{};
};

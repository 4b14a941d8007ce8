#pragma once
#include <array>
#include <cstdint>

#include "shell/CGlt30FormView.h"

class QComboBox;
class QGroupBox;
class QLabel;
class RawValueEdit;

// The DO/DI view: for each of the three digital outputs its mode and, as the
// mode needs them, set value, latching, delay time, output characteristic and
// pulse kind; for each of the three digital inputs its function, no function
// being given to two inputs.
class CEventView : public CGlt30FormView {
    Q_OBJECT
public:
    static constexpr std::size_t kChannels = 3;  // DO 1..3, DI 1..3
    // Error bits of the delay times of DO 1..3.
    static constexpr std::array<std::uint32_t, kChannels> kDelayErrors{0x08, 0x10, 0x20};

    explicit CEventView(Cglt30_loaderDoc* document, QWidget* parent = nullptr);
    ~CEventView() override;

    void ShowFromDocument() override;
    void StoreToDocument() override;

private:
    struct OutputFields {
        QComboBox* mode = nullptr;
        RawValueEdit* setValue = nullptr;
        QComboBox* latching = nullptr;
        QComboBox* delay = nullptr;
        QComboBox* outputType = nullptr;
        QComboBox* pulseKind = nullptr;
    };
    using InputValues = std::array<std::int32_t, kChannels>;

    QGroupBox* BuildOutputBox(std::size_t k);
    QGroupBox* BuildInputBox();

    void OnModeSelected(std::size_t k);
    void ApplyEnableRules(std::size_t k);
    void ShowDelay(std::size_t k);
    void OnDelayEdited(std::size_t k, const QString& text);
    void StoreOutput(std::size_t k);

    std::int16_t SetValueDecimals(std::size_t k) const;
    // The document's delay as the field shows it.
    QString DelayText(std::size_t k) const;

    // Refills the input lists so that no list offers a function another input holds.
    void ShowInputs(InputValues values);
    InputValues SelectedInputs() const;

    std::array<OutputFields, kChannels> m_outputs{};
    std::array<QComboBox*, kChannels> m_inputs{};
    std::array<QLabel*, kChannels> m_inputCaptions{};
};

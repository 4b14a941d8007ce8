#pragma once
#include <array>
#include <iterator>

#include "document/SettingOptions.h"
#include "shell/CGlt30FormView.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;

// The product view: the meter's wiring system and the
// communication address every frame to it carries.
class Cglt30_loaderView : public CGlt30FormView {
    Q_OBJECT
public:
    static constexpr std::uint32_t kAddressError = 0x01;

    explicit Cglt30_loaderView(Cglt30_loaderDoc* document, QWidget* parent = nullptr);
    ~Cglt30_loaderView() override;

    void ShowFromDocument() override;
    void StoreToDocument() override;

private:
    void OnWiringClicked();

    // Wiring systems 1..4 in the order of their values.
    std::array<QRadioButton*, std::size(options::kWiringSystems)> m_wiring{};
    QButtonGroup* m_wiringGroup = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLineEdit* m_address = nullptr;
};

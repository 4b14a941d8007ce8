#include "views/Cglt30_loaderView.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "document/AllowedValues.h"
#include "document/Cglt30_loaderDoc.h"
#include "operations/SettingLabel.h"
#include "resources/StringTable.h"
#include "shell/FieldAppearance.h"
#include "shell/MessageBoxes.h"

namespace {

using limits::kMaxAddress;
using limits::kMinAddress;

// The wiring system shown by the i-th button.
int WiringValue(std::size_t i) { return options::kWiringSystems[i].value; }

}  // namespace

Cglt30_loaderView::Cglt30_loaderView(Cglt30_loaderDoc* document, QWidget* parent) : CGlt30FormView(document, parent)
{
    auto* product = new QGroupBox(messagebox::Text(strings::ProductGroup), this);
    auto* wiringBox = new QGroupBox(QString::fromStdString(SettingLabel("wiringSystem")), product);
    auto* wiringColumn = new QVBoxLayout(wiringBox);
    m_wiringGroup = new QButtonGroup(this);
    for (std::size_t i = 0; i < m_wiring.size(); ++i) {
        const int value = WiringValue(i);
        auto* button = new QRadioButton(QString::fromUtf8(options::kWiringSystems[i].text), wiringBox);
        button->setObjectName("wiring" + QString::number(value));
        m_wiringGroup->addButton(button, value);
        wiringColumn->addWidget(button);
        m_wiring[i] = button;
    }

    m_addressLabel = new QLabel(QString::fromStdString(SettingLabel("commAddress")), product);
    m_addressLabel->setObjectName("addressLabel");
    m_address = new QLineEdit(product);
    m_address->setObjectName("address");
    m_address->setAlignment(Qt::AlignRight);
    FitFieldToDigits(m_address, 4);
    LimitTyping(m_address, 3);

    auto* grid = new QGridLayout(product);
    grid->addWidget(wiringBox, 0, 0, 1, 2);
    grid->addWidget(m_addressLabel, 1, 0);
    grid->addWidget(m_address, 1, 1);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addStretch();

    connect(m_wiringGroup, &QButtonGroup::idClicked, this, &Cglt30_loaderView::OnWiringClicked);
    BindCheck({m_address, m_addressLabel, kAddressError}, {kMinAddress, kMaxAddress});
}

// The child widgets still exist in this body, as QWidget deletes them later, so the address can be
// read; the document must still be alive too.
Cglt30_loaderView::~Cglt30_loaderView() { StoreToDocument(); }

void Cglt30_loaderView::ShowFromDocument()
{
    const int wiring = GetDocument()->wiringSystem;
    // An exclusive group cannot clear its checked button; lift that while showing.
    m_wiringGroup->setExclusive(false);
    // A value that no button carries leaves all of them unchecked, and the document keeps it until
    // a click.
    for (std::size_t i = 0; i < m_wiring.size(); ++i)
        m_wiring[i]->setChecked(WiringValue(i) == wiring);
    m_wiringGroup->setExclusive(true);

    m_address->setText(QString::number(GetDocument()->commAddress));
    RunChecks();
}

void Cglt30_loaderView::StoreToDocument()
{
    // An empty text is stored as 0.
    GetDocument()->commAddress = std::atoi(m_address->text().toStdString().c_str());
}

void Cglt30_loaderView::OnWiringClicked()
{
    for (std::size_t i = 0; i < m_wiring.size(); ++i) {
        if (m_wiring[i]->isChecked()) {
            GetDocument()->wiringSystem = WiringValue(i);
            return;
        }
    }
}

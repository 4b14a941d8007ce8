/*
 * Builds a dialog with a name and an address field, checks both as they change and keeps their
 * texts on confirmation. Opening it, through exec or open, first fills in proposals from the
 * number set beforehand. A check updates its own bit in the shared error flags, and ShowErrors
 * then redraws the captions and the OK button from those flags. The confirmed texts are written
 * only in accept, so a cancelled dialog leaves the last ones standing.
 */
#include "shell/Machine_Set.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "resources/StringTable.h"
#include "shell/FieldAppearance.h"
#include "shell/LeadingDigits.h"
#include "shell/MessageBoxes.h"

namespace {

constexpr int kNameLength = 16;
constexpr int kAddressLength = 3;
constexpr int kMaxAddress = 255;

}  // namespace

Machine_Set::Machine_Set(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(messagebox::Text(strings::MachineSetTitle));

    m_nameLabel = new QLabel(messagebox::Text(strings::DeviceNameLabel), this);
    m_nameLabel->setObjectName("nameLabel");
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("name");
    m_nameEdit->setMaxLength(kNameLength);
    m_addressLabel = new QLabel(messagebox::Text(strings::CommAddressLabel), this);
    m_addressLabel->setObjectName("addressLabel");
    m_addressEdit = new QLineEdit(this);
    m_addressEdit->setObjectName("address");
    m_addressEdit->setMaxLength(kAddressLength);
    m_addressEdit->setAlignment(Qt::AlignRight);
    FitFieldToDigits(m_addressEdit, kAddressLength);

    auto* fields = new QGridLayout;
    fields->addWidget(m_nameLabel, 0, 0);
    fields->addWidget(new QLabel(messagebox::Text(strings::FieldColon), this), 0, 1);
    fields->addWidget(m_nameEdit, 0, 2);
    fields->addWidget(m_addressLabel, 1, 0);
    fields->addWidget(new QLabel(messagebox::Text(strings::FieldColon), this), 1, 1);
    fields->addWidget(m_addressEdit, 1, 2);

    m_okButton = new QPushButton(messagebox::Text(strings::OkButton), this);
    m_okButton->setObjectName("ok");
    m_okButton->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_okButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(new QPushButton(messagebox::Text(strings::CancelButton), this), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &Machine_Set::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Machine_Set::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);

    connect(m_nameEdit, &QLineEdit::textChanged, this, &Machine_Set::CheckName);
    connect(m_addressEdit, &QLineEdit::textChanged, this, &Machine_Set::CheckAddress);
}

void Machine_Set::ProposeFields()
{
    // The line edits' length limits cut the proposals to 16 and 3 characters.
    m_nameEdit->setText(ProposedName(m_number));
    m_addressEdit->setText(QString::number(m_number));
    // setText signals only a changed text, so proposing what the field already holds would run no
    // check; the direct calls bring the flags up to date in either case.
    CheckName();
    CheckAddress();
}

QString Machine_Set::ProposedName(int number) { return QStringLiteral("VMR24_") + QString::number(number); }

int Machine_Set::exec()
{
    // The dialog lives on between openings, so this replaces whatever was typed last time.
    ProposeFields();
    return QDialog::exec();
}

void Machine_Set::open()
{
    // open() does not pass through exec(), so the proposal is needed here too.
    ProposeFields();
    QDialog::open();
}

void Machine_Set::accept()
{
    // Covers calls that do not come from the OK button, which is disabled while a flag is set.
    if (m_errorFlags != 0)
        return;
    m_name = m_nameEdit->text();
    m_address = m_addressEdit->text();
    QDialog::accept();
}

void Machine_Set::CheckName()
{
    // Sets or clears this check's bit and leaves the address bit alone: with both errors the flags
    // are 3, and typing a name brings them down to 2.
    m_errorFlags = m_nameEdit->text().isEmpty() ? (m_errorFlags | kNameEmpty) : (m_errorFlags & ~kNameEmpty);
    ShowErrors();
}

void Machine_Set::CheckAddress()
{
    const int address = LeadingDigitsValue(m_addressEdit->text());
    // A text without leading digits reads as 0 and fails like a typed 0. 255 passes, 256 fails,
    // and "12a" is judged as 12.
    const bool error = address <= 0 || address > kMaxAddress;
    m_errorFlags = error ? (m_errorFlags | kAddressOutOfRange) : (m_errorFlags & ~kAddressOutOfRange);
    ShowErrors();
}

void Machine_Set::ShowErrors()
{
    ShowCaptionError(m_nameLabel, (m_errorFlags & kNameEmpty) != 0);
    ShowCaptionError(m_addressLabel, (m_errorFlags & kAddressOutOfRange) != 0);
    m_okButton->setEnabled(m_errorFlags == 0);
}

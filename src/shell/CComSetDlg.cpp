/*
 * Builds a modal form over a private copy of the communication settings, shows the copy in its
 * controls and reads the controls back when the user confirms. The control builders run first,
 * then ShowSettings fills them, because the filling and the checks dereference the widgets. While
 * the dialog is open, changes of port reload the device text and changes of interval switch the OK
 * button. accept() checks everything before it writes to the copy, and Apply then hands the copy
 * to the caller's settings, the profile and the store of device paths. Radio buttons carry table
 * indices as ids, so one pair of helpers moves each choice in both directions.
 */
#include "shell/CComSetDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <array>
#include <tuple>

#include "resources/StringTable.h"
#include "serial/transport/LineFraming.h"
#include "serial/transport/TcpAddress.h"
#include "shell/FieldAppearance.h"
#include "shell/LeadingDigits.h"
#include "shell/MessageBoxes.h"
#include "shell/PortDevices.h"

namespace {

// A bit in m_errorFlags; accept() refuses to close the dialog while any bit is set.
constexpr std::uint32_t kIntervalError = 0x01;
// Both bounds are in seconds, as typed; the settings hold milliseconds.
constexpr int kMinIntervalSeconds = 1;
constexpr int kMaxIntervalSeconds = 3600;

// Port button labels until the first relabelling.
const char* const kPortLabels[CComSetDlg::kPortButtons] = {
    "COM 1", "COM 2", "COM 3", "COM 4", "COM 5", "COM 6", "COM 7", "COM 8", "COM  9", "COM 10", "COM 11", "COM 12",
};

QString Text(int id) { return QString::fromUtf8(strings::LoadString(id)); }

// A group box of radio buttons whose ids are their indices; `objectPrefix`
// plus the index names each button.
QGroupBox* RadioGroup(QWidget* owner, const QString& title, const QString& objectPrefix, const QStringList& labels,
                      QButtonGroup*& group)
{
    auto* box = new QGroupBox(title, owner);
    auto* column = new QVBoxLayout(box);
    // The group belongs to the owner, not to the box, and is handed back through the reference so
    // that the caller can look buttons up by id later.
    group = new QButtonGroup(owner);
    int index = 0;
    for (const QString& label : labels) {
        auto* button = new QRadioButton(label, box);
        button->setObjectName(objectPrefix + QString::number(index));
        // The explicit id makes checkedId() return the profile's index directly; ids that Qt
        // assigns itself are negative and would be taken for "none checked".
        group->addButton(button, index);
        column->addWidget(button);
        ++index;
    }
    return box;
}

// The labels of each framing, in the order of its table in framing:: (the profile's indices).
constexpr std::array kSpeedLabels{"115200bps", "  57600bps", "  38400bps", "  19200bps", "    9600bps"};
// The position is the stored value: a party of 1 selects "Non". Reordering these labels without
// the framing table would show one setting and store another.
constexpr std::array kParityLabels{"Even", "Non", "Odd"};
constexpr std::array kStopBitLabels{"1 Bit", "2 Bit"};
constexpr std::array kDataBitLabels{"7 Bit", "8 Bit"};
// The labels mean automatic, present and absent.
constexpr std::array kEchoLabels{"自動", "あり", "なし"};

// A label for every choice of the table, in its index order.
template <typename Table, std::size_t Count>
QStringList Labels(const Table&, const std::array<const char*, Count>& labels)
{
    // Catches a table that grew or shrank without its labels. It compares the counts only, so the
    // order still has to be kept by hand.
    static_assert(Count == std::tuple_size_v<Table>, "a framing without its label");
    QStringList texts;
    for (const char* label : labels)
        texts.append(QString::fromUtf8(label));
    return texts;
}

// Checks the button of `index`; an index outside the group checks nothing.
void CheckIndex(QButtonGroup* group, int index)
{
    // button() returns null for an unknown id, so a stored bps of 7 with five buttons leaves the
    // group unchecked; CheckedIndex then falls back to the 7 and OK keeps it.
    if (QAbstractButton* button = group->button(index))
        button->setChecked(true);
}

// The index of the checked button, or `fallback` when none is checked.
std::int32_t CheckedIndex(const QButtonGroup* group, std::int32_t fallback)
{
    // checkedId() is -1 when no button is checked.
    const int id = group->checkedId();
    return id >= 0 ? id : fallback;
}

QString DefaultFolderChooser(QWidget* parent, const QString& title, const QString& start)
{
    // Returns an empty text on cancel, which ChooseFolder relies on to leave the folder as it was.
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

QHBoxLayout* FolderRow(QLineEdit* field, QPushButton* browse)
{
    // Created without a parent; the group box that receives it through setLayout takes ownership.
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(browse);
    return row;
}

}  // namespace

// m_running stays a reference to the caller's settings, which must outlive the dialog, while
// m_settings is the copy that the controls edit.
CComSetDlg::CComSetDlg(CommSettings& running, PortResolver ports, QWidget* parent)
    : QDialog(parent), m_running(running), m_settings(running), m_ports(std::move(ports)),
      m_chooseFolder(DefaultFolderChooser)
{
    setWindowTitle(Text(strings::CommSettingsTitle));
    BuildControls();
    ShowSettings();
}

// On cancel nothing is applied here, though a folder picked with a browse button already stands in
// `running`.
bool CComSetDlg::Run(CommSettings& running, const PortResolver& ports, QWidget* parent)
{
    CComSetDlg dialog(running, ports, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Apply(running);
    return true;
}

// Call it after accept(): until then m_devicePath is empty and m_settings lacks what the controls
// hold. The path is stored under the zero-based port number, so 14 is the entry of COM 15.
void CComSetDlg::Apply(CommSettings& running) const
{
    running = m_settings;
    running.SaveToProfile();
    port_devices::StoreDevicePath(m_settings.port, m_devicePath);
}

void CComSetDlg::BuildControls()
{
    auto* framingRow = new QHBoxLayout;
    framingRow->addWidget(
        RadioGroup(this, Text(strings::SpeedGroup), "speed", Labels(framing::kSpeeds, kSpeedLabels), m_speedGroup));
    auto* byteStop = new QVBoxLayout;
    byteStop->addWidget(RadioGroup(this, Text(strings::ByteSizeGroup), "byte",
                                   Labels(framing::kDataBits, kDataBitLabels), m_byteGroup));
    byteStop->addWidget(
        RadioGroup(this, Text(strings::StopBitGroup), "stop", Labels(framing::kStopBits, kStopBitLabels), m_stopGroup));
    framingRow->addLayout(byteStop);
    framingRow->addWidget(RadioGroup(this, Text(strings::ParityGroup), "parity",
                                     Labels(framing::kParities, kParityLabels), m_parityGroup));
    // Whether the adapter hands back what it sends.
    framingRow->addWidget(
        RadioGroup(this, Text(strings::EchoGroup), "echo", Labels(framing::kEchoModes, kEchoLabels), m_echoGroup));
    // Seven data bits are not offered by the meter.
    m_byteGroup->button(0)->setEnabled(false);

    // Block check and start character are kept for the profile but not shown.
    RadioGroup(this, "BCC", "bcc", {"Add", "Add_tow\"s cmp", "XOR", "None"}, m_bccGroup)->hide();
    // These two boxes are in no layout, so without hide() they would appear over the dialog's
    // other controls. Their button groups still carry bcc and str from ShowSettings through to
    // accept().
    RadioGroup(this, "Start Char", "startChar", {"STX - ETX", "@ - :"}, m_startCharGroup)->hide();

    // Made before any text reaches the interval field, since CheckInterval enables or disables
    // this button on each change.
    m_okButton = new QPushButton(Text(strings::OkButton), this);
    m_okButton->setObjectName("ok");
    m_okButton->setDefault(true);
    auto* cancel = new QPushButton(Text(strings::CancelButton), this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_okButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CComSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CComSetDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildPortGroup());
    layout->addLayout(framingRow);
    layout->addWidget(BuildMonitorGroup());
    layout->addWidget(BuildLogGroup());
    layout->addWidget(buttons);
}

QWidget* CComSetDlg::BuildPortGroup()
{
    auto* box = new QGroupBox(Text(strings::PortGroup), this);
    auto* grid = new QGridLayout(box);
    m_portGroup = new QButtonGroup(this);
    for (int i = 0; i < kPortButtons; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kPortLabels[i]), box);
        button->setObjectName("port" + QString::number(i));
        m_portGroup->addButton(button, i);
        // Two rows of six: index 7 lands in row 1, column 1.
        grid->addWidget(button, i / 6, i % 6);
    }
    m_plus12 = new QCheckBox(Text(strings::PortPlus12), box);
    m_plus12->setObjectName("plus12");
    grid->addWidget(m_plus12, 2, 0);

    // The device behind the checked port: one of the detected devices, or typed.
    m_device = new QComboBox(box);
    m_device->setObjectName("device");
    m_device->setEditable(true);
    // The list is filled once, when the dialog is built; a device plugged in later can still be
    // typed.
    m_device->addItems(port_devices::DetectSerialDevices());
    grid->addWidget(new QLabel(Text(strings::DeviceLabel), box), 2, 1);
    grid->addWidget(m_device, 2, 2, 1, 4);
    m_deviceOverride = new QLabel(box);
    m_deviceOverride->setObjectName("deviceOverride");
    m_deviceOverride->hide();
    grid->addWidget(m_deviceOverride, 3, 2, 1, 4);

    // clicked fires for the user but not for setChecked, so ShowSettings has to relabel and load
    // the device itself. With the third button checked, ticking the box turns port 2 (COM 3) into
    // port 14 (COM 15), so the device must be reloaded too.
    connect(m_plus12, &QCheckBox::clicked, this, [this] {
        RelabelPortButtons();
        ShowDeviceOfCheckedPort();
    });
    connect(m_portGroup, &QButtonGroup::idClicked, this, [this] { ShowDeviceOfCheckedPort(); });
    return box;
}

QWidget* CComSetDlg::BuildMonitorGroup()
{
    auto* box = new QGroupBox(Text(strings::MonitoringGroup), this);
    auto* intervalFrame = new QGroupBox(QString(), box);
    auto* intervalRow = new QHBoxLayout(intervalFrame);
    m_intervalLabel = new QLabel(Text(strings::IntervalLabel), intervalFrame);
    m_intervalLabel->setObjectName("intervalLabel");
    m_interval = new QLineEdit(intervalFrame);
    m_interval->setObjectName("interval");
    m_interval->setAlignment(Qt::AlignRight);
    m_interval->setMaxLength(4);
    FitFieldToDigits(m_interval, 4);
    // Limits the text to digits, but "0", "9999" and an empty field still pass; CheckInterval does
    // the range check.
    m_interval->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_interval));
    intervalRow->addWidget(m_intervalLabel);
    intervalRow->addWidget(m_interval);
    intervalRow->addWidget(new QLabel(Text(strings::Seconds), intervalFrame));
    intervalRow->addStretch();
    connect(m_interval, &QLineEdit::textChanged, this, &CComSetDlg::CheckInterval);
    connect(m_interval, &QLineEdit::editingFinished, this, &CComSetDlg::CheckInterval);

    m_save = new QCheckBox(Text(strings::SaveMonitorResults), box);
    m_save->setObjectName("save");

    auto* folderBox = new QGroupBox(Text(strings::MonitorFolderGroup), box);
    m_path = new QLineEdit(folderBox);
    m_path->setObjectName("path");
    m_pathBrowse = new QPushButton(Text(strings::BrowseButton), folderBox);
    m_pathBrowse->setObjectName("pathBrowse");
    folderBox->setLayout(FolderRow(m_path, m_pathBrowse));
    // toggled fires only when the state changes, so these connections do not set the initial
    // state; ShowSettings does.
    connect(m_save, &QCheckBox::toggled, m_path, &QWidget::setEnabled);
    connect(m_save, &QCheckBox::toggled, m_pathBrowse, &QWidget::setEnabled);
    // The member pointer tells ChooseFolder which folder to update, so both browse buttons share
    // one routine.
    connect(m_pathBrowse, &QPushButton::clicked, this, [this] { ChooseFolder(m_path, &CommSettings::path); });

    auto* layout = new QVBoxLayout(box);
    layout->addWidget(intervalFrame);
    layout->addWidget(m_save);
    layout->addWidget(folderBox);
    return box;
}

QWidget* CComSetDlg::BuildLogGroup()
{
    auto* box = new QGroupBox(Text(strings::LogFolderGroup), this);
    m_logpath = new QLineEdit(box);
    m_logpath->setObjectName("logpath");
    auto* browse = new QPushButton(Text(strings::BrowseButton), box);
    browse->setObjectName("logpathBrowse");
    box->setLayout(FolderRow(m_logpath, browse));
    connect(browse, &QPushButton::clicked, this, [this] { ChooseFolder(m_logpath, &CommSettings::logpath); });
    return box;
}

void CComSetDlg::ShowSettings()
{
    // Port 14 gives button 2 with the +12 box checked, shown as COM 15. A negative port matches no
    // button and leaves the group unchecked.
    const int portButton = m_settings.port % kPortButtons;
    CheckIndex(m_portGroup, portButton);
    if (m_settings.port > kPortButtons - 1) {
        m_plus12->setChecked(true);
        RelabelPortButtons();
    }
    // Needs the port button and the +12 box already set, as it derives the port from both.
    ShowDeviceOfCheckedPort();
    CheckIndex(m_speedGroup, m_settings.bps);
    CheckIndex(m_parityGroup, m_settings.party);
    CheckIndex(m_stopGroup, m_settings.stop);
    CheckIndex(m_byteGroup, m_settings.byte);
    CheckIndex(m_bccGroup, m_settings.bcc);
    CheckIndex(m_startCharGroup, m_settings.str);
    CheckIndex(m_echoGroup, m_settings.echo);

    // Whole seconds within the limits: 500 ms becomes 0 and is raised to 1, and 5400000 ms becomes
    // 5400 and is cut to 3600. OK then stores the value shown.
    const int seconds = std::clamp(m_settings.interval / 1000, kMinIntervalSeconds, kMaxIntervalSeconds);
    m_interval->setText(QString::number(seconds));
    CheckInterval();

    m_save->setChecked(m_settings.save);
    m_path->setText(m_settings.path);
    // Set explicitly because unchecking a box that is already unchecked emits no toggled, which
    // would leave the folder field enabled with saving off.
    m_path->setEnabled(m_settings.save);
    m_pathBrowse->setEnabled(m_settings.save);
    m_logpath->setText(m_settings.logpath);
}

void CComSetDlg::RelabelPortButtons()
{
    // Changes the captions only; the button ids stay 0 to 11, and CheckedPortIndex adds the
    // offset.
    const int first = m_plus12->isChecked() ? 13 : 1;
    for (int i = 0; i < kPortButtons; ++i)
        m_portGroup->button(i)->setText("COM " + QString::number(first + i));
}

void CComSetDlg::CheckInterval()
{
    const int seconds = LeadingDigitsValue(m_interval->text());
    const bool error = seconds < kMinIntervalSeconds || seconds > kMaxIntervalSeconds;
    // Sets or clears this one bit and leaves the others as they are.
    m_errorFlags = error ? (m_errorFlags | kIntervalError) : (m_errorFlags & ~kIntervalError);
    ShowCaptionError(m_intervalLabel, error);
    m_okButton->setEnabled(!error);
}

int CComSetDlg::CheckedPortIndex() const
{
    const int button = m_portGroup->checkedId();
    if (button < 0)
        return -1;
    // Gives 0 to 23, the inverse of the split in ShowSettings: button 2 with the box checked is 2
    // + 12 = 14.
    return button + (m_plus12->isChecked() ? kPortButtons : 0);
}

// A device the environment forces for this run is the one used: it is shown,
// marked, and cannot be changed here.
void CComSetDlg::ShowDeviceOfCheckedPort()
{
    const int port = CheckedPortIndex();
    const QString forced = port >= 0 ? m_ports.OverriddenDevicePath(port) : QString();
    // With no port checked there is nothing to attach a device to, so the field is disabled and,
    // below, emptied.
    m_device->setEnabled(port >= 0 && forced.isEmpty());
    m_deviceOverride->setVisible(!forced.isEmpty());
    if (!forced.isEmpty()) {
        m_device->setEditText(forced);
        m_deviceOverride->setText(Text(strings::DeviceOverridden).arg(port_devices::OverrideVariable(port)));
        return;
    }
    // Replaces the field's text with the stored path, so text typed for one port is dropped when
    // another port is clicked.
    m_device->setEditText(port >= 0 ? port_devices::StoredDevicePath(port) : QString());
}

void CComSetDlg::ChooseFolder(QLineEdit* field, QString CommSettings::*folder)
{
    // The chooser starts at the folder in the copy; text typed into the field reaches the copy
    // only in accept().
    const QString chosen = m_chooseFolder(this, Text(strings::ChooseFolderTitle), m_settings.*folder);
    if (chosen.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(chosen);
    field->setText(shown);
    // The copy must follow as well, or the next browse would start from the old folder.
    m_settings.*folder = shown;
    // A picked folder takes effect at once, even if the dialog is then cancelled.
    m_running.*folder = shown;
}

void CComSetDlg::accept()
{
    // A disabled OK button does not stop a direct call of accept(), so the flags are checked here
    // too.
    if (m_errorFlags != 0)
        return;
    const int port = CheckedPortIndex();
    // A device forced by the environment is not stored: the profile keeps its own.
    const bool forced = port >= 0 && !m_ports.OverriddenDevicePath(port).isEmpty();
    // For a forced port this reads back the path already stored, so Apply writes the same value
    // again instead of the forced one.
    const QString device = forced ? port_devices::StoredDevicePath(port) : m_device->currentText().trimmed();
    // A gateway text that could never be connected to is refused now, not at the next operation.
    if (TcpAddress::Names(device.toStdString()) && !TcpAddress::Parse(device.toStdString())) {
        messagebox::Show(this, messagebox::Text(strings::GatewayTextInvalid), messagebox::Text(strings::AppTitle),
                         messagebox::Kind::Warning);
        // Returning before QDialog::accept() keeps the dialog open, and m_settings is still
        // untouched at this point.
        m_device->setFocus();
        return;
    }
    // With no button checked, the port the dialog opened with is kept.
    if (port >= 0)
        m_settings.port = port;
    m_settings.bps = CheckedIndex(m_speedGroup, m_settings.bps);
    m_settings.party = CheckedIndex(m_parityGroup, m_settings.party);
    m_settings.stop = CheckedIndex(m_stopGroup, m_settings.stop);
    m_settings.byte = CheckedIndex(m_byteGroup, m_settings.byte);
    m_settings.bcc = CheckedIndex(m_bccGroup, m_settings.bcc);
    m_settings.str = CheckedIndex(m_startCharGroup, m_settings.str);
    m_settings.echo = CheckedIndex(m_echoGroup, m_settings.echo);
    // The error check above leaves 1 to 3600 seconds, so the product is at most 3600000 and fits
    // an int.
    m_settings.interval = LeadingDigitsValue(m_interval->text()) * 1000;
    m_settings.save = m_save->isChecked();
    m_settings.path = m_path->text();
    m_settings.logpath = m_logpath->text();
    m_devicePath = device;
    // Comes last because it emits accepted and finished; slots connected to them find the settings
    // and the device path complete.
    QDialog::accept();
}

#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "shell/CommSettings.h"
#include "shell/PortResolver.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The communication settings dialog. It edits its own copy of the settings;
// only a folder picked with "参照" reaches the running settings at once.
class CComSetDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPortButtons = 12;

    // Opens a folder chooser: parent, title, folder selected at the start;
    // returns the chosen folder or an empty text when the user cancels.
    using FolderChooser = std::function<QString(QWidget*, const QString&, const QString&)>;

    // `ports` tells which ports the environment maps for this run.
    CComSetDlg(CommSettings& running, PortResolver ports = {}, QWidget* parent = nullptr);

    // Runs the dialog modally; on OK applies the result to `running` and stores it.
    static bool Run(CommSettings& running, const PortResolver& ports, QWidget* parent = nullptr);

    // The dialog's settings as OK takes them (valid after accept()).
    const CommSettings& Settings() const { return m_settings; }
    // The device chosen for the checked port (valid after accept()).
    const QString& DevicePath() const { return m_devicePath; }
    // Copies the result into `running` and writes it to the profile.
    void Apply(CommSettings& running) const;

    std::uint32_t ErrorFlags() const { return m_errorFlags; }
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    void accept() override;

private:
    void BuildControls();
    QWidget* BuildPortGroup();
    QWidget* BuildMonitorGroup();
    QWidget* BuildLogGroup();
    void ShowSettings();
    void RelabelPortButtons();
    void CheckInterval();
    void ShowDeviceOfCheckedPort();
    int CheckedPortIndex() const;
    void ChooseFolder(QLineEdit* field, QString CommSettings::*folder);

    CommSettings& m_running;
    CommSettings m_settings;
    PortResolver m_ports;
    QString m_devicePath;
    std::uint32_t m_errorFlags = 0;
    FolderChooser m_chooseFolder;

    QButtonGroup* m_portGroup = nullptr;
    QCheckBox* m_plus12 = nullptr;
    QComboBox* m_device = nullptr;
    QLabel* m_deviceOverride = nullptr;
    QButtonGroup* m_speedGroup = nullptr;
    QButtonGroup* m_byteGroup = nullptr;
    QButtonGroup* m_stopGroup = nullptr;
    QButtonGroup* m_parityGroup = nullptr;
    QButtonGroup* m_echoGroup = nullptr;
    QButtonGroup* m_bccGroup = nullptr;
    QButtonGroup* m_startCharGroup = nullptr;
    QLabel* m_intervalLabel = nullptr;
    QLineEdit* m_interval = nullptr;
    QCheckBox* m_save = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_pathBrowse = nullptr;
    QLineEdit* m_logpath = nullptr;
    QPushButton* m_okButton = nullptr;
};

/*
 * Checks how communication settings travel between the stored profile, the settings object and the
 * dialog that edits them, and how a port number becomes a device. Tests write a private profile,
 * load it, operate the dialog's named controls without showing it, then call accept() followed by
 * Apply() and compare the settings and the profile. The profile is shared by the whole class and
 * cleared before each test. The last tests cover devices forced by the environment, gateway
 * addresses and the detection of serial devices.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "PrivateProfile.h"
#include "resources/StringTable.h"
#include "serial/transport/LineFraming.h"
#include "serial/transport/LinePort.h"
#include "shell/CComSetDlg.h"
#include "shell/FieldAppearance.h"
#include "shell/MessageBoxes.h"
#include "shell/PortDevices.h"
#include "shell/PortResolver.h"

namespace {

// The device a port has without a profile entry: /dev/ttyS<n>, or COM<n+1> on Windows.
QString DefaultDevice(int portIndex) { return QString::fromStdString(port_devices::DefaultDevicePath(portIndex)); }

}  // namespace

// Dialog controls are named by kind and index, such as "port2" or "speed4", and that index is the
// number kept in the settings.
class CommSettingsDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateProfile> m_profile;

    // Ends the run through qFatal when name and type match no control, so a renamed control is
    // reported by name instead of as a null pointer crash.
    template <typename T>
    static T* Child(const QWidget& dialog, const QString& name)
    {
        T* child = dialog.findChild<T*>(name);
        if (!child)
            qFatal("no control %s", qPrintable(name));
        return child;
    }

    // Radio buttons, check boxes and push buttons share this base class, so one helper can click
    // or query them all.
    static QAbstractButton* Button(const QWidget& dialog, const QString& name)
    {
        return Child<QAbstractButton>(dialog, name);
    }

    // A folder chooser that answers without a window.
    static CComSetDlg::FolderChooser Answer(const QString& folder)
    {
        // The folder is captured by value, as the dialog calls the chooser after this function has
        // returned. An empty answer stands for a cancelled choice.
        return [folder](QWidget*, const QString&, const QString&) { return folder; };
    }

private slots:
    void initTestCase() { m_profile = std::make_unique<PrivateProfile>(); }
    // Runs before each data row too, so a value written by one row cannot reach the next.
    void init() { PrivateProfile::Clear(); }

    void defaultsWithoutProfile()
    {
        CommSettings settings = CommSettings::LoadFromProfile();
        // The interval is held in milliseconds, so this 1 is below a second; the field still shows
        // "1" because it is raised to the minimum of one second.
        QCOMPARE(settings.interval, 1);
        QVERIFY(!settings.save);
        QVERIFY(settings.path.isEmpty());
        // Loading leaves missing folders empty. The current directory is filled in by this
        // separate call.
        settings.FillFolderDefaults();
        QCOMPARE(settings.path, QDir::currentPath());
        QCOMPARE(settings.logpath, QDir::currentPath());

        CComSetDlg dialog(settings);
        // These defaults read COM 1, 9600 bps, no parity, 2 stop bits, 8 data bits and automatic
        // echo.
        for (const char* checked : {"port0", "speed4", "parity1", "stop1", "byte1", "bcc0", "startChar0", "echo0"})
            QVERIFY2(Button(dialog, checked)->isChecked(), checked);
        QVERIFY(!Button(dialog, "plus12")->isChecked());
        QVERIFY(!Button(dialog, "byte0")->isEnabled());
        QCOMPARE(Child<QLineEdit>(dialog, "interval")->text(), QString("1"));
        QVERIFY(Button(dialog, "ok")->isEnabled());
        // The monitor folder can be edited only while saving is switched on, and it is off by
        // default.
        QVERIFY(!Child<QLineEdit>(dialog, "path")->isEnabled());
        QVERIFY(!Button(dialog, "pathBrowse")->isEnabled());
        QCOMPARE(Child<QComboBox>(dialog, "device")->currentText(), DefaultDevice(0));
    }

    // The framing buttons, in the order stored settings number them, under their own labels.
    void framingLabels()
    {
        CommSettings settings;
        CComSetDlg dialog(settings);
        // The leading spaces belong to the labels and are compared as well. Reordering buttons
        // would change what an already stored index means.
        const std::pair<const char*, const char*> labels[] = {
            {"speed0", "115200bps"},   {"speed1", "  57600bps"}, {"speed2", "  38400bps"}, {"speed3", "  19200bps"},
            {"speed4", "    9600bps"}, {"parity0", "Even"},      {"parity1", "Non"},       {"parity2", "Odd"},
            {"stop0", "1 Bit"},        {"stop1", "2 Bit"},       {"byte0", "7 Bit"},       {"byte1", "8 Bit"},
            {"echo0", "自動"},         {"echo1", "あり"},        {"echo2", "なし"},
        };
        for (const auto& [name, label] : labels)
            QCOMPARE(Button(dialog, name)->text(), QString(label));
    }

    void loadingRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("save");
        QTest::newRow("port taken") << "port" << QVariant(5) << 5 << false;
        // -1 is treated like an absent entry and gives the default, 0. A number that fits no
        // button, such as 40, is taken over unchanged.
        QTest::newRow("stored -1 counts as missing") << "port" << QVariant(-1) << 0 << false;
        QTest::newRow("no range check") << "port" << QVariant(40) << 40 << false;
        QTest::newRow("damaged value keeps default") << "port" << QVariant("x") << 0 << false;
        QTest::newRow("save 1") << "save" << QVariant(1) << 0 << true;
        QTest::newRow("save 2 is not 1") << "save" << QVariant(2) << 0 << false;
    }

    void loadingRules()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        // The entry has to exist before the load, which reads the profile just once into the
        // settings object.
        PrivateProfile::Write("Communication/" + key, stored);
        const CommSettings settings = CommSettings::LoadFromProfile();
        QTEST(settings.port, "port");
        QTEST(settings.save, "save");
    }

    void savedSettingsLoadBack()
    {
        // byte is left at its default, so the check on the loaded value also shows that an
        // untouched field survives the round trip.
        CommSettings saved;
        saved.bps = 0;
        saved.port = 23;
        saved.party = 2;
        saved.stop = 0;
        saved.bcc = 3;
        saved.str = 1;
        saved.interval = 60000;
        saved.save = true;
        saved.path = "/data/monitor";
        saved.logpath = "/data/log";
        saved.SaveToProfile();
        // The flag is stored as the number 1, the one value that the loading rules accept as true.
        QCOMPARE(PrivateProfile::Read("Communication/save").toInt(), 1);

        const CommSettings loaded = CommSettings::LoadFromProfile();
        QCOMPARE(loaded.bps, 0);
        QCOMPARE(loaded.port, 23);
        QCOMPARE(loaded.party, 2);
        QCOMPARE(loaded.stop, 0);
        QCOMPARE(loaded.byte, 1);
        QCOMPARE(loaded.bcc, 3);
        QCOMPARE(loaded.str, 1);
        QCOMPARE(loaded.interval, 60000);
        QVERIFY(loaded.save);
        QCOMPARE(loaded.path, QString("/data/monitor"));
        QCOMPARE(loaded.logpath, QString("/data/log"));
    }

    // Whether the adapter echoes is kept in the profile and shown again on the next opening.
    void echoChoiceIsStoredAndRestored()
    {
        // The profile is not cleared between passes, so each choice replaces a different one.
        // Ending on 0 proves that the default is really written over the stored 1 and not left
        // out.
        for (int echo : {2, 1, 0}) {
            CommSettings running = CommSettings::LoadFromProfile();
            {
                CComSetDlg dialog(running);
                Button(dialog, "echo" + QString::number(echo))->click();
                // accept() alone closes the dialog; Apply() then copies the choices to the running
                // settings and stores them. It needs the dialog alive, hence the inner scope.
                dialog.accept();
                dialog.Apply(running);
            }
            QCOMPARE(running.echo, echo);
            QCOMPARE(running.Port(PortResolver()).settings.echo, framing::At(framing::kEchoModes, echo)->value);
            QCOMPARE(PrivateProfile::Read("Communication/echo").toInt(), echo);
            // A fresh load and a second dialog make sure the choice comes from the profile, not
            // from the object used before.
            CommSettings loaded = CommSettings::LoadFromProfile();
            CComSetDlg reopened(loaded);
            QVERIFY(Button(reopened, "echo" + QString::number(echo))->isChecked());
        }
    }

    // An operation opens the port's device with the framing its indices name;
    // an index naming none (a damaged profile) keeps that framing's default.
    void portGivesTheDeviceAndTheFramingOfTheIndices()
    {
        // Port indices start at 0 and COM numbers at 1, so index 2 is COM 3.
        port_devices::StoreDevicePath(2, "/dev/ttyUSB3");
        CommSettings chosen;
        chosen.port = 2;
        chosen.bps = 0;
        chosen.party = 2;
        chosen.stop = 0;
        chosen.byte = 0;
        chosen.echo = 1;
        const LinePort port = chosen.Port(PortResolver());
        QCOMPARE(port.device, std::string("/dev/ttyUSB3"));
        QCOMPARE(port.comNumber, 3);
        QCOMPARE(port.settings.speed, 115200);
        QVERIFY(port.settings.parity == LineSettings::Parity::Odd);
        QCOMPARE(port.settings.stopBits, 1);
        QCOMPARE(port.settings.dataBits, 7);
        QVERIFY(port.settings.echo == LineSettings::Echo::On);

        // Both indices lie outside their tables. Each falls back by itself, so the valid choice of
        // 7 data bits is kept.
        chosen.bps = 9;
        chosen.party = -2;
        const LineSettings damaged = chosen.Port(PortResolver()).settings;
        QCOMPARE(damaged.speed, LineSettings{}.speed);
        QVERIFY(damaged.parity == LineSettings{}.parity);
        QCOMPARE(damaged.dataBits, 7);
    }

    void highPortRelabelsAndClearingPlus12KeepsButton()
    {
        // The dialog has twelve port buttons and a box that shifts them by twelve: 14 = 12 + 2
        // checks "plus12" and "port2", and index 12 is labelled COM 13.
        PrivateProfile::Write("Communication/port", 14);
        CommSettings running = CommSettings::LoadFromProfile();
        CComSetDlg dialog(running);
        QVERIFY(Button(dialog, "plus12")->isChecked());
        QVERIFY(Button(dialog, "port2")->isChecked());
        QCOMPARE(Button(dialog, "port0")->text(), QString("COM 13"));
        QCOMPARE(Button(dialog, "port11")->text(), QString("COM 24"));

        // Clearing the box relabels the buttons but leaves the same one checked, so the port drops
        // from 14 to 2.
        Button(dialog, "plus12")->click();
        QCOMPARE(Button(dialog, "port8")->text(), QString("COM 9"));
        dialog.accept();
        dialog.Apply(running);
        QCOMPARE(running.port, 2);
        QCOMPARE(PrivateProfile::Read("Communication/port").toInt(), 2);
    }

    void interval_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("error");
        // The rows stand on both sides of the limits: 1 and 3600 seconds are accepted, 0 and 3601
        // are not.
        QTest::newRow("0") << "0" << true;
        QTest::newRow("3601") << "3601" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("3600") << "3600" << false;
    }

    void interval()
    {
        QFETCH(QString, text);
        QFETCH(bool, error);
        CommSettings running;
        CComSetDlg dialog(running);
        auto* field = Child<QLineEdit>(dialog, "interval");
        // Keys are typed one by one so that the field's input rules apply, which setText() would
        // bypass. In the empty row nothing is typed, so clearing must raise the error by itself.
        field->clear();
        QTest::keyClicks(field, text);
        QCOMPARE(CaptionShowsError(Child<QLabel>(dialog, "intervalLabel")), error);
        QCOMPARE(Button(dialog, "ok")->isEnabled(), !error);
        QCOMPARE(dialog.ErrorFlags(), error ? 1u : 0u);

        // Called directly although OK is disabled, to show that accept() itself refuses a wrong
        // interval. The result then stays at Rejected, the initial value of a QDialog.
        dialog.accept();
        QCOMPARE(dialog.result(), error ? int(QDialog::Rejected) : int(QDialog::Accepted));
        // Seconds become milliseconds here: "3600" gives 3600000.
        if (!error)
            QCOMPARE(dialog.Settings().interval, text.toInt() * 1000);
    }

    void intervalTypingStopsAtFourDigits()
    {
        CommSettings running;
        CComSetDlg dialog(running);
        auto* field = Child<QLineEdit>(dialog, "interval");
        field->clear();
        // The letter is refused without ending the input, then 3 and 4 fill the field to four
        // digits and the 5 finds no room.
        QTest::keyClicks(field, "12a345");
        QCOMPARE(field->text(), QString("1234"));
    }

    void storedIntervalIsShownInWholeSeconds_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        // 500 / 1000 is 0 and is raised to 1, 2999 gives 2, and 7200 seconds are cut to 3600. What
        // is shown is thus within the limits and OK stays enabled.
        QTest::newRow("below a second") << 500 << "1";
        QTest::newRow("rounded down") << 2999 << "2";
        QTest::newRow("above the maximum") << 7200000 << "3600";
    }

    void storedIntervalIsShownInWholeSeconds()
    {
        QFETCH(int, stored);
        CommSettings running;
        running.interval = stored;
        CComSetDlg dialog(running);
        QTEST(Child<QLineEdit>(dialog, "interval")->text(), "shown");
        QVERIFY(Button(dialog, "ok")->isEnabled());
    }

    void saveCheckBoxEnablesMonitorFolder()
    {
        CommSettings running;
        CComSetDlg dialog(running);
        Button(dialog, "save")->click();
        QVERIFY(Child<QLineEdit>(dialog, "path")->isEnabled());
        QVERIFY(Button(dialog, "pathBrowse")->isEnabled());
        // The second click clears the box again, so the folder must follow in both directions.
        Button(dialog, "save")->click();
        QVERIFY(!Child<QLineEdit>(dialog, "path")->isEnabled());
    }

    void folderChooserCancelledChangesNothing()
    {
        CommSettings running;
        running.logpath = "/old/log";
        CComSetDlg dialog(running);
        // The empty answer must not be taken for a folder, in the field or in the running
        // settings.
        dialog.SetFolderChooser(Answer(QString()));
        Button(dialog, "logpathBrowse")->click();
        QCOMPARE(Child<QLineEdit>(dialog, "logpath")->text(), QString("/old/log"));
        QCOMPARE(running.logpath, QString("/old/log"));
    }

    void pickedFolderRunsAtOnceButReachesProfileOnlyOnOk()
    {
        CommSettings running;
        running.logpath = "/old/log";
        // Stores the old folder first, so the profile has a value that the cancelled dialog could
        // wrongly overwrite.
        running.SaveToProfile();
        QString startFolder;
        {
            CComSetDlg dialog(running);
            // startFolder is captured by reference to bring out the folder at which the chooser
            // was opened. It is declared outside the block because it is read after the dialog is
            // gone.
            dialog.SetFolderChooser([&startFolder](QWidget*, const QString&, const QString& start) {
                startFolder = start;
                return QString("/new/log");
            });
            Button(dialog, "logpathBrowse")->click();
            QCOMPARE(Child<QLineEdit>(dialog, "logpath")->text(), QDir::toNativeSeparators("/new/log"));
            // Rejecting does not take back the picked folder. The dialog changed the caller's
            // settings directly, so those settings must outlive it.
            dialog.reject();
        }
        QCOMPARE(startFolder, QString("/old/log"));
        QCOMPARE(running.logpath, QDir::toNativeSeparators("/new/log"));
        QCOMPARE(PrivateProfile::Read("Communication/logpath").toString(), QString("/old/log"));
    }

    void typedLogFolderIsStoredOnOk()
    {
        CommSettings running;
        CComSetDlg dialog(running);
        // Unlike a picked folder, a typed one is handed over by Apply(), which also writes it to
        // the profile.
        Child<QLineEdit>(dialog, "logpath")->setText("/typed/log");
        dialog.accept();
        dialog.Apply(running);
        QCOMPARE(running.logpath, QString("/typed/log"));
        QCOMPARE(PrivateProfile::Read("Communication/logpath").toString(), QString("/typed/log"));
    }

    void devicePathOfCheckedPortIsStoredOnOk()
    {
        CommSettings running;
        CComSetDlg dialog(running);
        // Checking another port replaces the device text with that port's own device, so the new
        // path is entered after the click. In the other order it would belong to port 0.
        Button(dialog, "port1")->click();
        QCOMPARE(Child<QComboBox>(dialog, "device")->currentText(), DefaultDevice(1));
        Child<QComboBox>(dialog, "device")->setEditText("/dev/ttyUSB0");
        dialog.accept();
        dialog.Apply(running);
        QCOMPARE(port_devices::StoredDevicePath(1), QString("/dev/ttyUSB0"));

        // Going back to the default device leaves no entry behind.
        port_devices::StoreDevicePath(1, DefaultDevice(1));
        // The key carries the COM number, so index 1 is "Ports/COM2". An invalid variant means
        // that there is no such entry.
        QVERIFY(!PrivateProfile::Read("Ports/COM2").isValid());
    }

    void gatewayOfCheckedPort_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("IPv4") << "tcp:192.168.0.10:4001" << true;
        QTest::newRow("IPv6") << "tcp:[fe80::1%eth0]:502" << true;
        // The surrounding spaces are accepted and trimmed before the text is stored.
        QTest::newRow("name") << " tcp:gateway.local:10001 " << true;
        QTest::newRow("no port") << "tcp:gateway" << false;
        // 65535 is the highest TCP port, so 65536 is the first one refused. An IPv6 address needs
        // brackets because its own colons cannot be told from the one before the port.
        QTest::newRow("port out of range") << "tcp:gateway:65536" << false;
        QTest::newRow("no host") << "tcp::4001" << false;
        QTest::newRow("IPv6 without brackets") << "tcp:fe80::1:502" << false;
    }

    // A gateway is stored like a device path and reaches the port layer as typed;
    // one that could never be reached keeps the dialog open with a warning.
    void gatewayOfCheckedPort()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QList<messagebox::Request> shown;
        // Replaces the message window, which would otherwise wait for a user, and records each
        // request.
        messagebox::SetHandler([&](const messagebox::Request& request) {
            shown.append(request);
            return messagebox::Answer::Confirm;
        });
        CommSettings running;
        CComSetDlg dialog(running);
        Child<QComboBox>(dialog, "device")->setEditText(typed);
        dialog.accept();
        // The handler refers to the local list, and a failed check returns from the test at once.
        // Removing it before the first check keeps it from outliving that list.
        messagebox::SetHandler({});
        QCOMPARE(dialog.result() == QDialog::Accepted, taken);
        if (taken) {
            QVERIFY(shown.isEmpty());
            dialog.Apply(running);
            // The default port is index 0, and the resolver must return the gateway text where a
            // device path would stand.
            QCOMPARE(PortResolver().DevicePath(0), typed.trimmed().toStdString());
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, messagebox::Text(strings::GatewayTextInvalid));
            QCOMPARE(shown[0].kind, messagebox::Kind::Warning);
            // The refused text must leave no trace in the profile, not even for a later start.
            QVERIFY(!PrivateProfile::Read("Ports/COM1").isValid());
        }
    }

    // The device the environment forces for this run is the one used: shown
    // and marked, not editable, and the profile keeps its own.
    void forcedDeviceIsShownMarkedAndNotStored()
    {
        port_devices::StoreDevicePath(0, "/dev/ttyUSB3");
        // The resolver takes the variable over when it is built, so it can be unset right
        // afterwards. Doing so before the first check keeps a failure here from forcing the device
        // in later tests.
        qputenv("VMR24_PORT_COM1", "/tmp/vmr24-sim");
        const PortResolver ports;
        qunsetenv("VMR24_PORT_COM1");
        CommSettings running;
        CComSetDlg dialog(running, ports);
        auto* device = Child<QComboBox>(dialog, "device");
        auto* mark = Child<QLabel>(dialog, "deviceOverride");
        QCOMPARE(device->currentText(), QString("/tmp/vmr24-sim"));
        QVERIFY(!device->isEnabled());
        // The dialog is never shown, so isVisible() would be false for any child. isHidden() tells
        // whether the label itself was hidden.
        QVERIFY(!mark->isHidden());
        QCOMPARE(mark->text(), QString::fromUtf8("環境変数 VMR24_PORT_COM1 で指定されたデバイスを使用中"));

        // The force applies to COM 1 alone: the next port shows its default device and can be
        // edited again.
        Button(dialog, "port1")->click();
        QCOMPARE(device->currentText(), DefaultDevice(1));
        QVERIFY(device->isEnabled());
        QVERIFY(mark->isHidden());

        // Accepts with the forced port checked, the case in which its temporary device could
        // overwrite the one stored in the profile.
        Button(dialog, "port0")->click();
        dialog.accept();
        dialog.Apply(running);
        QCOMPARE(port_devices::StoredDevicePath(0), QString("/dev/ttyUSB3"));
    }

    void detectsSerialDevicesInNaturalOrder()
    {
#ifdef _WIN32
        QSKIP("Windows lists its ports from the registry, not from a device folder");
#endif
        // An ordinary folder takes the place of the device folder and is deleted with this object.
        // Its entries are empty files, so they can be told apart by name alone.
        QTemporaryDir root;
        QDir(root.path()).mkpath("serial/by-id");
        for (const char* name : {"ttyS10", "ttyS2", "ttyUSB0", "ttyACM1", "null", "tty1", "serial/by-id/usb-meter"})
            QFile(root.filePath(name)).open(QIODevice::WriteOnly);
        QStringList expected;
        // Numbers are compared as numbers, so ttyS2 comes before ttyS10. Groups follow in the
        // order ttyS, ttyUSB, ttyACM and by-id links, while "null" and "tty1" are left out.
        for (const char* name : {"ttyS2", "ttyS10", "ttyUSB0", "ttyACM1", "serial/by-id/usb-meter"})
            expected << root.filePath(name);
        QCOMPARE(port_devices::DetectSerialDevices(root.path()), expected);
    }

    void resolverPrefersEnvironmentThenProfile()
    {
        // One port per source: index 0 is forced by the environment, index 2 has a profile entry
        // and index 1 has neither, so it gets the default path.
        port_devices::StoreDevicePath(2, "/dev/ttyUSB3");
        qputenv("VMR24_PORT_COM1", "/tmp/vmr24-sim");
        const PortResolver ports;
        qunsetenv("VMR24_PORT_COM1");
        QCOMPARE(ports.DevicePath(0), std::string("/tmp/vmr24-sim"));
        QCOMPARE(ports.DevicePath(1), port_devices::DefaultDevicePath(1));
        QCOMPARE(ports.DevicePath(2), std::string("/dev/ttyUSB3"));
    }
};

QTEST_MAIN(CommSettingsDialogTest)
#include "CommSettingsDialogTest.moc"

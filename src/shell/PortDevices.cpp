/*
 * Translates port indices into device names and lists the serial devices present. PortKey supplies
 * the COM name used as profile key, as the end of the override variable's name and, on Windows, as
 * the default device itself. Reading falls back to the default device and storing leaves that
 * default out of the profile, so the two functions must agree on it through DefaultDevicePath.
 */
#include "shell/PortDevices.h"

#include <QDir>
#include <QSettings>
#include <algorithm>
#include <iterator>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "shell/CommSettings.h"

namespace port_devices {

namespace {

constexpr char kSection[] = "Ports";

// Index 0 gives COM1, while the default device outside Windows counts from zero: /dev/ttyS0.
QString PortKey(int portIndex) { return QStringLiteral("COM%1").arg(portIndex + 1); }

}  // namespace

QString OverrideVariable(int portIndex) { return QStringLiteral("VMR24_PORT_") + PortKey(portIndex); }

#ifdef Q_OS_WIN
std::string DefaultDevicePath(int portIndex) { return PortKey(portIndex).toStdString(); }  // the system's own name
#else
std::string DefaultDevicePath(int portIndex) { return "/dev/ttyS" + std::to_string(portIndex); }
#endif

namespace {

// Orders names by their stem, then by the number they end in (ttyS2 before ttyS10).
bool NaturalLess(const QString& a, const QString& b)
{
    // Walks back over the final digits: ttyS10 splits into ttyS and 10, and a name without final
    // digits gets an empty number.
    const auto split = [](const QString& name) {
        qsizetype stemLength = name.size();
        while (stemLength > 0 && name[stemLength - 1].isDigit())
            --stemLength;
        return std::pair{name.left(stemLength), name.mid(stemLength)};
    };
    const auto [stemA, numberA] = split(a);
    const auto [stemB, numberB] = split(b);
    if (stemA != stemB)
        return stemA < stemB;
    // Of two numbers without leading zeros the one with fewer digits is smaller, so 2 comes before
    // 10. Nothing is converted, so a long number cannot overflow.
    if (numberA.size() != numberB.size())
        return numberA.size() < numberB.size();
    return numberA < numberB;
}

#ifndef Q_OS_WIN
// Full paths of the entries matching each pattern in turn, naturally sorted.
QStringList EntriesOf(const QDir& folder, const QStringList& patterns)
{
    QStringList paths;
    for (const QString& pattern : patterns) {
        // Without QDir::System Qt would leave out device nodes, which are not regular files.
        QStringList names = folder.entryList({pattern}, QDir::Files | QDir::System);
        std::sort(names.begin(), names.end(), NaturalLess);
        for (const QString& name : names)
            paths << folder.filePath(name);
    }
    return paths;
}
#endif

}  // namespace

#ifdef Q_OS_WIN
// The ports the system knows: each value of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM
// names one (its value names are driver paths, which QSettings would split).
QStringList DetectSerialDevices(const QString&)
{
    QStringList ports;
    HKEY map = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &map) != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        wchar_t port[64];
        // The call overwrites both sizes, so they are set again for each value. The name's size
        // counts characters, the port's counts bytes.
        DWORD nameSize = std::size(name);
        DWORD portBytes = sizeof port;
        DWORD type = 0;
        const LONG result = RegEnumValueW(map, index, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(port),
                                          &portBytes);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        // The byte count includes a stored terminating null: COM3 takes 10 bytes, which makes 5
        // characters, and the null is then removed.
        if (result == ERROR_SUCCESS && type == REG_SZ)
            ports << QString::fromWCharArray(port, static_cast<qsizetype>(portBytes / sizeof(wchar_t))).remove(QChar(0));
    }
    RegCloseKey(map);
    std::sort(ports.begin(), ports.end(), NaturalLess);
    ports.removeDuplicates();
    return ports;
}
#else
QStringList DetectSerialDevices(const QString& deviceRoot)
{
    const QDir root(deviceRoot);
    QStringList devices = EntriesOf(root, {"ttyS*", "ttyUSB*", "ttyACM*"});
    // Where this folder does not exist the list is empty and nothing is added.
    devices << EntriesOf(QDir(root.filePath("serial/by-id")), {"*"});
    return devices;
}
#endif

QString StoredDevicePath(int portIndex)
{
    QSettings profile(kProfileOrganisation, kProfileApplication);
    profile.beginGroup(kSection);
    const QString stored = profile.value(PortKey(portIndex)).toString().trimmed();
    // A missing entry and one of blanks alone both end up empty here and give the default.
    return stored.isEmpty() ? QString::fromStdString(DefaultDevicePath(portIndex)) : stored;
}

void StoreDevicePath(int portIndex, const QString& devicePath)
{
    QSettings profile(kProfileOrganisation, kProfileApplication);
    profile.beginGroup(kSection);
    const QString trimmed = devicePath.trimmed();
    // Outside Windows, storing /dev/ttyS0 for index 0 removes the key COM1, and StoredDevicePath
    // still returns /dev/ttyS0.
    if (trimmed.isEmpty() || trimmed.toStdString() == DefaultDevicePath(portIndex))
        profile.remove(PortKey(portIndex));
    else
        profile.setValue(PortKey(portIndex), trimmed);
}

}  // namespace port_devices

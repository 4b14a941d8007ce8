/*
 * Moves the communication settings between the user's profile and a plain struct, and turns that
 * struct into the line an operation opens. Tables pairing a profile key with a member pointer
 * drive both loading and saving, so a key is read and written under the same name. Loading starts
 * from the struct's defaults and overwrites a field only with a usable value. Indices are loaded
 * unchecked and meet the framing tables only when a line is built.
 */
#include "shell/CommSettings.h"

#include <QDir>
#include <QSettings>

#include "serial/transport/LineFraming.h"
#include "serial/transport/LinePort.h"
#include "shell/PortResolver.h"

namespace {

constexpr char kSection[] = "Communication";
constexpr int kMissing = -1;

// The integer keys in the order they are read and written.
const std::pair<const char*, std::int32_t CommSettings::*> kIntegerKeys[] = {
    {"bps", &CommSettings::bps},   {"port", &CommSettings::port},         {"party", &CommSettings::party},
    {"stop", &CommSettings::stop}, {"byte", &CommSettings::byte},         {"bcc", &CommSettings::bcc},
    {"str", &CommSettings::str},   {"interval", &CommSettings::interval}, {"echo", &CommSettings::echo},
};

const std::pair<const char*, QString CommSettings::*> kFolderKeys[] = {
    {"path", &CommSettings::path},
    {"logpath", &CommSettings::logpath},
};

// A value that is not a number reads as missing, so a damaged profile keeps the default.
int ReadInteger(const QSettings& profile, const char* key)
{
    bool ok = false;
    const int value = profile.value(key, kMissing).toInt(&ok);
    return ok ? value : kMissing;
}

// Table and Field are fixed at compile time, so one body serves framing tables whose values have
// different types.
template <const auto& Table, auto Field>
void TakeChoice(std::int32_t index, LineSettings& settings)
{
    if (const auto* choice = framing::At(Table, index))
        settings.*Field = choice->value;
}

}  // namespace

CommSettings CommSettings::LoadFromProfile()
{
    CommSettings settings;
    QSettings profile(kProfileOrganisation, kProfileApplication);
    profile.beginGroup(kSection);
    for (const auto& [key, field] : kIntegerKeys) {
        const int value = ReadInteger(profile, key);
        if (value != kMissing)
            settings.*field = value;
    }
    // Just 1 means true: a stored 0 or 2 turns the flag off, while a missing or non-numeric entry
    // leaves the default.
    const int save = ReadInteger(profile, "save");
    if (save != kMissing)
        settings.save = save == 1;
    for (const auto& [key, field] : kFolderKeys) {
        // An absent key and an empty stored folder look the same here, so both leave the field as
        // it was.
        const QString folder = profile.value(key).toString();
        if (!folder.isEmpty())
            settings.*field = folder;
    }
    return settings;
}

void CommSettings::SaveToProfile() const
{
    QSettings profile(kProfileOrganisation, kProfileApplication);
    profile.beginGroup(kSection);
    for (const auto& [key, field] : kIntegerKeys)
        profile.setValue(key, this->*field);
    profile.setValue("save", save ? 1 : 0);
    for (const auto& [key, field] : kFolderKeys)
        profile.setValue(key, this->*field);
}

void CommSettings::FillFolderDefaults()
{
    for (const auto& [key, field] : kFolderKeys) {
        if ((this->*field).isEmpty())
            this->*field = QDir::currentPath();
    }
}

LinePort CommSettings::Port(const PortResolver& ports) const
{
    // Ports count from 0 in the settings and from 1 in the line: index 0 gives 1. The empty braces
    // start the framing at its defaults, which the choices below then replace one by one.
    LinePort line{ports.DevicePath(port), {}, port + 1};
    TakeChoice<framing::kSpeeds, &LineSettings::speed>(bps, line.settings);
    TakeChoice<framing::kParities, &LineSettings::parity>(party, line.settings);
    TakeChoice<framing::kStopBits, &LineSettings::stopBits>(stop, line.settings);
    TakeChoice<framing::kDataBits, &LineSettings::dataBits>(byte, line.settings);
    TakeChoice<framing::kEchoModes, &LineSettings::echo>(echo, line.settings);
    return line;
}

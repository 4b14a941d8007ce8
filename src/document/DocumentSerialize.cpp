#include "document/Archive.h"
#include "document/Cglt30_loaderDoc.h"
#include "document/ParameterList.h"
#include "document/ShiftJis.h"

#include <optional>
#include <vector>

namespace {

constexpr std::uint8_t kLongLength = 0xFF;
constexpr std::uint16_t kUtf16Marker = 0xFFFE;
constexpr std::uint16_t kWideLength = 0xFFFF;

// One byte below 255, else 0xFF and 16 bits below 0xFFFE, else 0xFF 0xFFFF and 32 bits.
void StoreLength(Archive& archive, std::uint32_t length)
{
    if (length < kLongLength) {
        archive.WriteUInt8(static_cast<std::uint8_t>(length));
        return;
    }
    archive.WriteUInt8(kLongLength);
    if (length < kUtf16Marker) {
        archive.WriteUInt16(static_cast<std::uint16_t>(length));
        return;
    }
    archive.WriteUInt16(kWideLength);
    archive.WriteUInt32(length);
}

struct LoadedLength {
    std::uint32_t length = 0;
    bool utf16Marker = false;
};

LoadedLength LoadLength(Archive& archive)
{
    const std::uint8_t shortLength = archive.ReadUInt8();
    if (shortLength < kLongLength)
        return {shortLength, false};
    const std::uint16_t length = archive.ReadUInt16();
    if (length == kUtf16Marker)
        return {0, true};
    if (length < kWideLength)
        return {length, false};
    return {archive.ReadUInt32(), false};
}

// The name in CP932, provided it reads back unchanged: CP932 takes some
// characters in but gives others back (a yen sign returns as a backslash).
std::optional<std::string> FaithfulCp932(const std::string& name)
{
    std::optional<std::string> cp932 = Utf8ToCp932(name);
    if (cp932 && Cp932ToUtf8(*cp932) != name)
        return std::nullopt;
    return cp932;
}

// CP932 when the name survives it, which is what every reader of these files
// expects; otherwise the UTF-16 form, so that no character is lost or changed.
void StoreName(Archive& archive, const std::string& name)
{
    if (const std::optional<std::string> cp932 = FaithfulCp932(name)) {
        StoreLength(archive, static_cast<std::uint32_t>(cp932->size()));
        archive.WriteBytes(*cp932);
        return;
    }
    const std::optional<std::u16string> utf16 = Utf8ToUtf16(name);
    if (!utf16) {
        archive.Fail(ArchiveFault::UnencodableName);
        return;
    }
    archive.WriteUInt8(kLongLength);
    archive.WriteUInt16(kUtf16Marker);
    StoreLength(archive, static_cast<std::uint32_t>(utf16->size()));
    for (char16_t unit : *utf16)
        archive.WriteUInt16(unit);
}

std::optional<std::string> LoadUtf16Name(Archive& archive)
{
    const LoadedLength units = LoadLength(archive);
    if (units.utf16Marker)
        return std::nullopt;
    // Checked against what is left before anything is allocated for it.
    if (units.length > archive.Remaining() / 2) {
        archive.Fail(ArchiveFault::Truncated);
        return std::string();
    }
    std::u16string name;
    name.reserve(units.length);
    for (std::uint32_t i = 0; i < units.length; ++i)
        name.push_back(archive.ReadUInt16());
    return Utf16ToUtf8(name);
}

std::string LoadName(Archive& archive)
{
    const LoadedLength bytes = LoadLength(archive);
    const std::optional<std::string> name =
        bytes.utf16Marker ? LoadUtf16Name(archive) : Cp932ToUtf8(archive.ReadBytes(bytes.length));
    if (!name) {
        archive.Fail(ArchiveFault::UndecodableName);
        return {};
    }
    return *name;
}

}  // namespace

void Cglt30_loaderDoc::Serialize(Archive& archive)
{
    const std::vector<Parameter>& parameters = ParameterList::All();
    if (archive.IsStoring()) {
        if (storeViews)
            storeViews();
        StoreName(archive, deviceName);
        for (const Parameter& parameter : parameters)
            if (parameter.inSettingsFile)
                archive.WriteInt32(parameter.value(*this));
        return;
    }

    // Everything is read before anything is taken over, so a damaged file leaves the document as it was.
    std::string name = LoadName(archive);
    std::vector<std::int32_t> values;
    for (const Parameter& parameter : parameters)
        if (parameter.inSettingsFile)
            values.push_back(archive.ReadInt32());
    if (archive.Failed())
        return;
    deviceName = std::move(name);
    auto value = values.begin();
    for (const Parameter& parameter : parameters)
        if (parameter.inSettingsFile)
            parameter.value(*this) = *value++;
    // The file holds no moving average: what the document had is not the file's.
    movingAverageSource = ValueSource::NotKnown;
}

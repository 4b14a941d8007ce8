/*
 * Stores integers and byte strings one after another in a buffer, or loads them back in the same
 * order. Values are taken apart and rebuilt by shifts, so the bytes do not depend on the machine's
 * own byte order. All reads pass through Take, the one place that checks the bounds and moves the
 * position, so a loader can read a whole record and ask Failed afterwards.
 */
#include "document/Archive.h"

#include <utility>

Archive::Archive(bool storing, std::vector<std::uint8_t> data) : storing_(storing), data_(std::move(data)) {}

Archive Archive::ForStoring() { return Archive(true, {}); }

Archive Archive::ForLoading(std::vector<std::uint8_t> data) { return Archive(false, std::move(data)); }

void Archive::WriteLittleEndian(std::uint32_t value, int size)
{
    // Lowest byte first: 0x1234 in two bytes is stored as 34 12.
    for (int i = 0; i < size; ++i)
        data_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Archive::WriteUInt8(std::uint8_t value) { WriteLittleEndian(value, 1); }
void Archive::WriteUInt16(std::uint16_t value) { WriteLittleEndian(value, 2); }
void Archive::WriteUInt32(std::uint32_t value) { WriteLittleEndian(value, 4); }
void Archive::WriteInt32(std::int32_t value) { WriteLittleEndian(static_cast<std::uint32_t>(value), 4); }

void Archive::WriteBytes(std::string_view bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }

bool Archive::Take(std::size_t count)
{
    // Compared with what remains, not added to the position, so a huge count cannot overflow and
    // pass.
    if (count > Remaining()) {
        // Skipping the rest makes later reads fail as well; otherwise a shorter one could succeed
        // on bytes from the middle of an item.
        position_ = data_.size();
        Fail(ArchiveFault::Truncated);
        return false;
    }
    position_ += count;
    return true;
}

std::uint32_t Archive::ReadLittleEndian(int size)
{
    // Kept before Take moves the position past the item.
    const std::size_t start = position_;
    if (!Take(static_cast<std::size_t>(size)))
        return 0;
    std::uint32_t value = 0;
    // Each byte is widened to unsigned 32 bits first, so that shifting the fourth one by 24 does
    // not reach a sign bit.
    for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i)
        value |= static_cast<std::uint32_t>(data_[start + i]) << (8 * i);
    return value;
}

std::uint8_t Archive::ReadUInt8() { return static_cast<std::uint8_t>(ReadLittleEndian(1)); }
std::uint16_t Archive::ReadUInt16() { return static_cast<std::uint16_t>(ReadLittleEndian(2)); }
std::uint32_t Archive::ReadUInt32() { return ReadLittleEndian(4); }
std::int32_t Archive::ReadInt32() { return static_cast<std::int32_t>(ReadLittleEndian(4)); }

std::string Archive::ReadBytes(std::size_t count)
{
    const std::size_t start = position_;
    if (!Take(count))
        return {};
    return std::string(data_.begin() + static_cast<std::ptrdiff_t>(start),
                       data_.begin() + static_cast<std::ptrdiff_t>(start + count));
}

void Archive::Fail(ArchiveFault fault)
{
    // A name fault caused by truncated data thus does not hide the truncation.
    if (!Failed())
        fault_ = fault;
}

#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Why a settings-file archive failed; the file code turns it into the user's text.
enum class ArchiveFault {
    None,
    Truncated,        // a read went past the end of the data
    UndecodableName,  // the device name is not valid CP932 or UTF-16
    UnencodableName,  // the device name is not valid UTF-8
};

// Sequential little-endian items over a byte buffer: either storing (appends)
// or loading (reads with bounds checks). A read past the end records the fault,
// yields zeros and leaves the position at the end; the first fault is kept.
class Archive {
public:
    static Archive ForStoring();
    static Archive ForLoading(std::vector<std::uint8_t> data);

    bool IsStoring() const { return storing_; }
    bool IsLoading() const { return !storing_; }

    void WriteUInt8(std::uint8_t value);
    void WriteUInt16(std::uint16_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteInt32(std::int32_t value);
    void WriteBytes(std::string_view bytes);

    std::uint8_t ReadUInt8();
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();
    std::int32_t ReadInt32();
    // Empty when fewer than count bytes remain: nothing is allocated for a bogus length.
    std::string ReadBytes(std::size_t count);

    std::size_t Remaining() const { return data_.size() - position_; }

    void Fail(ArchiveFault fault);
    bool Failed() const { return fault_ != ArchiveFault::None; }
    ArchiveFault Fault() const { return fault_; }

    const std::vector<std::uint8_t>& Data() const { return data_; }

private:
    Archive(bool storing, std::vector<std::uint8_t> data);
    void WriteLittleEndian(std::uint32_t value, int size);
    std::uint32_t ReadLittleEndian(int size);
    bool Take(std::size_t count);

    bool storing_;
    std::vector<std::uint8_t> data_;
    std::size_t position_ = 0;
    ArchiveFault fault_ = ArchiveFault::None;
};

// Reading the meter's stored log into a CSV file.
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "document/Cglt30_loaderDoc.h"
#include "document/DatedFileNames.h"
#include "document/LinkFollowing.h"
#include "platform/FileSystem.h"
#include "serial/protocol/MeterRegisters.h"

namespace {

// The count comes from a 16-bit half, so the header can claim up to 65535 records. Above this
// limit the log is treated as holding no data, before any file or buffer is made for it.
constexpr int kMaxRecords = 4000;
// The constant does not fit a signed 32-bit literal, hence the cast: registers arrive signed and
// are compared as such.
constexpr std::int32_t kRestorationMarker = static_cast<std::int32_t>(0xA0A0A0A0);

// Indexed by the log kind, 0 to 3. The columns named here must match those AppendLogRecordLine
// writes for the same kind.
constexpr const char* kTitles[] = {"R-V,S-V,T-V", "R-A,S-A,T-A", "R-kW,S-kW,T-kW,Total_kW",
                                   "kWh/MWh,unit(0:kWh/1:MWh)"};
constexpr const char* kUnknownKindTitle = "x1,x2,x3,x4";

// 0xFFFF0002 gives -1 here, while LowHalf gives 0 to 65535, never a negative number.
std::int32_t HighHalf(std::int32_t v) { return v >> 16; }  // with sign
std::int32_t LowHalf(std::int32_t v) { return v & 0xFFFF; }
// The mask also drops everything above bit 15, so a whole register may be passed as well as a
// half. From 0x07E80305, HighHalf gives the year 2024, HighByte the month 3 and LowByte the day 5.
int HighByte(std::int32_t half) { return (half >> 8) & 0xFF; }
int LowByte(std::int32_t half) { return half & 0xFF; }

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...)
{
    // vsnprintf cuts text longer than 127 characters instead of overrunning the buffer; keep new
    // formats within that.
    char text[128];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// The dated folder under the log folder and in it the file named after the
// device and the time of day. Returns 0, or the status that refuses the acquisition.
TransferStatus CreateLogFile(const std::string& logFolder, const std::string& deviceName, std::time_t now,
                             LogCsvFile& file, std::string& path)
{
    // Folder and file name are made from one reading of the time, so they agree even around
    // midnight.
    const std::tm local = files::LocalTime(now);
    const std::string folder = DateFolder(logFolder, local);
    path = files::Utf8FromPath(files::PathFromUtf8(folder) /
                               files::PathFromUtf8(TimedFileName(deviceName, local, "_log.csv")));
    // With an error code the call does not throw, and a folder that exists already is no error.
    std::error_code error;
    std::filesystem::create_directories(files::PathFromUtf8(folder), error);
    if (error || LinkFollowingRefused(folder))
        return transfer::kLogFileUnwritable;
    // Never overwrite an earlier acquisition, and never read a log that cannot be kept.
    if (!file.Create(path))
        return errno == EEXIST ? transfer::kLogInfoUnreadable : transfer::kLogFileUnwritable;
    return transfer::kSuccess;
}

}  // namespace

// Works in the order status, header, file, records. Each check before the file is created can thus
// end the acquisition without leaving an empty file behind.
TransferStatus Cglt30_loaderDoc::AcquireLogs()
{
    std::int32_t meterStatus = 0;
    if (link_.ReadWithRetry(meter::kStatus, &meterStatus, 0))
        return transfer::kLogInfoUnreadable;
    if (meterStatus & meter::kStatusLoggingBit)
        return transfer::kMeterLogging;

    std::int32_t header[3] = {};
    // Three consecutive registers, so ReadTable can fetch them as one run into `header`.
    std::array<RegisterBinding, 3> headerTable{};
    for (std::size_t i = 0; i < headerTable.size(); ++i)
        headerTable[i] = {static_cast<std::uint16_t>(meter::kLogHeader + i), &header[i]};
    // A stop keeps its own status so that the caller can tell it from a failure; other failures
    // become one status.
    const auto readHeader = [this, &headerTable] {
        const TransferStatus status = link_.ReadTable(headerTable);
        return !status || status == MeterLink::kStopped ? status : transfer::kLogInfoUnreadable;
    };
    // No set-up is needed because no selector decides what these registers hold. Without a closing
    // step, a resynchronising read proves them.
    const MeterLink::ReadStep headerStep{nullptr, readHeader};
    if (const TransferStatus status = link_.RunCheckedReads({&headerStep, 1}, nullptr))
        return status == MeterLink::kStopped ? status : transfer::kLogInfoUnreadable;
    // The second register packs the start time and kind, the third the decimals and count:
    // 0x0C1E0002 is 12:30 and kind 2, shown as LOG3, and 0x00010064 is 1 decimal and 100 records.
    const std::int32_t startYear = HighHalf(header[0]);
    const std::int32_t startHourMinute = HighHalf(header[1]);
    const int kind = LowHalf(header[1]);
    const int decimals = HighHalf(header[2]);
    const int records = LowHalf(header[2]);

    // Each record costs one selector write and four registers read, as WriteWithRetry and
    // ReadWithRetry count them: 100 records make 500.
    link_.SetProgressTotal(5 * records);
    if (records == 0 || records > kMaxRecords)
        return transfer::kNoLogData;

    if (const TransferStatus refused =
            CreateLogFile(m_logFolder, deviceName, link_.Clock().now(), m_logFile, m_logFilePath))
        return refused;
    m_logFile.WriteLine(Format("%04d-%02d-%02d %02d:%02d Loging Kind : LOG%1d Loging Count : %d", startYear,
                               HighByte(header[0]), LowByte(header[0]), HighByte(startHourMinute),
                               LowByte(startHourMinute), kind + 1, records));
    m_logFile.WriteLine(kind >= 0 && kind <= 3 ? kTitles[kind] : kUnknownKindTitle);

    // A record is written once proven in place. A failed transfer or a stop
    // keeps the lines proven so far; a failed write leaves no file, since a
    // truncated log would pass for a whole one.
    std::vector<std::array<std::int32_t, 4>> record(static_cast<std::size_t>(records));
    std::vector<MeterLink::ReadStep> steps;
    for (int r = 1; r <= records; ++r) {
        // The vector already has its full size, so this pointer stays valid until the steps have
        // run.
        std::int32_t* values = record[static_cast<std::size_t>(r - 1)].data();
        // The meter's selector counts records from 1, the vector from 0. The selector write of the
        // next record also proves the values of this one, as its echo names the request.
        steps.push_back({[this, r](bool) { return link_.WriteWithRetry(meter::kLogRecordSelector, r); },
                         [this, values] { return link_.ReadWithRetry(meter::kLogRecord, values, 3); }});
    }
    const TransferStatus status = link_.RunCheckedReads(steps, nullptr, [&](std::size_t r) {
        AppendLogRecordLine(record[r].data(), kind, decimals);
        return m_logFile.Good() ? transfer::kSuccess : transfer::kLogFileUnwritable;
    });
    // Close comes first in the condition so that it runs however the transfer ended. A failure to
    // keep the file outranks a transfer failure or a stop.
    if (!m_logFile.Close() || status == transfer::kLogFileUnwritable) {
        m_logFile.Remove();
        return transfer::kLogFileUnwritable;
    }
    if (status)
        return status;
    // Repeated steps can leave the count off the estimate, so a whole log sets it to the total.
    link_.CompleteProgress();
    return transfer::kSuccess;
}

void Cglt30_loaderDoc::AppendLogRecordLine(const std::int32_t record[4], int kind, int decimals)
{
    const auto value = [this](std::int32_t raw, int d) { return ValueText(raw, static_cast<std::int16_t>(d)); };
    std::string line;
    // Tested before the kind, since a restoration record holds a date and time instead of measured
    // values, whatever is being logged.
    if (record[0] == kRestorationMarker) {
        const std::int32_t hourMinute = HighHalf(record[2]);
        line = "停電後再起動時間 " +
            Format("%04d-%02d-%02d  %02d:%02d ", HighHalf(record[1]), HighByte(record[1]), LowByte(record[1]),
                   HighByte(hourMinute), LowByte(hourMinute));
    } else if (kind == 3) {
        // An energy record carries its own decimals and unit, so the header's decimals are not
        // used: 0x00010002 in the second register means 2 decimals and unit 1, MWh.
        line = value(record[0], LowHalf(record[1])) + "," + std::to_string(HighHalf(record[1]));
    } else {
        // Four registers are read for every record, but voltage and current fill only three, one
        // per phase.
        const int columns = (kind == 0 || kind == 1) ? 3 : 4;
        for (int i = 0; i < columns; ++i)
            line += (i ? "," : "") + value(record[i], decimals);
    }
    m_logFile.WriteLine(line);
}

/*
 * Builds the progress text in two parts: the whole percentage, then the expected end as a local
 * clock time. The second part appears only when the percentage is above zero and EstimatedEnd
 * gives a time.
 */
#include "operations/ProgressShare.h"

#include <algorithm>
#include <cstdio>

#include "operations/EndEstimate.h"
#include "platform/FileSystem.h"
#include "resources/StringTable.h"

namespace {

// The table's text with its %1 filled in.
std::string Filled(int id, const std::string& value)
{
    std::string text = strings::LoadString(id);
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

std::string ClockTime(std::chrono::system_clock::time_point when)
{
    const std::tm local = files::LocalTime(std::chrono::system_clock::to_time_t(when));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace

std::string ProgressShareText(std::int64_t done, std::int64_t total, std::chrono::system_clock::time_point start,
                              std::chrono::system_clock::time_point now)
{
    const std::int64_t counted = total > 0 ? std::clamp<std::int64_t>(done, 0, total) : 0;
    // The division rounds down, so 199 of 200 shows 99 and 100 appears only when everything is
    // done.
    const std::int64_t percent = total > 0 ? counted * 100 / total : 0;
    std::string text = Filled(strings::ProgressPercent, std::to_string(percent));
    // Past this point the total is above zero, which the division below relies on.
    if (percent == 0)
        return text;
    if (const auto end = EstimatedEnd(static_cast<double>(counted) / static_cast<double>(total), start, now))
        text += Filled(strings::ProgressEndsAt, ClockTime(*end));
    return text;
}

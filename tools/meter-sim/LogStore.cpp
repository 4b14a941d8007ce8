/*
 * Computes the log's words on demand from the shape, so the same number gives the same record
 * again. Record sends a number listed in restorations to Restoration and any other to Measurement;
 * both return four words. The helpers at the top pack dates and times into words.
 */
#include "LogStore.h"

namespace {

using namespace std::chrono;

// Year in the high half, then month and day in a byte each: 1 January 2011 gives 0x07DB0101.
std::int32_t DateWord(const year_month_day& date)
{
    return static_cast<std::int32_t>(int(date.year()) * 0x10000 + int(unsigned(date.month())) * 256 +
                                     int(unsigned(date.day())));
}

// Hour and minute in a byte each, seconds dropped: 13:30 gives 0x0D1E.
std::int32_t TimeOfDay(sys_seconds moment)
{
    const hh_mm_ss time{moment - floor<days>(moment)};
    return static_cast<std::int32_t>(time.hours().count() * 256 + time.minutes().count());
}

std::int32_t PowerOfTen(int exponent)
{
    std::int32_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

}  // namespace

std::int32_t LogStore::HeaderWord(int index) const
{
    switch (index) {
    case 0: return DateWord(year_month_day{floor<days>(shape_.start)});
    case 1: return TimeOfDay(shape_.start) * 0x10000 + shape_.kind;
    default: return shape_.decimals * 0x10000 + shape_.records;
    }
}

std::array<std::int32_t, 4> LogStore::Record(int number) const
{
    return shape_.restorations.contains(number) ? Restoration(number) : Measurement(number);
}

std::array<std::int32_t, 4> LogStore::Measurement(int number) const
{
    const std::int32_t scale = PowerOfTen(shape_.decimals);
    if (shape_.kind == 3)
        return {number * scale + number, shape_.decimals, 0, 0};
    constexpr std::array kBase{200, 10, 2};
    const int base = kBase[static_cast<std::size_t>(shape_.kind) % kBase.size()];
    std::array<std::int32_t, 4> x{};
    // With base 200 and one decimal, phase 1 of record 5 is 201 * 10 + 5 = 2015, that is 201.5.
    for (std::size_t phase = 0; phase < 3; ++phase)
        x[phase] = (base + static_cast<int>(phase)) * scale + number;
    if (shape_.kind == 2)
        x[3] = x[0] + x[1] + x[2];
    return x;
}

std::array<std::int32_t, 4> LogStore::Restoration(int number) const
{
    // Adding to the full moment lets the date roll over: 1500 minutes after midnight is 01:00 on
    // the next day.
    const sys_seconds restart = shape_.start + minutes{number};
    return {kRestorationMarker, DateWord(year_month_day{floor<days>(restart)}), TimeOfDay(restart) * 0x10000, 0};
}

#pragma once
#include <cstdint>

// One entry of a transfer table: a meter register and the parameter whose
// value is read into it or written from it.
struct RegisterBinding {
    std::uint16_t reg = 0;
    std::int32_t* value = nullptr;
    // A packed register carries two parameters: `value` in the high half and
    // `lowHalf` in the low half.
    std::int32_t* lowHalf = nullptr;
    // A skipped entry is not transferred but still counts as progress.
    bool skip = false;

    std::int32_t Packed() const;
    void Store(std::int32_t raw) const;
};

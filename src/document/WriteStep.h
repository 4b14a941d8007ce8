#pragma once
#include <cstdint>

// One transfer of a settings write, as the meter must get it.
struct WriteStep {
    // What the step does to the meter; a sequence that ends early undoes by it.
    enum class Role : std::uint8_t {
        StatusRead,        // the status register: a logging meter takes no settings
        EnterSettingMode,  // may have been taken even when its reply is lost
        Setting,
        SelectTimeSignal,  // moves the time-signal windows
        ResetSelectors,    // brings them back to the first signal
        LeaveSettingMode,
        SwitchLogging,
    };

    Role role = Role::Setting;
    std::uint16_t reg = 0;
    std::int32_t value = 0;
    // The meter stores the value meanwhile: nothing may go to it before this has passed.
    int pauseMs = 0;
    // Not sent, but counted as progress as its write would have been.
    bool skipped = false;
    // A failure neither ends the sequence nor saves the pause.
    bool resultIgnored = false;
    // Once it has gone through, the progress bar is full.
    bool completesProgress = false;
};

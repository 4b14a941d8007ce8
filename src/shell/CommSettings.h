#pragma once
#include <QString>
#include <cstdint>

class PortResolver;
struct LinePort;

// The application's communication settings, kept in the user's profile
// (section "Communication"); each field is named after its profile key.
struct CommSettings {
    std::int32_t bps = 4;       // index of framing::kSpeeds: 4 = 9600 bit/s
    std::int32_t port = 0;      // port index 0..23 = COM1..COM24
    std::int32_t party = 1;     // index of framing::kParities: 1 = none
    std::int32_t stop = 1;      // index of framing::kStopBits: 1 = two
    std::int32_t byte = 1;      // index of framing::kDataBits: 1 = eight
    std::int32_t bcc = 0;       // carried along, used nowhere
    std::int32_t str = 0;       // carried along, used nowhere
    std::int32_t interval = 1;  // monitor interval in milliseconds
    std::int32_t echo = 0;      // index of framing::kEchoModes: 0 = learnt from the line
    bool save = false;          // monitor results go to a file
    QString path;               // folder of the monitor result files
    QString logpath;            // folder of the log CSV files

    // Defaults, overridden by every key the profile holds (a stored -1 counts as missing).
    static CommSettings LoadFromProfile();
    // Writes all twelve keys, in their fixed order.
    void SaveToProfile() const;
    // An empty folder stands for the current working directory.
    void FillFolderDefaults();
    // The line an operation opens: the port's device and the framing the
    // indices name. An index naming no framing (a damaged profile) keeps that
    // framing's default.
    LinePort Port(const PortResolver& ports) const;
};

// The organisation and application names that locate the user's profile.
inline constexpr char kProfileOrganisation[] = "Kestrel";
inline constexpr char kProfileApplication[] = "VMR24_Loader";

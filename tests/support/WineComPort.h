#pragma once
#include <filesystem>
#include <string>

// A COM port of the wine prefix that the Windows programs under test run in,
// standing for a device of this machine while the object lives: the prefix's
// dosdevices link comN points at it, and wine follows that link at each open.
// It takes the first free number from 10 on, so tests running side by side
// each get their own and a two-digit port is what the Windows code opens.
class WineComPort {
public:
    explicit WineComPort(const std::string& device);
    ~WineComPort();
    WineComPort(const WineComPort&) = delete;
    WineComPort& operator=(const WineComPort&) = delete;

    const std::string& Name() const { return name_; }  // COMn

private:
    std::filesystem::path link_;
    std::string name_;
};

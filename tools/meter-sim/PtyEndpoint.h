#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "LineEndpoint.h"

// The simulator's end of the line: the master side of a pseudo-terminal whose
// slave side is linked at a path the loader opens as its serial device. The
// simulator holds a slave descriptor of its own, so the master never sees a
// hang-up while the loader closes and reopens the device.
class PtyEndpoint : public LineEndpoint {
public:
    // Throws std::runtime_error when the terminal or the link cannot be made.
    // An existing symbolic link at linkPath is replaced; anything else there is left alone.
    explicit PtyEndpoint(std::string linkPath);
    ~PtyEndpoint() override;
    PtyEndpoint(const PtyEndpoint&) = delete;
    PtyEndpoint& operator=(const PtyEndpoint&) = delete;

    // The link path.
    std::string DeviceText() const override { return linkPath_; }

    int Descriptor() const override { return master_; }
    // Readable when a process has closed the slave device.
    int ControlDescriptor() const override { return closeWatch_; }
    // The loader opens the device exclusively (TIOCEXCL). On a pseudo-terminal
    // that hold outlives the loader's descriptor for as long as the master is
    // open, so a non-root loader could never reopen it; lift it once the
    // device has been closed.
    void OnControlEvent() override;

    std::size_t Read(std::uint8_t* buffer, std::size_t capacity) override;
    // Bytes that find the slave's queue full are lost.
    void Write(const std::uint8_t* bytes, std::size_t size) override;

    // The speed and stop bits the loader set on the slave. The pty driver forces
    // 8 data bits and no parity, so those two cannot be seen from here.
    LineSettings LineFraming() const override;

private:
    void OpenTerminal();
    void MakeLink();
    void WatchCloses();
    void Release();

    std::string linkPath_;
    std::string slavePath_;
    int master_ = -1;
    int slave_ = -1;
    int closeWatch_ = -1;
    bool linked_ = false;
};

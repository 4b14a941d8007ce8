#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "serial/LineSettings.h"

// The simulator's end of the line: the master side of a pseudo-terminal whose
// slave side is linked at a path the loader opens as its serial device. The
// simulator holds a slave descriptor of its own, so the master never sees a
// hang-up while the loader closes and reopens the device.
class PtyEndpoint {
public:
    // Throws std::runtime_error when the terminal or the link cannot be made.
    // An existing symbolic link at linkPath is replaced; anything else there is left alone.
    explicit PtyEndpoint(std::string linkPath);
    ~PtyEndpoint();
    PtyEndpoint(const PtyEndpoint&) = delete;
    PtyEndpoint& operator=(const PtyEndpoint&) = delete;

    int Descriptor() const { return master_; }
    // Readable when a process has closed the slave device.
    int CloseWatchDescriptor() const { return closeWatch_; }
    // The loader opens the device exclusively (TIOCEXCL). On a pseudo-terminal
    // that hold outlives the loader's descriptor for as long as the master is
    // open, so a non-root loader could never reopen it; lift it once the
    // device has been closed.
    void ReleaseExclusiveHold();
    const std::string& LinkPath() const { return linkPath_; }

    // Whatever is waiting, without blocking.
    std::size_t Read(std::uint8_t* buffer, std::size_t capacity);
    // Bytes that find the slave's queue full are lost, as on a line nobody listens to.
    void Write(const std::uint8_t* bytes, std::size_t size);

    // The speed and stop bits the loader set on the slave. The pty driver forces
    // 8 data bits and no parity, so those two cannot be seen from here.
    LineSettings LineFraming() const;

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

#pragma once
#include <sys/stat.h>

#include <string>
#include <utility>

#include "resources/causes/Cause.h"

// Keeps the other programs of this machine off a serial device while we use
// it, by the conventions serial programs honour: a UUCP lock file
// "LCK..<device>" holding our process number in the lock folder, and an
// advisory lock (flock) on the open device. Root passes the terminal's own
// exclusive mode; these two it meets like everyone else. The lock file is
// removed when the lock is released or destroyed.
class SerialPortLock {
public:
    // The lock folder: $VMR24_LOCK_DIR when set, else /run/lock, else
    // /var/lock; the first that is a folder this process may write in, empty
    // when none is (then only the advisory lock is taken).
    static std::string DefaultFolder();

    explicit SerialPortLock(std::string folder = DefaultFolder()) : folder_(std::move(folder)) {}
    ~SerialPortLock() { Release(); }
    SerialPortLock(const SerialPortLock&) = delete;
    SerialPortLock& operator=(const SerialPortLock&) = delete;

    // Takes the lock file of the device the path names (its links followed),
    // before the device is opened. A lock file of a process that has ended is
    // taken over. False when a live process holds it, or when something
    // other than a regular file stands in its place; Refusal() names it.
    // Where no lock file can be made the device is not refused.
    bool TakeLockFile(const std::string& devicePath);
    // Takes the advisory lock on the open device; false when another open of it holds one.
    bool LockDevice(int descriptor);
    // Who holds the device, after a Take or Lock that failed.
    const Cause& Refusal() const { return refusal_; }
    // Removes the lock file this lock made, if any.
    void Release();

private:
    // Makes the lock file with our process number; 0, or the errno of the failure.
    int CreateLockFile(const std::string& path);

    std::string folder_;
    std::string lockFile_;  // the file made, while it is held
    struct stat made_ {};   // which file that is, so that only ours is ever removed
    Cause refusal_;
};

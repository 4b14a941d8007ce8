#pragma once
#include <array>
#include <streambuf>

#include "platform/FileDescriptor.h"

namespace cli {

// std::cout written to the standard output's descriptor while this lives,
// keeping the cause of the first write that failed: the C library's stdout
// keeps only a flag, and by its last flush errno tells of other calls.
class CheckedStdout : public std::streambuf {
public:
    CheckedStdout();  // takes the place of std::cout's own buffer
    ~CheckedStdout() override;
    CheckedStdout(const CheckedStdout&) = delete;
    CheckedStdout& operator=(const CheckedStdout&) = delete;

    // Writes out what is held and closes the descriptor, where some file
    // systems report a write that failed late; 0 when every byte reached
    // stdout, else the errno of the first failure.
    int Finish();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool WriteHeld();

    std::streambuf* previous_;
    FileDescriptor descriptor_;
    std::array<char, 4096> held_{};
    int failure_ = 0;
};

}  // namespace cli

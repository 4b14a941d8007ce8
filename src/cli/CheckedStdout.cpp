#include "cli/CheckedStdout.h"

#include <cerrno>
#include <iostream>
#include <string_view>

namespace cli {

namespace {

constexpr int kStdoutDescriptor = 1;  // the same on POSIX and in the Windows C library

}  // namespace

CheckedStdout::CheckedStdout() : previous_(std::cout.rdbuf(this)), descriptor_(kStdoutDescriptor)
{
    setp(held_.data(), held_.data() + held_.size());
}

// std::cout must not keep a buffer that has gone: the library flushes it at exit.
CheckedStdout::~CheckedStdout() { std::cout.rdbuf(previous_); }

int CheckedStdout::Finish()
{
    std::cout.flush();
    if (WriteHeld() && !descriptor_.Close())
        failure_ = errno;
    return failure_;
}

CheckedStdout::int_type CheckedStdout::overflow(int_type c)
{
    if (!WriteHeld())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int CheckedStdout::sync() { return WriteHeld() ? 0 : -1; }

// After a failure nothing more is written, since what follows would have a
// gap before it; errno tells the first failure's cause to every later caller.
bool CheckedStdout::WriteHeld()
{
    const std::string_view held(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(held_.data(), held_.data() + held_.size());
    if (failure_ == 0 && !descriptor_.WriteAll(held))
        failure_ = errno;
    if (failure_ != 0)
        errno = failure_;
    return failure_ == 0;
}

}  // namespace cli

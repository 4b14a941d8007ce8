#include "cli/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "cli/LineProgress.h"

ProgressBar::ProgressBar(std::string title) : title_(std::move(title)), shown_(::isatty(STDERR_FILENO) != 0) {}

void ProgressBar::Draw(int permille, const std::string& detail) const
{
    if (!shown_)
        return;
    constexpr int kWidth = 40;
    permille = std::clamp(permille, 0, 1000);
    // A bar of one meter of a list tells where the list stands.
    const std::string shown = detail.empty() ? LineProgress::Detail(permille) : detail;
    const int filled = permille * kWidth / 1000;
    // The line is emptied past the text: a shorter detail must not leave the tail of a longer one.
    std::fprintf(stderr, "\r%s [%s%s] %3d%%%s%s\x1b[K", title_.c_str(),
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), permille / 10,
                 shown.empty() ? "" : "  ", shown.c_str());
    std::fflush(stderr);
}

void ProgressBar::Clear() const
{
    if (!shown_)
        return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
}

void ProgressBar::Finish() const
{
    if (shown_)
        std::fputc('\n', stderr);
}

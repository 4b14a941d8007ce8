#include "cli/ProgressDisplay.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

ProgressDisplay::ProgressDisplay(const Cglt30_loaderDoc& doc, std::string title) : doc_(doc), title_(std::move(title))
{
    if (!::isatty(STDERR_FILENO))
        return;
    painter_ = std::thread([this] {
        while (!done_) {
            Draw();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        Draw();
        std::fputc('\n', stderr);
    });
}

ProgressDisplay::~ProgressDisplay() { End(false); }

void ProgressDisplay::End(bool succeeded)
{
    if (done_)
        return;  // ended already; the destructor's call changes nothing
    succeeded_ = succeeded;
    done_ = true;
    if (painter_.joinable())
        painter_.join();
}

void ProgressDisplay::Draw() const
{
    constexpr int kWidth = 40;
    const int total = doc_.progressTotal;
    int permille = total > 0 ? static_cast<int>(doc_.progressCount * 1000.0 / total) : 0;
    permille = succeeded_ ? 1000 : std::min(permille, 1000);
    const int filled = permille * kWidth / 1000;
    std::fprintf(stderr, "\r%s [%s%s] %3d%%", title_.c_str(),
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), permille / 10);
    std::fflush(stderr);
}

#pragma once
#include <string>
#include <vector>

// A program run to its end without a shell, and one of its output streams.
struct ProgramRun {
    enum class Stream { Output, Errors };

    int exitCode = -1;  // -1 when it could not be started or did not exit
    std::string text;   // what it wrote to the stream asked for

    // arguments[0] is looked up on the PATH.
    static ProgramRun Of(const std::vector<std::string>& arguments, Stream stream);
};

// vmr24-man-pages: the man pages of vmr24ctl, written from its help table at
// build time, so that they say what `vmr24ctl COMMAND --help` says.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "ManPage.h"
#include "cli/help/CommandHelp.h"

namespace {

// The synopsis's own words for the command: the text that a synopsis line
// shows after a gap, in the description column on the right.
std::optional<std::string> Summary(const std::string& synopsis)
{
    constexpr std::size_t kDescriptionColumn = 40;
    std::istringstream lines(synopsis);
    for (std::string line; std::getline(lines, line);)
        for (std::size_t gap = line.find("   "); gap != std::string::npos; gap = line.find("   ", gap + 1)) {
            const std::size_t text = line.find_first_not_of(' ', gap);
            if (text != std::string::npos && text >= kDescriptionColumn)
                return line.substr(text);
        }
    return std::nullopt;
}

bool WritePage(const std::filesystem::path& folder, const ManPage& page, const std::string& usage)
{
    const std::filesystem::path path = folder / (page.name + ".1");
    std::ofstream file(path, std::ios::binary);
    file << page.Roff(usage);
    file.close();
    if (file)
        return true;
    std::cerr << "vmr24-man-pages: " << path.string() << ": " << std::strerror(errno == 0 ? EIO : errno) << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: vmr24-man-pages FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::string commandPages;
    for (const cli::CommandHelp& command : cli::CommandHelps()) {
        const std::optional<std::string> summary = Summary(command.synopsis);
        if (!summary) {
            std::cerr << "vmr24-man-pages: the synopsis of " << command.name << " has no description\n";
            return 1;
        }
        std::ostringstream usage;
        cli::CommandUsage(command.name, usage);
        const ManPage page{std::string("vmr24ctl-") + command.name, *summary, VMR24_VERSION, "vmr24ctl(1)"};
        if (!WritePage(folder, page, usage.str()))
            return 1;
        commandPages += (commandPages.empty() ? "" : ", ") + std::string("vmr24ctl\\-") + command.name + "(1)";
    }
    std::ostringstream usage;
    cli::Usage(usage);
    const ManPage page{"vmr24ctl", "configure and monitor VMR24 power meters from the command line", VMR24_VERSION,
                       commandPages};
    return WritePage(folder, page, usage.str()) ? 0 : 1;
}

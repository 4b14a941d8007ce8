#pragma once
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace cli {

// What the help shows of one vmr24ctl command. The operating manual's
// command-line chapter quotes the usage lines and the examples from here, so
// the manual and `vmr24ctl COMMAND --help` cannot disagree.
struct CommandHelp {
    const char* name;
    const char* synopsis;  // usage lines, each indented by two blanks and ended by "\n"
    const char* details;   // after the common notes; may be empty
    // Command lines without indent; a line continued with " \" goes on after "\n".
    std::vector<std::string> examples;
};

// Every command, in the order of the usage text.
std::span<const CommandHelp> CommandHelps();

// Prints the whole usage text.
void Usage(std::ostream& out);
// Prints one command's usage; false for a name that is no command.
bool CommandUsage(const std::string& name, std::ostream& out);

}  // namespace cli

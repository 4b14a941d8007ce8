// show: a settings file, parameter by parameter.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ShowCommand.h"

namespace cli {

int Show(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto line = CommandLine::Parse(words, {}, {"--json"}, error);
    // A failed Parse leaves its own text in error; a wrong count of files gets the fixed text.
    // Both end as usage errors, before RunShow is called.
    if (!line || line->positionals.size() != 1)
        return UsageError("show", line ? "show takes one FILE.lod" : error, err);
    return RunShow(line->positionals[0], line->flags.count("--json") != 0, out, err);
}

}  // namespace cli

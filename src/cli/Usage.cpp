/*
 * Turns the end of a command into its exit status, writing any message to err on the way.
 */
#include <ostream>
#include <string>

#include "cli/Commands.h"
#include "operations/FailureCause.h"
#include "operations/TransferStatusMessage.h"
#include "resources/causes/CauseText.h"

namespace cli {

int UsageError(const std::string& command, const std::string& problem, std::ostream& err)
{
    // An empty command gives "see vmr24ctl --help", the command get gives "see vmr24ctl get
    // --help".
    err << "vmr24ctl: " << problem << "\nsee vmr24ctl " << (command.empty() ? "" : command + " ") << "--help\n";
    return kUsage;
}

int Outcome(TransferStatus status, const Cglt30_loaderDoc& doc, std::ostream& err)
{
    if (status == transfer::kSuccess)
        return kSuccess;
    err << TransferStatusMessage(status) << "\n";
    // The second line is left out when FailureCause yields no cause.
    if (const Cause cause = FailureCause(status, doc))
        err << CauseText(cause, Language::English) << "\n";
    return kFailure;
}

}  // namespace cli

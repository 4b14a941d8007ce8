#include <iostream>

#include "cli/Commands.h"
#include "operations/TransferStatusMessage.h"

namespace cli {

int Usage(std::ostream& err, const std::string& problem)
{
    if (!problem.empty())
        err << "vmr24ctl: " << problem << "\n\n";
    err << "usage:\n"
           "  vmr24ctl get  LINE [--trace] REGISTER [COUNT]   read registers, one value a line\n"
           "  vmr24ctl set  LINE [--trace] REGISTER VALUE     write one register\n"
           "  vmr24ctl read LINE -o FILE.lod [--name NAME]     read all settings into a file\n"
           "  vmr24ctl write --port DEV [framing] [--address N] FILE.lod\n"
           "                                                  write all settings of a file\n"
           "  vmr24ctl logs LINE --name NAME --dir FOLDER      acquire the meter's log as CSV\n"
           "  vmr24ctl show FILE.lod [--json]                  print every parameter of a file\n"
           "\n"
           "LINE is --port DEV --address N [framing]; framing is\n"
           "  --speed 115200|57600|38400|19200|9600  (9600)   --parity none|even|odd (none)\n"
           "  --stop 1|2 (2)   --bits 7|8 (8)\n"
           "Registers and values take 0x hex. read, write and logs write com_log.txt in the\n"
           "current directory; get and set only with --trace.\n"
           "Exit status: 0 success, 1 failure (message on stderr), 2 bad arguments.\n";
    return kUsage;
}

int Outcome(TransferStatus status, std::ostream& err)
{
    if (status == transfer::kSuccess)
        return kSuccess;
    err << TransferStatusMessage(status) << "\n";
    return kFailure;
}

}  // namespace cli

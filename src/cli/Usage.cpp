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
           "  vmr24ctl monitor --port DEV [framing] --address N[,N...] [--name NAME[,NAME...]]\n"
           "                 [--settings FILE.lod] [--interval MS] [--count CYCLES] [--csv FOLDER]\n"
           "                                                  poll live values, one line a reading\n"
           "\n"
           "LINE is --port DEV --address N [framing]; framing is\n"
           "  --speed 115200|57600|38400|19200|9600  (9600)   --parity none|even|odd (none)\n"
           "  --stop 1|2 (2)   --bits 7|8 (8)\n"
           "Registers and values take 0x hex. read, write and logs write com_log.txt in the\n"
           "current directory; get and set only with --trace.\n"
           "\n"
           "monitor reads the meters in turn, 500 ms apart, and starts a new cycle --interval\n"
           "ms after the last one (clamped to 500..3600000; default 500). It runs --count\n"
           "cycles, each reading every meter once, or until SIGINT or SIGTERM, which end it\n"
           "after the current reading. --name names the meters (default VMR24_<address>).\n"
           "--settings takes the name, CO2 coefficient and decimal fallbacks from a settings\n"
           "file, and its address when --address is left out. stdout has a header line,\n"
           "then per reading the comma-separated\n"
           "  time,address,energy,unit,active_power_kw,reactive_power_kvar,current_r_a,\n"
           "  current_s_a,current_t_a,voltage_r_v,voltage_s_v,voltage_t_v,power_factor,\n"
           "  frequency_hz,co2_kg\n"
           "with the local time as 2024-03-05T14:08:01, unit kWh or MWh, LLLL or HHHH for an\n"
           "under- or overrange current or voltage, and ERROR in every value of a meter\n"
           "that did not answer. --csv also writes the loader's monitor files, one per\n"
           "meter, into FOLDER/20YY-MM-DD/NAME_hh-mm-ss.csv (FOLDER must exist).\n"
           "  vmr24ctl monitor --port /dev/ttyUSB0 --address 1,2 --name feeder,pump \\\n"
           "                   --interval 60000 --csv /var/log/vmr24 >readings.csv\n"
           "Exit status: 0 success, 1 failure (message on stderr), 2 bad arguments. monitor\n"
           "fails when the port cannot be opened, stdout cannot be written or a row could\n"
           "not be saved; it still polls on after a meter or file fails.\n";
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

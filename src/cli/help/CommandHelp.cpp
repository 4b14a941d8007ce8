/*
 * Holds the help text of the vmr24ctl commands in one table and prints it in two forms: all
 * commands together, or a single one looked up by name. Usage goes over the table three times, so
 * that its output is grouped into synopses, details and examples, while CommandUsage prints these
 * parts for one entry. Both add the same shared notes, kept as constants beside the table. Nothing
 * here changes after start-up and no call depends on an earlier one. The text goes to the stream
 * the caller passes, and whether a name is known comes back only as CommandUsage's result.
 */
#include "cli/help/CommandHelp.h"

#include <ostream>
#include <sstream>

namespace cli {

namespace {

// Each entry gives the name, the synopsis, the details and the examples, in that order, and the
// entries' order is the order of the printed usage. A synopsis, and details that are not empty,
// must end in a line end, because the printing code adds none after them. A command without
// details has "" there, not a null pointer, since the first character is read to see whether there
// are any. Adjacent literals are joined as they stand, so a piece without its \n runs into the
// next one. Examples carry no final line end; PrintExamples adds it.
const CommandHelp kCommands[] = {
    {"get",
     "  vmr24ctl get  LINE [--trace] REGISTER [COUNT]   read registers, one value a line\n",
     "",
     {"vmr24ctl get --port /dev/ttyUSB0 --address 1 0x0110", "vmr24ctl get --port /dev/ttyUSB0 --address 1 0x0100 10",
      "vmr24ctl get --port tcp:192.168.0.50:4001 --address 1 0x0110"}},
    {"set",
     "  vmr24ctl set  LINE [--trace] REGISTER VALUE     write one register\n",
     "",
     {"vmr24ctl set --port /dev/ttyUSB0 --address 1 0x0700 8"}},
    {"read",
     "  vmr24ctl read LINE -o FILE.lod [--name NAME]     read all settings into a file\n"
     "  vmr24ctl read --port DEV [framing] --address LIST -o FOLDER [--name PATTERN]\n"
     "                                                  each meter's settings into FOLDER\n",
     "",
     {"vmr24ctl read --port /dev/ttyUSB0 --address 1 -o meter.lod",
      "vmr24ctl read --port /dev/ttyUSB0 --address 1-8 -o meters --name feeder_{address}"}},
    {"write",
     "  vmr24ctl write --port DEV [framing] [--address N|LIST] FILE.lod\n"
     "                                                  write all settings of a file\n",
     "write refuses, with exit status 2 and sending nothing, a file that holds a value\n"
     "outside its list or range: one line per such setting names it, its value and\n"
     "what it may be.\n",
     {"vmr24ctl write --port /dev/ttyUSB0 meter.lod",
      "vmr24ctl write --port /dev/ttyUSB0 --address 1-8,12 template.lod"}},
    {"logs",
     "  vmr24ctl logs LINE --name NAME --dir FOLDER      acquire the meter's log as CSV\n"
     "  vmr24ctl logs --port DEV [framing] --address LIST [--name PATTERN] --dir FOLDER\n",
     "",
     {"vmr24ctl logs --port /dev/ttyUSB0 --address 1 --name A --dir logs",
      "vmr24ctl logs --port /dev/ttyUSB0 --address 1-3 --dir logs"}},
    {"show",
     "  vmr24ctl show FILE.lod [--json]                  print every parameter of a file\n",
     "show prints each setting by name, its raw value and, in brackets, what the\n"
     "window shows: the option of a list, a date as MM-DD, a time as HH:MM, a number\n"
     "with its decimals and unit:\n"
     "  currentRange = 2 (100A)\n"
     "  currentScaleHigh = 1000 (100.0 A)\n"
     "  logStartTime = 2309 (09:05)\n"
     "--json prints one object; each setting has \"raw\", and \"value\" and \"text\" where\n"
     "the window shows more than the raw value. import reads it back.\n",
     {"vmr24ctl show meter.lod", "vmr24ctl show meter.lod --json"}},
    {"edit",
     "  vmr24ctl edit FILE.lod KEY=VALUE...              change named settings of a file\n",
     "edit changes the settings named as show names them (doMode[0], tsStartTime[2][15],\n"
     "deviceName), in the order given, and does what the window does on each change:\n"
     "a new currentRange sets the scaling, decimal point and angles, a new doMode its\n"
     "set value and latching, a new scaling the alarm set values, a new logKind the\n"
     "capacity warning. A VALUE is typed as the window shows it: an option's text\n"
     "(blanks and case aside) or its number, a date as MM-DD, a time as HH:MM, a\n"
     "number with at most the decimals its field takes. As in the window, the scaling\n"
     "and decimal point take values of their own only with currentRange 5A, and a\n"
     "choice that is made already changes nothing else. Each setting is then checked\n"
     "as its view checks it; a value outside its list or range is refused, with exit\n"
     "status 2, one line per setting naming what it may be, and the file left as it\n"
     "was. Otherwise the file is saved (a new file renamed into place) and each\n"
     "setting that changed is printed with its old and new value.\n",
     {"vmr24ctl edit template.lod currentRange=100A doMode[0]=HA_A doSetValue[0]=105.0",
      "vmr24ctl edit template.lod logKind=LOG4 logStartDate=04-01 logStartTime=8:30"}},
    {"import",
     "  vmr24ctl import JSON -o FILE.lod                 a settings file from show --json\n",
     "import takes every setting's \"raw\" value from JSON as show --json writes it (- reads\n"
     "stdin); \"value\" and \"text\" are not read. Every setting a file keeps must be\n"
     "there and no other name; a value outside its list or range is refused as write\n"
     "refuses it (exit status 2, nothing saved).\n",
     {"vmr24ctl show template.lod --json >template.json", "vmr24ctl import template.json -o template.lod"}},
    {"diff",
     "  vmr24ctl diff A.lod B.lod                        settings that differ between two files\n"
     "  vmr24ctl diff A.lod LINE                         ... between a file and a meter\n"
     "  vmr24ctl diff A.lod --port DEV [framing] --address LIST\n"
     "                                                  ... between a file and each meter\n",
     "diff prints every setting that differs, by name, with both values as show prints\n"
     "them (raw, and in brackets what the window shows) under a heading that names\n"
     "both sides, or one line saying that both hold the same settings. It compares\n"
     "what a meter holds: the address and the CO2 coefficient are the loader's own\n"
     "and are left out; movingAverage, which a file does not keep, is not known in a\n"
     "file (a write of the file leaves the meter's). With LINE it first reads the meter as\n"
     "read does. Exit status 0 the same, 1 different, 2 bad arguments, 3 a file or\n"
     "the meter could not be read (the message on stderr).\n"
     "With a LIST it reads each meter in turn and prints its differences as above\n"
     "(\"ADDRESS: MESSAGE\" for a meter that could not be read), then a table of\n"
     "every meter: same, differs with the count of differing settings, or not read.\n"
     "Exit status 0 when every meter holds the file's settings, 1 when any differs,\n"
     "3 when any could not be read.\n",
     {"vmr24ctl diff a.lod b.lod", "vmr24ctl diff template.lod --port /dev/ttyUSB0 --address 5",
      "vmr24ctl diff template.lod --port /dev/ttyUSB0 --address 1-24,26-31"}},
    {"scan",
     "  vmr24ctl scan --port DEV [framing] [--from N] [--to N] [--probe-ms MS] [--list]\n"
     "                [--trace]                         find the meters on a line\n",
     "scan reads the status word 0x0110 at each address from --from to --to (default\n"
     "1 to 247) and prints a line for each address that answers as soon as it\n"
     "answers:\n"
     "  1 status 0x00000000\n"
     "  5 status 0x00000000 (late)\n"
     "  7 exception 2\n"
     "  9 something answered (7 bytes, not a usable reply)\n"
     "\"logging\" follows the status of a meter that is logging (read and write refuse\n"
     "it). Each probe waits --probe-ms for its answer (1..200, default 200): on a\n"
     "line of quick meters 30 is enough, but it must cover the request and reply on\n"
     "the wire and the meter's turnaround (at 9600 bit/s some 20 ms plus turnaround).\n"
     "A reply names its meter: an answer that comes after its probe has given up is\n"
     "shown for that meter, marked (late), never for the address being probed, and\n"
     "a silent address costs only the probe time. Bytes that no meter can claim\n"
     "(damage, noise) make the scan wait for 150 ms of quiet and ask the address once\n"
     "more; \"something answered\" means the second answer was no better, which may\n"
     "be a meter with other framing, or two devices at one address.\n"
     "A summary ends the scan: the meters (the addresses that answered with their\n"
     "status word) as a LIST for --address, and the count of each kind of answer:\n"
     "  meters: 1-24,26-31\n"
     "  32 answered: 29 status, 1 logging, 1 exception, 1 something answered (1 late)\n"
     "--list prints only that LIST. On a terminal a line on stderr shows the address\n"
     "being probed and how many have answered. Exit status 0 when anything answered,\n"
     "1 when nothing did.\n",
     {"vmr24ctl scan --port /dev/ttyUSB0 --to 32 --probe-ms 30",
      "vmr24ctl write --port /dev/ttyUSB0 --address $(vmr24ctl scan --port /dev/ttyUSB0 --list) template.lod"}},
    {"monitor",
     "  vmr24ctl monitor --port DEV [framing] --address LIST [--name NAME[,NAME...]]\n"
     "                 [--settings FILE.lod] [--interval MS] [--count CYCLES] [--csv FOLDER]\n"
     "                 [--influx FILE|-] [--metrics [HOST:]PORT] [--mqtt HOST[:PORT]\n"
     "                 [--mqtt-user NAME] [--mqtt-password-file FILE] [--mqtt-cafile FILE]\n"
     "                 [--mqtt-client-id ID]] [--reopen-on-hup]\n"
     "                                                  poll live values, one line a reading\n"
     "  vmr24ctl monitor --line DEV:LIST [--line DEV:LIST...] [framing] [--name ...]\n"
     "                 [--interval MS] [...]            several lines at once\n"
     "  vmr24ctl monitor --site FILE [...]              the lines of a site file\n",
     "monitor reads the meters in turn, 500 ms apart, and starts a new cycle --interval\n"
     "ms after the last one (clamped to 500..3600000; default 500). It runs --count\n"
     "cycles, each reading every meter once, or until SIGINT, SIGTERM, SIGHUP or\n"
     "SIGQUIT, which end it after the current reading. --name names the meters\n"
     "(default VMR24_<address>). --settings takes the name, CO2 coefficient and\n"
     "decimal fallbacks from a settings file, and its address when --address is left\n"
     "out. stdout has a header line, then per reading the comma-separated\n"
     "  time,address,energy,unit,active_power_kw,reactive_power_kvar,current_r_a,\n"
     "  current_s_a,current_t_a,voltage_r_v,voltage_s_v,voltage_t_v,power_factor,\n"
     "  frequency_hz,co2_kg\n"
     "with the local time as 2024-03-05T14:08:01, unit kWh or MWh, LLLL or HHHH for an\n"
     "under- or overrange current or voltage, and ERROR in every value of a meter\n"
     "that did not answer. --csv also writes the loader's monitor files, one per\n"
     "meter, into FOLDER/20YY-MM-DD/NAME_hh-mm-ss.csv (FOLDER must exist).\n"
     "--influx appends one InfluxDB line-protocol line per reading to FILE, or with -\n"
     "writes them to stdout instead of the comma-separated lines, for Telegraf:\n"
     "  vmr24,address=1,line=/dev/ttyUSB0,name=VMR24_1 energy_kwh=1234.5,\n"
     "  active_power_kw=12.34,...,co2_kg=466.641,up=1i 1709644081000000000\n"
     "The fields are the columns above (energy_mwh for MWh) with the same numbers;\n"
     "an under- or overrange value is left out, a meter that did not answer has\n"
     "up=0i alone. The time is the reading's, in nanoseconds since 1970 (UTC).\n"
     "Tags are escaped as the protocol says; a control character in a name becomes\n"
     "a blank.\n"
     "--line DEV:LIST polls the meters of LIST on DEV (a device or tcp:HOST:PORT;\n"
     "the list is after the last colon); give it once per line. --site FILE reads\n"
     "the lines from an INI file: framing and interval keys first, then one [line]\n"
     "section per line with port, address, name, speed, parity, stop, bits, echo\n"
     "and interval (# starts a comment); a fault is told as FILE:LINE: what.\n"
     "Each line is polled on a thread of its own, its meters back to back, and the\n"
     "rows get a line column after the time. Under --line the --name list runs over\n"
     "the meters of every line in order. A line whose port was lost (an adapter\n"
     "pulled out, a gateway that closed the connection) is opened anew at once,\n"
     "one on which no meter answered in a whole cycle after that cycle, then at\n"
     "1, 2, 4 ... 60 s; stderr tells when it could not be opened and when its\n"
     "meters answer again. A site's line that cannot be opened at the start is\n"
     "tried in the same way; one that never can (not a serial device, a malformed\n"
     "tcp: address, one device named twice, as a link and as itself) is refused\n"
     "at once. --count ends the run when every line that opened has run its\n"
     "cycles; stderr names each line that never opened, and why. A gateway's name\n"
     "is resolved within its connect time-out (3 s), and a stop signal ends a\n"
     "resolution or connection at once.\n"
     "--metrics serves GET /metrics for Prometheus on HOST:PORT (default host\n"
     "127.0.0.1; port 0 takes a free one, told on stderr): the text format, or\n"
     "OpenMetrics when Accept asks for it. Per meter (labels line, address, name;\n"
     "phase R, S, T): vmr24_energy_joules_total (kWh x 3.6e6, exact),\n"
     "vmr24_active_power_watts, vmr24_reactive_power_vars, vmr24_current_amperes,\n"
     "vmr24_voltage_volts, vmr24_power_factor, vmr24_frequency_hertz, vmr24_up,\n"
     "vmr24_last_reading_timestamp_seconds and the exchange counters\n"
     "vmr24_{requests,timeouts,damaged_replies,exceptions,retries}_total. A meter\n"
     "has no values until it first answered; a failed reading sets vmr24_up to 0.\n"
     "Per line (label line): vmr24_line_connected (1 from a meter's answer until\n"
     "the line is lost or a whole cycle goes unanswered), vmr24_line_reconnects_total\n"
     "(each reopening that opened it), vmr24_line_cycle_seconds (the last whole\n"
     "cycle, the interval after it left out) and vmr24_line_interval_seconds (the\n"
     "interval asked, as clamped); and vmr24_build_info{version=\"...\"} 1, the\n"
     "version --version prints.\n"
     "--mqtt publishes each reading to an MQTT broker (port 1883, 8883 with TLS) as\n"
     "JSON with the same numbers, QoS 1, on vmr24/METER/state:\n"
     "  {\"time\":\"2024-03-05T05:08:01Z\",\"address\":1,\"energy_kwh\":1234.5,...}\n"
     "METER is the meter's name (--name or the settings file) as it is, UTF-8 and\n"
     "all, else the port's last path element and the address (ttyUSB0-1); only /, +,\n"
     "#, %, control characters and bytes that are no UTF-8 are written %XX (their\n"
     "hex), so no two names share a topic. vmr24/METER/availability says online or\n"
     "offline (a failed reading: {\"address\":1,\"up\":false}); vmr24/CLIENT-ID/status\n"
     "is online while monitor is connected and offline after it, also as its last\n"
     "will when it dies. Retained Home Assistant discovery configs, one device per\n"
     "meter, go to homeassistant/sensor/vmr24_ID/VALUE/config. ID is the name as it\n"
     "is where it has only A-Z, a-z, 0-9, _ and -; for any other name, its ASCII\n"
     "letters and digits, the address and 8 hex digits of the FNV-1a hash of its\n"
     "UTF-8 bytes (\"main feeder\" at address 1: main_feeder-1-18657c83; a name\n"
     "without ASCII letters or digits at 1: 1-HHHHHHHH), the same on every run;\n"
     "without a name, METER with _ for any other character. Two meters of one name\n"
     "are refused. The client id is vmr24ctl-HOSTNAME-PORTNAME unless\n"
     "--mqtt-client-id names one. The password comes from --mqtt-password-file (its\n"
     "text, a final line end left off) or the environment variable\n"
     "VMR24_MQTT_PASSWORD, never from the command line.\n"
     "--mqtt-cafile turns on TLS and checks the broker's certificate and name. A\n"
     "broker that goes away is reconnected (after 1 s, then up to 10 s apart); the\n"
     "readings meanwhile are dropped and counted, and stderr says so once per outage.\n"
     "--reopen-on-hup is for a service (the unit vmr24-monitor@ runs monitor so):\n"
     "there SIGHUP (systemctl reload, as after logrotate renamed the files) does not\n"
     "end the run but closes every --csv and --influx file and opens it again by its\n"
     "path, appending (a new file, its title line first, where the old one was\n"
     "renamed), between two rows, and tells each file on stderr. A file that cannot\n"
     "be closed whole or opened again is told with its cause and ends the run with\n"
     "exit status 1, so that the service is restarted. stdout is not reopened.\n"
     "Without it, SIGHUP ends the run as on a terminal or SSH session that closed.\n"
     "monitor fails when the port cannot be opened, stdout or the --influx FILE\n"
     "cannot be written, a row could not be saved or a meter gave no reading in the\n"
     "whole run, or a site's line was never opened; it still polls on after a meter\n"
     "or file fails, and at the end tells\n"
     "each meter's readings and failures on stderr if any reading failed. A reader\n"
     "that stops reading (| head) ends it as a signal does.\n",
     {"vmr24ctl monitor --port /dev/ttyUSB0 --address 1,2 --count 10 --csv monitor",
      "vmr24ctl monitor --port /dev/ttyUSB0 --address 1,2 --name feeder,pump \\\n"
      "                 --interval 60000 --csv /var/log/vmr24 >readings.csv",
      "vmr24ctl monitor --port /dev/ttyUSB0 --address 1,2,3 --count 1 --influx -",
      "vmr24ctl monitor --line /dev/ttyUSB0:1-8 --line tcp:192.0.2.10:4001:1-30 --interval 60000",
      "vmr24ctl monitor --site /etc/vmr24/site.ini --csv /var/log/vmr24 --metrics 9124",
      "vmr24ctl monitor --port /dev/ttyUSB0 --address 1,2 --mqtt broker.local"}},
};

// What read, write and logs do with a LIST; their own help and the whole usage show it.
constexpr const char* kListNotes = "read, write and logs take a LIST of meters in --address, such as 1-8,12,20-22\n"
                                   "(an address given twice is refused). read and logs run on each meter in turn;\n"
                                   "write writes every meter at once, each getting the frames of a Write of its\n"
                                   "own, the others' exchanges filling its pauses. They print \"ADDRESS: MESSAGE\"\n"
                                   "as each meter ends (and the file it made), go on after a meter fails, end\n"
                                   "with a summary table and exit 0 only when every meter succeeded. write sends\n"
                                   "the file's settings to every meter of the list; the file's own address is not\n"
                                   "used. read saves FOLDER/NAME.lod for each meter (FOLDER must exist); logs\n"
                                   "names each meter's CSV file by NAME. NAME is PATTERN with {address} replaced\n"
                                   "by the meter's address (default VMR24_{address}); PATTERN must hold {address},\n"
                                   "and a NAME that is not a plain file name is made one (\"/\" and the like become\n"
                                   "\"_\"), so no file lands outside FOLDER. com_log.txt keeps the last meter's\n"
                                   "exchanges (write: every meter's). One address behaves as without a list. diff\n"
                                   "and monitor take the same LIST. On a terminal each meter's progress line on\n"
                                   "stderr also tells which meter of the list is at work, how many are done and\n"
                                   "when the list should end; write's tells how far the whole line has come.\n";

// Explains the words the synopses use without defining them, LINE and framing, and the options and
// exit statuses that commands share. It is printed for every command, also for those that only
// work on files, such as show and edit, so a sentence here has to say which commands it is about
// or hold for all of them. The text after it starts with a line end of its own to make the blank
// line between the blocks; the final \n here must therefore stay a single one.
constexpr const char* kCommonNotes = "LINE is --port DEV --address N [framing]; framing is\n"
                                     "  --speed 115200|57600|38400|19200|9600  (9600)   --parity none|even|odd (none)\n"
                                     "  --stop 1|2 (2)   --bits 7|8 (8)   --echo auto|on|off (auto)\n"
                                     "--echo says whether the adapter hands back every byte it sends (auto: learnt\n"
                                     "from the first read); with echo a write counts only when the meter repeats it.\n"
                                     "Registers and values take 0x hex. read, write, logs and diff with a meter write\n"
                                     "com_log.txt in the current directory; get, set and scan only with --trace.\n"
                                     "Exit status: 0 success, 1 failure (the message and, under it, its cause on\n"
                                     "stderr), 2 bad arguments; diff has its own.\n"
                                     "Every command that talks to meters also takes --traffic, which prints each\n"
                                     "frame on the line to stderr as it passes (time, direction, address, bytes,\n"
                                     "meaning, round trip), and --stats, which ends it with the line's statistics\n"
                                     "on stderr: requests, replies, time-outs, damaged replies, exceptions,\n"
                                     "retries, late replies drained and round trips min/mean/max (one line per\n"
                                     "meter first when it talked to several).\n";

// Tells whether the help of one command should include kListNotes. The names are those whose
// synopsis takes a LIST in --address; get and set address one meter, and scan prints a LIST but
// takes none, so they give false. The table has no field for this: a new command that accepts a
// LIST has to be added here too, or its own help leaves the word unexplained, while the whole
// usage shows the notes in any case.
bool UsesLists(const std::string& name)
{
    // The name is a std::string, so each comparison is by content and exact: "read" matches,
    // "Read" or "rea" does not.
    return name == "read" || name == "write" || name == "logs" || name == "diff" || name == "monitor";
}

// Prints the examples indented by two blanks, line by line, because one example may span several
// lines. The second monitor example is such a case: it breaks after a backslash, and its second
// line begins with blanks that put --interval under --port. Indenting only the start of the
// example would shift the first line by two and leave the second where it was; with each line
// indented the two stay aligned and can be pasted into a shell as one command.
void PrintExamples(const CommandHelp& command, std::ostream& out)
{
    for (const std::string& example : command.examples) {
        // The stream works on its own copy of the text, so the table entry is not touched. An
        // example without a line break gives exactly one line, as the last line needs no \n to be
        // read, and an empty string would give none.
        std::istringstream lines(example);
        // std::getline takes the line end off, which is why the body writes one again after each
        // line, the last included.
        for (std::string line; std::getline(lines, line);)
            out << "  " << line << "\n";
    }
}

}  // namespace

// Gives a view of the table itself: nothing is copied, the length comes from the array, and the
// entries cannot be changed through it. The array has static storage, so the view and the
// references taken from it stay valid while the program runs. Call it from main onwards rather
// than from another source file's static initializer, as the order of initialization between
// source files is not fixed and the table may not be filled yet.
std::span<const CommandHelp> CommandHelps() { return kCommands; }

// Prints the whole usage: the synopses, the common notes, the notes on lists, the details of the
// commands that have some, and the examples. Every block after the synopses is set off by one
// blank line. This works because a block ends in exactly one line end and the code writes another
// before the next block. It does not fail on its own account; a write error is left in the state
// of out for the caller to look at.
void Usage(std::ostream& out)
{
    out << "usage:\n";
    // The synopses follow each other without a separator, so they read as one list. Several of
    // them hold more than one line, such as the three forms of diff, and are printed just as the
    // table lays them out, columns included.
    for (const CommandHelp& command : kCommands)
        out << command.synopsis;
    // These two forms are no commands and have no table entry, so CommandUsage does not find them
    // and they are spelled out here. The double line end after --version makes the blank line
    // before the common notes, which start without one.
    out << "  vmr24ctl COMMAND --help                          one command's usage\n"
           "  vmr24ctl --version                               the version\n\n"
        << kCommonNotes;
    // Printed without asking UsesLists, since the whole usage covers the commands that take lists
    // as well as the others.
    out << "\n" << kListNotes;
    // A second pass keeps the longer explanations below the complete list of synopses. The test
    // reads the first character: for "" that is the terminating zero, so get, set, read and logs
    // are skipped. Without the test each of them would leave an empty line behind. A null pointer
    // in the table would be dereferenced here.
    for (const CommandHelp& command : kCommands)
        if (*command.details)
            out << "\n" << command.details;
    out << "\nexamples:\n";
    // The heading stands once, before the loop, and the examples of all commands then follow in
    // table order with nothing between them.
    for (const CommandHelp& command : kCommands)
        PrintExamples(command, out);
}

// Prints the usage of one command and returns true, or returns false when the table has no such
// name. The match is exact, so an empty name or "Scan" finds nothing. For "scan" the output is its
// synopsis, the common notes, its details and its examples; the notes on lists are passed over.
// The caller has to use the result, because an unknown name produces no text at all here.
bool CommandUsage(const std::string& name, std::ostream& out)
{
    // The search ends at the first match, so names in the table must be unique: a second entry of
    // the same name would appear in the whole usage but never here.
    for (const CommandHelp& command : kCommands) {
        if (name != command.name)
            continue;
        // The synopsis brings its own line end, and the "\n" after it makes the blank line before
        // the common notes, as the --version line does in Usage.
        out << "usage:\n" << command.synopsis << "\n" << kCommonNotes;
        // This choice and the next one are independent of each other: write gets the notes on
        // lists and then its details, read only the notes, scan only its details, and get neither.
        // The blank line belongs to each block, so a skipped block leaves no gap.
        if (UsesLists(name))
            out << "\n" << kListNotes;
        if (*command.details)
            out << "\n" << command.details;
        // Written without a test, because every entry of the table has at least one example; an
        // entry with none would end in a bare heading.
        out << "\nexamples:\n";
        PrintExamples(command, out);
        return true;
    }
    // Reached only when no name matched. Nothing has been written to out by then, so the caller
    // can print an error of its own without half a usage text before it.
    return false;
}

}  // namespace cli

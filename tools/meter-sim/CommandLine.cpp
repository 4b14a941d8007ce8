/*
 * Turns the argument list into a SimulatorOptions, or throws std::invalid_argument at the first
 * argument it can't accept. Parse looks each name up in two tables, one of flags and one of
 * options that take a value, and the handler found there writes straight into the options.
 * Handlers for compound values cut the text at its separators and send the numbers through
 * ParseInteger, which holds the syntax and range checks for integers. Conditions that span several
 * options are checked after the loop, once all arguments have been read.
 */
#include "CommandLine.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>

namespace {

using Text = std::string_view;

// Being noreturn, it lets ParseFaultKind end in a call to it without a return value after it.
[[noreturn]] void Refuse(const std::string& message) { throw std::invalid_argument(message); }

// Decimal, or hexadecimal after "0x"; an optional minus sign.
long long ParseInteger(Text text, long long lowest, long long highest, const std::string& what)
{
    // The sign comes off before the prefix is looked for, so "-0x10" becomes "0x10", is read in
    // base 16 as 16 and ends as -16.
    const bool negative = !text.empty() && text.front() == '-';
    Text digits = negative ? text.substr(1) : text;
    int base = 10;
    // A bare "0x" is too short to count as a prefix; it is read as decimal, stops at the x and is
    // refused below.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    long long value = 0;
    // from_chars stops at the first character that is no digit and still reports success, so the
    // end position must be compared too: "12a" would otherwise pass as 12. A number too large for
    // long long comes back as an error and gets the same message.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        Refuse(what + ": not a number: \"" + std::string(text) + "\"");
    value = negative ? -value : value;
    // Both limits are inclusive. Callers rely on this check when they cast the result to a
    // narrower type.
    if (value < lowest || value > highest)
        Refuse(what + ": " + std::string(text) + " is outside " + std::to_string(lowest) + ".." +
               std::to_string(highest));
    return value;
}

// Register values may be given signed or as the unsigned 32-bit pattern.
std::int32_t ParseRegisterValue(Text text, const std::string& what)
{
    // The range runs from -2147483648 to 4294967295, the union of both notations.
    const long long v =
        ParseInteger(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max(), what);
    // Going through the unsigned type folds both notations onto one bit pattern: 0xFFFFFFFF is
    // 4294967295 here and becomes -1, the same as "-1" gives.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

std::uint16_t ParseRegister(Text text, const std::string& what)
{
    return static_cast<std::uint16_t>(ParseInteger(text, 0, 0xFFFF, what));
}

// Returns views into the caller's text, which must outlive them. There is at least one part: an
// empty text gives one empty part, and "a:" gives "a" and an empty one, which ParseInteger later
// refuses where a number is due.
std::vector<Text> Split(Text text, char separator)
{
    std::vector<Text> parts;
    // Each round cuts off the text before the separator and the separator itself; what remains
    // after the last one is added below the loop.
    for (std::size_t pos; (pos = text.find(separator)) != Text::npos; text.remove_prefix(pos + 1))
        parts.push_back(text.substr(0, pos));
    parts.push_back(text);
    return parts;
}

// "[N@]TARGET=VALUE": the meter address (0 = every meter), the target and the value.
struct Assignment {
    int address = 0;
    // A view into the argument being parsed, so an Assignment must not be kept longer than that
    // string.
    Text target;
    std::int32_t value = 0;
};

// Shared by --set and --set-ts, which differ in how they read the target; it is handed back
// unparsed. "2@0x0111=-5" gives address 2, target "0x0111" and value -5. `what` is the option's
// name, put at the front of error messages.
Assignment ParseAssignment(Text text, const std::string& what)
{
    Assignment a;
    const std::size_t at = text.find('@');
    if (at != Text::npos) {
        // The range starts at 1, so address 0, meaning every meter, comes from leaving out "N@"
        // and can't be typed.
        a.address = static_cast<int>(ParseInteger(text.substr(0, at), 1, 255, what + " address"));
        text.remove_prefix(at + 1);
    }
    const std::size_t equals = text.find('=');
    if (equals == Text::npos)
        Refuse(what + ": expected ...=VALUE in \"" + std::string(text) + "\"");
    a.target = text.substr(0, equals);
    a.value = ParseRegisterValue(text.substr(equals + 1), what + " value");
    return a;
}

RegisterPreset ParsePreset(Text text)
{
    const Assignment a = ParseAssignment(text, "--set");
    // The two zeros are the time signal and sub-signal; time signal 0 marks a plain register.
    return {a.address, 0, 0, ParseRegister(a.target, "--set register"), a.value};
}

// "[N@]T:S:REG=VALUE", or "[N@]T:REG=VALUE" for the enable window that has no sub-signal.
RegisterPreset ParseTimeSignalPreset(Text text)
{
    // "3@2:5:0x0803=100" gives address 3, time signal 2, sub-signal 5, register 0x0803 and value
    // 100.
    const Assignment a = ParseAssignment(text, "--set-ts");
    const std::vector<Text> parts = Split(a.target, ':');
    if (parts.size() != 2 && parts.size() != 3)
        Refuse("--set-ts: expected T:S:REG=VALUE or T:REG=VALUE");
    // The sub-signal starts as 1 and keeps that value in the two-part form.
    RegisterPreset p{a.address, static_cast<int>(ParseInteger(parts[0], 1, 3, "--set-ts time signal")), 1, 0, a.value};
    if (parts.size() == 3)
        p.subSignal = static_cast<int>(ParseInteger(parts[1], 1, 16, "--set-ts sub-signal"));
    // The register is the last part in both forms, hence back() and not a fixed index.
    p.reg = static_cast<std::uint16_t>(ParseInteger(parts.back(), 0x0802, 0x0806, "--set-ts register"));
    return p;
}

// "MS", or "LOW-HIGH" for a time drawn anew for each reply (a meter with jitter).
Fault ParseMilliseconds(FaultKind kind, Text text)
{
    // Without a dash the position is npos, and substr(0, npos) takes the whole text as the low
    // time. A leading minus leaves the low part empty, which is refused.
    const std::size_t dash = text.find('-');
    const int low = static_cast<int>(ParseInteger(text.substr(0, dash), 0, 60000, "delay"));
    // The low time is the lower limit for the high one, so "80-50" is refused and the difference
    // below can't be negative.
    const int high =
        dash == Text::npos ? low : static_cast<int>(ParseInteger(text.substr(dash + 1), low, 60000, "delay"));
    // The third value is the width of the range, not its upper end: "50-80" gives 50 and 30, and a
    // plain "50" gives 50 and 0.
    return {kind, low, high - low};
}

// Reads KIND or KIND=PARAMETER. Whether an equals sign is present is part of the match, so "crc=1"
// and a bare "delay" both fall through to the refusal at the end.
Fault ParseFaultKind(Text text)
{
    const std::size_t equals = text.find('=');
    const Text name = text.substr(0, equals);
    const Text parameter = equals == Text::npos ? Text{} : text.substr(equals + 1);
    // The keys are views of string literals, which live as long as the program, so this static map
    // can hold them.
    static const std::map<Text, FaultKind, std::less<>> kPlain{
        {"silent", FaultKind::Silent},    {"short", FaultKind::Short}, {"crc", FaultKind::BadCrc},
        {"slave", FaultKind::WrongSlave}, {"noise", FaultKind::Noise}, {"oversize", FaultKind::Oversize}};
    if (const auto plain = kPlain.find(name); plain != kPlain.end() && equals == Text::npos)
        return {plain->second, 0};
    if (name == "exception" && equals != Text::npos)
        return {FaultKind::Exception, static_cast<int>(ParseInteger(parameter, 1, 0x7F, "exception code"))};
    if (name == "delay" && equals != Text::npos)
        return ParseMilliseconds(FaultKind::Delay, parameter);
    if (name == "dup" && equals != Text::npos)
        return ParseMilliseconds(FaultKind::Duplicate, parameter);
    Refuse("unknown fault \"" + std::string(text) +
           "\" (silent, exception=CODE, short, crc, slave, delay=MS[-MS], dup=MS[-MS], noise, oversize)");
}

// "[N@]REG:KIND[:COUNT]": N@ limits the fault to meter N, as it limits a preset.
void AddRegisterFault(FaultPlan& faults, Text text)
{
    // Stays in force when no "N@" is given.
    std::uint8_t meter = FaultPlan::kEveryMeter;
    if (const std::size_t at = text.find('@'); at != Text::npos) {
        meter = static_cast<std::uint8_t>(ParseInteger(text.substr(0, at), 1, 255, "--fault address"));
        text.remove_prefix(at + 1);
    }
    // "3@0x0110:delay=50-80:2" leaves three parts after the address is removed: register 0x0110, a
    // delay of 50 to 80 ms, and a count of 2. A kind's own parameter contains no colon, so it
    // survives the split whole.
    const std::vector<Text> parts = Split(text, ':');
    if (parts.size() != 2 && parts.size() != 3)
        Refuse("--fault: expected [N@]REG:KIND[:COUNT]");
    const int count = parts.size() == 3 ? static_cast<int>(ParseInteger(parts[2], 1, 1000000, "--fault count"))
                                        : FaultPlan::kEveryRequest;
    faults.AddRegisterFault(meter, ParseRegister(parts[0], "--fault register"), ParseFaultKind(parts[1]), count);
}

// Takes P:KIND, as in "0.25:crc" for a quarter of the requests. The text after the first colon
// goes to ParseFaultKind whole, so the kinds and their parameters are the same as for --fault.
void AddRandomFault(FaultPlan& faults, Text text)
{
    const std::size_t colon = text.find(':');
    if (colon == Text::npos)
        Refuse("--fault-rate: expected P:KIND");
    double probability = -1;
    const Text p = text.substr(0, colon);
    // As with integers, the end position is compared so that trailing characters are refused.
    const auto [end, error] = std::from_chars(p.data(), p.data() + p.size(), probability);
    if (error != std::errc{} || end != p.data() + p.size() || probability < 0 || probability > 1)
        Refuse("--fault-rate: the rate must be a fraction from 0 to 1, got \"" + std::string(p) + "\"");
    faults.AddRandomFault(probability, ParseFaultKind(text.substr(colon + 1)));
}

// Accepts a date and time to the minute and returns it as a system-clock time, with no time zone
// conversion.
std::chrono::sys_seconds ParseLogStart(const std::string& text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, consumed = 0;
    // %n stores how many characters were read and doesn't add to sscanf's result, so 5 means all
    // five numbers were found. Comparing it with the length refuses a tail: "2011-01-01T00:00:30"
    // stops after 16 of 19 characters.
    const bool parsed =
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%n", &year, &month, &day, &hour, &minute, &consumed) == 5 &&
        consumed == static_cast<int>(text.size());
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // ok() refuses days the calendar lacks, such as 30 February. %2d also reads a sign, hence the
    // lower limits on hour and minute.
    if (!parsed || !date.ok() || hour > 23 || minute > 59 || hour < 0 || minute < 0)
        Refuse("--log-start: expected YYYY-MM-DDTHH:MM, got \"" + text + "\"");
    return std::chrono::sys_days{date} + std::chrono::hours{hour} + std::chrono::minutes{minute};
}

// Adds to the markers already there, so the option may be repeated. "3,7" adds records 3 and 7; an
// empty item, as in "3,,7", is refused.
void AddRestorations(LogShape& log, Text text)
{
    for (Text number : Split(text, ','))
        log.restorations.insert(static_cast<int>(ParseInteger(number, 1, 0xFFFF, "--log-restoration")));
}

using ValueHandler = std::function<void(SimulatorOptions&, const std::string&)>;
using FlagHandler = std::function<void(SimulatorOptions&)>;

// The table is built on the first call and the same object is returned afterwards, which Parse
// needs when it compares an iterator from one call with end() from another. Handlers that assign,
// such as --link, let the last use win, while --address, --set and --set-ts append in the order
// given. A new option needs an entry here and its lines in Help.
const std::map<std::string, ValueHandler>& ValueOptions()
{
    static const std::map<std::string, ValueHandler> options{
        {"--link", [](SimulatorOptions& o, const std::string& v) { o.linkPath = v; }},
        {"--tcp",
         [](SimulatorOptions& o, const std::string& v) {
             // Port 0 still fills the optional, so it counts as given when Parse checks for a
             // line.
             o.tcpPort = static_cast<std::uint16_t>(ParseInteger(v, 0, 65535, "--tcp"));
         }},
        {"--address",
         [](SimulatorOptions& o, const std::string& v) {
             o.addresses.push_back(static_cast<std::uint8_t>(ParseInteger(v, 1, 255, "--address")));
         }},
        {"--set", [](SimulatorOptions& o, const std::string& v) { o.presets.push_back(ParsePreset(v)); }},
        {"--set-ts", [](SimulatorOptions& o, const std::string& v) { o.presets.push_back(ParseTimeSignalPreset(v)); }},
        {"--log-kind",
         [](SimulatorOptions& o, const std::string& v) {
             o.log.kind = static_cast<int>(ParseInteger(v, 0, 3, "--log-kind"));
         }},
        {"--log-records",
         [](SimulatorOptions& o, const std::string& v) {
             o.log.records = static_cast<int>(ParseInteger(v, 0, 0xFFFF, "--log-records"));
         }},
        {"--log-decimals",
         [](SimulatorOptions& o, const std::string& v) {
             o.log.decimals = static_cast<int>(ParseInteger(v, 0, 4, "--log-decimals"));
         }},
        {"--log-start", [](SimulatorOptions& o, const std::string& v) { o.log.start = ParseLogStart(v); }},
        {"--log-restoration", [](SimulatorOptions& o, const std::string& v) { AddRestorations(o.log, v); }},
        {"--record", [](SimulatorOptions& o, const std::string& v) { o.recordPath = v; }},
        {"--record-times", [](SimulatorOptions& o, const std::string& v) { o.timesPath = v; }},
        {"--fault", [](SimulatorOptions& o, const std::string& v) { AddRegisterFault(o.faults, v); }},
        {"--fault-rate", [](SimulatorOptions& o, const std::string& v) { AddRandomFault(o.faults, v); }},
        {"--seed",
         [](SimulatorOptions& o, const std::string& v) {
             // The limits cover the whole 32-bit unsigned range, so the cast loses nothing.
             o.faults.Seed(static_cast<std::uint32_t>(ParseInteger(v, 0, 0xFFFFFFFF, "--seed")));
         }},
        {"--wire-speed",
         [](SimulatorOptions& o, const std::string& v) {
             o.wire.speed = static_cast<int>(ParseInteger(v, 300, 4000000, "--wire-speed"));
         }},
        {"--wire-bits",
         [](SimulatorOptions& o, const std::string& v) {
             o.wire.bitsPerCharacter = static_cast<int>(ParseInteger(v, 7, 12, "--wire-bits"));
         }},
        {"--turnaround",
         [](SimulatorOptions& o, const std::string& v) {
             o.wire.turnaround = std::chrono::milliseconds(ParseInteger(v, 0, 60000, "--turnaround"));
         }},
    };
    return options;
}

// Kept apart from ValueOptions because these names use up no further argument. Each handler sets a
// switch to true, so repeating a flag changes nothing.
const std::map<std::string, FlagHandler>& FlagOptions()
{
    static const std::map<std::string, FlagHandler> options{
        {"--help", [](SimulatorOptions& o) { o.showHelp = true; }},
        {"-h", [](SimulatorOptions& o) { o.showHelp = true; }},
        {"--logging", [](SimulatorOptions& o) { o.logging = true; }},
        {"--setting-mode-required", [](SimulatorOptions& o) { o.settingModeRequired = true; }},
        {"--wire-time", [](SimulatorOptions& o) { o.wire.emulateWireTime = true; }},
        {"--echo", [](SimulatorOptions& o) { o.echo = true; }},
    };
    return options;
}

}  // namespace

// Expects the arguments without the program's name, since the first element is looked up like the
// others.
SimulatorOptions CommandLine::Parse(const std::vector<std::string>& arguments)
{
    SimulatorOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (const auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
            flag->second(options);
            continue;
        }
        const auto option = ValueOptions().find(name);
        if (option == ValueOptions().end())
            Refuse("unknown option \"" + name + "\" (see --help)");
        // Checked before the index moves on, so that the read below stays inside the vector.
        if (i + 1 == arguments.size())
            Refuse(name + " needs a value");
        // The next argument is taken as the value whatever it looks like: "--link --tcp" makes
        // "--tcp" the path. The increment also keeps the loop from reading it as an option name.
        option->second(options, arguments[++i]);
    }
    // Help is asked for without naming a line, so this comes before the check below. Arguments
    // after --help have been parsed by now, and a bad one among them has already thrown.
    if (options.showHelp)
        return options;
    // True when both or neither are given: with neither it compares true with true, with both
    // false with false. An empty --link value counts as not given.
    if (options.linkPath.empty() == !options.tcpPort)
        Refuse("give either --link PATH or --tcp PORT");
    // Filled in after the loop, so that the default meter doesn't join those named with --address.
    if (options.addresses.empty())
        options.addresses.push_back(1);
    return options;
}

// The ranges and formats in this text are typed by hand and repeat the limits passed to
// ParseInteger above, so a changed limit must be changed here as well. In the raw string, quotes
// and line breaks print as they stand.
std::string CommandLine::Help()
{
    return R"(Usage: vmr24-sim --link PATH [--address N]... [options]
       vmr24-sim --tcp PORT [--address N]... [options]

Simulates VMR24 meters on a pseudo-terminal whose slave side is linked at PATH
(an existing symbolic link there is replaced, anything else is refused). Prints
"ready PATH" once it answers; SIGTERM or SIGINT ends it and removes the link.

With --tcp the meters sit behind a serial-to-Ethernet gateway instead: a TCP
server on 127.0.0.1:PORT (0 picks a free port), one loader at a time, a new
connection replacing the one before. Prints "ready tcp:127.0.0.1:PORT", the
device text the loader opens. The gateway's line is 9600 bit/s with 11 bits per
character unless --wire-speed and --wire-bits say otherwise.

Meters
  --address N              a meter at slave address N (1..255); repeat for several
                           meters on the line (default: one meter at 1)
  --set [N@]REG=VALUE      initial value of a register (0x hex or decimal; values
                           may be signed or the unsigned 32-bit pattern); N@ limits
                           it to meter N. A read-back register 0x0111..0x011A sets
                           its setting register; a live value set so stops moving
  --set-ts [N@]T:S:REG=VALUE   time signal T (1..3), sub-signal S (1..16), window
                           register REG (0x0803..0x0806); T:REG=VALUE for 0x0802
  --logging                status word 0x0110 reports logging (bit 3)
  --setting-mode-required  setting writes outside the setting mode (0x0999 = 1)
                           get exception 4

Registers that are write-only answer a read with exception 2, read-only ones a
write; unknown registers exception 2; a selector or setting-mode value out of
range exception 3; a read of 0 or more than 13 registers exception 3.

Log
  --log-kind K             0..3 = LOG1..LOG4 (default 0)
  --log-records N          number of records (default 10)
  --log-decimals D         decimals of the values, 0..4 (default 1)
  --log-start YYYY-MM-DDTHH:MM   start of the log (default 2011-01-01T00:00)
  --log-restoration R,...  records that are power-restoration markers
  Record r holds (base + phase) x 10^D + r per phase (base 200, 10 or 2 for
  LOG1..LOG3, LOG3 adds the total), LOG4 the energy r x 10^D + r in kWh; a
  marker tells a restart r minutes after the start.

Record and faults
  --record FILE            append every request with a good CRC: hex bytes, then
                           "answered" or "unanswered"; flushed per line
  --record-times FILE      the same lines once each reply has left, each followed
                           by when the request arrived and when its reply had left
                           (microseconds of a steady clock)
  --fault [N@]REG:KIND[:COUNT]  requests touching REG are faulty (only the first
                           COUNT of them when given); N@ limits it to meter N.
                           KIND: silent, exception=CODE, short, crc, slave,
                           delay=MS, dup=MS, noise, oversize; delay=LOW-HIGH draws
                           each reply's delay from LOW..HIGH. A delayed reply holds
                           up the replies after it, as one device answers in the
                           order it was asked; dup sends the reply a second time
                           MS (or LOW-HIGH) after the first
  --fault-rate P:KIND      any request is faulty with probability P (0..1)
  --seed S                 seed of the fault draws (default 1)

Timing
  --wire-time              release replies at the wire rate after the request's
                           own wire time; speed and stop bits come from what the
                           loader set on the port (the pty always reports 8 data
                           bits and no parity, so give --wire-bits for 7-bit or
                           parity framing)
  --wire-speed BPS         line speed instead of the port's
  --wire-bits N            bits per character instead of the port's framing
  --turnaround MS          meter turnaround before each reply (default 0)

Line
  --echo                   the line hands every request byte back as it was
                           received, before any reply and also for requests
                           nobody answers, as USB to RS-485 adapters that echo
                           what they send do
)";
}

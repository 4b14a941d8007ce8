// get and set: single transfers through the retry layer, for looking at a line by hand.
#include <array>
#include <functional>
#include <iostream>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "serial/protocol/Frames.h"

namespace cli {

namespace {

// A request names its register in 16 bits.
constexpr std::int64_t kHighestRegister = 0xFFFF;

// The port to talk through and the words left over; Get and Set check the number and range of
// those words themselves.
struct RegisterCommand {
    PortOptions port;
    std::vector<std::string> arguments;
};

std::optional<RegisterCommand> ParseRegisterCommand(const std::string& command, const std::vector<std::string>& words,
                                                    std::ostream& err)
{
    std::string error;
    const auto line = CommandLine::Parse(words, PortOptions::kValueOptions, {"--trace"}, error);
    // From runs only on a line that parsed, so both steps share one `error` and an empty `port`
    // covers either failure.
    const auto port = line ? PortOptions::From(*line, true, error) : std::nullopt;
    if (!port) {
        UsageError(command, error, err);
        return std::nullopt;
    }
    return RegisterCommand{*port, line->positionals};
}

// Opens the line, runs one transfer, closes it again; reports a failure on err.
int RunTransfer(const PortOptions& port, std::ostream& err,
                const std::function<TransferStatus(Cglt30_loaderDoc&)>& exchange)
{
    Cglt30_loaderDoc doc;
    port.ApplyTo(doc);
    doc.Link().SetTrace(port.trace);
    // The status handed to Outcome when the line does not open, as `exchange` is then not run.
    TransferStatus status = transfer::kNoReply;
    if (doc.Link().Connect(false) == 0)
        status = exchange(doc);
    // Runs after a failed opening and a failed transfer too, so each path closes the line before
    // the outcome is reported.
    doc.Link().Connect(true);
    return Outcome(status, doc, err);
}

}  // namespace

// Checks all the words before the port is touched, and prints the values, one to a line, only when
// the whole read succeeded.
int Get(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const auto command = ParseRegisterCommand("get", words, err);
    if (!command)
        return kUsage;
    const auto& args = command->arguments;
    const auto reg = args.empty() ? std::nullopt : ParseNumber(args[0], 0, kHighestRegister);
    // A missing count means one register. A second word that is no number in range leaves `count`
    // empty, which the check below refuses.
    const auto count =
        args.size() < 2 ? std::optional<std::int64_t>(1) : ParseNumber(args[1], 1, frame::kMaxRegistersPerRead);
    // The tests for empty values come first, as the sum dereferences both. The last register read
    // is reg + count - 1: 0xFFFF with a count of 1 passes, with a count of 2 it gives 0x10000 and
    // is refused.
    if (args.empty() || args.size() > 2 || !reg || !count || *reg + *count - 1 > kHighestRegister)
        return UsageError(
            "get", "get takes REGISTER (0..0xFFFF) and an optional COUNT (1..13) of registers up to 0xFFFF", err);

    std::array<std::int32_t, frame::kMaxRegistersPerRead> values{};
    const int result = RunTransfer(command->port, err, [&](Cglt30_loaderDoc& doc) {
        // ReadWithRetry is given the count less one: a count of 3 is passed as 2, and the loop
        // below prints three values.
        return doc.Link().ReadWithRetry(static_cast<std::uint16_t>(*reg), values.data(),
                                        static_cast<std::uint16_t>(*count - 1));
    });
    if (result == kSuccess)
        for (std::size_t i = 0; i < static_cast<std::size_t>(*count); ++i)
            out << values[i] << "\n";
    return result;
}

// The output stream stays unnamed because a write has no value to print.
int Set(const std::vector<std::string>& words, std::ostream&, std::ostream& err)
{
    const auto command = ParseRegisterCommand("set", words, err);
    if (!command)
        return kUsage;
    const auto& args = command->arguments;
    // Both numbers are parsed only when exactly two words are given, so args is not indexed past
    // its end; any other count ends in the usage error.
    const auto reg = args.size() == 2 ? ParseNumber(args[0], 0, kHighestRegister) : std::nullopt;
    // A value is 32 bits: negative, or as its unsigned bit pattern.
    const auto value = args.size() == 2 ? ParseNumber(args[1], INT32_MIN, UINT32_MAX) : std::nullopt;
    if (!reg || !value)
        return UsageError("set", "set takes REGISTER (0..0xFFFF) and a 32-bit VALUE", err);
    // Going through uint32_t keeps the low 32 bits, so -1 and 4294967295 both reach WriteWithRetry
    // as -1.
    return RunTransfer(command->port, err, [&](Cglt30_loaderDoc& doc) {
        return doc.Link().WriteWithRetry(static_cast<std::uint16_t>(*reg),
                                         static_cast<std::int32_t>(static_cast<std::uint32_t>(*value)));
    });
}

}  // namespace cli

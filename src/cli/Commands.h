#pragma once
#include <iosfwd>
#include <string>

#include <vector>

#include "serial/protocol/TransferStatus.h"

class Cglt30_loaderDoc;

// The vmr24ctl commands. Each takes the words after its name and returns the
// exit code: 0 success, 1 failure (message on err), 2 bad arguments.
namespace cli {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;
// diff's own: the two sides differ, or one of them could not be read.
constexpr int kDiffer = 1;
constexpr int kCannotCompare = 3;

int Get(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Set(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Read(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Write(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Logs(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Show(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Monitor(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Scan(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Diff(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Edit(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
int Import(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

// Tells err in one line what is wrong with the words of `command` (empty: with
// the command itself) and where its usage is shown; returns kUsage.
int UsageError(const std::string& command, const std::string& problem, std::ostream& err);
// kSuccess for a successful transfer on doc; otherwise prints the loader's
// message and, on the next line, its cause, and returns kFailure.
int Outcome(TransferStatus status, const Cglt30_loaderDoc& doc, std::ostream& err);

}  // namespace cli

#pragma once
#include <ostream>
#include <string>

class comm;

// What the commands print and where they put files, and how they tell the user
// when that fails.
namespace cli {

// Writes and flushes text. 0 once it is out, else the errno of the failed write.
int Print(const std::string& text, std::ostream& out);

// The loader's "cannot open the port" message and, on the next line, the
// device and why it would not open.
void ReportPortFailure(const comm& line, std::ostream& err);

// Tells err, once per device and run, that the USB adapter behind the device
// holds back every reply for its latency timer, and how to shorten it.
void NoteSlowAdapter(const std::string& device, std::ostream& err);

// True when the folder given with the option exists; otherwise tells err why not.
bool CheckFolder(const std::string& option, const std::string& folder, std::ostream& err);

}  // namespace cli

#pragma once
#include <ostream>
#include <string>

// What the commands print and where they put files, and how they tell the user
// when that fails.
namespace cli {

// Writes and flushes text. 0 once it is out, else the errno of the failed write.
int Print(const std::string& text, std::ostream& out);

// The loader's "cannot open the port" message with the device and, where it
// can be told, why.
void ReportPortFailure(const std::string& device, std::ostream& err);

// True when the folder given with the option exists; otherwise tells err why not.
bool CheckFolder(const std::string& option, const std::string& folder, std::ostream& err);

}  // namespace cli

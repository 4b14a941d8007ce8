#include "ManPage.h"

#include <sstream>

namespace {

// A line as roff prints it: a backslash is roff's escape, a dash would be a
// hyphen (and not copy as the options' minus), and a line that starts with a
// dot or quote would be a request.
std::string RoffLine(const std::string& line)
{
    std::string text = !line.empty() && (line[0] == '.' || line[0] == '\'') ? "\\&" : "";
    for (const char c : line) {
        if (c == '\\')
            text += "\\e";
        else if (c == '-')
            text += "\\-";
        else
            text += c;
    }
    return text + '\n';
}

// Each section keeps the help text's own lines (a section starts filled).
std::string Section(const std::string& title) { return ".SH " + title + "\n.nf\n"; }

}  // namespace

std::string ManPage::Roff(const std::string& usage) const
{
    std::string page = ".TH " + name + " 1 \"\" \"vmr24ctl " + version + "\" \"VMR24 Loader\"\n.SH NAME\n" +
        RoffLine(name + " - " + summary);
    std::istringstream lines(usage);
    bool inSynopsis = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "usage:") {
            page += Section("SYNOPSIS");
            inSynopsis = true;
        } else if (line == "examples:") {
            page += Section("EXAMPLES");
        } else if (line.empty() && inSynopsis) {
            page += Section("DESCRIPTION");
            inSynopsis = false;
        } else {
            page += RoffLine(line);
        }
    }
    return page + ".SH \"SEE ALSO\"\n" + seeAlso + "\n";
}

#pragma once
#include <string>

// A man page in roff from a vmr24ctl usage text ("usage:", the synopsis lines,
// a blank line, the notes, "examples:" and the examples), as CommandUsage and
// Usage print it. The text keeps its lines; only its headings become sections.
struct ManPage {
    std::string name;     // vmr24ctl or vmr24ctl-COMMAND
    std::string summary;  // the NAME line after the dash
    std::string version;
    std::string seeAlso;  // roff text of the SEE ALSO section

    std::string Roff(const std::string& usage) const;
};

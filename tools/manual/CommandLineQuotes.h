#pragma once
#include <QString>

// The command-line chapter quotes vmr24ctl's own help instead of copying it:
//   <!-- vmr24ctl usage NAME -->      the usage lines of command NAME
//   <!-- vmr24ctl examples NAME -->   its examples
// each on a line of its own, replaced by a code block of what
// `vmr24ctl NAME --help` prints there.
namespace command_line_quotes {

// Replaces every marker of `markdown`; false with `error` set when a marker
// names no command.
bool Expand(QString& markdown, QString& error);

}  // namespace command_line_quotes

#pragma once
#include <string>
#include <string_view>

// The caption that a settings view shows for a parameter, named by its key in
// the parameter list (UTF-8). An indexed parameter's caption names the row and
// the box or tab it sits in as its view shows them: "pfCorrectionAngle[0]" is
// "R相 力率補正角度", "doMode[1]" is "DO 2 モード". Empty for a key that no view shows.
std::string SettingLabel(std::string_view key);

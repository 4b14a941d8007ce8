#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

class Cglt30_loaderDoc;
struct Parameter;

namespace cli {

// A value that a setting may not take, and what it may be.
struct EditRefusal {
    std::string setting;
    std::string value;
    std::string allowed;
};

// Named settings of a document changed as the window changes them. A value is
// typed as the window shows it: an option's text (blanks and case aside) or
// its number, a date as MM-DD, a time as HH:MM, a number with the decimals
// its field takes. What the window does on a change follows it: a new current
// range sets the scaling, decimal point and angles, a new DO mode its set
// value and latching, a new scaling the alarm set values, a new log kind the
// capacity warning. Once every change is made, each changed setting is
// checked as its view checks it, against the values it may then take.
class SettingEdit {
public:
    explicit SettingEdit(Cglt30_loaderDoc& doc);

    // Applies KEY=VALUE. A key that names no setting is an error (text in
    // `error`, nothing changed); a value of the wrong form is a refusal.
    std::optional<EditRefusal> Apply(const std::string& assignment, std::string& error);
    // The settings outside what they may be now: those changed, and those that
    // a change put outside (a date whose year changed, a high value below a new low one).
    std::vector<EditRefusal> Check();

private:
    struct Change {
        const Parameter* parameter;
        std::string text;
    };

    Cglt30_loaderDoc& doc_;
    std::vector<Change> changes_;
    std::set<std::string> outOfRangeBefore_;
};

// What a setting may be, in the words the window uses: its options, or its range scaled.
std::string AllowedText(Cglt30_loaderDoc& doc, const Parameter& parameter);

}  // namespace cli

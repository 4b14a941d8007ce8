#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/AllowedValues.h"

class Cglt30_loaderDoc;

// How a parameter's raw value is shown as a decimal number.
struct DisplayDecimals {
    enum class Kind {
        None,         // an index, a flag or a packed date or time: shown raw only
        Count,        // a fixed count; 99 stands for the document's decimalPoint
        AlarmLimits,  // doSetValue: the decimals of its output's DO mode
    };
    Kind kind = Kind::None;
    std::int16_t count = 0;
    int output = 0;
};

// A raw value that packs two numbers, as the views show it.
enum class Packing {
    None,
    MonthDay,    // month x 256 + day
    HourMinute,  // hour x 256 + minute
};

// One 32-bit parameter of the document, named as in the code.
struct Parameter {
    std::string name;
    std::function<std::int32_t&(Cglt30_loaderDoc&)> value;
    DisplayDecimals decimals;
    bool inSettingsFile = true;
    // What the value may be; some limits follow from other parameters.
    std::function<AllowedValues(const Cglt30_loaderDoc&)> allowed;
    // The view's list for a value chosen from one; empty for a typed value.
    OptionList options;
    // The items that the list of a typed value offers by name (a DO delay's "off").
    OptionList namedValues;
    Packing packing = Packing::None;
    const char* unit = "";

    // The decimal count to show the value with, or nothing when it is shown raw.
    std::optional<std::int16_t> DecimalsIn(const Cglt30_loaderDoc& doc) const;
    // The unit of the number shown; a set value's follows its output's mode.
    std::string UnitIn(const Cglt30_loaderDoc& doc) const;
    // False while the document holds no value of its own for it: a parameter
    // that settings files do not hold, neither read from a meter nor chosen.
    bool KnownIn(const Cglt30_loaderDoc& doc) const;
};

// A parameter whose value is outside what it may be.
struct FieldOutOfRange {
    std::string name;
    std::int32_t value;
    std::string allowed;
};

// Every parameter of the document. Those in the settings file come first, in
// file order, so the file code walks this same list; movingAverage follows.
class ParameterList {
public:
    static const std::vector<Parameter>& All();
    // Every known parameter that is out of its list or range, in list order.
    // Such a document can be kept in a file but must not reach a meter.
    static std::vector<FieldOutOfRange> OutOfRange(Cglt30_loaderDoc& doc);
};

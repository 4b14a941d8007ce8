#pragma once
#include <string>

// Switches the process to de_DE.UTF-8, whose decimal separator is a comma,
// for as long as the object lives; the locale is generated with localedef
// when the system lacks it. Skipped() says why a test cannot use it.
class DecimalCommaLocale {
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    static constexpr const char* kName = "de_DE.UTF-8";

    // Empty when the locale is in force, else the reason it is not.
    const std::string& Skipped() const { return skipped_; }

private:
    std::string skipped_;
    std::string previous_;
};

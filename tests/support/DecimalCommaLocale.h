#pragma once
#include <string>

// Switches the process to de_DE.UTF-8 (German_Germany on Windows), whose
// decimal separator is a comma, for as long as the object lives; the locale
// is generated with localedef when the system lacks it. Skipped() says why a
// test cannot use it.
class DecimalCommaLocale {
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

#ifdef _WIN32
    static constexpr const char* kName = "German_Germany.1252";
#else
    static constexpr const char* kName = "de_DE.UTF-8";
#endif

    // Empty when the locale is in force, else the reason it is not.
    const std::string& Skipped() const { return skipped_; }

private:
    std::string skipped_;
    std::string previous_;
};

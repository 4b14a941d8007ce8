#include "DecimalCommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

// Asked before any setlocale: the C library remembers a locale it did not find.
// --no-archive: nor does a process see what is added to the locale archive after its first look into it.
#ifdef _WIN32
constexpr const char* kMakeIfMissing = nullptr;
#else
constexpr const char* kMakeIfMissing =
    "locale -a | grep -qix 'de_DE.utf-\\?8' || localedef --no-archive -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1";
#endif

}  // namespace

DecimalCommaLocale::DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr))
{
    // Windows has every locale built in.
    if (kMakeIfMissing && std::system(kMakeIfMissing) != 0) {
        skipped_ = "de_DE.UTF-8 is not installed and localedef could not make it (needs root and the "
                   "locale sources of the Debian package locales)";
        return;
    }
    if (std::setlocale(LC_ALL, kName) == nullptr) {
        skipped_ = "de_DE.UTF-8 is installed but cannot be used";
        return;
    }
    if (std::strcmp(std::localeconv()->decimal_point, ",") != 0)
        skipped_ = "de_DE.UTF-8 does not use a decimal comma here";
}

DecimalCommaLocale::~DecimalCommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

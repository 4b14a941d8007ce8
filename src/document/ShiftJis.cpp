#include "document/ShiftJis.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Owns one iconv descriptor.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of the input or nothing: an invalid or unmappable sequence fails.
    std::optional<std::string> Run(std::string_view input)
    {
        if (!valid())
            return std::nullopt;
        std::string output;
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[256];
        while (true) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result != static_cast<std::size_t>(-1))
                return output;
            if (errno != E2BIG)
                return std::nullopt;
        }
    }

private:
    iconv_t cd_;
};

std::optional<std::string> Convert(const char* to, const char* from, std::string_view input)
{
    Converter converter(to, from);
    return converter.Run(input);
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932); }

std::optional<std::string> Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16)
{
    std::string bytes;
    bytes.reserve(utf16.size() * 2);
    for (char16_t unit : utf16) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return Convert("UTF-8", "UTF-16LE", bytes);
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8)
{
    const std::optional<std::string> bytes = Convert("UTF-16LE", "UTF-8", utf8);
    if (!bytes)
        return std::nullopt;
    std::u16string units;
    units.reserve(bytes->size() / 2);
    for (std::size_t i = 0; i + 1 < bytes->size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>((*bytes)[i]) |
                                              static_cast<unsigned char>((*bytes)[i + 1]) << 8));
    return units;
}

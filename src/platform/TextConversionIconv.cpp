/*
 * Converts text between encodings with the iconv library. Each ConvertText call opens a descriptor
 * of its own through Converter, runs the whole input through it and closes it on return, so calls
 * share no state.
 */
#include "platform/TextConversion.h"

#include <cerrno>
#include <iconv.h>

namespace {

const char* IconvName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Cp932: return "CP932";
    case TextEncoding::Utf16Le: return "UTF-16LE";
    }
    return "";
}

// Owns one iconv descriptor.
class Converter {
public:
    Converter(TextEncoding to, TextEncoding from) : cd_(iconv_open(IconvName(to), IconvName(from))) {}
    ~Converter()
    {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open signals failure with -1 cast to iconv_t, not with null.
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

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
            // E2BIG only means that the 256-byte buffer is full: iconv has already moved in and
            // inLeft past what it consumed, so the next round resumes there. Other errors drop the
            // output gathered so far.
            if (errno != E2BIG)
                return std::nullopt;
        }
    }

private:
    iconv_t cd_;
};

}  // namespace

std::optional<std::string> ConvertText(TextEncoding to, TextEncoding from, std::string_view input)
{
    Converter converter(to, from);
    return converter.Run(input);
}

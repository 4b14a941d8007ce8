#pragma once
#include <string>

#include "resources/causes/Cause.h"

// The window tells causes in Japanese, with what to do about them; vmr24ctl
// in English, as its users' scripts read them.
enum class Language : std::uint8_t { English, Japanese };

// The cause's text in the language, from its key's row of the cause table
// with the cause's fields filled in; empty for no cause.
std::string CauseText(const Cause& cause, Language language);

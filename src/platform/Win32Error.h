#pragma once
#include <string>

// The system's own words for a Windows error code, as UTF-8, without the
// trailing line end; the code itself when the system has no text for it.
std::string Win32ErrorText(unsigned long code);

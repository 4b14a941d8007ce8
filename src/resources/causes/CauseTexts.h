#pragma once
#include <span>

#include "resources/causes/Cause.h"
#include "resources/causes/CauseText.h"

// One row of the cause table: the texts of a key, as templates. "{name}" is
// a field of the cause (device, system, path, process, group, meter,
// register, code, pid, speed, late, allowed); "[...]" is left out when a
// text field in it is empty.
struct CauseTemplates {
    Cause::Key key;
    const char* english;
    const char* japanese;
};

// Every key but None, in the order of the keys.
std::span<const CauseTemplates> CauseTexts();

// The template of a key in the language; empty for None.
const char* CauseTemplate(Cause::Key key, Language language);

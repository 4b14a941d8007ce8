#include "document/Cglt30_loaderDoc.h"

#include <cstdlib>

Cglt30_loaderDoc::Cglt30_loaderDoc(std::string name, const std::string& addressText, DocumentClock clock)
    : deviceName(std::move(name)), commAddress(std::atoi(addressText.c_str())), link_(commAddress, std::move(clock))
{}

// m_logFile closes itself if an acquisition left it open.
Cglt30_loaderDoc::~Cglt30_loaderDoc() = default;

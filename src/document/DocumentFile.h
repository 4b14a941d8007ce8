#pragma once
#include <string>

class Cglt30_loaderDoc;

// The ".lod" settings file. Both report a failure as false with a message for the user.
// Saving writes a temporary file beside the target and renames it into place.
bool SaveDocumentFile(Cglt30_loaderDoc& doc, const std::string& path, std::string& error);
// On failure the document keeps its values; the caller discards it all the same.
bool LoadDocumentFile(Cglt30_loaderDoc& doc, const std::string& path, std::string& error);

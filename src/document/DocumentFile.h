#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cglt30_loaderDoc;

// The ".lod" settings file. Both report a failure as false with a message for the user.
// Saving writes a temporary file beside the target and renames it into place;
// through a symbolic link it replaces the file the link leads to, unless the
// link is one that the kernel's protected-symlinks rule would not follow. Only a
// regular file is replaced: a folder, device or FIFO is refused, and so is a
// read-only or hard-linked file, rather than replaced behind the user's back.
bool SaveDocumentFile(Cglt30_loaderDoc& doc, const std::string& path, std::string& error);
// On failure the document keeps its values; the caller discards it all the same.
bool LoadDocumentFile(Cglt30_loaderDoc& doc, const std::string& path, std::string& error);
// The bytes a save would write now: two documents hold the same settings when
// their images are equal. Empty when the document cannot be stored.
std::vector<std::uint8_t> DocumentImage(Cglt30_loaderDoc& doc);

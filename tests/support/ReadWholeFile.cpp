/*
 * Copies a file through a stream buffer in binary mode, without newline translation.
 */
#include "ReadWholeFile.h"

#include <fstream>
#include <sstream>

std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Arbitrary bytes as a settings file. A failed load leaves the document as it
// was; a load that succeeds stores again, and what it stores loads back to the
// same bytes.
#include "document/Archive.h"
#include "document/Cglt30_loaderDoc.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool Load(Cglt30_loaderDoc& doc, std::vector<std::uint8_t> data)
{
    Archive archive = Archive::ForLoading(std::move(data));
    doc.Serialize(archive);
    return !archive.Failed();
}

std::vector<std::uint8_t> Stored(Cglt30_loaderDoc& doc)
{
    Archive archive = Archive::ForStoring();
    doc.Serialize(archive);
    if (archive.Failed())
        std::abort();
    return archive.Data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::uint8_t> untouched = [] {
        Cglt30_loaderDoc fresh;
        return Stored(fresh);
    }();

    Cglt30_loaderDoc doc;
    if (!Load(doc, {data, data + size})) {
        if (Stored(doc) != untouched)
            std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> stored = Stored(doc);
    Cglt30_loaderDoc reloaded;
    if (!Load(reloaded, stored) || Stored(reloaded) != stored)
        std::abort();
    return 0;
}

/*
 * Merges the text groups into one map at the first lookup and answers every LoadString from it.
 */
#include "resources/StringTable.h"

#include <map>

#include "resources/TextGroups.h"

namespace strings {

namespace {

const std::map<int, const char*>& Table()
{
    static const std::map<int, const char*> table = [] {
        std::map<int, const char*> merged;
        // emplace keeps an id's first entry, so with a duplicate id the earlier group in kGroups
        // wins without notice.
        for (const Group group : kGroups)
            for (const Entry& entry : group())
                merged.emplace(entry.id, entry.text);
        return merged;
    }();
    return table;
}

}  // namespace

const char* LoadString(int id)
{
    const auto& table = Table();
    const auto it = table.find(id);
    return it != table.end() ? it->second : "";
}

}  // namespace strings

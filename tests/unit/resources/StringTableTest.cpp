#include <gtest/gtest.h>

#include <map>

#include "resources/StringTable.h"
#include "resources/TextGroups.h"

// The groups are merged by id: a second text under a taken id would be lost
// without a word, and the window would show the first one in its place.
TEST(StringTable, GivesEveryIdOneTextAcrossItsGroups)
{
    std::map<int, const char*> seen;
    for (const strings::Group group : strings::kGroups)
        for (const strings::Entry& entry : group()) {
            const auto [place, added] = seen.emplace(entry.id, entry.text);
            EXPECT_TRUE(added) << "id " << entry.id << " holds \"" << place->second << "\" and \"" << entry.text
                               << "\"";
            EXPECT_STREQ(strings::LoadString(entry.id), place->second);
        }
}

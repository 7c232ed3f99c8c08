// Savegame names: each rule of a plain file name refuses the name that breaks only it, and the
// longest name is kept while one byte more is refused.
#include "Synchronisation/SavegameFile.h"

#include <gtest/gtest.h>

#include <string>

using NSavegameFile::IsValidName;
using NSavegameFile::MAX_NAME_BYTES;

TEST(SavegameNames, EachRuleRefusesOnlyWhatBreaksIt)
{
    struct {
        const char* label;
        std::string name;
        bool valid;
    } rows[] = {
        {"empty", "", false},
        {"as long as allowed", std::string(MAX_NAME_BYTES, 'a'), true},
        {"one byte longer", std::string(MAX_NAME_BYTES + 1, 'a'), false},
        {"a leading point", ".save", false},
        {"two points inside", "a..b", false},
        {"one point inside", "a.b", true},
        {"a slash", "a/b", false},
        {"a backslash", "a\\b", false},
        {"a control byte",
         std::string("a\x1f"
                     "b"),
         false},
        {"the lowest plain byte", "a b", true},
        {"the delete byte", "a\x7f", false},
        {"a byte above it", "a\xc3\xa9", true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(IsValidName(r.name), r.valid) << r.label;
}

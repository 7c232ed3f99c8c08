// Savegame names: each rule of a plain file name refuses the name that breaks only it, and the
// longest name is kept while one byte more is refused; a replaced file counts as written only
// once its folder is flushed.
#include "Synchronisation/SavegameFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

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

// A replaced file is reported written only once its folder is flushed too: a folder that cannot
// be opened then (here every file descriptor is taken at the moment of the rename) fails the
// write, though the new bytes stand under the name.
TEST(SavegameReplacing, AFolderThatCannotBeFlushedFailsTheWrite)
{
    NTestSupport::CTempFolder folder("replacing");
    const std::string path = (folder.Path() / "file").string();
    const std::uint8_t first[] = {1, 2, 3};
    const std::uint8_t second[] = {4, 5};
    rlimit kept{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &kept), 0);
    for (const bool descriptors : {true, false}) {
        ASSERT_TRUE(NSavegameFile::WriteReplacing(path, first, sizeof first));
        NSavegameFile::SetInterruptForTest([&] {
            if (!descriptors) {
                // The lowest free descriptor becomes the limit, so no file opens until it is lifted.
                const int lowest = ::dup(0);
                ::close(lowest);
                rlimit none = kept;
                none.rlim_cur = rlim_t(lowest);
                ::setrlimit(RLIMIT_NOFILE, &none);
            }
            return true;
        });
        const bool written = NSavegameFile::WriteReplacing(path, second, sizeof second);
        ::setrlimit(RLIMIT_NOFILE, &kept);
        NSavegameFile::SetInterruptForTest({});
        EXPECT_EQ(written, descriptors);
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(bytes, (std::vector<char>{4, 5})) << descriptors;
        EXPECT_FALSE(std::filesystem::exists(path + ".part")) << descriptors;
    }
}

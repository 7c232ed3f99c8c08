#include "app/Entry.h"

#include "support/TempFolder.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// A folder with the given sub-folders (a name ending in "!" is a file instead).
std::string Make(const NTestSupport::CTempFolder& root, const std::string& name,
                 std::initializer_list<const char*> parts)
{
    const fs::path folder = root.Path() / name;
    fs::create_directories(folder);
    for (std::string part : parts) {
        if (!part.empty() && part.back() == '!') {
            part.pop_back();
            root.Write(name + "/" + part, "x");
        } else {
            fs::create_directories(folder / part);
        }
    }
    return folder.string();
}

TEST(FindDataSet, TheCurrentFolderFirstThenTheOneBesideTheProgram)
{
    const NTestSupport::CTempFolder root("dataset");
    const std::string here = Make(root, "here", {"Data", "scripts"});
    const std::string bare = Make(root, "bare", {"Data"});
    Make(root, "install/gamedata", {"data", "Scripts"});
    const std::string program = Make(root, "install/bin", {});
    const std::string installed = fs::weakly_canonical(root.Path() / "install/gamedata").string();
    Make(root, "lone/bin", {});
    Make(root, "lone/gamedata", {"Data", "scripts!"});
    const std::string loneProgram = (root.Path() / "lone/bin").string();

    struct SCase {
        const char* what;
        std::string current, program, expected;
    } cases[] = {
        {"the current folder is a data set", here, program, here},
        {"a folder with Data but no scripts is none", bare, program, installed},
        {"the names match in any case", root / "install/bin", program, installed},
        {"no current folder", "", program, installed},
        {"a file named like the folder does not count", bare, loneProgram, ""},
        {"no program folder either", bare, "", ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(FindDataSet(c.current, c.program), c.expected) << c.what;
}

}  // namespace

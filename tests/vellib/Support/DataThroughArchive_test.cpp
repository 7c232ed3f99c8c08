// One small data set read through the archive container: a text from "scripts\Global.res"
// with its placeholders filled, an ini value and a part's page and index from
// "scripts\Partmap.007". The files as an archive and the same files found by the disc search
// give the same results.
#include "Src/CW32StringManager.h"
#include "Src/VelLibIntern.h"
#include "Support/CArchiveManager.h"
#include "Support/CIniFile.h"
#include "Support/CPartMapper.h"
#include "Support/CResManager.h"
#include "Support/CResPtr.h"

#include "datagen/VelDataWriters.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace NVelLib;

namespace {

void WriteDataSet(const NTestSupport::CTempFolder& folder)
{
    folder.Write("scripts\\Global.res", NVelData::StringTableBytes(std::vector<std::pair<std::string, std::u16string>>{
                                            {"ID_TOTAL", u"Total: %1 of %2"}, {"ID_HELLO", u"Hello"}}));
    // Two sections differ only in case, and Rum stands in the second. FASS has a leading zero and
    // stands under a section name of two words, which is asked for later by its first word.
    folder.Write("Data\\waren.ini",
                 "; goods\r\n[SWP]\r\nBasePrice=ignored\r\n[Goods Prices]\r\nFASS=010\r\n[swp]\r\nRum=42\r\n");
    folder.Write("ui.png", NVelData::PngBytes(16, 8, 0xFFFF0000u));
    folder.Write("pages/ui.tex",
                 NVelData::TexturePageBytes("ui.png", 0, {{0, 0, 8, 8, "button"}, {8, 0, 8, 8, "frame"}}));
    // The map names the page with a backslash while the file was written with a slash, so both
    // spellings have to lead to the same file.
    CPartMapper map;
    map.AddMappingCompat("pages\\ui.tex", "button", 0);
    map.AddMappingCompat("pages\\ui.tex", "frame", 1);
    ASSERT_TRUE(map.SaveMap(folder / "scripts/Partmap.007"));
}

// The defaults of fass and index differ from the expected values, so a value that was not read
// fails the comparison.
struct SResults {
    std::u16string text;
    std::string rum;
    std::uint32_t fass = 0;
    std::string page;
    int index = -1;
    std::string partName;
    bool operator==(const SResults&) const = default;
};

// Reads through whatever g_pArchiveMgr points to, so the caller sets that first.
SResults ReadDataSet()
{
    SResults r;
    // A new manager for each call, so the second reading cannot be answered with resources kept
    // from the first.
    CResManager res;
    g_pResMgr = &res;
    {
        // The string manager, the ini handle and the page handle live in this block, so they are
        // gone before g_pResMgr is cleared.
        CW32StringManager strings;
        EXPECT_TRUE(strings.AddScriptDir("scripts", true));
        r.text = strings.LoadStringResFillRet("ID_TOTAL", u"3", u"7", nullptr);

        CResPtr<RT_INIFILE, CIniFile> ini("./Data/waren.ini", nullptr);
        // Without the file the fields keep their defaults, and the comparison fails instead of the
        // test crashing.
        if (ini) {
            char value[16];
            ini->GetPrivateProfileStringA("Swp", "rum", "", value, sizeof value);
            r.rum = value;
            r.fass = ini->GetPrivateProfileIntA("goods", "Fass", 0);
        }
        CPartMapper map;
        EXPECT_TRUE(map.LoadMap("scripts\\Partmap.007"));
        // Gives back the page that holds the part and writes the part's index on that page, 1 for
        // "frame".
        auto page = map.MapPartToTex("frame", &r.index);
        r.page = page->Name();
        r.partName = page->PartFileName(r.index);
    }
    g_pResMgr = nullptr;
    return r;
}

TEST(DataThroughArchive, SameResultsFromAnArchiveAndFromTheDataFolder)
{
    NTestSupport::CTestEngine engine;
    NTestSupport::CTempFolder data{"dataset"};
    WriteDataSet(data);
    // %1 and %2 become 3 and 7, and 010 is read as octal and gives 8. The page name keeps the
    // backslash of the map.
    const SResults expected{u"Total: 3 of 7", "42", 8, "pages\\ui.tex", 1, "frame"};

    CArchiveManager archived;
    ASSERT_TRUE(archived.AddArchive(data.Path().c_str()));
    g_pArchiveMgr = &archived;
    EXPECT_EQ(expected, ReadDataSet());

    // The only archive added is empty, so every file has to come from the disc folder set below.
    NTestSupport::CTempFolder empty{"dataset_empty"};
    CArchiveManager onDisc;
    onDisc.EnableDiscSearch(true);
    onDisc.SearchDiscFirst(true);
    ASSERT_TRUE(onDisc.AddArchive(empty.Path().c_str()));
    ASSERT_EQ(1, arc_SetDiscFolder(reinterpret_cast<arc_container>(onDisc.ArchiveHandle()), data.Path().c_str()));
    g_pArchiveMgr = &onDisc;
    EXPECT_EQ(expected, ReadDataSet());
    // Both archive managers are locals of this test, so the pointer is cleared before they end.
    g_pArchiveMgr = nullptr;
}

}  // namespace

namespace {

// The library's own start: its managers serve the data set through AddScriptDir.
TEST(DataThroughArchive, LibraryStartServesScriptFolders)
{
    NTestSupport::CTempFolder data{"dataset_lib"};
    WriteDataSet(data);
    std::ostringstream report;
    VelLibInit(report);
    ASSERT_NE(nullptr, g_pArchiveMgr);
    ASSERT_TRUE(g_pArchiveMgr->AddArchive(data.Path().c_str()));
    // One call makes both the strings and the part map of the folder available, as the next checks
    // show. The archive has to be added before it.
    AddScriptDir("scripts", true);
    EXPECT_EQ(u"Total: 3 of 7", g_pStringMgr->LoadStringResFillRet("ID_TOTAL", u"3", u"7", nullptr));
    int index = -1;
    {
        // The page handle ends with this block, because the resource manager does not outlive
        // VelLibExit.
        auto page = g_pPartMapper->MapPartToTex("button", &index);
        EXPECT_EQ(0, index);
        EXPECT_STREQ("button", page->PartFileName(index));
        ASSERT_NE(nullptr, page->Texture());
        // 16 is the width of the whole image, not of the button, which is 8 wide.
        EXPECT_EQ(16, page->Texture()->Width());
    }
    CResPtr<RT_INIFILE, CIniFile> ini("Data/waren.ini", nullptr);
    EXPECT_EQ(42u, ini->GetPrivateProfileIntA("SWP", "Rum", 0));
    // Given back by hand because ini itself lives on past VelLibExit.
    ini.Release();
    VelLibExit(report);
    EXPECT_EQ(nullptr, g_pResMgr);
    EXPECT_EQ(nullptr, g_pStringMgr);
}

}  // namespace

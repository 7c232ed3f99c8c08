/*
 * Runs the "strings" entry and reads its tables back through the library's string manager, using a
 * local archive set as g_pArchiveMgr for that time. A second test checks that two text ids with
 * the same hash are refused.
 */
#include "support/DemoDataEntry.h"

#include "Src/CW32StringManager.h"
#include "Support/CArchiveManager.h"
#include "support/TempFolder.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(StringsData, TablesOfTheSourceAreReadByTheStringManager)
{
    NTestSupport::CTestEngine engine;
    NTestSupport::CTempFolder source{"strings_src"};
    NTestSupport::CTempFolder output{"strings_out"};
    // The bytes C3 BC C3 9F are UTF-8 for the u umlaut and the sharp s. The literal is split
    // before "e", which would otherwise be read as another hex digit.
    source.Write("strings.ini", "; demo\r\n[scripts\\Global]\r\nID_A=Gr\xc3\xbc\xc3\x9f"
                                "e %1\\nzwei\r\nID_B=b\r\n");
    const auto entry = NTestSupport::DemoDataEntry("strings");
    ASSERT_NE(nullptr, entry);
    entry({source.Path(), output.Path()});

    NVelLib::CArchiveManager archive;
    ASSERT_TRUE(archive.AddArchive(output.Path().c_str()));
    NVelLib::g_pArchiveMgr = &archive;
    NVelLib::CW32StringManager strings;
    ASSERT_TRUE(strings.AddScriptDir("scripts", true));
    // The argument x replaces %1, and the backslash and n of the source become a real line break.
    EXPECT_EQ(u"Gr\u00fc\u00dfe x\nzwei", strings.LoadStringResFillRet("ID_A", u"x", nullptr));
    EXPECT_EQ(u"b", strings.LoadStringRes(std::string("ID_B")));
    NVelLib::g_pArchiveMgr = nullptr;
}

TEST(StringsData, TextIdsWithOneStringIdAreRefused)
{
    NTestSupport::CTempFolder source{"strings_src"};
    NTestSupport::CTempFolder output{"strings_out"};
    // The case means nothing unless these two ids really collide, so that is asserted first.
    ASSERT_EQ(NVelLib::HashTextId("ID_ZOUJYAFUW"), NVelLib::HashTextId("ID_HPELMSCEQ"));
    source.Write("strings.ini", "[t]\r\nID_ZOUJYAFUW=1\r\nID_HPELMSCEQ=2\r\n");
    try {
        NTestSupport::DemoDataEntry("strings")({source.Path(), output.Path()});
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("strings.ini [t]: text ids 'ID_ZOUJYAFUW' and 'ID_HPELMSCEQ' have the same string id", e.what());
    }
}

}  // namespace

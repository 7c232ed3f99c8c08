/*
 * Checks how texts are looked up by a text id or its hash across several named tables, filled with
 * arguments and copied into strings or fixed buffers. StringManagerTest writes kGlobalTexts as
 * scripts\Global.res into a test archive, mounts it and adds the folder, so its tests begin with
 * one loaded table; Add then brings more, from memory blocks or archive files. PutI32 overwrites
 * single fields of a built table to make broken ones. Table files are read through the global
 * g_pArchiveMgr, and messages go through g_pLogger and g_pMsgProvider, so a test that replaces
 * these resets them before its local objects die.
 */
#include "Src/CW32StringManager.h"

#include "Src/CLogger.h"
#include "Src/CMessageProvider.h"
#include "Src/CScreenStrings.h"

#include "Win32System.h"
#include "datagen/VelDataWriters.h"
#include "support/TestArchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using NTestSupport::CTestArchive;
using NVelData::StringTableBytes;
using NVelLib::CW32StringManager;
using NVelLib::HashTextId;

namespace {

// Writes four bytes in little-endian order: 1000 becomes E8 03 00 00 and -1 becomes four FF bytes.
// The string must already reach at + 4, since indexing does not grow it.
void PutI32(std::string& bytes, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

// Other tests count on these exact texts: IDT_NINE is nine units long, ID_TOTAL fills to 13 units
// with one-character arguments, and ID_SHARED is the id that a second table answers differently.
const std::vector<std::pair<std::string, std::u16string>> kGlobalTexts = {
    {"ID_TOTAL", u"Total: %1 of %2"},  {"ID_HELLO", u"Hello"},
    {"ID_SHARED", u"from Global.res"}, {"IDT_NINE", u"123456789"},
    {"ID_UMLAUT", u"Gr\u00fc\u00dfe"},
};

TEST(HashTextId, KnownValues)
{
    EXPECT_EQ(0u, HashTextId(""));
    EXPECT_EQ(65u, HashTextId("A"));
    EXPECT_EQ(1249766u, HashTextId("abc"));
    EXPECT_EQ(0xC55AC10Bu, HashTextId("abcdefgh"));
    // The byte E4 is taken as a signed char, -28, and widened to 32 bits. Read as unsigned it
    // would give E4, and ids with such letters would no longer match.
    EXPECT_EQ(0xFFFFFFE4u, HashTextId("\xE4"));
    EXPECT_EQ(0u, HashTextId(nullptr));
}

TEST(FillStringArguments, NumberedPlaceholders)
{
    struct Case {
        const char* label;
        std::u16string text;
        std::vector<std::u16string> args;
        std::u16string filled;
    };
    // The whole run of digits after a percent sign is one number, replaced only if it lies between
    // 1 and the number of arguments. So %10 with one argument stays, while twenty digits that
    // amount to 1 select the first argument. In %%1 the first sign has no digit after it and
    // stays, and the %1 behind it is filled.
    const std::vector<Case> cases = {
        {"in order", u"Total: %1 of %2", {u"3", u"7"}, u"Total: 3 of 7"},
        {"out of order and repeated", u"%2-%1-%2", {u"a", u"b"}, u"b-a-b"},
        {"%0, %3 and %x stay", u"%0 %3 %x %", {u"a", u"b"}, u"%0 %3 %x %"},
        {"inserted text is not expanded", u"%1!", {u"%1"}, u"%1!"},
        {"no escape", u"%%1", {u"a"}, u"%a"},
        {"many digits", u"%10 %00000000000000000001", {u"a"}, u"%10 a"},
        {"no arguments", u"%1", {}, u"%1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::u16string text = c.text;
        NVelLib::FillStringArguments(text, c.args);
        EXPECT_EQ(c.filled, text);
    }
}

// The archive is declared before the manager and so outlives it, as members are destroyed in
// reverse order.
struct StringManagerTest : ::testing::Test {
    CTestArchive archive{"strings"};
    CW32StringManager mgr;
    void SetUp() override
    {
        // The file must be in the folder when the archive is mounted, and AddScriptDir comes last
        // because it loads Global.res at once.
        archive.Write("scripts\\Global.res", StringTableBytes(kGlobalTexts));
        ASSERT_TRUE(archive.Mount());
        ASSERT_TRUE(mgr.AddScriptDir("scripts", true));
    }
};

TEST_F(StringManagerTest, TextByIdWithPlaceholdersFromGlobalRes)
{
    // Separate arguments are closed by a nullptr; the vector form below carries its own size.
    EXPECT_EQ(u"Total: 3 of 7", mgr.LoadStringResFillRet("ID_TOTAL", u"3", u"7", nullptr));
    std::u16string out;
    EXPECT_TRUE(mgr.LoadStringResFill(std::string("ID_TOTAL"), &out, u"a", u"b", nullptr));
    EXPECT_EQ(u"Total: a of b", out);
    EXPECT_EQ(u"Total: x of y",
              mgr.LoadStringResFillRet(std::string("ID_TOTAL"), std::vector<std::u16string>{u"x", u"y"}));
    EXPECT_EQ(u"Hello", mgr.LoadStringRes(std::string("ID_HELLO")));
    EXPECT_EQ(u"Hello", mgr.LoadStringRes(HashTextId("ID_HELLO")));
    EXPECT_EQ(u"Gr\u00fc\u00dfe", mgr.LoadStringRes(std::string("ID_UMLAUT")));
    // The id itself, by the numeric operations.
    EXPECT_TRUE(mgr.LoadStringResFill(HashTextId("ID_TOTAL"), &out, u"1", u"2", nullptr));
    EXPECT_EQ(u"Total: 1 of 2", out);
}

TEST_F(StringManagerTest, TheSameTableFromTheDiscFolderGivesTheSameTexts)
{
    CTestArchive disc{"strings_disc"};
    disc.Write("scripts/global.RES", StringTableBytes(kGlobalTexts));
    CTestArchive empty{"strings_empty"};
    NVelLib::CArchiveManager discMgr;
    // The mounted archive is empty, so the table can come only from the disc folder. Its name
    // differs in case from the one asked for, global.RES against Global.res, so the lookup has to
    // ignore case.
    discMgr.EnableDiscSearch(true);
    ASSERT_TRUE(discMgr.AddArchive(empty.Folder().Path().c_str()));
    ASSERT_EQ(
        1, arc_SetDiscFolder(reinterpret_cast<arc_container>(discMgr.ArchiveHandle()), disc.Folder().Path().c_str()));
    // Swapped before AddScriptDir, which loads through this global. mgr already holds its table
    // and is not affected, so the two can be compared.
    NVelLib::g_pArchiveMgr = &discMgr;
    CW32StringManager fromDisc;
    ASSERT_TRUE(fromDisc.AddScriptDir("Scripts/", true));
    for (const auto& [textId, text] : kGlobalTexts)
        EXPECT_EQ(mgr.LoadStringResFillRet(textId.c_str(), u"3", u"7", nullptr),
                  fromDisc.LoadStringResFillRet(textId.c_str(), u"3", u"7", nullptr));
    // discMgr ends with this test, so the global must not keep pointing at it.
    NVelLib::g_pArchiveMgr = archive.Manager();
}

TEST_F(StringManagerTest, TableWhoseNameSortsFirstAnswersFirst)
{
    // Tables are asked in the order of their names, so this one answers ID_SHARED before
    // Global.res although it was added later. Ids it lacks, such as ID_HELLO, fall through to the
    // next table, and removing it uncovers the text from Global.res again.
    const std::string own = StringTableBytes(std::vector<std::pair<std::string, std::u16string>>{
        {"ID_SHARED", u"from the game"}, {"ID_GOODS_INFO", u"goods"}});
    mgr.Add("MISSION_NPC_GOODS_INFO", own.data(), static_cast<std::uint32_t>(own.size()));
    EXPECT_EQ(2u, mgr.TableCount());
    EXPECT_EQ(u"from the game", mgr.LoadStringRes(std::string("ID_SHARED")));
    EXPECT_EQ(u"goods", mgr.LoadStringRes(std::string("ID_GOODS_INFO")));
    EXPECT_EQ(u"Hello", mgr.LoadStringRes(std::string("ID_HELLO")));
    // The same name again keeps the first table.
    const std::string other =
        StringTableBytes(std::vector<std::pair<std::string, std::u16string>>{{"ID_SHARED", u"x"}});
    mgr.Add("MISSION_NPC_GOODS_INFO", other.data(), static_cast<std::uint32_t>(other.size()));
    EXPECT_EQ(u"from the game", mgr.LoadStringRes(std::string("ID_SHARED")));
    mgr.Remove("MISSION_NPC_GOODS_INFO");
    EXPECT_EQ(u"from Global.res", mgr.LoadStringRes(std::string("ID_SHARED")));
    EXPECT_EQ(1u, mgr.TableCount());
}

TEST_F(StringManagerTest, ScriptFoldersAreKnownByTheirMadeForm)
{
    // A missing trailing separator is added as a backslash before folders are compared, so this is
    // the folder from SetUp and nothing is added. A slash already there is kept, as missions/
    // shows.
    EXPECT_FALSE(mgr.AddScriptDir("scripts\\", true));
    EXPECT_EQ(1u, mgr.TableCount());
    EXPECT_EQ((std::list<std::string>{"scripts\\"}), mgr.ScriptDirs());
    // With false no Global.res is asked for, so the call succeeds although the archive has no such
    // folder.
    EXPECT_TRUE(mgr.AddScriptDir("missions/", false));
    EXPECT_FALSE(mgr.AddScriptDir("other", true));  // no Global.res there; the folder stays listed
    EXPECT_EQ((std::list<std::string>{"scripts\\", "missions/", "other\\"}), mgr.ScriptDirs());
    // Removing uses the same made form and also unloads the table that came from the folder.
    mgr.RemoveScriptDir("scripts");
    EXPECT_EQ(0u, mgr.TableCount());
    EXPECT_EQ(u"", mgr.LoadStringRes(std::string("ID_HELLO")));
}

TEST_F(StringManagerTest, AddLooksForNamedTablesInTheScriptFolders)
{
    // Written after mounting: a second archive brings it.
    CTestArchive more{"strings_more"};
    more.Write("scripts/Letters.res",
               StringTableBytes(std::vector<std::pair<std::string, std::u16string>>{{"ID_L", u"letter"}}));
    ASSERT_TRUE(archive.Manager()->AddArchive(more.Folder().Path().c_str()));
    // Without a block the name is tried in the script folders with .res added, here as
    // scripts\Letters.res.
    mgr.Add("Letters", nullptr, 0);
    EXPECT_EQ(u"letter", mgr.LoadStringRes(std::string("ID_L")));
    // A block under a name that the archives hold: the archive file is loaded.
    const std::string block = StringTableBytes(std::vector<std::pair<std::string, std::u16string>>{{"ID_L", u"block"}});
    mgr.Remove("Letters");
    EXPECT_EQ(u"", mgr.LoadStringRes(std::string("ID_L")));
    mgr.Add("scripts\\Letters.res", block.data(), static_cast<std::uint32_t>(block.size()));
    EXPECT_EQ(u"letter", mgr.LoadStringRes(std::string("ID_L")));
}

TEST_F(StringManagerTest, MissingStringsGiveMarkersOnlyWhenReported)
{
    const std::uint32_t id = HashTextId("ID_NOPE");
    std::u16string out = u"kept";
    EXPECT_FALSE(mgr.LoadStringRes(std::string("ID_NOPE"), out));
    EXPECT_EQ(u"", out);  // emptied by the table that searched
    EXPECT_EQ(u"", mgr.LoadStringResFillRet("ID_NOPE", u"a", nullptr));
    out = u"kept";
    // This id is turned down before a table is searched, so the string is not emptied as it was
    // above.
    EXPECT_FALSE(mgr.LoadStringRes(0xFFFFFFFFu, out));
    EXPECT_EQ(u"kept", out);

    mgr.ReportMissingStrings(true);
    char hex[32];
    std::snprintf(hex, sizeof hex, "%08x", id);
    std::u16string hashMarker = u"!Missing! HASH:0x";
    for (const char* p = hex; *p; ++p)
        hashMarker.push_back(static_cast<char16_t>(*p));
    EXPECT_EQ(hashMarker, mgr.LoadStringRes(id));
    EXPECT_EQ(hashMarker, mgr.LoadStringResFillRet(id, u"a", nullptr));
    // A lookup by text id still has the name for its marker, while one by hash has only the
    // number.
    EXPECT_EQ(u"!Missing! NAME:ID_NOPE", mgr.LoadStringRes(std::string("ID_NOPE")));
    EXPECT_EQ(u"!Missing! NAME:ID_NOPE", mgr.LoadStringResFillRet("ID_NOPE", u"a", nullptr));
    EXPECT_EQ(u"!Missing! NAME:ID_NOPE",
              mgr.LoadStringResFillRet(std::string("ID_NOPE"), std::vector<std::u16string>{}));
    // The list form by id never writes a marker.
    out = u"kept";
    EXPECT_FALSE(mgr.LoadStringResFill(id, &out, std::vector<std::u16string>{}));
    EXPECT_EQ(u"", out);
}

TEST_F(StringManagerTest, BufferProtocol)
{
    const std::uint32_t nine = HashTextId("IDT_NINE");
    char16_t buffer[24];
    struct Case {
        const char* label;
        std::uint32_t length;
        const char16_t* text;
        std::uint32_t lengthAfter;
    };
    // The length counts units including the terminator. With 5 the text is cut to four units plus
    // terminator, and the length is raised to the 10 that a full copy needs. A length that is
    // large enough is not lowered.
    const std::vector<Case> cases = {
        {"too small: cut and length raised", 5, u"1234", 10},
        {"exact fit", 10, u"123456789", 10},
        {"larger buffer keeps its length", 20, u"123456789", 20},
        {"one unit holds the terminator", 1, u"", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The marks reveal a write past the stated length. The buffer's 24 units keep the index
        // c.length valid up to the largest case, 20.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        std::uint32_t length = c.length;
        EXPECT_TRUE(mgr.LoadStringRes(nine, buffer, length));
        EXPECT_EQ(std::u16string(c.text), std::u16string(buffer));
        EXPECT_EQ(c.lengthAfter, length);
        EXPECT_EQ(u'#', buffer[c.length]);
    }
    // A zero length or a null buffer makes the call a size query, and its result leaves out the
    // terminator: 9, not the 10 reported after a cut copy. A caller sizing a buffer from it has to
    // add one.
    std::uint32_t length = 0;
    EXPECT_TRUE(mgr.LoadStringRes(nine, buffer, length));
    EXPECT_EQ(9u, length);
    length = 20;
    EXPECT_TRUE(mgr.LoadStringRes(nine, nullptr, length));
    EXPECT_EQ(9u, length);
    // The fill forms take the length by pointer; a null one copies nothing.
    buffer[0] = u'#';
    EXPECT_TRUE(mgr.LoadStringResFill(std::string("ID_TOTAL"), buffer, nullptr, u"3", u"7", nullptr));
    EXPECT_EQ(u'#', buffer[0]);
    // The filled text has 13 units, so 8 leaves room for seven and the terminator. The new length,
    // 14, is measured after filling; the raw text would need 16.
    length = 8;
    EXPECT_TRUE(mgr.LoadStringResFill(std::string("ID_TOTAL"), buffer, &length, u"3", u"7", nullptr));
    EXPECT_EQ(u"Total: ", std::u16string(buffer));
    EXPECT_EQ(14u, length);

    // Missing, by text id: the length is that of the hash marker, the buffer holds the name
    // marker cut to the length given.
    mgr.ReportMissingStrings(true);
    // Eleven units of the name marker fit before the terminator. It would need 23 in full, yet the
    // length returned is 26, from the hash marker's 25 characters. The result is false although
    // text was written.
    length = 12;
    EXPECT_FALSE(mgr.LoadStringRes(std::string("ID_NOPE"), buffer, length));
    EXPECT_EQ(u"!Missing! N", std::u16string(buffer));
    EXPECT_EQ(static_cast<std::uint32_t>(std::strlen("!Missing! HASH:0x12345678") + 1), length);
}

TEST_F(StringManagerTest, NegativeIdsAndEmptyTables)
{
    // Ids are ordered as signed numbers: 0x80000000 is the lowest and 0xFFFFFFFE is -2, so both
    // stand before 5.
    std::vector<std::pair<std::uint32_t, std::u16string>> texts = {
        {0x80000000u, u"lowest"}, {0xFFFFFFFEu, u"minus two"}, {5u, u"five"}, {0x7FFFFFFFu, u"highest"}};
    const std::string table = StringTableBytes(texts);
    mgr.Add("NUMBERS", table.data(), static_cast<std::uint32_t>(table.size()));
    for (const auto& [id, text] : texts)
        EXPECT_EQ(text, mgr.LoadStringRes(id));
    EXPECT_EQ(u"", mgr.LoadStringRes(6u));
    const std::string none = StringTableBytes(std::vector<std::pair<std::uint32_t, std::u16string>>{});
    EXPECT_EQ(4u, none.size());
    // A table that is only a zero count is accepted and counted. EMPTY sorts before NUMBERS, so
    // the lookup of 5 has to pass through it.
    mgr.Add("EMPTY", none.data(), 4);
    EXPECT_EQ(3u, mgr.TableCount());
    EXPECT_EQ(u"five", mgr.LoadStringRes(5u));
}

TEST_F(StringManagerTest, ShortOrGarbledTablesAreRefusedAndChangeNothing)
{
    // A table is a four-byte count, then 16-byte records, then the texts. A record starts with the
    // id and has the text's offset at byte 4 and its length in bytes at byte 12, so 4 + 12 is the
    // first record's length.
    const std::string good =
        StringTableBytes(std::vector<std::pair<std::string, std::u16string>>{{"ID_A", u"aaaa"}, {"ID_B", u"bb"}});
    struct Case {
        const char* label;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"three bytes", good.substr(0, 3)});
    // These 28 bytes hold the count, one whole record and half of the second.
    cases.push_back({"records cut off", good.substr(0, 4 + 16 + 8)});
    cases.push_back({"text cut off", good.substr(0, good.size() - 1)});
    std::string bad = good;
    PutI32(bad, 0, 1000);
    cases.push_back({"count beyond the table", bad});
    bad = good;
    PutI32(bad, 0, -1);
    cases.push_back({"negative count", bad});
    bad = good;
    PutI32(bad, 4 + 4, 0x7FFFFFF0);
    cases.push_back({"offset beyond the table", bad});
    bad = good;
    PutI32(bad, 4 + 12, -2);
    cases.push_back({"negative length", bad});
    bad = good;
    PutI32(bad, 4 + 12, 3);
    cases.push_back({"odd length", bad});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        mgr.Add("BROKEN", c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
        // BROKEN sorts before the scripts table, so if it had stayed registered it would be asked
        // first.
        EXPECT_EQ(1u, mgr.TableCount());
        EXPECT_EQ(u"Hello", mgr.LoadStringRes(std::string("ID_HELLO")));
        EXPECT_EQ(u"", mgr.LoadStringRes(std::string("ID_A")));
    }
    // The same from a file in the archives.
    CTestArchive more{"strings_bad"};
    more.Write("broken/Global.res", good.substr(0, 10));
    ASSERT_TRUE(archive.Manager()->AddArchive(more.Folder().Path().c_str()));
    EXPECT_FALSE(mgr.AddScriptDir("broken", true));
    EXPECT_EQ(1u, mgr.TableCount());
}

}  // namespace

namespace {

// Each check of a table names its own fault; a table at each check's edge is taken.
TEST(ScreenStrings, EachRefusalOfATableSaysItsFault)
{
    const std::string good = StringTableBytes(
        std::vector<std::pair<std::uint32_t, std::u16string>>{{1u, u"aaaa"}, {2u, u"bb"}, {0x7FFFFFFFu, u""}});
    // A null result means the table is accepted; it becomes an empty string because std::string
    // cannot be built from a null pointer.
    const auto fault = [](const std::string& bytes) {
        const char* f = NVelLib::CScreenStrings::TableFault(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                            static_cast<std::uint32_t>(bytes.size()));
        return std::string(f ? f : "");
    };
    EXPECT_EQ(fault(good), "");
    // Offsets count from just after the four-byte count, so this is the range they can reach. The
    // first text takes 8 bytes: at offset texts - 8 it ends on the last byte, and one more is
    // refused.
    const std::uint32_t texts = static_cast<std::uint32_t>(good.size()) - 4;
    struct Case {
        const char* fault;
        std::size_t at;  // the field changed (bytes.npos: cut to the length given in value)
        std::int64_t value;
    };
    const Case cases[] = {
        {"the file is too short for its count", std::string::npos, 3},
        {"its count is negative", 0, -1},
        {"its records run past the end of the file", 0, 1000},
        {"its records run past the end of the file", std::string::npos, 4 + 3 * 16 - 1},
        {"a text lies outside the file", 4 + 4, -1},
        {"a text lies outside the file", 4 + 12, -2},
        {"a text lies outside the file", 4 + 4, texts - 8 + 1},  // one byte past the end
        {"a text has an odd number of bytes", 4 + 12, 7},
        {"its ids are out of their ascending order", 4 + 16, 0},  // 0 after 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + std::to_string(c.value));
        std::string bad = good;
        if (c.at == std::string::npos)
            bad.resize(static_cast<std::size_t>(c.value));
        else
            PutI32(bad, c.at, static_cast<std::int32_t>(c.value));
        EXPECT_EQ(fault(bad), c.fault);
        // Loading runs the same checks and keeps the fault text for Fault().
        NVelLib::CScreenStrings table;
        EXPECT_FALSE(table.LoadBuffer(bad.data(), static_cast<std::uint32_t>(bad.size())));
        EXPECT_EQ(table.Fault(), c.fault);
    }
    // At the edges: the first text ends on the file's last byte, equal ids follow each other.
    std::string edge = good;
    PutI32(edge, 4 + 4, static_cast<std::int32_t>(texts - 8));
    EXPECT_EQ(fault(edge), "");
    edge = good;
    PutI32(edge, 4 + 16, 1);
    EXPECT_EQ(fault(edge), "");
}

TEST_F(StringManagerTest, TableFailuresAndMissesAreLoggedOnTheirChannels)
{
    NVelLib::CMessageProvider messages;
    messages.Init();
    NVelLib::CLogger logger;
    logger.Init();
    logger.EnableChannels(NVelLib::CLogger::WARNING | NVelLib::CLogger::NOTIFY, true);
    NVelLib::CMessageProvider* savedMessages = NVelLib::g_pMsgProvider;
    NVelLib::g_pMsgProvider = &messages;
    NVelLib::g_pLogger = &logger;
    // Earlier output is dropped so that it cannot satisfy the matches below.
    NWin32::ClearDebugOutput();

    const std::string table = StringTableBytes(std::vector<std::pair<std::string, std::u16string>>{{"ID_X", u"x"}});
    mgr.Add("TWICE", table.data(), static_cast<std::uint32_t>(table.size()));
    mgr.Add("TWICE", table.data(), static_cast<std::uint32_t>(table.size()));
    EXPECT_FALSE(mgr.AddScriptDir("nowhere", true));
    char16_t buffer[4];
    std::uint32_t length = 4;
    // Both calls miss the same id, and the wording tells them apart: the buffer form logs Id, the
    // fill form logs Hash, both in hex without a prefix. ReportMissingStrings is not called here,
    // so the log does not depend on it.
    mgr.LoadStringRes(0x1234u, buffer, length);
    std::u16string out;
    mgr.LoadStringResFill(0x1234u, &out, nullptr);

    std::string all;
    for (const std::string& line : NWin32::DebugOutput())
        all += line;
    using ::testing::HasSubstr;
    EXPECT_THAT(all, HasSubstr("Stringresource TWICE doppelt geladen!"));
    EXPECT_THAT(all, HasSubstr("Konnte Stringresource-Datei nowhere\\Global.res nicht finden."));
    EXPECT_THAT(all, HasSubstr("Fehler beim Einlesen der Stringresource-Datei nowhere\\Global.res!"));
    EXPECT_THAT(all, HasSubstr("StringID not found. Id: 1234."));
    EXPECT_THAT(all, HasSubstr("StringID not found. Hash: 1234."));
    // Both objects are local, so the globals must let go of them before the test returns.
    NVelLib::g_pLogger = nullptr;
    NVelLib::g_pMsgProvider = savedMessages;
}

}  // namespace

#include "services/CGameOptions.h"

#include "Frontend2D/CHotKeyTable.h"
#include "OrvaneException.h"
#include "services/CUserFiles.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

CGameOptions Sample()
{
    CGameOptions o;
    o.block.musicVolume = 70;
    o.block.sfxVolume = 55;
    o.block.videoVolume = 100;
    o.block.atmoVolume = 1;
    o.block.voiceVolume = 99;
    o.block.soundOff = 1;
    for (int k = 0; k < CGameOptions::KeyCount; ++k)
        o.block.keys[k] = static_cast<std::uint32_t>(32 + k);
    o.block.waterDetail = 0;
    o.block.pauseGame = 1;
    o.block.finishedScenarios = 1u << 3;
    o.block.messageBell = 0;
    o.logoChoice = "logo_07";
    o.firstName = u"Jan";
    o.lastName = u"van Dijk\u00e9";
    o.lastLevel = 3;
    o.property = 2;
    o.startSettingB = 4;
    o.startSettingA = 5;
    return o;
}

void ExpectSame(const CGameOptions& a, const CGameOptions& b)
{
    EXPECT_TRUE(a.block == b.block);
    EXPECT_EQ(a.logoChoice, b.logoChoice);
    EXPECT_EQ(a.firstName, b.firstName);
    EXPECT_EQ(a.lastName, b.lastName);
    EXPECT_EQ(a.lastLevel, b.lastLevel);
    EXPECT_EQ(a.property, b.property);
    EXPECT_EQ(a.startSettingB, b.startSettingB);
    EXPECT_EQ(a.startSettingA, b.startSettingA);
}

bool Load(CGameOptions& o, const std::string& bytes)
{
    return o.LoadFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(GameOptions, FileRoundTripsFieldForField)
{
    const CGameOptions written = Sample();
    const std::string bytes = written.Bytes();
    ASSERT_EQ(bytes.substr(0, 4), "OPT2");
    EXPECT_EQ(bytes.size(), 4u + 4 + 132 + (4 + 7) + (4 + 6) + (4 + 2 * 9) + 4 * 5);
    // Offsets inside the block: key 0 at 8, details at 116, scenarios at 124, bell at 128.
    EXPECT_EQ(static_cast<unsigned char>(bytes[8 + 8]), 32u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8 + 116]), 0u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8 + 124]), 8u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8 + 128]), 0u);

    const auto path = std::filesystem::temp_directory_path() / ("options_" + std::to_string(getpid()) + ".dat");
    ASSERT_TRUE(written.Save(path.string()));
    CGameOptions read;
    ASSERT_TRUE(read.Load(path.string()));
    ExpectSame(read, written);
    std::filesystem::remove(path);
}

TEST(GameOptions, BadMagicVersionOrShortBlockKeepTheRecord)
{
    const std::string good = Sample().Bytes();
    std::string badMagic = good;
    badMagic[3] = '3';
    std::string badVersion = good;
    badVersion[4] = static_cast<char>(2191 & 0xFF);
    std::string oldVersion = good;
    oldVersion[4] = static_cast<char>(2189 & 0xFF);
    // Each refusal says what is wrong (the start menu logs it before it takes the defaults).
    const std::pair<std::string, const char*> refused[] = {
        {badMagic, "it does not begin with \"OPT2\""},
        {badVersion, "its version 2191 is not 2190"},
        {oldVersion, "its version 2189 is not 2190"},
        {good.substr(0, 8 + 131), "it breaks off before the end of its settings"},
        {std::string("OPT"), "it does not begin with \"OPT2\""},
        {std::string(), "it does not begin with \"OPT2\""},
    };
    for (const auto& [bytes, fault] : refused) {
        CGameOptions o;
        EXPECT_FALSE(Load(o, bytes)) << bytes.size();
        ExpectSame(o, CGameOptions());
        EXPECT_EQ(o.loadFault, fault) << bytes.size();
    }
    // The whole block with nothing behind it: the block is taken, the result is false.
    CGameOptions o;
    EXPECT_FALSE(Load(o, good.substr(0, 8 + 132)));
    EXPECT_EQ(o.block.musicVolume, 70);
    EXPECT_TRUE(o.logoChoice.empty());
    EXPECT_EQ(o.loadFault, "it breaks off after its settings");
    EXPECT_TRUE(Load(o, good));
    EXPECT_EQ(o.loadFault, "");
    // No file is no fault (the first start); a folder in its place is one.
    const auto folder = std::filesystem::temp_directory_path() / ("options_dir_" + std::to_string(getpid()));
    EXPECT_FALSE(o.Load((folder / "none.dat").string()));
    EXPECT_EQ(o.loadFault, "");
    std::filesystem::create_directories(folder / "options.dat");
    EXPECT_FALSE(o.Load((folder / "options.dat").string()));
    EXPECT_EQ(o.loadFault, "the file cannot be opened");
    std::filesystem::remove_all(folder);
}

TEST(GameOptions, OutOfRangeValuesAndLengthsAreRefused)
{
    CGameOptions big = Sample();
    big.block.musicVolume = 250;
    big.block.keys[5] = 256;
    big.block.keys[6] = 255;
    CGameOptions o;
    ASSERT_TRUE(Load(o, big.Bytes()));
    EXPECT_EQ(o.block.musicVolume, 100);
    EXPECT_EQ(o.block.keys[5], 0u);
    EXPECT_EQ(o.block.keys[6], 255u);

    // A narrow text length far beyond the file: the text keeps its value, nothing is read past.
    std::string bytes = Sample().Bytes().substr(0, 8 + 132);
    bytes += std::string("\xff\xff\xff\x7f", 4) + "abc";
    CGameOptions cut;
    cut.logoChoice = "kept";
    EXPECT_FALSE(Load(cut, bytes));
    EXPECT_EQ(cut.logoChoice, "kept");
}

TEST(GameOptions, SaveFailsWhereTheFileCannotBeWritten)
{
    EXPECT_FALSE(Sample().Save("/nonexistent-folder/options.dat"));
}

// A save folder that cannot be made (a plain file stands where it would be) leaves the options
// without their file: loading them from it refuses and keeps the record.
TEST(GameOptions, LoadingFromASaveFolderThatCannotBeMadeKeepsTheRecord)
{
    const std::filesystem::path save = std::filesystem::path(GetUserFiles().FilePath(CUserFiles::SAVE)).parent_path();
    const std::string folder = save.filename().string() + "/";
    const std::filesystem::path blocked = save.parent_path() / "OptionsBlocked";
    std::ofstream(blocked) << "a file, no folder";
    CUserFiles::SetSaveFolder("OptionsBlocked/");
    CGameOptions o = Sample();
    try {
        CGameOptions::DefaultPath();
        ADD_FAILURE() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "CUserFiles::FilePath - failed to locate or create data folder!");
    }
    EXPECT_FALSE(o.Load());
    CUserFiles::SetSaveFolder(folder.c_str());
    std::filesystem::remove(blocked);
    EXPECT_EQ(o.block.musicVolume, 70);
    EXPECT_EQ(o.lastName, u"van Dijk\u00e9");
}

}  // namespace

TEST(GameOptions, CaptureTakesTheHotKeysAndLowersTheWaterDetailApplyHandsTheKeysBack)
{
    CHotKeyTable table;
    table.AddKey(0, 32, nullptr, nullptr);
    table.AddKey(26, 116, nullptr, nullptr);
    CHotKeyTable* const previous = g_pHotKeys;
    g_pHotKeys = &table;
    CGameOptions o;
    o.block.keys.fill(99);
    o.Capture(-1);
    // Ids the table does not hold are stored as 0.
    EXPECT_EQ(o.block.keys[0], 32u);
    EXPECT_EQ(o.block.keys[1], 0u);
    EXPECT_EQ(o.block.keys[26], 116u);
    // The water detail against the device's capability: none (-1), equal, one below, zero.
    EXPECT_EQ(o.block.waterDetail, 2);
    o.Capture(2);
    EXPECT_EQ(o.block.waterDetail, 2);
    o.Capture(1);
    EXPECT_EQ(o.block.waterDetail, 1);
    o.Capture(2);
    EXPECT_EQ(o.block.waterDetail, 1);  // a higher capability raises nothing
    o.Capture(0);
    EXPECT_EQ(o.block.waterDetail, 0);

    o.block.keys[0] = 90;
    o.block.keys[1] = 77;
    o.Apply();
    EXPECT_EQ(table.KeyValue(0), 90);
    EXPECT_EQ(table.KeyValue(1), 0);  // no entry: nothing bound
    EXPECT_EQ(table.KeyValue(26), 116);
    // A record without any binding (an older file) leaves the table's keys.
    CGameOptions none;
    none.Apply();
    EXPECT_EQ(table.KeyValue(0), 90);
    // Without a table the bindings of the record stay.
    g_pHotKeys = nullptr;
    o.Capture(-1);
    EXPECT_EQ(o.block.keys[1], 77u);
    g_pHotKeys = previous;
}

TEST(GameOptions, DetailCapabilityFollowsTheTextureOperations)
{
    EXPECT_EQ(CGameOptions::DetailCapFromTextureOps(0), 0);
    EXPECT_EQ(CGameOptions::DetailCapFromTextureOps(CGameOptions::TexOpBumpEnvMap), 0);
    EXPECT_EQ(CGameOptions::DetailCapFromTextureOps(CGameOptions::TexOpDotProduct3), 1);
    EXPECT_EQ(CGameOptions::DetailCapFromTextureOps(CGameOptions::TexOpDotProduct3 | CGameOptions::TexOpBumpEnvMap), 2);
    // Without the engine there is no device; the engine's device offers both operations.
    EXPECT_EQ(GetDeviceDetailCap(), -1);
    {
        NTestSupport::CTestEngine engine;
        ASSERT_TRUE(engine.Bound());
        EXPECT_EQ(GetDeviceDetailCap(), 2);
    }
    EXPECT_EQ(GetDeviceDetailCap(), -1);
}

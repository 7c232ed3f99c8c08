// The demo data's string table holds every text the letters, chronicle entries and messages
// fill, with the placeholders they are filled with, and a filed letter reads as a sentence.
#include "game/Simulation/Events/Letters/LetterWorld.h"

#include "Simulation/Events/Letters/CChronicleEpidemic.h"
#include "Simulation/Events/Letters/CLetterTownFull.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Support/CArchiveManager.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

// Puts the demo data's archive and string table behind the library's global pointers for each
// test. The fixture owns both objects, so the globals are valid only between SetUp and TearDown.
class DemoLetterTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(archive.AddArchive(TM2_GAMEDATA_DIR));
        // AddScriptDir is given just a folder name, so the archive is made global before it is
        // called.
        NVelLib::g_pArchiveMgr = &archive;
        ASSERT_TRUE(strings.AddScriptDir("scripts", true));
        previous = NVelLib::g_pStringMgr;
        NVelLib::g_pStringMgr = &strings;
    }
    void TearDown() override
    {
        // The pointers are reset while the members they refer to still exist, since members are
        // destroyed only after TearDown. The game's own globals outlive the fixture and are
        // emptied so that the next test does not start with this one's traders and captains.
        NVelLib::g_pStringMgr = previous;
        NVelLib::g_pArchiveMgr = nullptr;
        g_GameFlow.Reset();
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_Traders.Clear();
        SetPlayerHandle(CHaendlerHandle());
    }
    NTestSupport::CTestEngine engine;
    NVelLib::CArchiveManager archive;
    NVelLib::CW32StringManager strings;
    NVelLib::CStringManager* previous = nullptr;
};

TEST_F(DemoLetterTexts, EveryFilledTextHoldsItsPlaceholders)
{
    // Each id comes with the number of values filled into it. With 2, for example, %1 and %2 must
    // occur and %3 must not; with 0 the inner loop is skipped and only the absence of %1 is
    // checked.
    for (const auto& [id, args] : NLetterWorld::FilledIds()) {
        if (id == "ID_POS_MAP_SUBJECT")  // a script's own id in the tests
            continue;
        const std::u16string text = strings.LoadStringRes(id);
        EXPECT_FALSE(text.empty()) << id;
        for (int i = 1; i <= args; ++i)
            EXPECT_NE(text.find(u"%" + NVelData::Utf16(std::to_string(i))), std::u16string::npos) << id << " %" << i;
        EXPECT_EQ(text.find(u"%" + NVelData::Utf16(std::to_string(args + 1))), std::u16string::npos) << id;
    }
}

TEST_F(DemoLetterTexts, LettersAndMessagesReadAsSentences)
{
    // A named object lives until the test ends; an unnamed temporary would be destroyed before
    // BuildWorld runs.
    const NLetterWorld::CWorldKinds kinds;
    const NLetterWorld::SWorld w = NLetterWorld::BuildWorld();
    CChronicleEpidemic::CreateData plague;
    plague.town = w.towns[0];
    // The letter is made from the creation data alone, so the town has to be set first. The
    // expected texts show that towns[0] is Corpus Christi and towns[2] is Biloxi.
    const CLetterBase* entry = GetLetterHandler().CreateLetter(&plague);
    EXPECT_EQ(NLetterWorld::SubjectOf(*entry), u"Plague in Corpus Christi");
    EXPECT_EQ(NLetterWorld::TextOf(*entry),
              u"The plague has broken out in Corpus Christi. Ships are warned to keep their distance.");
    CLetterTownFull::CreateData full;
    full.town = w.towns[2];
    EXPECT_EQ(NLetterWorld::TextOf(*GetLetterHandler().CreateLetter(&full)),
              u"Biloxi has no room for further buildings.");
    // GetFront's result is dereferenced unchecked below, so a message must have been posted by
    // then.
    GetMessageSystem().PostMessage(17, 0, 0, 2);
    std::u16string text;
    GetMessageSystem().FormatMessage(*GetMessageSystem().GetFront(), text);
    EXPECT_EQ(text, u"England has declared war on Holland.");
}

}  // namespace

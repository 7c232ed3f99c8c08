// A captain known only by a buccaneer's name reads with that name: while his warships sail as
// buccaneers, when they serve their nation again, and when the player holds him captive after a
// duel (the logbook's hostages, the governor's ransom).
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/TextFormat.h"
#include "datagen/VelDataWriters.h"
#include "support/ConvoyWorld.h"

#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::u16string Numbered(const char* word, int i)
{
    return NVelData::Utf16(std::string(word) + " " + std::to_string(i));
}

struct ConvoyCaptainNames : NConvoyWorld::CConvoyWorld {
    NVelLib::CW32StringManager strings;
    NVelLib::CStringManager* previous = nullptr;

    void SetUp() override
    {
        CConvoyWorld::SetUp();
        AddDemoTowns(2);
        g_Traders.Get(player)->SetRank(16);
        std::vector<std::pair<std::string, std::u16string>> table{{"IDTM_FORMAT_NAME", u"%1 %2"}};
        for (int i = 0; i < 100; ++i) {
            table.emplace_back(FormatIndexedName("ID_VNAME_%03d", i, 0), Numbered("First", i));
            table.emplace_back(FormatIndexedName("ID_NNAME_%03d", i, 0), Numbered("Last", i));
        }
        for (int i = 0; i < 50; ++i)
            table.emplace_back(FormatIndexedName("ID_BUCC_%02d", i, 0), Numbered("Buccaneer", i));
        const std::string bytes = NVelData::StringTableBytes(table);
        strings.Add("names", bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        previous = NVelLib::g_pStringMgr;
        NVelLib::g_pStringMgr = &strings;
    }
    void TearDown() override
    {
        NVelLib::g_pStringMgr = previous;
        CConvoyWorld::TearDown();
    }
};

TEST_F(ConvoyCaptainNames, ABuccaneersCaptainReadsWithHisNameAtSeaAndAsTheCaptiveADuelMakesHim)
{
    CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(2000, 1500, CreateSchiff(CStadtHandle(), CHaendlerHandle(), 8),
                                               CONVOY_MILITARY, 0);
    ASSERT_NE(k, nullptr);
    CCaptain* captain = k->GetCaptain() != nullptr ? k->GetCaptain() : CreateConvoyCaptain(k->GetHandle());
    ASSERT_NE(captain, nullptr);
    // A warship's captain serves his nation and has no name of his own.
    EXPECT_EQ(captain->CaptainFlags, CCaptain::FLAG_PIRATE_OR_MILITARY);
    EXPECT_TRUE(FormatCaptainName(captain->GetHandle(), false).empty());
    const CCaptainHandle handle = captain->GetHandle();
    // The name a warship's captain takes when his convoy turns buccaneer.
    captain->LastName = 33;
    const std::u16string name = Numbered("Buccaneer", 33);
    const struct {
        const char* label;
        std::uint32_t type;
    } kinds[] = {{"as a buccaneer", CONVOY_BUCCANEER}, {"a warship again", CONVOY_MILITARY}};
    for (const auto& c : kinds) {
        k->Type = c.type;
        EXPECT_EQ(FormatCaptainName(handle, false), name) << c.label;
    }
    k->Type = CONVOY_BUCCANEER;
    ASSERT_EQ(captain->SetCaptive(), 1);
    ASSERT_EQ(captain->GetConvoy(), nullptr);
    EXPECT_EQ(FormatCaptainName(handle, false), name) << "the player's captive";
    // A captain without a convoy who is no captive has no buccaneer's name to read.
    captain->Navigation = 0;
    EXPECT_TRUE(FormatCaptainName(handle, false).empty());
}

}  // namespace

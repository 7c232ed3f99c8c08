// Every convoy the game makes gets its captain: a named one for the trading, carrying and mission
// convoys, wherever they are made, and a warship's or pirate's captain without a name of his own.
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

#include <functional>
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

// The captains aboard the convoy: the records in use whose convoy it is.
int CaptainsAboard(const CKonvoi& k)
{
    int n = 0;
    for (const CCaptain* c = g_Captains.GetFirst(); c != nullptr; c = g_Captains.GetNext(c->GetHandle()))
        if (c->IsInUse() && c->GetConvoyHandle() == k.GetHandle())
            ++n;
    return n;
}

TEST_F(ConvoyCaptainNames, EveryConvoyMadeAtSeaOrInATownHasItsCaptainAndATradersOrCarriersCaptainHasAName)
{
    const CStadtHandle town = towns[1];  // a town of nation 1
    const CHaendlerHandle trader = g_Traders.Alloc();
    g_Traders.Get(trader)->SetKind(CHaendler::KIND_LOCAL_TRADER);
    g_Traders.Get(trader)->SetNation(1);
    const auto atSea = [](CHaendlerHandle owner, std::uint32_t type, std::uint8_t nation) {
        return [=] {
            return CConvoyCreate::NewKonvoiAtSea(2000, 1500, CreateSchiff(CStadtHandle(), owner, 3), type, nation);
        };
    };
    const auto inTown = [&](CHaendlerHandle owner, std::uint32_t type) {
        return [=] { return CConvoyCreate::NewKonvoiInTown(CreateSchiff(town, owner, 3), type); };
    };
    const struct {
        const char* label;
        std::function<CKonvoi*()> make;
        bool named;
    } cases[] = {
        {"the player's convoy at sea", atSea(player, CONVOY_PLAYER, 1), true},
        {"a computer trader's convoy at sea", atSea(trader, CONVOY_AI_TRADER, 1), true},
        {"a transport at sea", atSea(CHaendlerHandle(), CONVOY_TRANSPORT, 3), true},
        {"a treasure fleet at sea", atSea(CHaendlerHandle(), CONVOY_TREASURE, 0), true},
        {"a mission's convoy at sea", atSea(CHaendlerHandle(), CONVOY_MISSION, 1), true},
        {"a mission's convoy of no nation at sea", atSea(CHaendlerHandle(), CONVOY_MISSION, 4), true},
        {"a sparing pirate at sea", atSea(CHaendlerHandle(), CONVOY_PIRATE_SPARING, 4), true},
        {"a pirate at sea", atSea(CHaendlerHandle(), CONVOY_PIRATE, 4), false},
        {"warships at sea", [] { return CConvoyCreate::NewKonvoiMilitary(0, 0, MapPos(2000, 1500)); }, false},
        {"a mission's convoy in a town", inTown(CHaendlerHandle(), CONVOY_MISSION), true},
        {"a transport in a town", inTown(CHaendlerHandle(), CONVOY_TRANSPORT), true},
        {"a sparing pirate in a town", inTown(trader, CONVOY_PIRATE_SPARING), true},
        {"warships in a town", [&] { return CConvoyCreate::NewKonvoiMilitary(town); }, false},
        {"the player's new convoy in a town",
         [&] { return CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, player, 3), CCaptainHandle()); }, true},
    };
    for (const auto& c : cases) {
        const CKonvoi* k = c.make();
        ASSERT_NE(k, nullptr) << c.label;
        const CCaptain* captain = k->GetCaptain();
        ASSERT_NE(captain, nullptr) << c.label;
        EXPECT_EQ(captain->GetConvoy(), k) << c.label;
        EXPECT_EQ(CaptainsAboard(*k), 1) << c.label;
        const std::u16string name = FormatCaptainName(k->Captain, false);
        if (c.named) {
            EXPECT_LT(captain->FirstName, 100) << c.label;
            EXPECT_LT(captain->LastName, 100) << c.label;
            EXPECT_EQ(name.rfind(u"First ", 0), 0u) << c.label;
            EXPECT_NE(name.find(u" Last "), std::u16string::npos) << c.label;
        } else {
            // A warship's or a pirate's captain serves under his flag, without a name of his own.
            EXPECT_EQ(captain->CaptainFlags, CCaptain::FLAG_PIRATE_OR_MILITARY) << c.label;
            EXPECT_TRUE(name.empty()) << c.label;
        }
    }
}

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

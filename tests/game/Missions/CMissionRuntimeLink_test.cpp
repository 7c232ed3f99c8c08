// The mission runtime's side of the calls the world, its battles and the game flow make from below:
// each call arrives at the source's filters as the mission event of its own kind, with the call's
// figures, and only at the source it names.
#include "Missions/CEventBattleShipStatus.h"
#include "Missions/CEventConvoyDestroy.h"
#include "Missions/CEventConvoyEnterTown.h"
#include "Missions/CEventConvoyLeaveTown.h"
#include "Missions/CEventGameMenu.h"
#include "Missions/CEventIslandBattleEnd.h"
#include "Missions/CEventIslandBattleStart.h"
#include "Missions/CEventPauseGame.h"
#include "Missions/CEventPlayerLevelUp.h"
#include "Missions/CEventSeaBattleEnd.h"
#include "Missions/CEventSeaBattleStart.h"
#include "Missions/CEventSeaMarkerDelete.h"
#include "Missions/CEventSeaMarkerTrigger.h"
#include "Missions/CEventTownBattleEnd.h"
#include "Missions/CEventTraderEnterTown.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/Events/CEventSource.h"
#include "Simulation/Events/IMissionRuntime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// One delivery as the test keeps it. The bit and the text are values taken out of the event while
// it is being delivered, so a record does not depend on the event living any longer than the call
// that raised it.
struct SHeard {
    std::uint32_t bit;
    // The event's figures as the case reads them from its own class (empty for another class).
    std::string figures;
};

// The list is a function-local static so that the delivery function, which captures nothing, and
// the test body reach the same one. It outlives a fixture and a case, hence the clearing in SetUp
// and again before each case.
std::vector<SHeard>& Heard()
{
    static std::vector<SHeard> heard;
    return heard;
}

// Holds the reader that the delivery function applies to the next event. It may be empty, and the
// delivery then records an empty text instead of calling it.
std::function<std::string(const CMissionEvent&)>& Reader()
{
    static std::function<std::string(const CMissionEvent&)> reader;
    return reader;
}

// Wraps a reader of one event class so that it accepts a mission event of whatever class. E has to
// be named by the caller, while F is deduced. An event of another class yields an empty text,
// which differs from the figures such a case expects, so a wrong class fails even where the bit
// agrees. The reader is captured by copy because the callers pass temporaries.
template <class E, class F>
std::function<std::string(const CMissionEvent&)> Read(F figures)
{
    return [figures](const CMissionEvent& e) {
        const auto* event = dynamic_cast<const E*>(&e);
        return event != nullptr ? figures(*event) : std::string();
    };
}

// Writes no prefix and no leading zeros: 0x00010002 becomes "10002". A 32-bit value needs at most
// eight digits and the terminator, which fits the buffer.
std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

class MissionRuntimeLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        Heard().clear();
        // The delivery function is set on the class, not on one source, so what either source
        // delivers lands in the same list.
        CEventSource::SetDelivery([](const CEventSource::SFilter&, const CMissionEvent& e) {
            Heard().push_back({e.GetBit(), Reader() ? Reader()(e) : std::string()});
        });
        // One filter with all 32 bits set serves the whole table, whichever kind of event a case
        // raises. Adding a second one here would upset the check for exactly one delivery.
        source.Add(0xffffffffu, CMissionHandle(0x00050001u), "listener");
    }
    void TearDown() override
    {
        // Both the delivery function and the reader are static state that would otherwise carry
        // over into the next test.
        CEventSource::SetDelivery(nullptr);
        Reader() = nullptr;
    }

    CEventSource source;
    // Gets no filter, so a call that names it must leave the list empty.
    CEventSource silent;
};

// The four handles differ in value, so a swapped pair shows in the text: town then convoy reads
// "10002 20003".
const CStadtHandle TOWN(0x00010002u);
const CConvoyHandle CONVOY(0x00020003u);
const CBattleHandle BATTLE(0x000d0004u);
const CSeaMarkerHandle MARKER(0x000b0005u);

// The source is a parameter of raise so that the same call can be made on both sources. A null
// read means that the case checks arrival and bit but no figures.
struct SCase {
    const char* name;
    std::function<void(const CEventSource&)> raise;
    std::uint32_t bit;
    std::function<std::string(const CMissionEvent&)> read;
    std::string figures;
};

}  // namespace

TEST_F(MissionRuntimeLink, EachCallArrivesAsItsOwnEventWithItsFiguresAtTheNamedSourceOnly)
{
    // Stands in for all three fleets of the sea battle's end. That case captures it by reference,
    // so it must outlive the table.
    CBattleFleet raided;
    const SCase cases[] = {
        {"trader enters town",
         [](const CEventSource& s) { MissionRuntime().TraderEnterTown(s, TOWN, CHaendlerHandle(0x00090007u)); },
         CEventTraderEnterTown::BIT, Read<CEventTraderEnterTown>([](const CEventTraderEnterTown& e) {
             return Hex(e.GetTown().GetValue()) + " " + Hex(e.GetTrader().GetValue());
         }),
         "10002 90007"},
        {"building placed", [](const CEventSource& s) { MissionRuntime().BuildingPlaced(s, TOWN, 17); },
         CEventGameMenu::BIT, Read<CEventGameMenu>([](const CEventGameMenu& e) {
             // The 27 is not among the arguments of BuildingPlaced: the call itself supplies it as
             // the menu code, followed by the town in hex and the 17 passed in.
             return std::to_string(e.GetCode()) + " " + Hex(e.GetTown().GetValue()) + " " +
                    std::to_string(e.GetValue());
         }),
         "27 10002 17"},
        {"convoy destroyed", [](const CEventSource& s) { MissionRuntime().ConvoyDestroy(s, CONVOY); },
         CEventConvoyDestroy::BIT,
         Read<CEventConvoyDestroy>([](const CEventConvoyDestroy& e) { return Hex(e.GetConvoy().GetValue()); }),
         "20003"},
        {"convoy leaves town", [](const CEventSource& s) { MissionRuntime().ConvoyLeaveTown(s, TOWN, CONVOY); },
         CEventConvoyLeaveTown::BIT, Read<CEventConvoyLeaveTown>([](const CEventConvoyLeaveTown& e) {
             return Hex(e.GetTown().GetValue()) + " " + Hex(e.GetConvoy().GetValue());
         }),
         "10002 20003"},
        {"convoy enters town", [](const CEventSource& s) { MissionRuntime().ConvoyEnterTown(s, TOWN, CONVOY); },
         CEventConvoyEnterTown::BIT, Read<CEventConvoyEnterTown>([](const CEventConvoyEnterTown& e) {
             return Hex(e.GetTown().GetValue()) + " " + Hex(e.GetConvoy().GetValue());
         }),
         "10002 20003"},
        {"player level up", [](const CEventSource& s) { MissionRuntime().PlayerLevelUp(s, 4); },
         CEventPlayerLevelUp::BIT,
         Read<CEventPlayerLevelUp>([](const CEventPlayerLevelUp& e) { return std::to_string(e.GetRank()); }), "4"},
        {"town battle end",
         [](const CEventSource& s) { MissionRuntime().TownBattleEnd(s, CONVOY, TOWN, true, false, true); },
         CEventTownBattleEnd::BIT, nullptr, ""},
        {"island battle start", [](const CEventSource& s) { MissionRuntime().IslandBattleStart(s, BATTLE); },
         CEventIslandBattleStart::BIT, nullptr, ""},
        {"island battle end", [](const CEventSource& s) { MissionRuntime().IslandBattleEnd(s, BATTLE, true); },
         CEventIslandBattleEnd::BIT, nullptr, ""},
        {"sea battle start", [](const CEventSource& s) { MissionRuntime().SeaBattleStart(s, BATTLE); },
         CEventSeaBattleStart::BIT,
         Read<CEventSeaBattleStart>([](const CEventSeaBattleStart& e) { return Hex(e.GetBattle().GetValue()); }),
         "d0004"},
        {"sea battle end",
         [&raided](const CEventSource& s) {
             // The loser differs from CONVOY in its last digit, so exchanged sides would read
             // "20009 20003".
             MissionRuntime().SeaBattleEnd(s, CONVOY, CConvoyHandle(0x00020009u), raided, raided, raided);
         },
         CEventSeaBattleEnd::BIT, Read<CEventSeaBattleEnd>([](const CEventSeaBattleEnd& e) {
             return Hex(e.GetWinner().GetValue()) + " " + Hex(e.GetLoser().GetValue());
         }),
         "20003 20009"},
        {"sea marker trigger", [](const CEventSource& s) { MissionRuntime().SeaMarkerTrigger(s, MARKER, CONVOY); },
         CEventSeaMarkerTrigger::BIT, Read<CEventSeaMarkerTrigger>([](const CEventSeaMarkerTrigger& e) {
             return Hex(e.GetMarker().GetValue()) + " " + Hex(e.GetConvoy().GetValue());
         }),
         "b0005 20003"},
        {"sea marker delete", [](const CEventSource& s) { MissionRuntime().SeaMarkerDelete(s, MARKER); },
         CEventSeaMarkerDelete::BIT,
         Read<CEventSeaMarkerDelete>([](const CEventSeaMarkerDelete& e) { return Hex(e.GetMarker().GetValue()); }),
         "b0005"},
        {"pause game", [](const CEventSource& s) { MissionRuntime().PauseGame(s, 1); }, CEventPauseGame::BIT,
         Read<CEventPauseGame>([](const CEventPauseGame& e) { return std::to_string(e.GetPaused()); }), "1"},
        {"battle ship status",
         [](const CEventSource& s) { MissionRuntime().BattleShipStatus(s, CSchiffHandle(0x00030006u), 2); },
         CEventBattleShipStatus::BIT, Read<CEventBattleShipStatus>([](const CEventBattleShipStatus& e) {
             return Hex(e.GetShip().GetValue()) + " " + std::to_string(e.GetStatus());
         }),
         "30006 2"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Heard().clear();
        // Has to precede the raising, since the reader runs inside the delivery. A case without a
        // reader also clears the previous one here.
        Reader() = c.read;
        // Goes first, while the list is still empty, so anything heard can only come from this
        // call.
        c.raise(silent);
        EXPECT_TRUE(Heard().empty()) << "a source without filters hears nothing";
        c.raise(source);
        // A fatal check, because the lines below index the first record; a failure ends the test
        // and skips the remaining cases.
        ASSERT_EQ(Heard().size(), 1u);
        EXPECT_EQ(Hex(Heard()[0].bit), Hex(c.bit));
        if (c.read) {
            EXPECT_EQ(Heard()[0].figures, c.figures);
        }
    }
}

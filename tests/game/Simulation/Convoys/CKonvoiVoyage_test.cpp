#include "Missions/CEventConvoyLeaveTown.h"
#include "OrvaneException.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CGoods.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyEnlisted.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CConvoyRepair.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventBase.h"
#include "Synchronisation/CGameFlow.h"
#include "support/VoyageWorld.h"

#include <gtest/gtest.h>

#include <utility>

#include <algorithm>
#include <string>
#include <vector>

using NVoyageTest::CVoyageWorld;

namespace {

struct SDelivered {
    std::string name;
    std::uint32_t bit;
    CStadtHandle town;
    CConvoyHandle convoy;
};
std::vector<SDelivered> g_delivered;

void Capture(const CEventSource::SFilter& filter, const CMissionEvent& event)
{
    SDelivered d{filter.name, event.GetBit(), CStadtHandle(), CConvoyHandle()};
    if (const auto* leave = dynamic_cast<const CEventConvoyLeaveTown*>(&event)) {
        d.town = leave->GetTown();
        d.convoy = leave->GetConvoy();
    }
    g_delivered.push_back(d);
}

// Runs the pre-sailing check of a convoy inside a world tick.
class CCheckInTick : public CEventWithoutPayload {
public:
    explicit CCheckInTick(CConvoyHandle convoy) : m_convoy(convoy) {}
    std::uint8_t GetClassId() const override { return 46; }
    std::uint32_t Work() override
    {
        answer = m_convoy.Resolve()->CheckBeforeSailing() ? 1 : 0;
        return 0;
    }
    static inline int answer = -1;

private:
    CConvoyHandle m_convoy;
};

struct Voyages : CVoyageWorld {
    CStadtHandle home, other;
    void SetUp() override
    {
        CVoyageWorld::SetUp();
        UseIslandSea();
        home = AddTown(MapPos(20, 200));
        other = AddTown(MapPos(480, 300));
        g_delivered.clear();
    }
};

}  // namespace

TEST_F(Voyages, ADockedPlayerConvoyLeavesItsTownOntoTheMapAndAnnouncesIt)
{
    CKonvoi* convoy = DockedConvoy(home, player);
    ASSERT_NE(convoy, nullptr);
    ASSERT_EQ(convoy->State, std::uint32_t(SHIPSTATE_TOWN));
    ASSERT_FALSE(convoy->IsOnMap());
    CCaptain* captain = CreateConvoyCaptain(convoy->GetHandle());
    ASSERT_NE(captain, nullptr);
    convoy->SetCaptain(captain->GetHandle());
    g_Welt.SetTime(1000);
    convoy->GetEventSource().Add(CEventConvoyLeaveTown::BIT, CMissionHandle(0x00050001u),
                                 CEventConvoyLeaveTown::CALLBACK);
    CEventSource::SetDelivery(Capture);
    convoy->Target = CConvoyHandle(CObjectHandle::Make(7, 2, 1));

    const std::int32_t barter = captain->BarterExperience;
    ASSERT_TRUE(convoy->StartVoyage(MapPos(480, 100)));
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_ONSEA));
    EXPECT_TRUE(convoy->IsOnMap());
    EXPECT_EQ(convoy->GetPosition(), MapPos(20, 200)) << "placed at the town";
    EXPECT_TRUE(convoy->Town.IsEmpty());
    EXPECT_TRUE(convoy->Target.IsEmpty());
    ASSERT_NE(convoy->GetWay(), nullptr);
    EXPECT_EQ(convoy->GetWayEnd(), MapPos(480, 100));
    EXPECT_GT(convoy->ArrivalTick, 1000u);
    EXPECT_GT(captain->BarterExperience, barter) << "a player's captain barters on leaving a town";
    const std::int32_t afterTown = captain->BarterExperience;
    ASSERT_EQ(g_delivered.size(), 1u);
    EXPECT_EQ(g_delivered[0].name, "OnConvoyLeaveTown");
    EXPECT_EQ(g_delivered[0].town, home);
    EXPECT_EQ(g_delivered[0].convoy, convoy->GetHandle());

    // At sea the convoy only takes the new way.
    ASSERT_TRUE(convoy->StartVoyage(MapPos(100, 20)));
    EXPECT_EQ(convoy->GetWayEnd(), MapPos(100, 20));
    EXPECT_EQ(g_delivered.size(), 1u);
    EXPECT_EQ(captain->BarterExperience, afterTown);
}

TEST_F(Voyages, ShipsCrewAndCargoAreCheckedBeforeSailing)
{
    struct SCase {
        const char* label;
        void (*spoil)(CKonvoi&);
        std::uint32_t warnings;
    };
    const SCase cases[] = {
        {"morale exactly 1.0", [](CKonvoi& k) { k.Morale.Set(CConvoyMorale::ONE); }, CKonvoi::WARN_MORALE},
        {"more sailors than berths", [](CKonvoi& k) { k.Crew = std::uint16_t(k.MaxCrew + 1); }, CKonvoi::WARN_CREW},
        {"a weak hull",
         [](CKonvoi& k) { k.Ships[0].Resolve()->SetHull(25 * (k.Ships[0].Resolve()->GetMaxHull() / 256)); },
         CKonvoi::WARN_HULL},
        {"two weak hulls",
         [](CKonvoi& k) {
             ASSERT_TRUE(k.AddShip(CreateSchiff(k.Town, k.GetOwnerTrader(), 2)));
             for (int i = 0; i < 2; ++i)
                 k.Ships[i].Resolve()->SetHull(0);
         },
         CKonvoi::WARN_HULL | CKonvoi::WARN_HULLS},
        {"more cannons than gun places", [](CKonvoi& k) { k.Arms[5] = std::int16_t(k.GunPlaces + 1); },
         CKonvoi::WARN_CANNONS},
        {"more load than capacity",
         [](CKonvoi& k) {
             k.Goods[0] = std::int16_t(k.Capacity + 1);
             k.UpdateDerived();
         },
         CKonvoi::WARN_LOAD},
    };
    for (const SCase& c : cases) {
        GetQuestionStore().Clear();
        CKonvoi* convoy = DockedConvoy(home, player);
        ASSERT_TRUE(convoy->CheckBeforeSailing()) << c.label;
        c.spoil(*convoy);
        EXPECT_FALSE(convoy->CheckBeforeSailing()) << c.label;
        ASSERT_EQ(GetQuestionStore().Count(), 1u) << c.label;
        const SQuestion& q = *GetQuestionStore().Head();
        EXPECT_EQ(q.type, CKonvoi::QUESTION_SAIL_WARNINGS) << c.label;
        EXPECT_EQ(q.handle, convoy->GetHandle().GetValue()) << c.label;
        EXPECT_EQ(q.p1, c.warnings) << c.label;
        EXPECT_EQ(q.p2, 0xffffffffu) << c.label;
        convoy->SetDoneInTown();
        EXPECT_TRUE(convoy->CheckBeforeSailing()) << c.label << ": a convoy done in town sails as it is";
        DestroyKonvoi(convoy->GetHandle());
    }
}

// Each count is refused only above its bound: a crew filling every berth and a store of cannons
// filling every gun place sail, one more of either does not.
TEST_F(Voyages, CrewAndCannonsSailUpToTheirBound)
{
    for (const int more : {-1, 0, 1}) {
        GetQuestionStore().Clear();
        CKonvoi* convoy = DockedConvoy(home, player);
        convoy->Crew = std::uint16_t(convoy->MaxCrew + more);
        EXPECT_EQ(convoy->CheckBeforeSailing(), more <= 0) << "crew " << more << " beside the berths";
        DestroyKonvoi(convoy->GetHandle());
        convoy = DockedConvoy(home, player);
        convoy->Arms[5] = std::int16_t(convoy->GunPlaces + more);
        EXPECT_EQ(convoy->CheckBeforeSailing(), more <= 0) << "cannons " << more << " beside the gun places";
        DestroyKonvoi(convoy->GetHandle());
    }
}

// A hull of 26/256 of its maximum sails, a point less does not; a convoy counts as damaged below
// its type's share of the maximum (217/256 for the player without an automatic route, 230/256
// for a transport, 26/256 for a computer trader).
TEST_F(Voyages, HullsSailAndCountAsDamagedFromTheirShareOn)
{
    for (const int more : {-1, 0, 1}) {
        GetQuestionStore().Clear();
        CKonvoi* convoy = DockedConvoy(home, player);
        CSchiff& ship = *convoy->Ships[0].Resolve();
        ship.SetHull(26 * (ship.GetMaxHull() / 256) + more);
        EXPECT_EQ(convoy->CheckBeforeSailing(), more >= 0) << "hull " << more << " beside 26/256";
        DestroyKonvoi(convoy->GetHandle());
    }
    for (const auto& [type, share] :
         {std::pair<std::uint8_t, std::int32_t>{CONVOY_PLAYER, 217}, {CONVOY_TRANSPORT, 230}, {CONVOY_AI_TRADER, 26}}) {
        for (const int more : {-1, 0, 1}) {
            CKonvoi* convoy = DockedConvoy(home, player);
            convoy->Type = type;
            CSchiff& ship = *convoy->Ships[0].Resolve();
            ship.SetHull(share * (ship.GetMaxHull() / 256) + more);
            EXPECT_EQ(convoy->HasDamagedShip(), more < 0) << int(type) << " " << more;
            convoy->Type = CONVOY_PLAYER;
            DestroyKonvoi(convoy->GetHandle());
        }
    }
}

// The hold is twice the ships' type capacity; the cannons aboard take their three barrels each in
// the load only, so a convoy with every gun place filled still has its whole hold for goods.
TEST_F(Voyages, CannonsTakeTheirRoomInTheLoadNotInTheHold)
{
    CKonvoi* convoy = DockedConvoy(home, player, 8);
    ASSERT_TRUE(convoy->AddShip(CreateSchiff(home, player, 15)));
    const std::int32_t hold = 2 * (CBattleConst::Type(8).fass + CBattleConst::Type(15).fass);
    CConvoyGoods(*convoy).AddEquipment(5, std::int16_t(convoy->GunPlaces));
    ASSERT_GT(convoy->Ships[0].Resolve()->GetGuns(), 0) << "the cannons are dealt out over the ships";
    EXPECT_EQ(convoy->Capacity, hold);
    EXPECT_EQ(convoy->Load, 3 * convoy->GunPlaces);
    EXPECT_TRUE(convoy->CheckBeforeSailing());
    convoy->Goods[0] = std::int16_t(hold - convoy->Load);
    convoy->UpdateDerived();
    EXPECT_EQ(convoy->Load, hold);
    EXPECT_TRUE(convoy->CheckBeforeSailing()) << "a hold filled exactly sails";
    ++convoy->Goods[0];
    convoy->UpdateDerived();
    GetQuestionStore().Clear();
    EXPECT_FALSE(convoy->CheckBeforeSailing()) << "one barrel more does not";
}

// After the sea's wear without a wreck only the hulls changed: the short update gives the
// condition and speed of the full one, across the hull bands of the ships' speed.
TEST_F(Voyages, TheSeaWearFollowsTheHullsAsTheFullUpdateDoes)
{
    CKonvoi* convoy = DockedConvoy(home, player, 8);
    ASSERT_TRUE(convoy->AddShip(CreateSchiff(home, player, 3)));
    for (const int tenths : {10, 7, 6, 5, 3, 1}) {
        CSchiff* ship = convoy->Ships[1].Resolve();
        ship->SetHull(std::int32_t(std::int64_t(ship->GetMaxHull()) * tenths / 10));
        ASSERT_EQ(CConvoyRepair(*convoy).ApplySeaWear(), 0);
        const std::uint32_t speed = convoy->Speed;
        const std::uint8_t condition = convoy->Condition;
        convoy->UpdateDerived();
        EXPECT_EQ(convoy->Speed, speed) << tenths << " tenths";
        EXPECT_EQ(convoy->Condition, condition) << tenths << " tenths";
        // The slowest ship is found among the unscaled speeds: still the slowest speed value.
        EXPECT_EQ(speed, std::min(convoy->Ships[0].Resolve()->GetSpeedValue(), ship->GetSpeedValue()))
            << tenths << " tenths";
    }
    EXPECT_LT(convoy->Condition, 100);
}

// The sea wear keeps the condition it finds where it still holds and works out a new one
// otherwise: around both ends of the old value's band of hulls, from a stale value, and at 255.
TEST_F(Voyages, TheSeaWearConditionIsTheHullsShareAtEveryBandEdge)
{
    CKonvoi* convoy = DockedConvoy(home, player, 8);
    CSchiff* ship = convoy->Ships[0].Resolve();
    const std::int64_t share = ship->GetMaxHull() / 100;
    const std::int64_t wear = (ship->GetMaxHull() >> 10) / 256;
    ASSERT_GT(wear, 0);
    struct {
        std::uint8_t before;
        std::int64_t hullAfter;
        std::uint8_t after;
    } const cases[] = {
        {50, 50 * share - 1, 49},
        {50, 50 * share, 50},
        {50, 51 * share - 1, 50},
        {50, 51 * share, 51},
        {50, 70 * share, 70},
        {0, share - 1, 0},
        {0, share, 1},
        {255, 255 * share, 255},
        {255, 255 * share - 1, 254},
        {254, 300 * share, 255},
    };
    for (const auto& c : cases) {
        ship->SetHull(std::int32_t(c.hullAfter + wear));
        convoy->Condition = c.before;
        ASSERT_EQ(CConvoyRepair(*convoy).ApplySeaWear(), 0);
        ASSERT_EQ(ship->GetHull(), c.hullAfter);
        EXPECT_EQ(convoy->Condition, c.after) << int(c.before) << " before, hull " << c.hullAfter;
    }
}

// The sea's wear wrecks a ship whose hull it takes to nothing (a hull one below the step, at it,
// one above), and a ship held in a battle goes at its battle speed in the convoy's slowest.
TEST_F(Voyages, TheSeaWearWrecksAtTheLastStepAndAShipInBattleGoesAtItsBattleSpeed)
{
    struct {
        std::int64_t aboveWear;
        int wrecks;
    } const cases[] = {{-1, 1}, {0, 1}, {1, 0}};
    CKonvoi* convoy = DockedConvoy(home, player, 8);
    ASSERT_NE(convoy, nullptr);
    for (const auto& c : cases) {
        if (convoy->ShipCount < 2) {
            ASSERT_TRUE(convoy->AddShip(CreateSchiff(home, player, 3)));
        }
        CSchiff* ship = convoy->Ships[1].Resolve();
        const std::int64_t wear = (ship->GetMaxHull() >> 10) / 256;
        ship->SetHull(std::int32_t(wear + c.aboveWear));
        EXPECT_EQ(CConvoyRepair(*convoy).ApplySeaWear(), c.wrecks) << c.aboveWear;
        EXPECT_EQ(convoy->ShipCount, 2 - c.wrecks) << c.aboveWear;
    }
    CSchiff* fighting = convoy->Ships[1].Resolve();
    ASSERT_NE(fighting, nullptr);
    fighting->SetHull(fighting->GetMaxHull());
    fighting->SetState(SHIPSTATE_BATTLE);
    fighting->SetSails(0);
    ASSERT_EQ(CConvoyRepair(*convoy).ApplySeaWear(), 0);
    EXPECT_EQ(fighting->GetSpeedPercent(), 60u) << "no sails in a battle";
    EXPECT_EQ(convoy->Speed, CSchiff::SpeedValue(fighting->GetSpeedUnits()));
    EXPECT_LT(convoy->Speed, convoy->Ships[0].Resolve()->GetSpeedValue());
}

// Ticks of the sea wear that only count leave every hull, the condition, the speed and the wrecks
// as a walk over the ships at every tick gives them: ships started at, one step and a few steps
// above a wreck, a speed band's edge and a step of the condition, each against hulls worn one
// tick at a time.
TEST_F(Voyages, CountedTicksOfTheSeaWearGiveWhatAWalkAtEveryTickGives)
{
    // BAND_AT: a hull whose tenth parts are the band's edge exactly (at 6/10 of the most the band
    // is left), of a type whose most hull has such a value.
    enum EEdge { WRECK, BAND, BAND_AT, CONDITION };
    std::uint8_t exact = 255;
    for (std::uint8_t t = 0; t < 18 && exact == 255; ++t)
        if ((6 * (std::int64_t(2 * CBattleConst::Type(t).heal) << 16)) % 10 == 0)
            exact = t;
    ASSERT_NE(exact, 255);
    struct SShip {
        std::uint8_t type;
        EEdge edge;
        std::int64_t above;  // the hull above the edge, in wear steps
        std::int64_t more;  // and within a step (-1: a whole number of steps above nothing)
    };
    const std::vector<std::vector<SShip>> cases = {
        {{8, BAND, 3, 0}, {3, WRECK, 3, 1}},
        {{8, BAND, 0, 0}, {3, WRECK, 5, 0}, {15, BAND, 2, 7}},
        {{3, CONDITION, 0, 0}},
        {{8, CONDITION, 2, 1}},
        {{8, BAND, 12, 1}, {8, WRECK, 2, 0}},
        {{exact, BAND_AT, 3, 0}},
        {{exact, BAND_AT, 2, 1}, {3, WRECK, 9, 0}},
        {{3, WRECK, 4, -1}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        // A computer trader's: the player's rank bounds his convoys.
        CKonvoi* convoy = DockedConvoy(home, trader, cases[c][0].type);
        ASSERT_NE(convoy, nullptr);
        for (std::size_t i = 1; i < cases[c].size(); ++i)
            ASSERT_TRUE(convoy->AddShip(CreateSchiff(home, trader, cases[c][i].type)));
        std::vector<CSchiff*> ships;
        std::vector<std::int64_t> hulls;
        for (std::size_t i = 0; i < cases[c].size(); ++i) {
            CSchiff* ship = convoy->Ships[i].Resolve();
            const std::int64_t max = ship->GetMaxHull(), step = CSchiff::SeaWearPerTick(max);
            ASSERT_GT(step, 0);
            // The least hull of the 100 % band is 6/10 of the most, plus one; the least of the
            // condition 80 is 80 shares; the least hull afloat is 1.
            const SShip& s = cases[c][i];
            const std::int64_t edge = s.edge == BAND        ? 6 * max / 10 + 1
                                      : s.edge == BAND_AT   ? 6 * max / 10
                                      : s.edge == CONDITION ? 80 * (max / 100)
                                                            : 1;
            const std::int64_t hull = edge + s.above * step + s.more;
            ship->SetHull(std::int32_t(hull));
            ships.push_back(ship);
            hulls.push_back(hull);
        }
        bool counted = false;
        for (int tick = 0; tick < 400 && convoy->ShipCount != 0; ++tick) {
            // One tick walked by hand: each hull less its step, a wreck at 0 or below.
            int wrecks = 0;
            std::int64_t sum = 0, max = 0;
            std::uint32_t slowest = 0xffffffff;
            for (std::size_t i = 0; i < ships.size(); ++i) {
                if (hulls[i] <= 0)
                    continue;
                const std::int64_t most = ships[i]->GetMaxHull();
                hulls[i] -= CSchiff::SeaWearPerTick(most);
                if (hulls[i] <= 0) {
                    ++wrecks;
                    continue;
                }
                sum += hulls[i];
                max += most;
                slowest = std::min(slowest, CSchiff::HullSpeedPercent(hulls[i], most) *
                                                CBattleConst::Type(ships[i]->GetShipType()).vmax);
            }
            const std::uint32_t walkedBefore = convoy->WearCalm;
            ASSERT_EQ(CConvoyRepair(*convoy).ApplySeaWear(), wrecks) << c << " tick " << tick;
            counted = counted || walkedBefore != 0;
            if (wrecks != 0)
                break;
            for (std::size_t i = 0; i < ships.size(); ++i)
                ASSERT_EQ(ships[i]->GetHull(), hulls[i]) << c << " ship " << i << " tick " << tick;
            ASSERT_EQ(convoy->Condition, std::uint8_t(std::min<std::int64_t>(sum / (max / 100), 255)))
                << c << " tick " << tick;
            ASSERT_EQ(convoy->Speed, CSchiff::SpeedValue(slowest)) << c << " tick " << tick;
        }
        EXPECT_TRUE(counted) << c << ": no tick was only counted";
    }
}

// Whatever changes a ship or the convoy's ships while the wear is counted puts it on the hulls
// first: a hull set, a ship that joins, a ship's state; a ship's record saved meanwhile holds the
// worn hull, and the convoy walks its ships again at the next tick.
TEST_F(Voyages, CountedSeaWearGoesOnTheHullsBeforeAShipChangesOrIsSaved)
{
    CKonvoi* convoy = DockedConvoy(home, player, 8);
    ASSERT_TRUE(convoy->AddShip(CreateSchiff(home, player, 3)));
    CSchiff* first = convoy->Ships[0].Resolve();
    CSchiff* second = convoy->Ships[1].Resolve();
    const std::int64_t step1 = CSchiff::SeaWearPerTick(first->GetMaxHull());
    const std::int64_t step2 = CSchiff::SeaWearPerTick(second->GetMaxHull());
    const auto countTicks = [&](int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(CConvoyRepair(*convoy).ApplySeaWear(), 0);
        ASSERT_GT(convoy->WearDue, 0u) << "the wear is counted";
    };
    const std::int64_t start1 = first->GetHull(), start2 = second->GetHull();
    countTicks(5);
    EXPECT_EQ(first->GetHull(), start1 - 5 * step1);
    EXPECT_EQ(second->GetHull(), start2 - 5 * step2);

    // A saved record holds the worn hull: the same bytes as once the wear is on the hull.
    const std::vector<std::uint8_t> counted = WriteTwoPass([&](CMemStream& s) { first->MemoryWrite(s); });
    second->SetHull(second->GetHull() - 100);
    EXPECT_EQ(convoy->WearDue, 0u);
    EXPECT_EQ(convoy->WearCalm, 0u);
    EXPECT_EQ(first->GetHull(), start1 - 5 * step1) << "the other ship's wear went on its hull";
    EXPECT_EQ(second->GetHull(), start2 - 5 * step2 - 100);
    EXPECT_EQ(WriteTwoPass([&](CMemStream& s) { first->MemoryWrite(s); }), counted);
    CSchiff loaded;
    CMemStream in(counted.data(), std::uint32_t(counted.size()));
    loaded.MemoryRead(in, CGameFlow::SAVE_VERSION);
    EXPECT_EQ(loaded.GetHull(), start1 - 5 * step1);

    // A ship that joins, and a ship's state.
    countTicks(3);
    const CSchiffHandle joining = CreateSchiff(home, player, 15);
    const std::int32_t joiningHull = joining.Resolve()->GetHull();
    ASSERT_TRUE(convoy->AddShip(joining));
    EXPECT_EQ(convoy->WearDue, 0u);
    EXPECT_EQ(first->GetHull(), start1 - 8 * step1);
    EXPECT_EQ(joining.Resolve()->GetHull(), joiningHull) << "the new ship owes nothing";
    countTicks(2);
    second->SetState(SHIPSTATE_BATTLE);
    EXPECT_EQ(convoy->WearDue, 0u);
    EXPECT_EQ(first->GetHull(), start1 - 10 * step1);
    EXPECT_EQ(second->GetHull(), start2 - 10 * step2 - 100);
    // With a ship in battle every tick walks the ships.
    ASSERT_EQ(CConvoyRepair(*convoy).ApplySeaWear(), 0);
    EXPECT_EQ(convoy->WearCalm, 0u);
    EXPECT_EQ(first->GetHull(), start1 - 11 * step1);
}

TEST_F(Voyages, OnlyThePlayersOwnConvoyAsksAndNeverInsideATick)
{
    CKonvoi* computer = DockedConvoy(home, trader);
    computer->Morale.Set(0);
    EXPECT_FALSE(computer->CheckBeforeSailing());
    EXPECT_EQ(GetQuestionStore().Count(), 0u);

    CKonvoi* mine = DockedConvoy(home, player);
    mine->Morale.Set(0);
    CEventHandle h;
    (new CCheckInTick(mine->GetHandle()))->Start(h, g_Welt.GetTime() + 1);
    g_GameFlow.Tick(true);
    EXPECT_EQ(CCheckInTick::answer, 0);
    EXPECT_EQ(GetQuestionStore().Count(), 0u);

    // A convoy that may not sail stays in its town.
    EXPECT_FALSE(mine->StartVoyage(MapPos(480, 100)));
    EXPECT_EQ(mine->State, std::uint32_t(SHIPSTATE_TOWN));
    EXPECT_FALSE(mine->IsOnMap());
    EXPECT_EQ(GetQuestionStore().Count(), 1u);
}

TEST_F(Voyages, SailingToATownChecksTheTownAndRegistersTradersAndTransports)
{
    CKonvoi* convoy = DockedConvoy(home, player);
    try {
        convoy->StarteFahrtZu(CStadtHandle(CObjectHandle::Make(40, 1, 1)));
        ADD_FAILURE() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "CKonvoi::StarteFahrtZu - Bad city handle");
    }

    convoy->TradePhase = 5;
    EXPECT_FALSE(convoy->StarteFahrtZu(home)) << "it lies there already";
    EXPECT_EQ(convoy->TradePhase, 0);
    EXPECT_EQ(convoy->Town, home);
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_TOWN));

    ASSERT_TRUE(convoy->StarteFahrtZu(other));
    EXPECT_EQ(convoy->GetDestTown(), other);
    EXPECT_EQ(convoy->GetWayEnd(), MapPos(480, 300));

    // A computer trader sent elsewhere than its planned town takes that town as its plan (it
    // reaches this when its plan fell through at sea and it turns home).
    CKonvoi* computer = DockedConvoy(home, trader);
    computer->TradeDestTown = home;
    ASSERT_TRUE(computer->StarteFahrtZu(other));
    EXPECT_EQ(computer->TradeDestTown, other);
    EXPECT_TRUE(CConvoyEnlisted::IsEnlisted(*computer, other));
    CKonvoi* planned = DockedConvoy(home, trader);
    planned->TradeDestTown = other;
    planned->Goods[3] = 7;
    planned->UpdateDerived();
    ASSERT_TRUE(planned->StarteFahrtZu(other));
    EXPECT_TRUE(CConvoyEnlisted::IsEnlisted(*planned, other));
    EXPECT_NE(planned->Flags & CKonvoi::FLAG_TRANSIT_REGISTERED, 0u);
    EXPECT_EQ(g_Towns.Get(other)->GetInTransit(3), 7u * std::uint32_t(FASS));
    planned->SetCourseTo(MapPos(480, 100));
    EXPECT_TRUE(planned->StarteFahrtZu(other)) << "registered already: not listed twice";

    // A transport at sea takes the town as its destination.
    CKonvoi* transport =
        CConvoyCreate::NewKonvoiAtSea(480, 20, CreateSchiff(CStadtHandle(), CHaendlerHandle(), 2), CONVOY_TRANSPORT, 1);
    transport->Goods[5] = 2;
    transport->UpdateDerived();
    ASSERT_TRUE(transport->StarteFahrtZu(other));
    EXPECT_EQ(transport->TradeDestTown, other);
    EXPECT_TRUE(CConvoyEnlisted::IsEnlisted(*transport, other));
    EXPECT_EQ(g_Towns.Get(other)->GetInTransit(5), 2u * std::uint32_t(FASS));
    EXPECT_EQ(g_Towns.Get(other)->GetInTransit(3), 7u * std::uint32_t(FASS)) << "both convoys counted";
}

TEST_F(Voyages, IslandsWayPointsAndChaseTargets)
{
    // No pirate island exists: nobody sails to one.
    CKonvoi* pirate =
        CConvoyCreate::NewKonvoiAtSea(480, 20, CreateSchiff(CStadtHandle(), CHaendlerHandle(), 2), CONVOY_PIRATE, 4);
    pirate->TradePhase = 3;
    EXPECT_FALSE(pirate->SailToIsland(CIslandHandle(CObjectHandle::Make(0, 7, 1))));
    EXPECT_EQ(pirate->TradePhase, 0);

    // Way points: a docked convoy leaves towards the first, then follows them all.
    CKonvoi* convoy = DockedConvoy(home, player);
    const MapPos points[] = {MapPos(100, 100), MapPos(480, 100)};
    convoy->SetWayPoints(CPosList(points, 2));
    EXPECT_EQ(convoy->State, std::uint32_t(SHIPSTATE_ONSEA));
    ASSERT_NE(convoy->GetWay(), nullptr);
    EXPECT_EQ((*convoy->GetWay())[0], MapPos(20, 200));
    EXPECT_EQ(convoy->GetWayEnd(), MapPos(480, 100));
    bool passes = false;
    for (std::uint16_t i = 0; i < convoy->GetWay()->Length(); ++i)
        passes = passes || (*convoy->GetWay())[i] == MapPos(100, 100);
    EXPECT_TRUE(passes);

    // Chasing: only a visible convoy of another owner is taken; the chaser stops.
    CKonvoi* mine = CConvoyCreate::NewKonvoiAtSea(40, 40, CreateSchiff(CStadtHandle(), player, 2), CONVOY_PLAYER, 0);
    convoy->SetChaseTarget(mine->GetHandle());
    mine->MarkVisible();
    convoy->SetChaseTarget(mine->GetHandle());
    EXPECT_TRUE(convoy->Target.IsEmpty()) << "same owner";
    convoy->SetChaseTarget(pirate->GetHandle());
    EXPECT_TRUE(convoy->Target.IsEmpty()) << "not visible";
    EXPECT_NE(convoy->GetWay(), nullptr);
    pirate->MarkVisible();
    convoy->SetChaseTarget(pirate->GetHandle());
    EXPECT_EQ(convoy->Target, pirate->GetHandle());
    EXPECT_EQ(convoy->GetWay(), nullptr);
}

TEST_F(Voyages, AConvoyIsAnnouncedOnlyWhenItComesIntoSight)
{
    CKonvoi* convoy = CConvoyCreate::NewKonvoiAtSea(40, 40, CreateSchiff(CStadtHandle(), player, 2), CONVOY_PLAYER, 0);
    std::vector<std::uint32_t> sighted;
    sigc::connection c = g_ConvoySightedSignal.connect([&](std::uint32_t h) { sighted.push_back(h); });
    convoy->MarkVisible();
    EXPECT_EQ(sighted, std::vector<std::uint32_t>{convoy->GetHandle().GetValue()}) << "not seen in the previous tick";
    CMapObjectList::Get().UpdateVisibility();  // this tick's flag becomes the last one
    convoy->MarkVisible();
    EXPECT_EQ(sighted.size(), 1u) << "seen in the previous tick";
    c.disconnect();
}

TEST_F(Voyages, ShipsCarryingMoreThanTheirPlacesAreDealtAnewBeforeSailing)
{
    CKonvoi* convoy = DockedConvoy(home, player);
    CSchiff* ship = convoy->Ships[0].Resolve();
    const CBattleConst::SShipType& type = CBattleConst::Type(ship->GetShipType());
    convoy->Crew = type.crew;
    ship->SetCrewDeal(std::uint8_t(type.guns + 1), std::uint8_t(type.crew + 1), 0);
    EXPECT_TRUE(convoy->CheckBeforeSailing());
    EXPECT_EQ(ship->GetSailors(), type.crew);
    EXPECT_LE(ship->GetGuns(), type.guns);
}

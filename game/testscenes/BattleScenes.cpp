#include "testscenes/BattleScenes.h"

#include "testscenes/SceneSupport.h"

#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipBase.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/Battles/CChooseBattle.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Towns/CStadt.h"
#include "services/CQuestionStore.h"
#include "townview/CTownMap.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using NTestScenes::Current;
using NTestScenes::Say;

namespace {

// The player's first convoy with a ship, and a nation's new warships in the town it lies in (null
// when it lies in none).
CKonvoi* NewWarshipsBeside(CKonvoi*& own)
{
    own = nullptr;
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && own == nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        if (c->Type == CONVOY_PLAYER && c->Ships[0].Resolve() != nullptr)
            own = c;
    try {
        if (own != nullptr && CStadtHandle(own->Town).Resolve() != nullptr)
            return CConvoyCreate::NewKonvoiMilitary(CStadtHandle(own->Town));
    } catch (const NOrvane::CException&) {
    }
    return nullptr;
}

// The ship's name, crew and cannons, for the log.
std::string ShipLine(const CSchiff& ship)
{
    return std::to_string(ship.GetHandle().GetValue()) + " with " + std::to_string(ship.GetSailors()) +
           " sailors and " + std::to_string(ship.GetGuns()) + " cannons";
}

}  // namespace

void CDuelTestHook::AfterFrame()
{
    // The sea map must have stood a while, with the clock running and no question open.
    if (!StageOnSeaMap())
        return;
    CKonvoi* own = nullptr;
    CKonvoi* warships = NewWarshipsBeside(own);
    if (own == nullptr || warships == nullptr || warships->Ships[0].Resolve() == nullptr) {
        Say("no ships for the duel");
        return;
    }
    // The player's convoy boards the warships: a sea battle of theirs with the ships grappled, so
    // that the duel takes them as the two fencers' ships and the battle's end tells the outcome.
    // The player's ship carries cannons, so that it goes into the battle as a battle ship.
    constexpr std::int16_t CANNONS = 8;
    if (own->Arms[5] < CANNONS)
        CConvoyGoods(*own).AddEquipment(5, std::int16_t(CANNONS - own->Arms[5]));
    CBattleHandle battle;
    try {
        battle = NewBoardingBattle(own->GetHandle(), warships->GetHandle());
    } catch (const NOrvane::CException& e) {
        Say("no boarding: " + e.GetText());
        return;
    }
    const CBattle* boarding = g_Battles.GetBattle(battle);
    const CSeaBattle* sea = boarding != nullptr ? boarding->GetSeaBattle() : nullptr;
    const CSchiff* ships[2] = {nullptr, nullptr};
    std::uint32_t crews[2] = {0, 0};
    for (std::uint8_t slot = 0; sea != nullptr && slot < CSeaBattle::SLOTS; ++slot)
        if (const CShipBase* placed = sea->GetShip(slot); placed != nullptr && placed->GetState() == 11)
            if (const CSchiff* ship = placed->GetShipHandle().Resolve()) {
                const int side = ship->GetOwner() == GetPlayerHandle() ? 0 : 1;
                ships[side] = ship;
                crews[side] += placed->crew;
            }
    if (ships[0] == nullptr || ships[1] == nullptr) {
        Say("no boarding: the ships are not grappled");
        return;
    }
    Say("boarding: the player's ship " + ShipLine(*ships[0]) + " against the warship " + ShipLine(*ships[1]));
    // The boarding's crews plus one each.
    GetQuestionStore().Add(36, CCaptainHandle().GetValue(), battle.GetValue(), ((crews[0] + 1) << 16) | (crews[1] + 1));
    Say("a boarding offers a sword fight");
}

namespace {

// What the convoy holds of the goods the staged battle's warships carry.
std::string GoodsLine(const CKonvoi& k)
{
    return "convoy " + std::to_string(k.GetHandle().GetValue()) + " holds goods 2 " + std::to_string(k.Goods[2]) +
           ", 6 " + std::to_string(k.Goods[6]) + ", 11 " + std::to_string(k.Goods[11]);
}

// The staged battle of the battle dialogs' switch: it asks its four questions in turn and ends
// after the last answer, leaving both convoys as they are.
class CStagedBattle : public CBattle {
public:
    std::uint8_t GetType() const override { return CBattle::AUTO; }
    bool IsFinished() const override { return m_step > STEPS; }
    void Write(CMemStream&) override {}
    void Read(CMemStream&, std::uint32_t) override {}
    bool Step() override
    {
        if (IsFinished()) {
            g_Battles.RemoveIfFinished(GetHandle());
            return false;
        }
        return true;
    }
    void OnAnswer(std::int32_t answer) override
    {
        Say("staged battle: answer " + std::to_string(answer) + " to question " + std::to_string(m_questions[m_step]));
        ++m_step;
        if (m_step == 3) {
            if (CKonvoi* own = convoys[1].Resolve()) {
                Say("staged battle: after the loot " + GoodsLine(*own));
                // The convoy arms its sailors for a storm on its town: more arms than men, so the
                // troops dialog leaves the split to the player.
                CConvoyGoods goods(*own);
                goods.AddEquipment(0, static_cast<std::int16_t>(own->Crew));
                goods.AddEquipment(1, static_cast<std::int16_t>(own->Crew));
                Say("staged battle: convoy has " + std::to_string(own->Crew) + " sailors, " +
                    std::to_string(goods.GetEquipment(0)) + " cutlasses and " + std::to_string(goods.GetEquipment(1)) +
                    " muskets");
            }
        }
        if (m_step == STEPS)
            for (const CConvoyHandle h : convoys)
                if (CKonvoi* k = h.Resolve())
                    k->Battle = CBattleHandle();
        if (m_step < STEPS)
            Ask();
        else
            m_step = STEPS + 1;
    }
    void Ask()
    {
        const std::uint32_t p1[STEPS] = {1, 0, convoys[1].GetValue(), convoys[1].GetValue()};
        const std::uint32_t p2[STEPS] = {0, 0xffffffffu, convoys[0].GetValue(), 0xffffffffu};
        GetQuestionStore().Add(m_questions[m_step], GetHandle().GetValue(), p1[m_step], p2[m_step]);
    }
    // The town the player's convoy lies in, which the troops question's storm is on.
    CStadtHandle GetTown() const override
    {
        const CKonvoi* own = convoys[1].Resolve();
        return own != nullptr ? CStadtHandle(own->Town) : CStadtHandle();
    }
    CHaendlerHandle GetAttacker() const override { return {}; }
    CHaendlerHandle GetDefender() const override { return {}; }
    CIslandHandle GetIsland() const override { return {}; }
    CConvoyHandle GetConvoy(std::int32_t side) const override { return convoys[side & 1]; }
    const CBattleFleet* GetFleet(std::uint32_t index) const override { return index == 0 ? &fleet : nullptr; }
    bool IsStarting() const override { return false; }
    bool AllowsSave() const override { return false; }

    // The attacker (the warships) and the player's convoy.
    CConvoyHandle convoys[2];
    CBattleFleet fleet;

private:
    static constexpr int STEPS = 4;
    const std::uint8_t m_questions[STEPS] = {0, 34, 1, 9};
    int m_step = 0;
};

}  // namespace

void CBattleDialogsTestHook::AfterFrame()
{
    // The sea map must have stood a while, with the clock running and no question open.
    if (!StageOnSeaMap())
        return;
    CKonvoi* own = nullptr;
    CKonvoi* warships = NewWarshipsBeside(own);
    if (own == nullptr || warships == nullptr) {
        Say("no convoys for the battle dialogs");
        return;
    }
    // The hideout nearest to the player's convoy becomes known.
    CPiratesIsland* nearest = nullptr;
    std::int64_t best = 0;
    for (CPiratesIsland* i = g_Islands.GetFirst(); i != nullptr; i = g_Islands.GetNext(i->GetHandle())) {
        const std::int64_t dx = i->GetHideoutPoint().x - own->GetPosition().x;
        const std::int64_t dy = i->GetHideoutPoint().y - own->GetPosition().y;
        if (nearest == nullptr || dx * dx + dy * dy < best) {
            nearest = i;
            best = dx * dx + dy * dy;
        }
    }
    // A sea without pirates gets a hideout of its own.
    if (nearest == nullptr) {
        for (const std::uint32_t table : {CSchatzPosTable::PIRATE_APPROACH, CSchatzPosTable::PIRATE_HIDEOUT})
            if (CSchatzPosTable::Of(table).Count() == 0)
                CSchatzPosTable::Load(table);
        nearest = g_Islands.Get(CreatePirateIsland());
        if (nearest == nullptr)
            Say("no hideout: " + std::to_string(CSchatzPosTable::Of(CSchatzPosTable::PIRATE_APPROACH).Count()) +
                " approach points");
    }
    if (nearest != nullptr) {
        nearest->Discover();
        Say("hideout " + std::to_string(nearest->GetHandle().GetValue()) + " known");
    }
    // A nation's warships hunt only a trader in its poor books: the player's standing with the
    // warships' nation falls to that, so that the encounter reads as the sea would bring it.
    if (CHaendler* player = GetPlayerHandle().Resolve())
        player->SetReputationRaw(warships->Nation, 10 << 16);
    // The warships carry goods to take.
    CConvoyGoods cargo(*warships);
    cargo.AddGoods(2, 30);
    cargo.AddGoods(6, 12);
    cargo.AddGoods(11, 5);
    auto* battle = new CStagedBattle;
    const CBattleHandle handle = g_Battles.Add(battle);
    if (handle.IsEmpty()) {
        delete battle;
        Say("no battle for the battle dialogs");
        return;
    }
    battle->convoys[0] = warships->GetHandle();
    battle->convoys[1] = own->GetHandle();
    battle->fleet.Fill(warships->GetHandle());
    warships->Battle = handle;
    own->Battle = handle;
    battle->Ask();
    Say("staged battle: before the loot " + GoodsLine(*own));
    Say("warships " + std::to_string(warships->GetHandle().GetValue()) + " meet convoy " +
        std::to_string(own->GetHandle().GetValue()));
}

void CSeaBattleTestHook::AfterFrame()
{
    // The sea map must have stood a while, with the clock running and no question open.
    if (!StageOnSeaMap())
        return;
    const CKonvoi* first = nullptr;
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && first == nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        if (c->Type == CONVOY_PLAYER)
            first = c;
    const CHaendlerHandle player = GetPlayerHandle();
    if (first == nullptr || player.IsEmpty()) {
        Say("no player's convoy for the sea battle");
        return;
    }
    const MapPos at = first->GetPosition();
    auto convoy = [&](CHaendlerHandle owner, std::uint32_t type, std::uint8_t shipType) {
        CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(at.x, at.y, CreateSchiff(CStadtHandle(), owner, shipType), type, 1);
        if (k == nullptr)
            return k;
        k->AddShip(CreateSchiff(CStadtHandle(), owner, shipType));
        CConvoyGoods goods(*k);
        goods.AddEquipment(5, 40);
        CConvoyCrew(*k).AddCrew(80);
        // Every ship a battle ship with half its guns and crew.
        for (const CSchiffHandle h : k->Ships)
            if (CSchiff* s = h.Resolve()) {
                s->SetBattleShipFlag(true);
                s->SetCrewDeal(std::uint8_t(CBattleConst::Type(s->GetShipType()).guns / 2),
                               std::uint8_t(CBattleConst::Type(s->GetShipType()).crew / 2), 10);
            }
        k->RecountCrewFromShips();
        for (std::uint8_t munition = 2; munition <= 4; ++munition)
            goods.AddEquipment(munition, 400);
        k->UpdateDerived();
        return k;
    };
    CKonvoi* own = convoy(player, CONVOY_PLAYER, 5);
    CKonvoi* pirate = convoy(CHaendlerHandle(), CONVOY_PIRATE, 9);
    if (own == nullptr || pirate == nullptr) {
        Say("no convoys for the sea battle");
        return;
    }
    try {
        NewChooseBattle(pirate->GetHandle(), own->GetHandle(), CBattleHandle());
    } catch (const NOrvane::CException&) {
        Say("the pirate could not attack");
        return;
    }
    Say("a pirate attacks the player's war convoy");
}

void CTownAttackTestHook::AfterFrame()
{
    if (!m_on || !Current("MainGame"))
        return;
    // The battles that began and ended since the last frame.
    std::uint32_t now[8] = {};
    int count = 0;
    for (const CBattle* b = g_Battles.First(); b != nullptr && count < 8; b = g_Battles.Next(b->GetHandle()))
        now[count++] = (b->GetHandle().GetValue() & 0xffffffu) | (std::uint32_t(b->GetType()) << 24);
    const auto has = [](const std::uint32_t* list, int n, std::uint32_t v) {
        return std::find(list, list + n, v) != list + n;
    };
    const auto convoyType = [](CConvoyHandle h) {
        const CKonvoi* c = h.Resolve();
        return c != nullptr ? std::to_string(c->Type) : std::string("none");
    };
    for (const CBattle* b = g_Battles.First(); b != nullptr; b = g_Battles.Next(b->GetHandle())) {
        const std::uint32_t key = (b->GetHandle().GetValue() & 0xffffffu) | (std::uint32_t(b->GetType()) << 24);
        if (has(m_battles, m_battleCount, key))
            continue;
        Say("battle of type " + std::to_string(b->GetType()) + " began, convoys of types " +
            convoyType(b->GetConvoy(0)) + " and " + convoyType(b->GetConvoy(1)));
        // The attack meets the town's towers: its guard and the warships lying there go.
        if (CStadt* town = b->GetType() == CBattle::COAST ? b->GetTown().Resolve() : nullptr) {
            std::vector<CConvoyHandle> guards;
            if (const CKonvoi* g = town->GetPlaceLists().Guard.Resolve(); g != nullptr && g->Type != CONVOY_PLAYER)
                guards.push_back(g->GetHandle());
            for (const CObjectHandle h : town->GetPlaceLists().Convoys)
                if (const CKonvoi* c = CConvoyHandle(h).Resolve();
                    c != nullptr && (c->Type == CONVOY_MILITARY || c->Type == CONVOY_BUCCANEER) &&
                    std::find(guards.begin(), guards.end(), c->GetHandle()) == guards.end())
                    guards.push_back(c->GetHandle());
            for (const CConvoyHandle g : guards)
                DestroyKonvoi(g);
            Say(std::to_string(guards.size()) + " guards of town " + std::to_string(town->GetHandle().GetValue()) +
                " stand aside");
        }
    }
    for (int i = 0; i < m_battleCount; ++i)
        if (!has(now, count, m_battles[i]))
            Say("battle of type " + std::to_string(m_battles[i] >> 24) + " ended");
    std::copy(now, now + count, m_battles);
    m_battleCount = count;
    if (m_staged)
        return;
    if (!SeaMapReady())
        return;
    m_staged = true;
    CKonvoi* k = nullptr;
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && k == nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        if (c->Type == CONVOY_PLAYER)
            k = c;
    if (k == nullptr) {
        Say("no convoy of the player to attack towns");
        return;
    }
    k->HostileMask |= 0x40;
    // Its ships fight, as the control interface's ships page lets the player choose.
    for (const CSchiffHandle h : k->Ships)
        if (CSchiff* s = h.Resolve())
            s->SetBattleShipFlag(true);
    // Guns for its free gun places as far as its hold takes them (three barrels each), and a
    // full crew: nothing the check before sailing would warn of.
    const std::int32_t room = (std::int32_t(k->Capacity) - std::int32_t(k->Load)) / 3;
    const std::int32_t places = std::int32_t(k->GunPlaces) - k->Arms[5];
    const std::int32_t guns = std::min(room, places);
    if (guns > 0)
        CConvoyGoods(*k).AddEquipment(5, std::int16_t(std::min(guns, 0x7fff)));
    if (k->Crew < k->MaxCrew)
        CConvoyCrew(*k).AddCrew(k->MaxCrew - k->Crew);
    CConvoyCrew(*k).ChooseBattleShips();
    k->UpdateDerived();
    Say("convoy " + std::to_string(k->GetHandle().GetValue()) + " has " + std::to_string(k->Arms[5]) + " cannons, " +
        std::to_string(k->Crew) + " sailors");
    Say("convoy " + std::to_string(k->GetHandle().GetValue()) + " ordered to attack towns");
    // The towns without a guard or warship of their own, which the attack meets at their towers.
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        bool guarded = t->GetPlaceLists().Guard.Resolve() != nullptr;
        for (const CObjectHandle h : t->GetPlaceLists().Convoys)
            if (const CKonvoi* c = CConvoyHandle(h).Resolve();
                c != nullptr && (c->Type == CONVOY_MILITARY || c->Type == CONVOY_BUCCANEER))
                guarded = true;
        if (!guarded)
            Say("town " + std::to_string(t->GetHandle().GetValue()) + " lies unguarded");
    }
}

// A small world for the fleet battles: the player and a computer trader, convoys made of ships
// with cannons and crew, a scripted sea battle, and recorders of the mission events, letters
// and questions the battles produce.
#pragma once

#include "Fencing/CDuel.h"
#include "Missions/CEventSeaBattleEnd.h"
#include "Missions/CEventSeaBattleStart.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CAutoBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CChooseBattle.h"
#include "Simulation/Battles/CCoastBattle.h"
#include "Simulation/Battles/CHarbourBattle.h"
#include "Simulation/Battles/CIslandBattle.h"
#include "Simulation/Battles/CLandBattle.h"
#include "Simulation/Battles/CMilitaryEncounter.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyCrew.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventSource.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace NBattleWorld {

inline std::vector<std::string>& Delivered()
{
    static std::vector<std::string> events;
    return events;
}

inline void Deliver(const CEventSource::SFilter&, const CMissionEvent& event)
{
    if (event.GetBit() == CEventSeaBattleStart::BIT)
        Delivered().push_back(CEventSeaBattleStart::CALLBACK);
    else if (event.GetBit() == CEventSeaBattleEnd::BIT)
        Delivered().push_back(CEventSeaBattleEnd::CALLBACK);
}

// A letter type for the battle reports (42, 49) while the letter classes are not registered.
class CRecordedLetter : public CLetterBase {
public:
    CRecordedLetter(CLetterHandle h, std::uint32_t type) : CLetterBase(h, type) {}
    void GetText(std::u16string& t) const override { t.clear(); }
    void GetSubject(std::u16string& t) const override { t.clear(); }
    std::uint32_t GetCategory() const override { return LETTER_CATEGORY_LETTER; }
    std::uint32_t GetVariant() const override { return 0; }
    static CLetterBase* Create(CLetterHandle h, const void* data)
    {
        std::uint32_t type = 0;
        std::memcpy(&type, data, sizeof type);
        return new CRecordedLetter(h, type);
    }
    static CLetterBase* Load(CMemStream& s, std::uint32_t v)
    {
        return CLetterHandler::LoadLetter<CRecordedLetter>(s, v);
    }
    explicit CRecordedLetter(CLetterHandle h) : CLetterBase(h, 42) {}
};

inline int CountLetters(std::uint32_t type)
{
    int n = 0;
    for (const CLetterBase* l = GetLetterHandler().GetFirst(); l != nullptr; l = GetLetterHandler().GetNext(l))
        n += l->GetTypeId() == type ? 1 : 0;
    return n;
}

// A sea battle whose course the test writes: the player's ship is steered, and after the given
// number of steps the battle ends with the ships of the losing side out of the fight.
class CScriptedSeaBattle : public CSeaBattle {
public:
    static inline int s_steps = 3;
    static inline int s_loserSide = 1;
    static inline int s_made = 0;

    // Played through a view: the battle does not steer the player's ship itself.
    CScriptedSeaBattle()
    {
        ++s_made;
        SetHelmsman(false);
    }
    std::uint8_t AddShip(CSchiffHandle ship, std::uint8_t lead) override
    {
        const std::uint8_t slot = CSeaBattle::AddShip(ship, lead);
        if (CShipBase* s = GetShip(slot)) {
            const CSchiff* record = ship.Resolve();
            if (record != nullptr && record->GetOwner() == GetPlayerHandle() && !record->GetOwner().IsEmpty())
                s->state = CShipBase::STATE_STEERED;
        }
        return slot;
    }
    bool Step() override
    {
        if (++m_done < s_steps)
            return false;
        for (auto& ship : m_ships)
            if (ship && ship->side == s_loserSide)
                ship->state = 2;
        return true;
    }

private:
    int m_done = 0;
};

inline std::unique_ptr<CSeaBattle> MakeScripted()
{
    return std::make_unique<CScriptedSeaBattle>();
}

struct CWorld {
    CHaendlerHandle player, trader;
    CStadtHandle town;
    std::uint32_t now = 1000;

    void SetUp()
    {
        g_GameFlow.SetTimeSource([this] { return now; });
        g_GameFlow.Reset();
        CBattleConst::Reset();
        g_Welt.Init();
        g_Welt.SetTime(256);
        CMapObjectList::Get().Reset();
        player = g_Traders.Alloc();
        g_Traders.Get(player)->SetKind(CHaendler::KIND_PLAYER);
        g_Traders.Get(player)->SetReputationRaw(1, 50 << 16);
        SetPlayerHandle(player);
        trader = g_Traders.Alloc();
        g_Traders.Get(trader)->SetKind(CHaendler::KIND_LOCAL_TRADER);
        town = g_Towns.Alloc();
        g_Towns.Get(town)->AddToNation(1);
        Delivered().clear();
        g_Welt.GetEventSource().Add(0xffffffffu, CMissionHandle(), "watch");
        CEventSource::SetDelivery(&Deliver);
        for (const std::uint32_t type : {42u, 49u})
            if (!GetLetterHandler().IsRegistered(type))
                GetLetterHandler().RegisterType(type, &CRecordedLetter::Create, &CRecordedLetter::Load);
        CSeaBattle::SetFactory(&MakeScripted);
        CScriptedSeaBattle::s_steps = 3;
        CScriptedSeaBattle::s_loserSide = 1;
    }
    void TearDown()
    {
        CEventSource::SetDelivery(nullptr);
        CSeaBattle::SetFactory(nullptr);
        CConvoy::SetAutoTradeQuery(nullptr);
        SetPlayerHandle(CHaendlerHandle());
        g_GameFlow.Reset();
        g_GameFlow.SetTimeSource({});
    }

    // A convoy at sea of n ships, of which the first armed ones are battle ships with cannons.
    CKonvoi* AtSea(CHaendlerHandle owner, std::uint32_t type, int ships, int armed, MapPos at = MapPos(500, 500),
                   std::uint8_t shipType = 2)
    {
        const CSchiffHandle first = CreateSchiff(CStadtHandle(), owner, shipType);
        CKonvoi* k = CConvoyCreate::NewKonvoiAtSea(at.x, at.y, first, type, 1);
        for (int i = 1; i < ships; ++i)
            k->AddShip(CreateSchiff(CStadtHandle(), owner, shipType));
        Arm(*k, armed);
        return k;
    }
    void Arm(CKonvoi& k, int armed)
    {
        int i = 0;
        for (const CSchiffHandle h : k.Ships)
            if (CSchiff* s = h.Resolve())
                s->SetBattleShipFlag(i++ < armed);
        CConvoyGoods(k).AddEquipment(5, std::int16_t(8 * armed));
        CConvoyCrew(k).AddCrew(20 * std::max(armed, 1));
        k.UpdateDerived();
    }

    // One battle of every kind, each at a point of its course.
    void MakeOneOfEach()
    {
        // A land battle before any other battle stands at the town.
        CKonvoi* lander = AtSea(player, CONVOY_PLAYER, 1, 1);
        lander->SetTown(town);
        lander->SetDoneInTown();
        CConvoyGoods(*lander).AddEquipment(0, 10);
        NewLandBattle(lander->GetHandle());
        // An automatic battle a few rounds in.
        NewAutoBattle(AtSea(CHaendlerHandle(), CONVOY_PIRATE, 2, 2)->GetHandle(),
                      AtSea(trader, CONVOY_AI_TRADER, 2, 1)->GetHandle(), CBattleHandle());
        for (int i = 0; i < 3; ++i)
            g_GameFlow.Tick(true);
        // A military encounter and the choice and ocean battles, as they stand when made.
        CKonvoi* military = CConvoyCreate::NewKonvoiMilitary(town);
        Arm(*military, 1);
        CKonvoi* docked = AtSea(player, CONVOY_PLAYER, 1, 0);
        docked->SetTown(town);
        ::NewMilitaryEncounter(docked->GetHandle());
        NewChooseBattle(AtSea(player, CONVOY_PLAYER, 1, 1)->GetHandle(),
                        AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 1)->GetHandle(), CBattleHandle());
        NewShipBattle(AtSea(player, CONVOY_PLAYER, 1, 1)->GetHandle(),
                      AtSea(CHaendlerHandle(), CONVOY_PIRATE, 1, 1)->GetHandle(), CBattleHandle());
        // An island attack as the factory makes it.
        g_Battles.Add(CBaseElement::Factories()[CBattle::ISLAND_MAIN]());
        // The attacks on the town: the coast battle asking the side, a harbour battle with a
        // tower, the island battle and a duel of the harbour battle.
        CKonvoi* coast = AtSea(player, CONVOY_PLAYER, 1, 1);
        coast->SetTown(town);
        coast->HostileMask |= 0x40;
        NewCoastBattle(coast->GetHandle());
        g_Battles.First()->Step();
        g_Towns.Get(town)->GetHouseList().AddBuilding(CKontorHandle(), 26, 10, 40, 0, false);
        CKonvoi* harbour = AtSea(player, CONVOY_PLAYER, 2, 2);
        harbour->SetTown(town);
        const CBattleHandle harbourBattle = NewHarbourBattle(harbour->GetHandle());
        const CIslandHandle island = g_Islands.Alloc();
        g_Islands.Get(island)->SetCannons(1);
        NewIslandBattle(AtSea(player, CONVOY_PLAYER, 1, 1)->GetHandle(), island);
        NewDuel(harbourBattle, 1.0f, 3);
        GetQuestionStore().Clear();
    }

    // Ticks until the battle is gone or the limit is reached; the number of ticks run.
    int RunUntilGone(CBattleHandle battle, int limit = 5000)
    {
        int n = 0;
        while (g_Battles.GetBattle(battle) != nullptr && n < limit) {
            g_GameFlow.Tick(true);
            ++n;
        }
        return n;
    }
    // Ticks until a question of the type waits at the head of the queue.
    int RunUntilQuestion(std::uint8_t type, int limit = 5000)
    {
        int n = 0;
        while ((GetQuestionStore().Head() == nullptr || GetQuestionStore().Head()->type != type) && n < limit) {
            g_GameFlow.Tick(true);
            ++n;
        }
        return n;
    }
};

}  // namespace NBattleWorld

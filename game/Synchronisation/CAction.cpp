/*
 * Carries out the player's sea-map orders and sets up the player of a new game. Queue hands the
 * order to the game flow, whose Frame later calls Execute, which picks an executor by type. The
 * executors resolve the raw handles at that moment; what they throw is caught in Frame, logged and
 * dropped. Way points gather in the trader's list over several orders until one outside the map
 * ends it. DoCreatePlayer stands apart: FinishNewGame calls it after the world is built.
 */
#include "Synchronisation/CAction.h"

#include "OrvaneException.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CEventExpropriation.h"
#include "Simulation/Events/CEventOfficeScan.h"
#include "Simulation/Events/Letters/CChronicleNewPlayer.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/CNewGameSettings.h"
#include "services/CQuestionStore.h"

namespace {

// A handle may resolve to a trader that is not in use; that also gives null, so callers test one
// pointer.
CHaendler* TraderInUse(std::uint32_t value)
{
    CHaendler* trader = CHaendlerHandle(value).Resolve();
    return trader != nullptr && trader->IsInUse() ? trader : nullptr;
}

}  // namespace

void CAction::Queue() const
{
    g_GameFlow.QueueAction(*this);
}

void CAction::Execute() const
{
    switch (type) {
    case SAIL:
        DoConvoySail();
        break;
    case CHASE:
        DoConvoyChase();
        break;
    case WAYPOINT:
        DoConvoyWaypoint();
        break;
    case USE_WAYPOINTS:
        DoConvoyUseWaypointList();
        break;
    default:
        break;
    }
}

void CAction::DoConvoySail() const
{
    CKonvoi* convoy = CConvoyHandle(handleA).Resolve();
    if (convoy == nullptr || convoy->State == SHIPSTATE_BATTLE)
        return;
    if (convoy->State == SHIPSTATE_TOWNREP) {
        // The convoy is left as it is and the order goes into the question, its point packed into
        // one word: x 100 and y 200 give 100 * 65536 + 200 = 6553800.
        GetQuestionStore().Add(QUESTION_STOP_REPAIR, handleA, handleB, std::uint32_t(x) * 65536 + y);
        return;
    }
    if (!convoy->CheckBeforeSailing())
        return;
    // Comes after the check, so a refused order leaves the automatic trade route alone.
    convoy->ResetAutoTradeRoute();
    // Read before the voyage starts, because the start may change the convoy's town. A convoy that
    // was in a town is marked visible even when the start fails.
    const bool inTown = convoy->Town.Resolve() != nullptr;
    const CStadtHandle town(handleB);
    const bool started = town.Resolve() != nullptr ? convoy->StarteFahrtZu(town) : convoy->StartVoyage(MapPos(x, y));
    if (inTown || started)
        convoy->MarkVisible();
}

void CAction::DoConvoyChase() const
{
    CKonvoi* chaser = CConvoyHandle(handleA).Resolve();
    const CKonvoi* target = CConvoyHandle(handleB).Resolve();
    if (chaser == nullptr || target == nullptr)
        return;
    chaser->SetChaseTarget(target->GetHandle());
}

void CAction::DoConvoyWaypoint() const
{
    CHaendler* trader = TraderInUse(handleB);
    if (trader == nullptr)
        throw NOrvane::CException(0, "CAction::DoConvoyWaypoint : received invalid trader handle");
    CKonvoi* convoy = CConvoyHandle(handleA).Resolve();
    // When the convoy is gone or belongs to another trader, the points gathered so far are thrown
    // away.
    if (convoy == nullptr || !(convoy->GetOwnerTrader() == trader->GetHandle())) {
        trader->GetWayPoints().Free();
        return;
    }
    if (!(trader->GetWayPointConvoy() == convoy->GetHandle()))
        trader->SetWayPointConvoy(convoy->GetHandle());
    // x 4863 with y 3839 is still a way point, while x 4864 ends the list. A point on land throws
    // before AddXY, so the earlier points stay.
    if (x < MAP_WIDTH && y < MAP_HEIGHT) {
        const CNavData* nav = CNavData::Get();
        if (nav == nullptr || !nav->IsWater(MapPos(x, y)))
            throw NOrvane::CException(0, "CAction::DoConvoyWaypoint : received invalid destination point");
        trader->GetWayPoints().AddXY(x, y);
        return;
    }
    // This return skips the Free below, so the collected points are kept while the question is
    // asked.
    if (convoy->State == SHIPSTATE_TOWNREP) {
        GetQuestionStore().Add(QUESTION_STOP_REPAIR, handleA, handleB, 0);
        return;
    }
    if (convoy->CheckBeforeSailing())
        convoy->SetWayPoints(trader->GetWayPoints());
    // Also runs when the check refused the voyage, so the next list starts empty.
    trader->GetWayPoints().Free();
}

void CAction::DoConvoyUseWaypointList() const
{
    // The handles swap roles against DoConvoyWaypoint: here A is the trader and B the convoy.
    CKonvoi* convoy = CConvoyHandle(handleB).Resolve();
    CHaendler* trader = TraderInUse(handleA);
    if (convoy == nullptr || trader == nullptr)
        throw NOrvane::CException(0, "CAction::DoConvoyUseWaypointList : received invalid handle(s)");
    if (trader->GetWayPoints().Length() == 0)
        return;
    if (convoy->GetOwnerTrader() == trader->GetHandle())
        convoy->SetWayPoints(trader->GetWayPoints());
}

namespace {

// The start town of the settings, else the first governor seat of nation 0 that is no viceroy's.
CStadt* FindStartTown(std::uint8_t index)
{
    if (CStadt* town = g_Towns.Get(CWelt::GetTownByIndex(index)))
        return town;
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        if (town->GetNation() == 0 && town->IsGovernorSeat() && !town->IsViceroySeat())
            return town;
    throw NOrvane::CException(0, "CAction::DoCreatePlayer : received invalid parameters");
}

}  // namespace

CHaendler* CAction::DoCreatePlayer()
{
    const CNewGameSettings& settings = GetNewGameSettings();
    CStadt* town = FindStartTown(settings.startTown);
    CRandom& random = g_GameFlow.GetRandom();
    // Two numbers are drawn and dropped; the third Next() in this method goes to InitReputation.
    // Adding or removing a draw shifts what later users of this generator get.
    random.Next();
    random.Next();
    CHaendler* player = g_Traders.Get(g_Traders.Alloc());
    if (player == nullptr)
        return nullptr;
    SetPlayerHandle(player->GetHandle());
    player->SetKind(CHaendler::KIND_PLAYER);
    player->SetHomeTown(town->GetHandle());
    // The game opens in the start town.
    g_GameInfo.townView = town->GetHandle().GetValue();
    NBuildings::SetHouseLevelDelay(20);
    player->SetNation(255);
    player->InitReputation(town->GetNation(), random.Next());
    town->SetLicence(player->GetHandle());
    town->AddTradeCounter(0);

    town->CreateBuilding(player->GetHandle(), NBuildings::TYPE_WAREHOUSE, false);
    bool finished = false;
    // The flag limits the change to the first incomplete warehouse, since the walk goes on over
    // the remaining houses.
    town->GetHouseList().ForEach([&finished](CHouse& h) {
        if (!finished && h.GetType() == NBuildings::TYPE_WAREHOUSE && !h.IsComplete()) {
            h.SetComplete();
            h.SetCompletionTime(0);
            finished = true;
        }
    });
    if (CKontor* office = FindKontor(player->GetHandle(), town->GetHandle()))
        office->Recount();

    const SStartTableRow& start = GetStartTableRow(settings.difficulty, settings.capital);
    const CSchiffHandle ship = CreateSchiff(town->GetHandle(), player->GetHandle(), start.shipType);
    if (CKonvoi* convoy = CConvoyCreate::NewKonvoiFromShip(ship, CCaptainHandle()))
        g_GameInfo.convoy = convoy->GetHandle();
    player->GetAccount().Init(start.gold, 1);
    if (CSchiff* s = g_Ships.Get(ship))
        s->Damage(255, 0);
    player->SetTradingTalent(std::uint8_t(settings.talent % 3));
    player->EnsureInfo();
    const std::uint16_t first = g_Names.AddName(CNames::KIND_FIRST_NAME, settings.firstName);
    const std::uint16_t last = g_Names.AddName(CNames::KIND_LAST_NAME, settings.lastName);
    player->SetNameIds(std::uint8_t(first), std::uint8_t(last));
    // Needs the account set up above: a balance of 5000 and office goods worth 1200 give 6200. The
    // ship's value is not added.
    const std::int32_t wealth = player->GetAccount().GetBalance() + player->GetKontorGoodsValue();
    player->SetWealth(wealth);
    // The starting wealth stays in the info record: the experience bar of the first rank starts
    // there.
    if (wealth >= 0 && player->GetInfo() != nullptr) {
        player->GetInfo()->wealthCopy = wealth;
        player->GetInfo()->statisticsWealth = wealth;
    }

    CChronicleNewPlayer::CreateData chronicle;
    chronicle.town = town->GetHandle();
    chronicle.trader = player->GetHandle();
    FileLetter(&chronicle);
    CreateExpropriationEvent();
    ScheduleOfficeEvent(0);
    return player;
}

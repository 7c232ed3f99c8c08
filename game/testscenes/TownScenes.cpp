/*
 * Each hook here changes the running world once, so that a window test finds a known situation,
 * and logs the handles and places the test needs. The damaged ship, the raid and the house stay
 * armed and look again each frame until they find what they need. The governor's offer and the
 * palace are marked staged before their search, so a failure there is logged and not retried. The
 * property scene runs in two phases over many frames and shares the base class's frame counter
 * between them.
 */
#include "testscenes/TownScenes.h"

#include "testscenes/SceneSupport.h"

#include "Missions/CMissionHandler.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtCreate.h"
#include "app/CMainGame.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CTownMode.h"
#include "services/CQuestionStore.h"
#include "townview/CLightningView.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using NTestScenes::FirstPlayerConvoyWith;
using NTestScenes::Say;

void CDamagedShipTestHook::AfterFrame()
{
    if (!Armed())
        return;
    CKonvoi* convoy =
        FirstPlayerConvoyWith([](const CKonvoi& k) { return k.ShipCount > 0 && k.Ships[0].Resolve() != nullptr; });
    // Nothing is marked yet, so the search runs again next frame until a convoy with a ship is
    // there.
    if (convoy == nullptr)
        return;
    CSchiff* ship = convoy->Ships[0].Resolve();
    m_staged = true;
    // The product is taken before the division and the rest is dropped: a full hull of 55 gives 55
    // * 60 / 100 = 33.
    ship->SetHull(ship->GetMaxHull() * 60 / 100);
    // The convoy's condition follows its ships' hulls, as after a fight.
    std::int64_t hull = 0, most = 0;
    for (std::uint8_t i = 0; i < convoy->ShipCount; ++i)
        if (const CSchiff* s = convoy->Ships[i].Resolve()) {
            hull += s->GetHull();
            most += s->GetMaxHull();
        }
    // The condition is the convoy's hull in percent of its full hull: ships at 60 of 100 and 100
    // of 100 give 160 * 100 / 200 = 80. The cap at 255 keeps the value within its byte, and a
    // convoy with no full hull to divide by gets 0.
    convoy->Condition = most == 0 ? 0 : std::uint8_t(std::min<std::int64_t>(hull * 100 / most, 255));
    Say("ship " + std::to_string(ship->GetHandle().GetValue()) + " damaged to hull " + std::to_string(ship->GetHull()) +
        " of " + std::to_string(ship->GetMaxHull()) + ", convoy condition " + std::to_string(convoy->Condition));
    // The yard's stock is drawn by chance and may hold nothing a new player can pay for: the yard
    // of the convoy's town offers one sound ship of her type, which the starting gold buys.
    if (CStadt* town = convoy->Town.Resolve()) {
        town->GetPlaceLists().OfferShip(town->GetHandle(), ship->GetShipType());
        Say("town " + std::to_string(town->GetHandle().GetValue()) + " offers a ship of type " +
            std::to_string(ship->GetShipType()));
    }
}

void CRaidTestHook::AfterFrame()
{
    // This marks the scene staged as soon as a town is found, so the stock is destroyed a single
    // time.
    CStadt* town = StageInPlayerConvoysTown();
    if (town == nullptr)
        return;
    // Raid action 3: the stock destroyed.
    town->DestroyStock();
    town->ScheduleEventOnce(3);
    Say("town " + std::to_string(town->GetHandle().GetValue()) + " raided, alert state " +
        std::to_string(town->GetAlertState()));
}

// Returns true once a house is staged and false to be called again next frame. A false can come
// after the office and the licence were already given; a later call finds that office and does not
// create a second one.
bool CPropertyTestHook::StageHouse()
{
    CGameScreen* screen = GetMainGame().GetGameScreen();
    CTownMode* mode = screen != nullptr ? screen->GetTownMode() : nullptr;
    CLightningView* view = mode != nullptr ? mode->View() : nullptr;
    CStadt* town = screen != nullptr ? screen->GetTown().Resolve() : nullptr;
    CHaendler* player = GetPlayerHandle().Resolve();
    if (view == nullptr || town == nullptr || player == nullptr)
        return false;
    // A residence the mouse finds in the middle of the view, clear of the bars and the map panel.
    const auto sellableHouse = [&](int column, int row) -> CHouse* {
        CHouse* h = town->GetHouseList().FindHouseAt(column, row);
        // Besides the kind of house, it must be finished, as the scene itself makes it unfinished
        // below.
        return h != nullptr && h->GetType() >= 16 && h->GetType() <= 21 && h->IsFinished() ? h : nullptr;
    };
    CHouse* house = nullptr;
    int hx = 0, hy = 0;
    // The view is probed on a grid of 12 pixels, from 240 to 816 across and 200 to 512 down, and
    // the first hit ends both loops. That hit is the point logged for the test to click.
    for (int y = 200; y <= 520 && house == nullptr; y += 12)
        for (int x = 240; x <= 820 && house == nullptr; x += 12) {
            view->PickAt(float(x), float(y), 1);
            // The hover is what the pick just before left behind, so the two lines belong
            // together.
            const SPlacedNode* node = view->m_hover;
            if (node == nullptr || node->typeCode < 63 || node->typeCode > 70)
                continue;
            house = sellableHouse(node->column, node->row);
            if (house != nullptr) {
                hx = x;
                hy = y;
            }
        }
    // The probes stood in for a mouse, so the view is told that it has left before the view is
    // moved or the house changed.
    view->MouseLeft();
    if (house == nullptr) {
        // Where the town's dwellings stand is drawn by chance: the view is brought over the first
        // one it shows, and the next frame looks again.
        for (const SPlacedNode& node : view->Nodes())
            if (node.typeCode >= 63 && node.typeCode <= 70 && sellableHouse(node.column, node.row) != nullptr) {
                float x = 0, y = 0;
                CLightningView::TileToWorld(node.column, node.row, x, y);
                view->CentreOn(x, y);
                break;
            }
        return false;
    }
    const CStadtHandle handle = town->GetHandle();
    if (FindKontor(player->GetHandle(), handle) == nullptr)
        CreateKontor(player->GetHandle(), handle);
    town->SetLicence(player->GetHandle());
    // Another trader's office in the town, made when there is none.
    CKontor* other = nullptr;
    // Offices already in the town come first; the player's own is passed over, since the house has
    // to belong to someone he can buy it from.
    for (CKontor* k = g_Kontors.Get(town->GetFirstKontorHandle()); k != nullptr && other == nullptr;
         k = g_Kontors.Get(k->GetNextKontorInTown()))
        if (!(k->GetOwner() == player->GetHandle()))
            other = k;
    for (CHaendler* t = g_Traders.GetFirst(); t != nullptr && other == nullptr; t = g_Traders.GetNext(t->GetHandle()))
        if (!t->IsPlayer())
            other = g_Kontors.Get(CreateKontor(t->GetHandle(), handle));
    if (other == nullptr)
        return false;
    // The former office is fetched before the change of owner, because the house names the new one
    // afterwards.
    CKontor* before = g_Kontors.Get(house->GetOwner());
    if (!(house->GetOwner() == other->GetHandle()))
        house->ChangeOwner(town->GetHouseList(), other->GetHandle(), true);
    // Both completion bits go and the other bits of the state stay as they were.
    house->SetState(std::uint8_t(house->GetState() & ~(CHouse::STATE_COMPLETE | CHouse::STATE_SHOWN_COMPLETE)));
    house->SetCompletionTime(g_Welt.GetTime() + 2 * CWelt::TICKS_PER_DAY);
    // The recounts come after the owner and the state are final, so that the offices count the
    // house as it now stands. The former owner is recounted too, unless it is the same office.
    other->Recount();
    if (before != nullptr && before != other)
        before->Recount();
    // Enough gold for the house and for soldiers later.
    const std::int32_t price = town->GetHousePurchasePrice(house->GetType());
    // The account is filled up to the price plus 50000: with a price of 12000 and a balance of
    // 10000 the player gets 52000. A richer player gets nothing and loses nothing.
    if (player->GetAccount().GetBalance() < price + 50000)
        player->GetAccount().AddMoney(price + 50000 - std::int32_t(player->GetAccount().GetBalance()),
                                      NBooking::BuildingUpkeep);
    m_town = handle;
    m_house = house->GetHandle();
    Say("house " + std::to_string(m_house.GetValue()) + " of kind " + std::to_string(house->GetType()) + " of office " +
        std::to_string(other->GetHandle().GetValue()) + " unfinished until day " +
        std::to_string(house->GetCompletionTime() / CWelt::TICKS_PER_DAY) + ", price " + std::to_string(price) +
        ", at " + std::to_string(hx) + " " + std::to_string(hy));
    return true;
}

// The caller has marked the scene staged already, so each early return here is final and its line
// in the log is the only trace.
void CPropertyTestHook::StagePalace()
{
    CHaendler* player = GetPlayerHandle().Resolve();
    CKonvoi* convoy = nullptr;
    // A convoy in a battle is passed over, because the chosen one is moved to the new town at
    // once.
    for (CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && convoy == nullptr; c = g_Convoys.GetNext(c->GetHandle()))
        if (c->Type == CONVOY_PLAYER && c->Battle.IsEmpty())
            convoy = c;
    if (player == nullptr || convoy == nullptr) {
        Say("no convoy of the player for the palace");
        return;
    }
    CStadtHandle town;
    const std::uint8_t own = player->GetNation();
    // The player's own nation is tried first, then the others in a ring: for nation 2 the order is
    // 2, 3, 0, 1. The first of a nation's four slots that gives a town ends both loops.
    for (std::uint8_t i = 0; i < 4 && town.IsEmpty(); ++i) {
        const std::uint8_t n = std::uint8_t((own + i) % 4);
        if (const CNation* nation = g_Welt.GetNation(n))
            for (unsigned k = 0; k < 4 && town.IsEmpty(); ++k)
                if (nation->GetNewTownSlot(k) != CNation::kNoSlot)
                    town = FoundTown(nation->GetNewTownSlot(k), n);
    }
    CStadt* t = town.Resolve();
    if (t == nullptr) {
        Say("no site for the player's new town");
        return;
    }
    CreateKontor(player->GetHandle(), town);
    t->SetPopulation(3000);
    t->SetUnemployed(0);
    // The convoy is put in the town directly, without a voyage, so its town, its position and its
    // state in the town are all set by hand.
    convoy->SetTown(town);
    convoy->SetPos(t->GetPosition().x, t->GetPosition().y);
    convoy->SetDoneInTown();
    if (CGameScreen* screen = GetMainGame().GetGameScreen(); screen != nullptr && screen->GetSeaMap() != nullptr) {
        // For the same reason the sea map's count of convoys at the town is set here. Without a
        // game screen or a sea map this is left out and the town still stands.
        screen->GetSeaMap()->SetTownConvoyCount(town, 1);
        screen->GetSeaMap()->CenterOn(t->GetPosition().x, t->GetPosition().y);
    }
    Say("the player's new town " + std::to_string(town.GetValue()) + " with convoy " +
        std::to_string(convoy->GetHandle().GetValue()) + " in its harbour");
}

void CPropertyTestHook::AfterFrame()
{
    if (!Armed())
        return;
    const CGameScreen* screen = GetMainGame().GetGameScreen();
    if (!m_houseStaged) {
        const bool ready =
            screen != nullptr && screen->GetViewMode() == CGameScreen::TOWN && GetQuestionStore().Head() == nullptr;
        m_readyFrames = ready ? m_readyFrames + 1 : 0;
        // If StageHouse fails the counter stays at its height, so the next frame tries again as
        // long as the town view stays ready.
        if (m_readyFrames >= READY_FRAMES && StageHouse()) {
            m_houseStaged = true;
            // The sea map phase counts with the same member, and frames left over from the town
            // view would let it start too soon.
            m_readyFrames = 0;
        }
        return;
    }
    // The house bought, finished and sold again: back with another office.
    const CStadt* town = m_town.Resolve();
    const CHouse* house = town != nullptr ? town->GetHouseByHandle(m_house) : nullptr;
    const CKontor* owner = house != nullptr ? g_Kontors.Get(house->GetOwner()) : nullptr;
    const bool players = owner != nullptr && owner->GetOwner() == GetPlayerHandle();
    // Once true this stays true. The house starts with another trader's office, so without the
    // memory of the purchase it would pass for sold as soon as it was finished.
    m_seenBought = m_seenBought || players;
    const bool sold = m_seenBought && house != nullptr && house->IsFinished() && owner != nullptr && !players;
    // The sea map's frames are counted only from the sale on, because SeaMapReady is not called
    // before sold is true.
    if (!sold || !SeaMapReady())
        return;
    m_staged = true;
    StagePalace();
}

CMissionHandle CGovernorOfferTestHook::StageOffer(CStadt& town)
{
    CHaendler* player = GetPlayerHandle().Resolve();
    // Both are checked before anything is changed, so an empty handle means that the player was
    // left as he was.
    if (player == nullptr || town.GetGovernorNPC() == nullptr)
        return CMissionHandle();
    town.SetLicence(player->GetHandle());
    // Only nations 0 to 3 get the good name; for a town of any other nation the reputation is left
    // alone.
    if (town.GetNation() < 4)
        player->SetReputation(town.GetNation(), 60);
    // The rank is raised to 2 but not lowered: a player of rank 5 keeps it.
    if (player->GetRank() < 2)
        player->SetRank(2);
    SMissionCreate record;
    record.town = town.GetHandle();
    record.trader = player->GetHandle();
    record.script = MISSION;
    return GetMissionHandler().Create(record);
}

void CGovernorOfferTestHook::AfterFrame()
{
    // The scene counts as staged from here on, so a player without a convoy at a governor's town
    // gets the log line below and no further try.
    if (!StageOnSeaMap())
        return;
    CStadt* town = nullptr;
    for (const CKonvoi* c = g_Convoys.GetFirst(); c != nullptr && town == nullptr;
         c = g_Convoys.GetNext(c->GetHandle()))
        if (CStadt* t = c->Town.Resolve(); c->Type == CONVOY_PLAYER && t != nullptr && t->GetGovernorNPC() != nullptr)
            town = t;
    if (town == nullptr) {
        Say("no governor where a convoy of the player's lies");
        return;
    }
    const CMissionHandle mission = StageOffer(*town);
    // The governor is asked after the mission was created, so the line shows whether the errand
    // really gave him an offer.
    Say("the governor of town " + std::to_string(town->GetHandle().GetValue()) + " offers mission " +
        std::to_string(mission.GetValue()) + (town->QueryGovernorNPC() ? ", he has an offer" : ", he has no offer"));
}

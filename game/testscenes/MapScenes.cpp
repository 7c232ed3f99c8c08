/*
 * Stages three scenes in the running game, each from an AfterFrame that looks at the state of the
 * screens and returns until its moment has come. The sea map scene works in two phases, ships in
 * the harbour during the town view and the rest once the sea map has stood long enough; the letter
 * scene waits for an open logbook, and the town scene for the political map to have been opened
 * and closed. Each sets m_staged when it acts and writes to the log what it did or why it could
 * not, with the handle values a test needs to find the objects again.
 */
#include "testscenes/MapScenes.h"

#include "testscenes/SceneSupport.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/Letters/CLetterTownFull.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtCreate.h"
#include "Synchronisation/CGameFlow.h"
#include "app/CMainGame.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/townmenu/CGameMenu.h"
#include "services/CQuestionStore.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using NTestScenes::Say;

void CSeaMapTestHook::AfterFrame()
{
    if (!Armed())
        return;
    CGameScreen* screen = GetMainGame().GetGameScreen();
    // This phase has its own flag because it needs the town view while the rest needs the sea map,
    // so the two run in different frames. A game that never shows the town view still gets its
    // finds, only without the ships.
    if (!m_harbourStaged && screen != nullptr && screen->GetViewMode() == CGameScreen::TOWN) {
        m_harbourStaged = true;
        const CStadtHandle town = screen->GetTown();
        for (std::uint8_t type : {std::uint8_t(2), std::uint8_t(3)})
            if (CSchiff* ship = CreateSchiff(CStadtHandle(), GetPlayerHandle(), type).Resolve())
                ship->AddToTown(town);
        Say("two ships of the player lie in the harbour of town " + std::to_string(town.GetValue()));
    }
    const bool ready = screen != nullptr && screen->GetViewMode() == CGameScreen::SEA_MAP && g_GameFlow.IsRunning() &&
                       GetQuestionStore().Head() == nullptr && screen->GetSeaMap() != nullptr;
    // The frames must follow one another: a question, a stopped clock or another view sets the
    // count back to 0, and the wait begins anew.
    m_readyFrames = ready ? m_readyFrames + 1 : 0;
    if (m_readyFrames < READY_FRAMES)
        return;
    // Set before the checks below, so a run without a convoy or a free site counts as staged too
    // and logs its reason once.
    m_staged = true;
    CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr || player->GetConvoys().IsEmpty()) {
        Say("no convoy of the player for the sea map's finds");
        return;
    }
    screen->GetSelection()->SelectConvoy(CConvoyHandle(*player->GetConvoys().begin()));
    CStadtHandle town;
    // Nations 0 to 3 are tried in order with their slots 0 to 3, at most 16 sites. Both loops stop
    // at the first town founded; an empty handle from FoundTown lets the search go on to the next
    // slot.
    for (std::uint8_t n = 0; n < 4 && town.IsEmpty(); ++n)
        if (const CNation* nation = g_Welt.GetNation(n))
            for (unsigned k = 0; k < 4 && town.IsEmpty(); ++k)
                if (nation->GetNewTownSlot(k) != CNation::kNoSlot)
                    town = FoundTown(nation->GetNewTownSlot(k), n);
    const CStadt* t = town.Resolve();
    if (t == nullptr) {
        Say("no site for a new town");
        return;
    }
    // The new town's marker shows its status: a gold find, a good it lacks and settlers missing.
    if (CStadt* founded = town.Resolve()) {
        founded->SetFlags(TOWN_GOLD);
        founded->SetWarningFlags(WARN_SETTLERS_MISSING);
        founded->SetWatchedGood(3);
        // Sent after the flags and the watched good are set, so that listeners read the finished
        // state.
        TownChangedSignal.emit(founded->GetHandle());
    }
    const MapPos at = t->GetPosition();
    // The find on open water a little way off the town.
    const CNavData* nav = CNavData::Get();
    CSeaMarker* find = nullptr;
    // Tries rings of 60, 80 and so on up to 300 around the town, eight points each, so the nearest
    // ring with water wins. With the town at 500, 400 the first point is 560, 400 and the second
    // 440, 400. The break leaves only the inner loop; the outer one ends because find is set.
    for (int r = 60; r <= 300 && find == nullptr; r += 20)
        for (const MapPos d : {MapPos(r, 0), MapPos(-r, 0), MapPos(0, r), MapPos(0, -r), MapPos(r, r), MapPos(-r, r),
                               MapPos(r, -r), MapPos(-r, -r)}) {
            const MapPos p(at.x + d.x, at.y + d.y);
            if (p.x > 0 && p.y > 0 && nav != nullptr && nav->IsWater(p)) {
                find = CSeaMarker::CreateHideout(CSeaMarker::KIND_BONUS_SHIP, std::int16_t(p.x), std::int16_t(p.y),
                                                 g_Welt.GetTime() + 0x100000);
                break;
            }
        }
    screen->GetSeaMap()->CenterOn(at.x, at.y);
    Say("a new town " + std::to_string(town.GetValue()) + " at " + std::to_string(at.x) + " " + std::to_string(at.y) +
        (find != nullptr ? ", a find " + std::to_string(find->GetHandle().GetValue()) : std::string(", no find")));
}

void CLetterTestHook::AfterFrame()
{
    if (!Armed() || !g_GameFlow.IsFastForward())
        return;
    CGameScreen* screen = GetMainGame().GetGameScreen();
    const CGameMenu* menu = screen != nullptr ? &GetMainGame().GetTownMenu() : nullptr;
    CHaendler* player = GetPlayerHandle().Resolve();
    // Until the logbook is open nothing is marked as staged, so the scene looks again on the next
    // frame.
    if (menu == nullptr || player == nullptr || !menu->IsWindowOpen(CGameMenu::LOGBOOK))
        return;
    for (const CObjectHandle h : player->GetConvoys()) {
        const CKonvoi* convoy = CConvoyHandle(h).Resolve();
        if (convoy == nullptr)
            continue;
        // A convoy whose Town is no town in the list, as when it is at sea, falls back on its base
        // town. If that fails too, the next convoy is tried, and with none left the scene stays
        // armed.
        const CStadtHandle town = g_Towns.Get(convoy->Town) != nullptr ? convoy->Town : convoy->BaseTown;
        if (g_Towns.Get(town) == nullptr)
            continue;
        m_staged = true;
        // The handles from before the filing are kept so that the new letter can be told from the
        // old ones by comparison.
        std::vector<std::uint32_t> before;
        for (const CObjectHandle l : player->GetLetters())
            before.push_back(l.GetValue());
        CLetterTownFull::CreateData letter;
        letter.town = town;
        FileLetter(&letter);
        for (const CObjectHandle l : player->GetLetters())
            if (std::find(before.begin(), before.end(), l.GetValue()) == before.end())
                Say("letter " + std::to_string(l.GetValue()) + " of town " + std::to_string(town.GetValue()) +
                    " filed for the player");
        return;
    }
}

void CTownChangeTestHook::AfterFrame()
{
    if (!Armed())
        return;
    CGameScreen* screen = GetMainGame().GetGameScreen();
    CGameMenu* menu = screen != nullptr ? &GetMainGame().GetTownMenu() : nullptr;
    if (menu == nullptr)
        return;
    if (!m_discovered) {
        m_discovered = true;
        for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
            town->Discover();
        Say("every town discovered");
    }
    // The open map is only noted here. The change waits for a later frame in which the window is
    // closed again.
    if (menu->IsWindowOpen(CGameMenu::POLITICAL_MAP)) {
        m_mapSeen = true;
        return;
    }
    if (!m_mapSeen)
        return;
    m_staged = true;
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle())) {
        // The mask tests two flags at once: only a town with TOWN_KNOWN set and TOWN_PLAYER_TOWN
        // clear passes. Nations above 3 are left out, which keeps the step below within 0 to 3.
        if (town->IsGovernorSeat() || (town->GetFlags() & (TOWN_PLAYER_TOWN | TOWN_KNOWN)) != TOWN_KNOWN ||
            town->GetNation() > 3)
            continue;
        // The nations go round in a ring: 1 becomes 2, and 3 becomes 0.
        const std::uint8_t from = town->GetNation(), to = std::uint8_t((from + 1) % 4);
        town->AddToNation(to, false);
        town->NotifyChanged();
        Say("town " + std::to_string(town->GetHandle().GetValue()) + " goes from nation " + std::to_string(from) +
            " to nation " + std::to_string(to));
        return;
    }
    Say("no town to change hands");
}

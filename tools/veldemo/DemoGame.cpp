/*
 * Starts a new game for a scene and gives the scene a page to stand on. StartDemoGame looks up the
 * player, then his home town, then a convoy there, each through what was found before, and stops
 * with a reason when one is missing. The page only marks that a report is due and makes it at the
 * next draw.
 */
#include "veldemo/DemoGame.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"

#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CStringManager.h"
#include "Src/VelLibGlobals.h"

#include <exception>

using namespace NVelLib;

bool StartDemoGame(SDemoGame& game, std::string& error)
{
    if (g_pDrawableFab) {
        NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);
        NGameDrawableTypes::RegisterMainGameTypes(*g_pDrawableFab);
    }
    try {
        g_GameFlow.StartNewGame();
        g_GameFlow.autoSavePeriod = 0;
    } catch (const std::exception& e) {
        error = std::string("no new game: ") + e.what();
        return false;
    }
    if (CStringManager* strings = g_pStringMgr)
        strings->AddScriptDir("scripts", true);
    LoadFormatTexts();
    game.player = GetPlayerHandle().Resolve();
    game.home = game.player != nullptr ? game.player->GetHomeTown().Resolve() : nullptr;
    if (game.home == nullptr) {
        error = "the new game has no home town";
        return false;
    }
    // Owner and town must both match. When no convoy does, player and home stay filled although
    // the call fails.
    for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle()))
        if (k->Owner == game.player->GetHandle().GetValue() && k->Town == game.home->GetHandle()) {
            game.convoy = k;
            break;
        }
    if (game.convoy == nullptr) {
        error = "the player has no convoy in the home town";
        return false;
    }
    return true;
}

std::uint8_t MostHeldGood(const CStadt& town)
{
    std::uint8_t good = 0;
    // Starting below zero lets good 0 win in an empty town; barrels of 5, 9, 9 give good 1.
    int most = -1;
    for (std::uint8_t g = 0; g < 19; ++g)
        if (town.GetGoods().GetBarrels(g) > most) {
            most = town.GetGoods().GetBarrels(g);
            good = g;
        }
    return good;
}

CDemoGamePage::CDemoGamePage(const char* name) : CDrawable(name, nullptr, ID_NONE)
{
    SetPos(0, 0);
    SetSize(800, 600);
}

bool CDemoGamePage::EventFilter(CObject* target, CEvent* event)
{
    if (event->Type() == CEvent::EV_KEYDOWN && OnKey(static_cast<CKeyboardEvent*>(event)->Key()))
        return true;
    if (event->Type() == CEvent::EV_MOUSEUP)
        m_due = true;
    return CDrawable::EventFilter(target, event);
}

void CDemoGamePage::OnBeginDraw(CDrawEvent* e)
{
    CDrawable::OnBeginDraw(e);
    if (m_due) {
        // Cleared before the call, so a ReportLater made inside Report holds for the next draw
        // instead of being lost.
        m_due = false;
        Report();
    }
}

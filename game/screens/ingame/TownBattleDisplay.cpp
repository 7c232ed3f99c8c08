/*
 * Answers the ship panels' questions from the live town view, holding no battle state of its own.
 * SeaBattle() gives the battle only while the view is in harbour battle mode, and the other
 * queries build on it, so they find no ship once that mode ends. Describing and picking ships is
 * shared with CSeaBattleMode.
 */
#include "screens/ingame/TownBattleDisplay.h"

#include "SeaBattle/CSeaBattle.h"
#include "screens/ingame/CSeaBattleMode.h"
#include "screens/ingame/CTownMode.h"
#include "townview/CLightningView.h"
#include "townview/CViewCamera.h"

#include <cmath>

CSeaBattle* CTownBattleDisplay::SeaBattle() const
{
    const CLightningView* view = m_mode.View();
    return view != nullptr && view->m_harbourBattle ? view->m_base.BattleScene() : nullptr;
}

bool CTownBattleDisplay::Ship(std::uint8_t slot, SShip& out) const
{
    return CSeaBattleMode::DescribeShip(SeaBattle(), slot, out);
}

float CTownBattleDisplay::Zoom() const
{
    const CLightningView* view = m_mode.View();
    // The fallback of 1 keeps Scale() from dividing by zero.
    return view != nullptr && view->m_zoom > 0 ? view->m_zoom : 1.0f;
}

float CTownBattleDisplay::Scale() const
{
    return 1.0f / Zoom();
}

bool CTownBattleDisplay::Project(std::uint8_t slot, NVelLib::CPoint& screen) const
{
    const CLightningView* view = m_mode.View();
    const CSeaBattle* battle = SeaBattle();
    const CShipLocal* ship = battle != nullptr ? battle->GetLocal(slot) : nullptr;
    // A found ship implies a view, as SeaBattle() is null without one. With a left edge of 100 and
    // a zoom of 2, a ship at x 500 lands on pixel 200.
    if (ship == nullptr || view->m_zoom <= 0 || !std::isfinite(ship->motion.x) || !std::isfinite(ship->motion.y))
        return false;
    // The ship stands where the town view puts its marker: across by x, down the view by its z.
    const float x = (ship->motion.x - view->m_visLeft) / view->m_zoom;
    const float y = (g_ViewCamera.WorldToViewY(ship->motion.y) - view->m_visTop) / view->m_zoom;
    // The limit keeps the rounded values well within int, and the output point is written only on
    // success.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 100000.0f || std::fabs(y) > 100000.0f)
        return false;
    screen = NVelLib::CPoint(int(std::lround(x)), int(std::lround(y)));
    return true;
}

int CTownBattleDisplay::PickSlot(NVelLib::CPoint mouse) const
{
    return CSeaBattleMode::PickNearest(*this, SeaBattle(), mouse, Zoom());
}

bool CTownBattleDisplay::IsBusy() const
{
    return SeaBattle() == nullptr;
}

/*
 * Sets up two convoys of one player in the same town and lets goods and ships be moved between
 * them on two screens that take turns on one page. Building prepares the game state first and the
 * screens second; starting needs the page that a successful build leaves behind. Keys switch
 * screens, and each switch prints points to click or drag. The holdings are printed from the
 * convoys themselves rather than from the screens, so a printed change is one that reached the
 * game.
 */
#include "veldemo/TransferScene.h"

#include "veldemo/DemoGame.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/townmenu/CGameMenu.h"
#include "screens/trade/CGoodsTransferScreen.h"
#include "screens/trade/CShipTransferScreen.h"
#include "screens/trade/CTradeWindow.h"

#include "Src/CContextObject.h"
#include "Src/CEvent.h"
#include "Src/CStringManager.h"
#include "Src/CVantorraClient.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"

#include <iostream>
#include <memory>

using namespace NVelLib;

namespace {

std::uint8_t g_good = 0;
std::unique_ptr<CGoodsTransferScreen> g_goods;
std::unique_ptr<CShipTransferScreen> g_ships;
// The ship screen gets this object as a raw pointer, so it must outlive that screen;
// EndTransferScene releases it last.
std::unique_ptr<CGameMenu> g_menu;
CConvoyHandle g_left, g_right;
// Borrowed, and set only once both screens are created, so a non-null value means the build went
// through.
CDrawable* g_page = nullptr;

// Prints nothing unless both handles still resolve, so the two sides always come from the same
// moment.
void Report()
{
    const CKonvoi* left = g_left.Resolve();
    const CKonvoi* right = g_right.Resolve();
    if (left == nullptr || right == nullptr)
        return;
    std::cerr << "veldemo: transfer good " << int(g_good) << " left holds " << left->Goods[g_good] << " right holds "
              << right->Goods[g_good] << ", ships left " << int(left->ShipCount) << " right " << int(right->ShipCount)
              << "\n";
}

void ReportGoodsScreen()
{
    if (!g_goods)
        return;
    // Looked up by good and template name; null means this good has no such arrow to report.
    CDrawable* arrow = g_goods->FindEntryControl(g_good, "WTL_BtnRechts_Tmpl");
    if (arrow == nullptr)
        return;
    CPoint at;
    arrow->AbsPos(at);
    // The point lies inside the arrow: one at 400, 200 is reported as 455, 211.
    std::cerr << "veldemo: goods transfer shown, right arrow at " << at.x + 55 << " " << at.y + 11 << "\n";
}

// Needs both screens, because the goods screen is hidden before the ship screen is shown and
// filled.
void ShowShips()
{
    if (!g_ships || !g_goods)
        return;
    g_goods->Show(false);
    g_ships->Show(true);
    g_ships->Update();
    // False selects the left column and true the right, here and for the drop target.
    const auto& left = g_ships->Column(false);
    // front() on an empty column would be undefined. The screen is already visible by now; only
    // the printed hint is left out.
    if (left.empty() || g_ships->Target(true) == nullptr)
        return;
    CPoint ship, target;
    left.front()->drawable->AbsPos(ship);
    g_ships->Target(true)->AbsPos(target);
    // Drag start and drop point in page terms: a target at 500, 100 is printed as 560, 400, well
    // down the column.
    std::cerr << "veldemo: ship transfer shown, first left ship at " << ship.x + 60 << " " << ship.y + 30
              << ", right column at " << target.x + 60 << " " << target.y + 300 << "\n";
}

// The counterpart of ShowShips. The page is set after showing, and the arrow is looked up last so
// that its position belongs to the page now on view.
void ShowGoods(std::int32_t page)
{
    if (!g_ships || !g_goods)
        return;
    g_ships->Show(false);
    g_goods->Show(true);
    g_goods->SetPage(page);
    ReportGoodsScreen();
}

// After a click or a drop the cargo or the fleets may have changed.
class CTransferPage : public CDemoGamePage {
public:
    CTransferPage() : CDemoGamePage("TransferDemo") {}

protected:
    bool OnKey(int key) override
    {
        // H opens the ships, G the goods page and C the cargo page of the same goods screen.
        if (key != 'H' && key != 'G' && key != 'C')
            return false;
        if (key == 'H')
            ShowShips();
        else
            ShowGoods(key == 'G' ? CGoodsTransferScreen::PAGE_GOODS : CGoodsTransferScreen::PAGE_CARGO);
        ReportLater();
        return true;
    }
    // The leading colons pick the free function; without them the method would call itself without
    // end.
    void Report() override { ::Report(); }
};

}  // namespace

CDrawable* BuildTransferScene(std::string& error)
{
    SDemoGame game;
    if (!StartDemoGame(game, error))
        return nullptr;
    CHaendler* player = game.player;
    const CStadt* home = game.home;
    CKonvoi* left = game.convoy;
    g_left = left->GetHandle();
    // The second convoy: a ship of the player's first convoy's lead type, built in the home town;
    // the demo's player has risen far enough to keep it.
    while (!player->CanAddConvoy() && player->GetRank() < 16)
        player->SetRank(player->GetRank() + 1);
    CKonvoi* right = CConvoyCreate::NewKonvoiFromShip(
        CreateSchiff(home->GetHandle(), player->GetHandle(), left->LeadShipType), CCaptainHandle());
    // The page and screens do not exist yet, so there is nothing to undo on this path.
    if (right == nullptr) {
        error = "no second convoy";
        return nullptr;
    }
    g_right = right->GetHandle();
    // And the first convoy takes a second ship of the harbour, so that one may change convoys.
    left->TakeShip(CreateSchiff(home->GetHandle(), player->GetHandle(), left->LeadShipType));
    g_good = MostHeldGood(*home);
    // Gives the left convoy something to hand over: at 10 units a click, 20 units take two clicks.
    CConvoyGoods(*left).BuyFromTown(g_good, 20);
    auto* page = new CTransferPage;
    g_menu = std::make_unique<CGameMenu>();
    g_goods = std::make_unique<CGoodsTransferScreen>();
    // Convoys and mode are set on both screens before Create is called on either.
    g_goods->SetConvoys(g_left, g_right);
    g_goods->mode = CGoodsTransferScreen::MODE_TRANSFER;
    g_ships = std::make_unique<CShipTransferScreen>();
    g_ships->SetGameMenu(g_menu.get());
    g_ships->SetMode(CShipTransferScreen::MODE_CONVOYS);
    g_ships->SetConvoys(g_left, g_right);
    try {
        g_goods->Create(page);
        g_ships->Create(page);
    } catch (const NOrvane::CException& e) {
        error = std::string("the transfer screens do not build: ") + e.what();
        // The screens are released before the page they were being created in is deleted.
        g_goods.reset();
        g_ships.reset();
        delete page;
        return nullptr;
    }
    g_page = page;
    return page;
}

void StartTransferScene()
{
    if (!g_goods || g_page == nullptr)
        return;
    const NVelLib::CContextObject context;
    if (NVelLib::CVantorraClient* client = context.Context().Get())
        client->InstallEventFilter(g_page);
    // The call yields a reference to a value shared through CTradeWindow, assigned before the
    // goods screen is shown; SetUnits below gives that screen the same 10.
    CTradeWindow::UnitsPerClick() = 10;
    ShowGoods(CGoodsTransferScreen::PAGE_GOODS);
    g_goods->SetUnits(10);
    Report();
}

void EndTransferScene()
{
    // Each screen is destroyed before it is freed. The null tests allow a call after a failed
    // build or a second call.
    if (g_goods) {
        g_goods->Destroy();
        g_goods.reset();
    }
    if (g_ships) {
        g_ships->Destroy();
        g_ships.reset();
    }
    g_menu.reset();
    g_page = nullptr;
}

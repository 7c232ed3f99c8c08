/*
 * Puts a playable trade between a town and a convoy on a demo page and writes positions, stocks
 * and gold to stderr. The scene lives in file-level variables, so one exists at a time: building
 * fills them, starting needs the built window with its root created, and ending clears the window
 * and the gold box. Clicks and the sailing key arrive through the page, which hands them to free
 * functions working on the shared state. Whenever the trading town changes, the same routine
 * points both sides of the window at their parties again.
 */
#include "veldemo/TradeScene.h"

#include "veldemo/DemoGame.h"

#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Map/CMapObject.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/trade/CTradeWindow.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Src/CContextObject.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CStringManager.h"
#include "Src/CVantorraClient.h"
#include "Src/VelLibGlobals.h"
#include "Support/CFont.h"

#include "OrvaneException.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <memory>

using namespace NVelLib;

namespace {

// The good the demo trades: the one the home town holds most of.
std::uint8_t g_good = 0;
std::unique_ptr<CTradeWindow> g_window;
// Borrowed: the box is created with the page as its parent, and EndTradeScene only forgets the
// pointer. While it is null, ShowGold does nothing.
CTextBox* g_gold = nullptr;
// Kept as a handle, not a pointer, and resolved again at each use, because the convoy may be gone
// after a world tick.
CConvoyHandle g_convoy;

// Reads the balance from the player's account each time instead of tracking changes, so it can be
// called after any event.
void ShowGold()
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (g_gold == nullptr || player == nullptr)
        return;
    std::u16string gold;
    FormatGold(gold, player->GetAccount().GetBalance());
    g_gold->Text(gold);
    std::cerr << "veldemo: gold " << player->GetAccount().GetBalance() << "\n";
}

// The town goes in first and the old parties are cleared before the new ones are set. Party 0 is
// the town and party 1 the convoy, the same indices as row.sides below.
void TradeWith(CStadtHandle town)
{
    g_window->town = town;
    g_window->ClearParties();
    g_window->SetParty(0, CTradeWindow::KIND_TOWN, town.GetValue());
    g_window->SetParty(1, CTradeWindow::KIND_CONVOY, g_convoy.GetValue());
    // The row is read only after both parties are set, so its amounts belong to this pairing. A
    // row without an item drawable yields no report.
    if (const CTradeWindow::Row& row = g_window->GetRow(0, g_good); row.item != nullptr) {
        NVelLib::CPoint item, left, right;
        row.item->Pos(item);
        row.left->Pos(left);
        row.right->Pos(right);
        // The offsets move each reported point from the arrow's corner into the arrow: a right
        // arrow at 200, 100 is reported as 230, 131.
        std::cerr << "veldemo: trading in town " << town.GetSlotIndex() << ", good " << int(g_good) << " at " << item.x
                  << " " << item.y << ", buy at " << right.x + 30 << " " << right.y + 31 << ", sell at " << left.x + 30
                  << " " << left.y + 31 << ", town holds " << row.sides[0].amount << ", convoy holds "
                  << row.sides[1].amount << "\n";
    }
}

// Sails the convoy to the nearest other town and runs the world until it lies there.
void SailOn()
{
    CKonvoi* convoy = g_convoy.Resolve();
    if (convoy == nullptr)
        return;
    // A convoy whose Town does not resolve has no starting point to measure from, so nothing
    // happens.
    const CStadt* here = convoy->Town.Resolve();
    if (here == nullptr)
        return;
    CStadtHandle target;
    double best = std::numeric_limits<double>::max();
    for (CStadt* t = g_Towns.GetFirst(); t; t = g_Towns.GetNext(t->GetHandle())) {
        if (t == here)
            continue;
        // The casts make the subtraction run in double. A town 30 away in x and 40 in y is at
        // distance 50.
        const double d = std::hypot(double(t->GetPosition().x) - here->GetPosition().x,
                                    double(t->GetPosition().y) - here->GetPosition().y);
        // The strict comparison keeps the first town found when two are equally near. With no
        // other town, target stays empty and is caught below.
        if (d < best) {
            best = d;
            target = t->GetHandle();
        }
    }
    // Refusal comes in two forms, a false result or an exception; both end here before the world
    // has been ticked.
    try {
        if (target.IsEmpty() || !convoy->StarteFahrtZu(target)) {
            std::cerr << "veldemo: the convoy does not sail\n";
            return;
        }
    } catch (const NOrvane::CException& e) {
        std::cerr << "veldemo: the convoy does not sail: " << e.what() << "\n";
        return;
    }
    int ticks = 0;
    // At most 16384 ticks, so a voyage that never ends cannot hang the demo. The flag is true on
    // every eighth tick: 7, 15, 23 and so on.
    for (; ticks < 64 * 256; ++ticks) {
        g_GameFlow.Tick(ticks % 8 == 7);
        // Resolved anew after each tick, since a pointer from before it may no longer be valid.
        convoy = g_convoy.Resolve();
        if (convoy == nullptr)
            return;
        // Both tests are needed: being in a town is not enough, as it could still be the town of
        // departure.
        if (convoy->State == SHIPSTATE_TOWN && convoy->Town == target)
            break;
    }
    if (convoy->Town != target) {
        std::cerr << "veldemo: the convoy did not arrive\n";
        return;
    }
    std::cerr << "veldemo: arrived after " << ticks << " ticks\n";
    TradeWith(target);
    ShowGold();
}

// After any click the gold may have changed.
class CTradePage : public CDemoGamePage {
public:
    CTradePage() : CDemoGamePage("TradeDemo") {}

protected:
    // Returns true for S even when the convoy did not sail; other keys are left unhandled.
    bool OnKey(int key) override
    {
        if (key != 'S')
            return false;
        SailOn();
        return true;
    }
    void Report() override { ShowGold(); }
};

}  // namespace

CDrawable* BuildTradeScene(std::string& error)
{
    SDemoGame game;
    if (!StartDemoGame(game, error))
        return nullptr;
    const CStadt* home = game.home;
    g_convoy = game.convoy->GetHandle();
    // Chosen once from the home town's stock and kept for later towns, so the reports stay
    // comparable.
    g_good = MostHeldGood(*home);
    auto* page = new CTradePage;
    g_gold = new CTextBox("TradeDemo_Gold", page, CDrawable::ID_NONE);
    g_gold->SetPos(300, 0);
    g_gold->SetSize(200, 10);
    g_gold->Font(CFontPtr("fonts\\sansbold20.fnt", nullptr));
    g_gold->Colour(0, 0xFFFFE890u);
    g_gold->BackColour(0xFF2A1A0Au);
    g_gold->SetSize(200, 28);
    g_window = std::make_unique<CTradeWindow>();
    g_window->town = home->GetHandle();
    // If creation throws, the window is dropped before the page it was being created in, and the
    // caller gets the reason with null.
    try {
        g_window->Create(page);
    } catch (const NOrvane::CException& e) {
        error = std::string("the trade window does not build: ") + e.what();
        g_window.reset();
        delete page;
        return nullptr;
    }
    g_window->SetPos(0, 20);
    return page;
}

void StartTradeScene()
{
    if (!g_window)
        return;
    const NVelLib::CContextObject context;
    // The page is not stored, so it is recovered as the gold box's parent. The root test comes
    // first and leaves the filter out when the window was not created.
    if (NVelLib::CVantorraClient* client = context.Context().Get())
        if (NVelLib::CDrawable* page =
                g_window->GetRoot() ? dynamic_cast<NVelLib::CDrawable*>(g_gold->GetParent()) : nullptr)
            client->InstallEventFilter(page);
    g_window->Show(true);
    g_window->SetCargoMode(0);
    g_window->SetUnits(10);
    TradeWith(g_window->town);
    ShowGold();
    if (g_gold != nullptr)
        g_gold->ToFront();
}

void EndTradeScene()
{
    // Destroy runs while the object still exists; reset then frees it. A second call finds null
    // and skips both.
    if (g_window) {
        g_window->Destroy();
        g_window.reset();
    }
    g_gold = nullptr;
}

CTradeWindow* TradeSceneWindow()
{
    // Ownership stays here; the pointer is good until EndTradeScene or the next build.
    return g_window.get();
}

// The town menu's logbook, chronicle, convoy list and trade screen, the transfer windows between
// a town and a convoy or two convoys, and the click on a convoy or ship in the town's harbour.
#include "screens/townmenu/GameMenuTradeWindows.h"

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/interfacebar/CControlInterface.h"
#include "screens/interfacebar/CConvoyListScreen.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/logbook/LogbookPages.h"
#include "screens/townmenu/CGameMenu.h"
#include "screens/trade/CGoodsTransferScreen.h"
#include "screens/trade/CShipTransferScreen.h"
#include "screens/trade/CTradeWindow.h"

#include "Drawables/CButton.h"
#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

// Constructor and destructor are defined here because this source includes the window and page
// classes: a unique_ptr needs the complete type to delete what it holds.
STradeWindowState::STradeWindowState() = default;
STradeWindowState::~STradeWindowState() = default;

namespace {

constexpr int CLOSE_ICON = 15;
constexpr const char* TAB_SCREEN = "TAB_CONTROL_800x600.screen";
constexpr const char* WIDE_TAB_SCREEN = "TAB_CONTROL_WIDE_800x600.screen";
// The page the logbook's and the chronicle's tabs show until their own pages come.
constexpr const char* PENDING_PAGE_SCREEN = "SEITE_AUSSTEHEND_800x600.screen";

struct STab {
    // AddTab registers this key and signalTabChanged hands it back, so the handlers compare
    // against the same numbers. The logbook's 0x222, for one, is tested literally in
    // OnLogbookTabChanged and has to change in both places.
    std::int32_t key;
    const char* text;
    int icon;
};

// The order counts as well as the keys: OpenLogbook's pageOf is indexed by position in this table.
// Position 4, key 0x555, leads to page 3, so inserting a tab means inserting a page index too.
constexpr STab LOGBOOK_TABS[] = {{0x111, "IDT_LOG_NACHRICHTEN", 32},  {0x222, "IDT_LOG_MISSIONEN", 45},
                                 {0x333, "IDT_LOG_UNTERNEHMEN", 35},  {0x444, "IDT_LOG_BILANZ", 37},
                                 {0x555, "IDT_LOG_PROBLEME", 38},     {0x666, "IDT_LOG_ERFOLGE", 49},
                                 {0x777, "IDT_LOG_HANDELSROUTE", 33}, {0x888, "IDT_LOG_KARTENTEILE", 53}};
// The transfer window's tabs: goods and cargo on the goods page, the ships on the ships page.
constexpr STab TRANSFER_GOODS_TABS[] = {{CGameMenu::TRANSFER_TAB_GOODS, "IDT_TSF_WAREN", 0},
                                        {CGameMenu::TRANSFER_TAB_CARGO, "IDT_TSF_FRACHT", 4}};
constexpr STab HARBOUR_SHIPS_TAB[] = {{CGameMenu::TRANSFER_TAB_HARBOUR_SHIPS, "IDT_TSF_SCHIFFE", 56}};
constexpr STab CONVOY_SHIPS_TAB[] = {{CGameMenu::TRANSFER_TAB_SHIPS, "IDT_TSF_SCHIFFE", 1}};
// The positions match pageOf in OpenChronicle. The last three tabs, 0xcc, 0xdd and 0xee, stand on
// one page there and differ in the key that page is given.
constexpr STab CHRONICLE_TABS[] = {{0x99, "IDT_CHR_EREIGNISSE", 54}, {0xaa, "IDT_CHR_NATIONEN", 44},
                                   {0xbb, "IDT_CHR_PIRATEN", 36},    {0xff, "IDT_CHR_STADTLISTE", 90},
                                   {0xcc, "IDT_CHR_EINWOHNER", 48},  {0xdd, "IDT_CHR_STAEDTE", 47},
                                   {0xee, "IDT_CHR_WAREN", 43}};
struct SListTab {
    std::int32_t key;
    const char* text;
    int icon;
    // The tabs of the convoy list share one page, so this number is what makes them differ:
    // OnConvoyListTabChanged looks the key up and passes it to SetSortMode.
    int sortMode;
};
// Keys and sort modes do not run in step: 0x88 sorts by mode 3 and 0x87 by mode 4, so a mode
// cannot be computed from its key.
constexpr SListTab CONVOY_LIST_TABS[] = {{0x85, "IDT_KLST_NAME", 55, 1},      {0x86, "IDT_KLST_SCHIFFSZAHL", 56, 2},
                                         {0x88, "IDT_KLST_KANONEN", 4, 3},    {0x87, "IDT_KLST_CREW", 2, 4},
                                         {0x89, "IDT_KLST_KAPAZITAET", 0, 5}, {0x8a, "IDT_KLST_CAPTAINS", 60, 6}};

CGameScreen* Screen()
{
    return GetGameScreen();
}

CConvoyShipSelection* Selection()
{
    CGameScreen* screen = Screen();
    // Null before there is a game screen, which is why callers test the result even when they have
    // just asked for the screen.
    return screen ? screen->GetSelection() : nullptr;
}

// A town value as the trade screen takes it: 0 the in-game screen's town, another type the empty
// town.
CStadtHandle TradeTown(std::uint32_t value)
{
    if (value == 0) {
        const CGameScreen* screen = Screen();
        return screen ? screen->GetTown() : CStadtHandle();
    }
    return CStadtHandle(CObjectHandle(value));
}

bool IsPlayers(const CKonvoi& k)
{
    return k.Owner == GetPlayerHandle().GetValue();
}

CKontor* PlayersOffice(CStadtHandle town)
{
    // The town is resolved first, so a handle that leads to no town yields no office and
    // FindKontor is not asked.
    return town.Resolve() ? FindKontor(GetPlayerHandle(), town) : nullptr;
}

// The first selected convoy when it is the player's and lies in the town (state 2).
CKonvoi* QualifyingConvoy(CStadtHandle town)
{
    // Just the first selected convoy is looked at: if it fails a test, a second selected one that
    // would pass is not considered. The town must be set before it is compared, so a convoy at sea
    // drops out early.
    const CConvoyShipSelection* selection = Selection();
    CKonvoi* k = selection ? selection->GetFirstConvoyHandle().Resolve() : nullptr;
    if (k == nullptr || k->Town.IsEmpty() || !IsPlayers(*k) || !(CStadtHandle(k->Town) == town) ||
        k->State != SHIPSTATE_TOWN)
        return nullptr;
    return k;
}

bool MayTradeIn(CStadtHandle town)
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    const CStadt* t = town.Resolve();
    // The reputation asked for is the one with the town's nation, not with the town. A missing
    // player or a town that does not resolve counts as no permission.
    return player != nullptr && t != nullptr && player->HasMinReputation(t->GetNation());
}

void AddTabs(CTabControl& tabs, CBaseControl* page, const STab* table, std::size_t n)
{
    // The tabs of the table all get the same page. The tab handler therefore has to tell the page
    // what to show, as OnTransferTabChanged does with PAGE_GOODS and PAGE_CARGO.
    for (std::size_t i = 0; i < n; ++i)
        tabs.AddTab(table[i].key, page, NVelLib::CPoint(0, 0), LoadText(table[i].text), table[i].icon, nullptr, true,
                    false);
}

// A tab control of its own file, without parent, its buttons from the file's templates.
std::unique_ptr<CTabControl> NewTabWindow(const char* file)
{
    auto tabs = std::make_unique<CTabControl>();
    tabs->Setup(file, nullptr);
    tabs->SetLayout(NVelLib::CPoint(0, 0), nullptr, -3, nullptr, nullptr, nullptr);
    return tabs;
}

// The page of a tab whose page comes later: it says so.
std::unique_ptr<CBaseControl> PendingPage(NVelLib::CDrawable* parent)
{
    auto page = std::make_unique<CBaseControl>();
    page->SetupFromFile(parent, PENDING_PAGE_SCREEN);
    page->Show(false);
    return page;
}

// The size of a window of the interface bar's tab window: the layout's rectangle, or the pages'
// 800 x 600 without one, so that the window does not cut its pages.
NVelLib::CRect WindowSize(const char* layout)
{
    const NVelLib::CRect r = NResolutionLayout::GetLayoutRect(layout);
    // A layout one unit wide or high, or less, counts as missing: 800 by 1 falls back just as an
    // empty rectangle does, because both sides must exceed 1.
    return r.Width() > 1 && r.Height() > 1 ? r : NVelLib::CRect(0, 0, 600, 800);
}

// The tab windows of the town menu's own whose tabs show pages that come later: the logbook's and
// the chronicle's.
struct SPendingTabWindow {
    CGameMenu::EWindow window;
    int menu;  // the id the window records itself under
    const char* name;  // for the log
    const STab* tabs;
    // One entry per tab, used as an unchecked index into the pages, so its values must stay below
    // pageCount and it must have at least tabCount entries.
    const int* pageOf;  // each tab's page
    std::size_t tabCount;
    std::size_t pageCount;
    // Pointers to members let the same opener and the same close steps work on the logbook's or
    // the chronicle's part of the state, chosen by the caller.
    std::unique_ptr<CTabControl> STradeWindowState::*control;
    std::vector<std::unique_ptr<CBaseControl>> STradeWindowState::*pages;
    // The window's own page of a slot, null where the page to come stands.
    std::unique_ptr<CBaseControl> (*makePage)(std::size_t slot);
};

// Shows a tab window of the menu's own at its dialog place, in front.
void ShowTabWindow(CTabControl& tabs)
{
    NResolutionLayout::PlaceDialog(&tabs, false);
    if (NVelLib::CDrawable* root = tabs.GetRoot()) {
        root->Show(true);
        root->ToFront();
    }
}

// Builds the window with its pending pages and its close button and opens it as its window of the
// menu: its close steps destroy it and its pages and say the menu closed. Null (logged, nothing
// kept) when it cannot be built.
CTabControl* OpenPendingTabWindow(CGameMenu& menu, const SPendingTabWindow& d)
{
    STradeWindowState& w = menu.TradeWindows();
    // The pages go straight into the menu's state. The vector has to be empty at this point,
    // because slots are addressed by index and a leftover page would shift them; the close steps
    // and the failure path below both clear it.
    std::vector<std::unique_ptr<CBaseControl>>& pages = w.*d.pages;
    std::unique_ptr<CTabControl> tabs;
    try {
        tabs = NewTabWindow(TAB_SCREEN);
        for (std::size_t i = 0; i < d.pageCount; ++i) {
            // A null from the maker is replaced by a pending page instead of being skipped, so
            // that the later slots keep the index pageOf expects.
            std::unique_ptr<CBaseControl> page = d.makePage(i);
            if (page) {
                page->Create(tabs->GetRoot());
                page->Show(false);
            } else {
                page = PendingPage(tabs->GetRoot());
            }
            pages.push_back(std::move(page));
        }
        // The tabs receive raw pointers while the vector stays the owner. With the logbook's
        // pageOf, tabs 0 and 1 both get page 0, tab 2 gets page 1 and tab 7 gets page 6.
        for (std::size_t i = 0; i < d.tabCount; ++i)
            tabs->AddTab(d.tabs[i].key, pages[std::size_t(d.pageOf[i])].get(), NVelLib::CPoint(0, 0),
                         LoadText(d.tabs[i].text), d.tabs[i].icon, nullptr, true, false);
        tabs->CreateCloseButton(CLOSE_ICON);
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no ") + d.name + ": " + e.what() + "\n").c_str());
        // The window goes before its pages, which were built under its root; the close steps keep
        // the same order. The control member has not been set yet, so clearing the pages leaves
        // the state as it was.
        if (tabs)
            tabs->Destroy();
        pages.clear();
        return nullptr;
    }
    // Stored before the window is registered, because the close steps find it through this member
    // and not through a captured pointer.
    w.*d.control = std::move(tabs);
    // The close steps capture the descriptor by value: callers pass a temporary that is gone by
    // the time the window closes.
    menu.OpenWindow(
        d.window,
        [&menu, d] {
            STradeWindowState& s = menu.TradeWindows();
            if (s.*d.control) {
                // Taken out of the state before Destroy, so that code reached during the
                // destruction finds no window there and cannot destroy it twice.
                std::unique_ptr<CTabControl> closing = std::move(s.*d.control);
                closing->Destroy();
            }
            (s.*d.pages).clear();
            // The record and the event come last, so whoever listens for the closing meets a state
            // without the window and its pages. The third argument of Raise is 0 here and 1 where
            // a window opens or changes.
            menu.SetMenuClosed(d.menu);
            NGameMenuEvents::Raise(std::uint32_t(d.menu), 0, 0, -1, -1);
        },
        false);
    return (w.*d.control).get();
}

// The interface bar's tab window, bare, at the layout's place and of its size, for a window of the
// menu (a window left in it is closed first); null, and nothing left open, without one.
CTabControl* OpenBarTabWindow(CGameMenu& menu, const char* layout, const char* name)
{
    if (!menu.GetInterfaceBar())
        menu.CreateInterfaceBar();
    // Asked for again after the creation above, since that may still leave the menu without a bar.
    CInterfaceBar* bar = menu.GetInterfaceBar();
    if (bar == nullptr)
        return nullptr;
    bar->CloseTabWindow();
    const NVelLib::CPoint at = NResolutionLayout::GetLayoutPos(layout);
    const NVelLib::CRect size = WindowSize(layout);
    try {
        bar->OpenTabWindow(CInterfaceBar::TAB_BARE, &at, &size);
        CTabControl* tabs = bar->GetTabWindow();
        // Thrown into the handler just below, so that a window missing after the call and an
        // exception from the call itself end alike: logged, closed, null.
        if (tabs == nullptr || tabs->GetRoot() == nullptr)
            throw std::runtime_error("no tab window");
        return tabs;
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no ") + name + ": " + e.what() + "\n").c_str());
        bar->CloseTabWindow();
        return nullptr;
    }
}

// The bar's tab window as it stands (null without the bar or the window).
CTabControl* BarTabWindow(const CGameMenu& menu)
{
    const CInterfaceBar* bar = menu.GetInterfaceBar();
    return bar ? bar->GetTabWindow() : nullptr;
}

// A transfer window's record in the menu (the two parties) and its first tab; the window as the
// bar then holds it (a tab's steps may have closed it).
CTabControl* StartTransfer(CGameMenu& menu, CTabControl& tabs, std::int32_t party1, std::int32_t party2, int tab,
                           bool raise)
{
    // Both parties are recorded under menu 17 before the tab is chosen, because the tab's handler
    // writes its key into that same record. The window is then fetched anew from the bar: the
    // reference passed in may no longer be valid once a handler has closed the transfer.
    CGameMenu::SMenuState state;
    state.value1 = party1;
    state.value2 = party2;
    menu.SetMenuOpen(17, state);
    if (raise)
        NGameMenuEvents::Raise(17, 0, 1, party1, party2);
    tabs.SelectTab(tab);
    return BarTabWindow(menu);
}

// The close steps of a window in the bar's tab window: the modal background goes with the window.
void CloseBarTabWindow(CGameMenu& menu)
{
    if (CInterfaceBar* bar = menu.GetInterfaceBar()) {
        if (CTabControl* t = bar->GetTabWindow())
            t->SetModal(false);
        bar->CloseTabWindow();
    }
}

// The window's close button; a window whose button cannot be built is logged and opens without it.
void AddCloseButton(CTabControl& tabs, const char* name)
{
    try {
        tabs.CreateCloseButton(CLOSE_ICON);
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1,
                             (std::string("GameMenu: ") + name + " without close button: " + e.what() + "\n").c_str());
    }
}

// A page of the transfer window, built under the window and hidden until its tab shows it; false
// (logged) when its screen cannot be built.
bool CreatePage(CBaseControl& page, CTabControl& tabs)
{
    try {
        page.Create(tabs.GetRoot());
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no transfer page: ") + e.what() + "\n").c_str());
        return false;
    }
    // Create can return without an exception and still leave no root. The callers treat that like
    // a failed build and close the transfer.
    if (page.GetRoot() == nullptr)
        return false;
    page.Show(false);
    return true;
}

std::int32_t PlayersGold()
{
    // Feeds the log lines of the trade screen; without a player it gives 0.
    const CHaendler* player = GetPlayerHandle().Resolve();
    return player != nullptr ? player->GetAccount().GetBalance() : 0;
}

std::int32_t Value(CObjectHandle h)
{
    return std::int32_t(h.GetValue());
}

}  // namespace

STradeWindowState& CGameMenu::TradeWindows()
{
    // Made on first use. The close steps empty the members and leave the state object itself in
    // place, so a reference taken before a window closes can still be tested afterwards, as long
    // as the menu lives.
    if (!m_tradeWindows)
        m_tradeWindows = std::make_unique<STradeWindowState>();
    return *m_tradeWindows;
}

void CGameMenu::UpdateTradeWindows()
{
    STradeWindowState& w = TradeWindows();
    // The token expires with the menu. Updating the trade tabs can close a window and raise
    // events, and what those set off may end the menu, so the token is tested before a member is
    // touched again. It has to be a local copy, as m_alive itself goes with the menu.
    const std::weak_ptr<bool> alive = m_alive;
    UpdateTradeTabs();
    if (alive.expired())
        return;
    if (w.convoyListPage && w.convoyListPage->GetRoot())
        w.convoyListPage->Update();
    if (w.logbook)
        w.logbook->UpdatePages(false);
    if (w.chronicle)
        w.chronicle->UpdatePages(false);
    if (w.goodsTransfer && w.goodsTransfer->GetRoot())
        w.goodsTransfer->CheckConvoysTogether();
    // Tested again, since the check on the goods page may have closed the transfer or more; w
    // refers into the menu and must not be read if the menu is gone.
    if (alive.expired())
        return;
    if (w.shipTransfer && w.shipTransfer->GetRoot())
        w.shipTransfer->CheckConvoysTogether();
}

// Logbook ---------------------------------------------------------------------------------------

void CGameMenu::OpenLogbook()
{
    // A second request is ignored: the open logbook is neither rebuilt nor brought to the front,
    // and the other windows are not closed.
    if (IsWindowOpen(LOGBOOK))
        return;
    CloseAllWindows(false);
    // Messages and missions share a page; the other pages come with the logbook's pages.
    static constexpr int pageOf[8] = {0, 0, 1, 2, 3, 4, 5, 6};
    CTabControl* tabs =
        OpenPendingTabWindow(*this, {LOGBOOK, 1, "logbook", LOGBOOK_TABS, pageOf, 8, 7, &STradeWindowState::logbook,
                                     &STradeWindowState::logbookPages, &NLogbookPages::MakeLogbookPage});
    if (tabs == nullptr)
        return;
    CTabControl& tabControl = *tabs;
    // Slot 3 is the page behind tab 0x555 and slot 4 the one behind 0x666, as pageOf maps
    // positions 4 and 5. If the pages are reordered, these numbers have to follow. The size tests
    // keep a shorter list from being indexed past its end.
    if (TradeWindows().logbookPages.size() > 3)
        NLogbookPages::ConnectProblemTown(TradeWindows().logbookPages[3].get(),
                                          [this](std::uint32_t town) { OnProblemTownChosen(town); });
    if (TradeWindows().logbookPages.size() > 4)
        NLogbookPages::ConnectSuccesses(TradeWindows().logbookPages[4].get(), this);
    tabControl.SetCloseHandler([this] { CloseLogbook(); });
    tabControl.SetUpdateInterval(2000);
    // Connected before the SelectTab at the end, so the first tab already runs the handler. That
    // handler records the logbook as open and raises its event; nothing else in this method does.
    tabControl.signalTabChanged.connect(sigc::mem_fun(*this, &CGameMenu::OnLogbookTabChanged));
    ShowTabWindow(tabControl);
    // The player's newest entry chooses the tab: the messages, or the missions in their mode.
    tabControl.SelectTab(NLogbookPages::LogbookStartTab());
}

void CGameMenu::OnLogbookTabChanged(int key, int)
{
    STradeWindowState& w = TradeWindows();
    // Page 0 hears of each tab change, also those to other pages, because it serves both messages
    // and missions and can tell them apart only by the key.
    if (!w.logbookPages.empty())
        NLogbookPages::OnLogbookTab(w.logbookPages.front().get(), key);
    SMenuState state;
    state.tab = key;
    SetMenuOpen(1, state);
    // The missions tab raises sub-event 4 and the others 0, though messages and missions stand on
    // the same page.
    if (key == 0x222)
        NGameMenuEvents::Raise(1, 4, 1, -1, -1);
    else
        NGameMenuEvents::Raise(1, 0, 1, -1, -1);
}

void CGameMenu::CloseLogbook()
{
    CloseWindow(LOGBOOK);
}

void CGameMenu::ShowSubWindow(bool show)
{
    STradeWindowState& w = TradeWindows();
    if (!IsWindowOpen(LOGBOOK) || !w.logbook || w.logbook->GetRoot() == nullptr)
        return;
    // This changes visibility alone. The window stays registered as open, so OpenLogbook still
    // returns early while the logbook is hidden, and calling this with true is the way to bring it
    // back.
    w.logbook->Show(show);
    NOrvane::Log().Write(4, show ? "GameMenu: logbook shown\n" : "GameMenu: logbook hidden\n");
}

void CGameMenu::OnProblemTownChosen(std::uint32_t town)
{
    const CStadtHandle t{CObjectHandle(town)};
    CGameScreen* screen = Screen();
    // Asked before the logbook closes: a town the player may not enter leaves the logbook open and
    // the view unchanged.
    if (screen == nullptr || !CGameScreen::CanPlayerEnterTown(t))
        return;
    CloseLogbook();
    screen->EnterTown(t);
}

// Chronicle -------------------------------------------------------------------------------------

void CGameMenu::OpenChronicle()
{
    if (IsWindowOpen(CHRONICLE))
        return;
    CloseAllWindows(false);
    // Events, nations, pirates, towns and one statistics page for the last three tabs.
    static constexpr int pageOf[7] = {0, 1, 2, 3, 4, 4, 4};
    CTabControl* tabs = OpenPendingTabWindow(*this, {CHRONICLE, 2, "chronicle", CHRONICLE_TABS, pageOf, 7, 5,
                                                     &STradeWindowState::chronicle, &STradeWindowState::chroniclePages,
                                                     &NLogbookPages::MakeChroniclePage});
    if (tabs == nullptr)
        return;
    CTabControl& tabControl = *tabs;
    tabControl.SetCloseHandler([this] { CloseChronicle(); });
    // Connected before the first tab is selected, so that the handler runs for 0x99 as well and
    // the statistics page learns that none of its own tabs is showing.
    tabControl.signalTabChanged.connect(sigc::mem_fun(*this, &CGameMenu::OnChronicleTabChanged));
    tabControl.SelectTab(0x99);
    tabControl.SetUpdateInterval(2000);
    ShowTabWindow(tabControl);
    SetMenuOpen(2, SMenuState());
    NGameMenuEvents::Raise(2, 0, 1, -1, -1);
}

void CGameMenu::OnChronicleTabChanged(int key, int)
{
    // The statistics page's mode: 0 inhabitants, 1 towns, 2 goods, -1 another tab, kept in the
    // menu's record of the chronicle and given to the page.
    SMenuState state;
    state.tab = key;
    state.category = key == 0xcc ? 0 : key == 0xdd ? 1 : key == 0xee ? 2 : -1;
    SetMenuOpen(2, state);
    STradeWindowState& w = TradeWindows();
    // Slot 4 is the statistics page. It is given the key on a change to another page's tab too,
    // not just for its own three.
    if (w.chroniclePages.size() > 4)
        NLogbookPages::OnChronicleTab(w.chroniclePages[4].get(), key);
}

void CGameMenu::CloseChronicle()
{
    CloseWindow(CHRONICLE);
}

// Convoy list -----------------------------------------------------------------------------------

void CGameMenu::OpenConvoyList()
{
    STradeWindowState& w = TradeWindows();
    if (IsWindowOpen(CONVOY_LIST))
        return;
    CloseAllWindows(false);
    // Window and page stay local until both are complete. A failure then has just these two to
    // destroy and leaves the menu's state untouched; no close steps have been registered by that
    // time.
    auto tabs = std::make_unique<CTabControl>();
    auto page = std::make_unique<CConvoyListScreen>();
    try {
        tabs->SetPartNames("TBW_Templ", "TBW_UserTempl", "TBW_Close", "TBW_Panel", "TBW_BG");
        tabs->Setup(WIDE_TAB_SCREEN, nullptr);
        tabs->SetLayout(NVelLib::CPoint(0, 0), nullptr, -3, nullptr, nullptr, nullptr);
        page->Create(tabs->GetRoot());
        for (const SListTab& t : CONVOY_LIST_TABS)
            tabs->AddTab(t.key, page.get(), NVelLib::CPoint(0, 0), LoadText(t.text), t.icon, nullptr, true, false);
        tabs->CreateCloseButton(CLOSE_ICON);
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no convoy list: ") + e.what() + "\n").c_str());
        page->Destroy();
        tabs->Destroy();
        return;
    }
    // Moved into the state before OpenWindow, since the close steps registered there look for both
    // members in the state.
    w.convoyList = std::move(tabs);
    w.convoyListPage = std::move(page);
    OpenWindow(
        CONVOY_LIST,
        [this] {
            STradeWindowState& s = TradeWindows();
            // Both are taken out before either is destroyed. A tab change or an update arriving
            // meanwhile finds no page, a case OnConvoyListTabChanged and UpdateTradeWindows both
            // test for.
            std::unique_ptr<CTabControl> closing = std::move(s.convoyList);
            std::unique_ptr<CConvoyListScreen> list = std::move(s.convoyListPage);
            if (closing)
                closing->Destroy();
            if (list)
                list->Destroy();
        },
        false);
    w.convoyListPage->ConvoyActivated.connect([this](CConvoyHandle convoy) { OnConvoyListSelect(convoy.GetValue()); });
    w.convoyListPage->ConnectCloseRequest([this] { CloseConvoyList(); });
    CTabControl& tabControl = *w.convoyList;
    tabControl.SetCloseHandler([this] { CloseConvoyList(); });
    tabControl.signalTabChanged.connect(sigc::mem_fun(*this, &CGameMenu::OnConvoyListTabChanged));
    ShowTabWindow(tabControl);
    // Chosen after the handler is connected, so that opening already sets sort mode 1 and scrolls
    // to the selected convoy.
    tabControl.SelectTab(0x85);
}

void CGameMenu::OnConvoyListTabChanged(int key, int)
{
    CConvoyListScreen* page = TradeWindows().convoyListPage.get();
    if (page == nullptr)
        return;
    // A key that is not in the table leaves the sort mode as it was; the page still scrolls to the
    // selection.
    for (const SListTab& t : CONVOY_LIST_TABS)
        if (t.key == key)
            page->SetSortMode(t.sortMode);
    page->ScrollToSelection();
}

void CGameMenu::OnConvoyListSelect(std::uint32_t convoy)
{
    const CConvoyHandle c{CObjectHandle(convoy)};
    CGameScreen* screen = Screen();
    if (CConvoyShipSelection* selection = Selection())
        selection->SelectConvoy(c);
    if (screen != nullptr) {
        if (screen->GetViewMode() == CGameScreen::TOWN)
            screen->SetViewMode(CGameScreen::SEA_MAP);
        // The mode is read again instead of being assumed from the call above: centring happens if
        // the map is really showing, whether it was there before or came from the town view. In a
        // battle view neither step applies and just the selection changes.
        if (screen->GetViewMode() == CGameScreen::SEA_MAP)
            screen->CenterOnConvoy(c);
    }
    CloseConvoyList();
}

void CGameMenu::CloseConvoyList()
{
    CloseWindow(CONVOY_LIST);
}

// Trade screen ----------------------------------------------------------------------------------

void CGameMenu::OpenTradeScreen(std::uint32_t townValue)
{
    if (IsWindowOpen(TRADE_SCREEN))
        return;
    const CStadtHandle town = TradeTown(townValue);
    if (town.Resolve() == nullptr)
        return;
    // Either the player's office or a qualifying convoy is enough, but the reputation is needed in
    // both cases. All of this is decided before CloseAllWindows, so a refused request leaves the
    // windows on screen alone.
    const CKontor* office = PlayersOffice(town);
    const CKonvoi* convoy = QualifyingConvoy(town);
    if ((office == nullptr && convoy == nullptr) || !MayTradeIn(town))
        return;
    CloseAllWindows(false);
    // The bar's tab window is the one for the trade screen.
    CTabControl* tabs = OpenBarTabWindow(*this, "TMPL_HandelsScreen", "trade screen");
    if (tabs == nullptr)
        return;
    auto trade = std::make_unique<CTradeWindow>();
    try {
        trade->town = town;
        trade->Create(tabs->GetRoot());
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no trade screen: ") + e.what() + "\n").c_str());
        // The window is not registered yet, so no close steps would run for it: the page and the
        // bar's tab window have to be taken down by hand.
        trade->Destroy();
        m_interfaceBar->CloseTabWindow();
        return;
    }
    STradeWindowState& w = TradeWindows();
    w.trade = std::move(trade);
    tabs->SetModal(true);
    OpenWindow(
        TRADE_SCREEN,
        [this] {
            STradeWindowState& s = TradeWindows();
            CloseBarTabWindow(*this);
            // The connection holds a raw pointer to the trade window. It has to be cut before that
            // window is destroyed, or the next convoy selected would be passed to an object that
            // no longer exists.
            s.tradeConvoy.disconnect();
            if (std::unique_ptr<CTradeWindow> closing = std::move(s.trade); closing && closing->GetRoot())
                closing->Destroy();
            SetMenuClosed(9);
            NGameMenuEvents::Raise(9, 0, 0, -1, -1);
            NOrvane::Log().Write(
                4, ("GameMenu: trade screen closed, gold " + std::to_string(PlayersGold()) + "\n").c_str());
        },
        true);
    const STab tradeTabs[] = {{TRADE_TAB_OFFICE, "IDT_TRD_MITLAGER", 16},
                              {TRADE_TAB_CONVOY, "IDT_TRD_MITSCHIFF", 1},
                              {TRADE_TAB_TRANSFER, "IDT_TRD_TRANSFER", 17}};
    AddTabs(*tabs, w.trade.get(), tradeTabs, 3);
    // This tab has no page of its own. Choosing it lands in OnTradeTabChanged, which flips the
    // window between goods and cargo while the parties stay.
    tabs->AddTab(TRADE_TAB_PAGE_SWITCH, nullptr, NVelLib::CPoint(0, 0), LoadText("IDT_TSF_UMSCHALTER"), 18, nullptr,
                 false, true);
    // Taken before SelectTab, because that runs OnTradeTabChanged, then FireTradeEvent and
    // UpdateTradeTabs, which closes the screen when its conditions no longer hold. The checks
    // after it therefore cover the menu, the window's registration and the page.
    const std::weak_ptr<bool> alive = m_alive;
    AddCloseButton(*tabs, "trade screen");
    tabs->SetCloseHandler([this] { CloseTradeScreen(); });
    tabs->signalTabChanged.connect(sigc::mem_fun(*this, &CGameMenu::OnTradeTabChanged));
    // With both an office and a convoy in town, the convoy tab comes first; the office tab opens
    // when there is no qualifying convoy.
    tabs->SelectTab(convoy != nullptr ? TRADE_TAB_CONVOY : TRADE_TAB_OFFICE);
    if (alive.expired() || !IsWindowOpen(TRADE_SCREEN) || !TradeWindows().trade)
        return;
    CTradeWindow& window = *TradeWindows().trade;
    window.SetCargoMode(0);
    // Lets the open window follow a convoy selected elsewhere. The connection is kept in the state
    // so that the close steps can cut it, which is what makes capturing the bare pointer possible.
    if (CConvoyShipSelection* selection = Selection()) {
        CTradeWindow* target = &window;
        TradeWindows().tradeConvoy =
            selection->ConvoySelected.connect([target](CConvoyHandle c) { target->ReplaceConvoy(c.GetValue()); });
    }
    // Sets which tabs can be chosen. It may also close the screen, so the bar and its window are
    // tested again before the log line uses them.
    UpdateTradeTabs();
    if (!IsWindowOpen(TRADE_SCREEN) || !m_interfaceBar || !m_interfaceBar->GetTabWindow())
        return;
    NVelLib::CPoint shown;
    if (NVelLib::CDrawable* root = m_interfaceBar->GetTabWindow()->GetRoot())
        root->AbsPos(shown);
    NOrvane::Log().Write(4, ("GameMenu: trade screen open in town " + std::to_string(town.GetValue()) + " on tab " +
                             std::to_string(m_interfaceBar->GetTabWindow()->ActiveTabKey()) + " at " +
                             std::to_string(shown.x) + " " + std::to_string(shown.y) + ", gold " +
                             std::to_string(PlayersGold()) + "\n")
                                .c_str());
}

void CGameMenu::CloseTradeScreen()
{
    CloseWindow(TRADE_SCREEN);
}

void CGameMenu::UpdateTradeTabs()
{
    STradeWindowState& w = TradeWindows();
    if (!IsWindowOpen(TRADE_SCREEN) || !w.trade || !m_interfaceBar || !m_interfaceBar->GetTabWindow())
        return;
    CTradeWindow& trade = *w.trade;
    const std::weak_ptr<bool> alive = m_alive;
    // The update may close the screen or end the menu. The reference to the window is not used
    // again until both have been ruled out.
    trade.Update();
    if (alive.expired() || !w.trade)
        return;
    const CStadtHandle town = trade.town;
    const bool office = PlayersOffice(town) != nullptr;
    const bool convoy = QualifyingConvoy(town) != nullptr;
    // The opening conditions are tested again on each update, so the screen closes by itself when,
    // for example, the only convoy leaves a town without an office or the reputation falls too
    // low.
    if ((!office && !convoy) || !MayTradeIn(town)) {
        CloseTradeScreen();
        return;
    }
    CTabControl& tabs = *m_interfaceBar->GetTabWindow();
    // With an office alone just the office tab is enabled, with a convoy alone just the convoy
    // tab; the transfer between the two needs both.
    tabs.EnableTab(TRADE_TAB_OFFICE, office);
    tabs.EnableTab(TRADE_TAB_CONVOY, convoy);
    tabs.EnableTab(TRADE_TAB_TRANSFER, office && convoy);
}

void CGameMenu::FireTradeEvent(int sub, std::int32_t value1, std::int32_t value2)
{
    const std::weak_ptr<bool> alive = m_alive;
    // Runs first, so that the tabs are up to date before the event goes out. It may close the
    // screen, in which case the page is gone and the record of menu 9 below is not written as open
    // again.
    UpdateTradeTabs();
    if (alive.expired())
        return;
    if (CTradeWindow* trade = TradeWindows().trade.get(); trade && m_interfaceBar && m_interfaceBar->GetTabWindow()) {
        SMenuState state;
        state.value1 = value1;
        state.value2 = value2;
        state.tab = m_interfaceBar->GetTabWindow()->ActiveTabKey();
        state.cargo = trade->Page() == 1;
        SetMenuOpen(9, state);
    }
    NGameMenuEvents::Raise(9, std::uint32_t(sub), 1, value1, value2);
}

// Each trading tab first clears both parties, so an early return leaves none standing from the tab
// before. The event number depends on tab and page, goods before cargo: office 11 or 12, convoy 7
// or 9, transfer 8 or 10. The event names party 1 first and party 0 second; on the office tab that
// is the office, then the town.
void CGameMenu::OnTradeTabChanged(int key, int)
{
    CTradeWindow* trade = TradeWindows().trade.get();
    if (trade == nullptr)
        return;
    const bool cargo = trade->Page() == 1;
    const CStadtHandle town = trade->town;
    switch (key) {
    case TRADE_TAB_OFFICE: {
        trade->ClearParties();
        const CKontor* office = PlayersOffice(town);
        if (office == nullptr || town.IsEmpty())
            return;
        trade->SetParty(0, CTradeWindow::KIND_TOWN, town.GetValue());
        trade->SetParty(1, CTradeWindow::KIND_KONTOR, office->GetHandle().GetValue());
        FireTradeEvent(cargo ? 12 : 11, Value(office->GetHandle()), Value(town));
        return;
    }
    case TRADE_TAB_CONVOY: {
        trade->ClearParties();
        const CConvoyShipSelection* selection = Selection();
        const CConvoyHandle convoy = selection ? selection->GetFirstConvoyHandle() : CConvoyHandle();
        if (convoy.IsEmpty() || town.IsEmpty())
            return;
        trade->SetParty(0, CTradeWindow::KIND_TOWN, town.GetValue());
        trade->SetParty(1, CTradeWindow::KIND_CONVOY, convoy.GetValue());
        FireTradeEvent(cargo ? 9 : 7, Value(convoy), Value(town));
        return;
    }
    case TRADE_TAB_TRANSFER: {
        trade->ClearParties();
        const CConvoyShipSelection* selection = Selection();
        const CConvoyHandle convoy = selection ? selection->GetFirstConvoyHandle() : CConvoyHandle();
        const CKontor* office = PlayersOffice(town);
        if (office == nullptr || convoy.Resolve() == nullptr)
            return;
        trade->SetParty(0, CTradeWindow::KIND_KONTOR, office->GetHandle().GetValue());
        trade->SetParty(1, CTradeWindow::KIND_CONVOY, convoy.GetValue());
        FireTradeEvent(cargo ? 10 : 8, Value(convoy), Value(office->GetHandle()));
        return;
    }
    case TRADE_TAB_PAGE_SWITCH: {
        trade->SetCargoMode(cargo ? 0 : 1);
        const bool nowCargo = trade->Page() == 1;
        // The key received is the switch's own, so what is being traded has to be read from the
        // bar's active tab. Without a tab window the value is -1, which matches no tab and ends in
        // event 0.
        const std::int32_t active =
            m_interfaceBar && m_interfaceBar->GetTabWindow() ? m_interfaceBar->GetTabWindow()->ActiveTabKey() : -1;
        // Switching the page changes no party, so the handles are read back from the window. The
        // kind passed along must be the one the tab's own case has set for that side.
        const auto party = [trade](int side, std::int32_t kind) {
            return std::int32_t(trade->GetPartyHandle(side, kind));
        };
        if (active == TRADE_TAB_OFFICE)
            FireTradeEvent(nowCargo ? 12 : 11, party(1, CTradeWindow::KIND_KONTOR), party(0, CTradeWindow::KIND_TOWN));
        else if (active == TRADE_TAB_TRANSFER)
            FireTradeEvent(nowCargo ? 10 : 8, party(1, CTradeWindow::KIND_CONVOY), party(0, CTradeWindow::KIND_KONTOR));
        else if (active == TRADE_TAB_CONVOY)
            FireTradeEvent(nowCargo ? 9 : 7, party(1, CTradeWindow::KIND_CONVOY), party(0, CTradeWindow::KIND_TOWN));
        else
            FireTradeEvent(0, -1, -1);
        return;
    }
    default:
        FireTradeEvent(0, -1, -1);
        return;
    }
}

// Transfer windows ------------------------------------------------------------------------------

CTabControl* CGameMenu::OpenTransferWindow(bool lockKeys)
{
    // Common start of the three transfer openers: it clears the other windows, takes the bar's tab
    // window and registers the close steps, while the pages are left to the caller.
    CloseAllWindows(false);
    CTabControl* tabs = OpenBarTabWindow(*this, "TMPL_TransferTabCtrl", "transfer window");
    if (tabs == nullptr)
        return nullptr;
    tabs->Show(true);
    tabs->SetModal(true);
    if (lockKeys)
        if (CGameScreen* screen = Screen())
            screen->LockViewKeys();
    // Registered before a page exists, so an opener whose page fails can simply call
    // CloseTransfer. The steps must therefore cope with either page missing or without a root.
    OpenWindow(
        TRANSFER,
        [this] {
            STradeWindowState& s = TradeWindows();
            if (CGameScreen* screen = Screen())
                screen->UnlockViewKeys();
            CloseBarTabWindow(*this);
            std::unique_ptr<CGoodsTransferScreen> goods = std::move(s.goodsTransfer);
            std::unique_ptr<CShipTransferScreen> ships = std::move(s.shipTransfer);
            if (goods && goods->GetRoot())
                goods->Destroy();
            if (ships && ships->GetRoot())
                ships->Destroy();
            SetMenuClosed(17);
            NGameMenuEvents::Raise(17, 0, 0, -1, -1);
            NOrvane::Log().Write(4, "GameMenu: transfer closed\n");
            // The callback is moved into a local and the member emptied before the call, because
            // it may open another transfer and set a new callback. It runs last, when the pages
            // are destroyed and menu 17 is recorded as closed.
            if (std::function<void()> closed = std::move(onTransferClosed)) {
                onTransferClosed = nullptr;
                closed();
            }
        },
        true);
    return tabs;
}

CTabControl* CGameMenu::OpenGoodsTransfer(std::uint32_t townValue, std::uint32_t convoyValue)
{
    // A transfer already open is handed back as it stands, even if it was opened for other
    // parties; the arguments are then unused.
    if (IsWindowOpen(TRANSFER))
        return BarTabWindow(*this);
    const CStadtHandle town{CObjectHandle(townValue)};
    const CConvoyHandle convoy{CObjectHandle(convoyValue)};
    CTabControl* tabs = OpenTransferWindow(true);
    if (tabs == nullptr)
        return nullptr;
    STradeWindowState& w = TradeWindows();
    w.goodsTransfer = std::make_unique<CGoodsTransferScreen>();
    // The page builds its units buttons by its kind: the kind comes before the page.
    w.goodsTransfer->mode = CGoodsTransferScreen::MODE_TRANSFER;
    w.goodsTransfer->SetTownAndConvoy(town, convoy);
    // CloseTransfer runs the steps registered by OpenTransferWindow, which also release the view
    // keys and take down the page made so far.
    if (!CreatePage(*w.goodsTransfer, *tabs)) {
        CloseTransfer();
        return nullptr;
    }
    w.goodsTransfer->ConnectCloseRequest([this] { CloseTransfer(); });
    AddTabs(*tabs, w.goodsTransfer.get(), TRANSFER_GOODS_TABS, 2);
    AddCloseButton(*tabs, "transfer");
    tabs->signalTabChanged.connect(sigc::mem_fun(*this, &CGameMenu::OnTransferTabChanged));
    tabs->SetCloseHandler([this] { CloseTransfer(); });
    return StartTransfer(*this, *tabs, Value(town), Value(convoy), TRANSFER_TAB_GOODS, true);
}

CTabControl* CGameMenu::OpenShipTransfer(std::uint32_t townValue, std::uint32_t convoyValue)
{
    if (IsWindowOpen(TRANSFER))
        return BarTabWindow(*this);
    const CStadtHandle town{CObjectHandle(townValue)};
    const CConvoyHandle convoy{CObjectHandle(convoyValue)};
    CTabControl* tabs = OpenTransferWindow(false);
    if (tabs == nullptr)
        return nullptr;
    STradeWindowState& w = TradeWindows();
    w.shipTransfer = std::make_unique<CShipTransferScreen>();
    w.shipTransfer->SetGameMenu(this);
    w.shipTransfer->SetMode(CShipTransferScreen::MODE_HARBOUR);
    if (!CreatePage(*w.shipTransfer, *tabs)) {
        CloseTransfer();
        return nullptr;
    }
    w.shipTransfer->SetHarbour(town, convoy);
    w.shipTransfer->ConnectCloseRequest([this] { CloseTransfer(); });
    AddTabs(*tabs, w.shipTransfer.get(), HARBOUR_SHIPS_TAB, 1);
    AddCloseButton(*tabs, "transfer");
    tabs->SetCloseHandler([this] { CloseTransfer(); });
    // There is a single tab here and OnTransferTabChanged is not connected, so the opening event
    // comes from StartTransfer alone.
    return StartTransfer(*this, *tabs, Value(town), Value(convoy), TRANSFER_TAB_HARBOUR_SHIPS, true);
}

CTabControl* CGameMenu::OpenTransfer(std::uint32_t convoy1, std::uint32_t convoy2, int kind, int tab)
{
    // An open transfer gives null here, unlike in the two openers above, so a caller cannot
    // mistake it for a window with its own convoys. Kinds 0 and 3 are turned down before any
    // window closes.
    if (IsWindowOpen(TRANSFER) || kind == 0 || kind == 3)
        return nullptr;
    const CConvoyHandle first{CObjectHandle(convoy1)};
    const CConvoyHandle second{CObjectHandle(convoy2)};
    CTabControl* tabs = OpenTransferWindow(true);
    if (tabs == nullptr)
        return nullptr;
    STradeWindowState& w = TradeWindows();
    w.goodsTransfer = std::make_unique<CGoodsTransferScreen>();
    w.shipTransfer = std::make_unique<CShipTransferScreen>();
    w.shipTransfer->SetGameMenu(this);
    // Both pages build their buttons by the kind (after a boarding: everything to the right in
    // place of the hundred), so the kind comes before the pages.
    w.goodsTransfer->mode = kind;
    w.goodsTransfer->SetConvoys(first, second);
    w.shipTransfer->SetMode(kind);
    if (!CreatePage(*w.goodsTransfer, *tabs) || !CreatePage(*w.shipTransfer, *tabs)) {
        CloseTransfer();
        return nullptr;
    }
    w.shipTransfer->ConnectCloseRequest([this] { CloseTransfer(); });
    w.shipTransfer->SetConvoys(first, second);
    AddTabs(*tabs, w.goodsTransfer.get(), TRANSFER_GOODS_TABS, 2);
    AddTabs(*tabs, w.shipTransfer.get(), CONVOY_SHIPS_TAB, 1);
    AddCloseButton(*tabs, "transfer");
    tabs->signalTabChanged.connect(sigc::mem_fun(*this, &CGameMenu::OnTransferTabChanged));
    // The close button leads to OnTransferCloseButton instead of straight to CloseTransfer,
    // because a loot transfer may have to ask the player before it ends.
    tabs->SetCloseHandler([this] { OnTransferCloseButton(nullptr); });
    // StartTransfer raises no event here: the tab handler connected above raises its own with both
    // convoys, sub-event 6 for goods and 5 for ships.
    CTabControl* shown = StartTransfer(*this, *tabs, Value(first), Value(second), tab, false);
    // The page is tested once more, because choosing the first tab may already have closed the
    // transfer.
    if (kind == CGoodsTransferScreen::MODE_LOOT && w.goodsTransfer)
        NOrvane::Log().Write(4, ("GameMenu: loot transfer open, everything to the right at " +
                                 ScreenRectText(w.goodsTransfer->FindNamedChild("WTF_UNITS_ALL")) + "\n")
                                    .c_str());
    return shown;
}

void CGameMenu::OnTransferTabChanged(int key, int)
{
    if (!IsWindowOpen(TRANSFER))
        return;
    STradeWindowState& w = TradeWindows();
    // Adds the tab to the record StartTransfer made for menu 17; the parties stored there are
    // kept.
    m_open[17].tab = key;
    if (key == TRANSFER_TAB_GOODS && w.goodsTransfer) {
        w.goodsTransfer->SetPage(CGoodsTransferScreen::PAGE_GOODS);
        NGameMenuEvents::Raise(17, 6, 1, Value(w.goodsTransfer->LeftConvoy()), Value(w.goodsTransfer->RightConvoy()));
    } else if (key == TRANSFER_TAB_CARGO && w.goodsTransfer) {
        w.goodsTransfer->SetPage(CGoodsTransferScreen::PAGE_CARGO);
    } else if (key == TRANSFER_TAB_SHIPS && w.shipTransfer) {
        const std::weak_ptr<bool> alive = m_alive;
        CShipTransferScreen& ships = *w.shipTransfer;
        // The menu and the ships page can go independently of each other: the update may close
        // just the transfer, or the whole menu may end. Each has its token, and both are tested
        // before the state is read again.
        const std::weak_ptr<void> shipsAlive = ships.AliveToken();
        ships.Update();
        if (alive.expired() || shipsAlive.expired() || !w.goodsTransfer)
            return;
        NGameMenuEvents::Raise(17, 5, 1, Value(w.goodsTransfer->LeftConvoy()), Value(w.goodsTransfer->RightConvoy()));
    }
}

void CGameMenu::CloseTransfer()
{
    CloseWindow(TRANSFER);
}

// Tells whether the transfer may close now; a false means it stays open, normally with a question
// on screen. Only a loot transfer is held back. With a capacity of 100, a load of 80 asks first if
// HasGoods(1) holds, exactly 100 closes at once, and 120 shows the overload box.
bool CGameMenu::EndTransfer()
{
    const CGoodsTransferScreen* goods = TradeWindows().goodsTransfer.get();
    if (goods == nullptr || goods->mode != CGoodsTransferScreen::MODE_LOOT)
        return true;
    const CKonvoi* second = goods->RightConvoy().Resolve();
    if (second == nullptr)
        return true;
    const auto load = std::int16_t(second->Load);
    const auto capacity = std::int16_t(second->Capacity);
    const std::weak_ptr<bool> alive = m_alive;
    if (goods->HasGoods(1) && load < capacity) {
        CGenericDialog* box =
            ShowMessageBox(LoadText("IDTM_POP_TRANSFER_BEENDEN"), LoadText("IDTM_POP_TRANSFER_BEENDEN_TXT"), true);
        if (box != nullptr) {
            // The buttons' handlers hold the token beside the pointer to the menu, since the box
            // may still be answered when the menu is gone. Yes comes back to OnTransferCloseButton
            // with the box, No just closes the box.
            box->AddButton(2, LoadText("IDTM_JA"), true, [this, alive, box] {
                if (!alive.expired())
                    OnTransferCloseButton(box);
            });
            box->AddButton(2, LoadText("IDTM_NEIN"), true, [this, alive, box] {
                if (!alive.expired())
                    CloseMessageBox(box);
            });
            NOrvane::Log().Write(
                4, ("GameMenu: the transfer asks before it ends, no at " + ScreenRectText(box->GetButton(1)) + "\n")
                       .c_str());
        }
        return false;
    }
    if (capacity >= load)
        return true;
    // Overloaded: the window stays until the excess is moved back, or the player throws it
    // overboard, which is the way out when nothing can go back to the first party.
    CGenericDialog* box = ShowMessageBox(LoadText("IDTM_POP_TRANSFER_UEBERLADEN_HDR"),
                                         LoadText("IDTM_POP_TRANSFER_UEBERLADEN_TXT"), true);
    if (box != nullptr) {
        box->AddButton(2, LoadText("IDTM_OK"), true, [this, alive, box] {
            if (!alive.expired())
                CloseMessageBox(box);
        });
        box->AddButton(2, LoadText("IDTM_POP_TRANSFER_UEBERBORD"), true, [this, alive, box] {
            if (alive.expired())
                return;
            CloseMessageBox(box);
            // The cargo has to go before the transfer closes: JettisonExcess finds the convoy
            // through the goods page, which CloseTransfer destroys.
            JettisonExcess();
            CloseTransfer();
        });
    }
    return false;
}

void CGameMenu::JettisonExcess()
{
    const CGoodsTransferScreen* goods = TradeWindows().goodsTransfer.get();
    CKonvoi* second = goods ? goods->RightConvoy().Resolve() : nullptr;
    if (second == nullptr)
        return;
    CConvoyGoods cargo(*second);
    // The goods go from the last kind to the first until the load fits.
    for (int g = CTradeWindow::GOODS_ROWS - 1; g >= 0 && second->Load > second->Capacity; --g) {
        // Worked out anew for each kind, since the one before may have covered part of it.
        // RemoveGoods takes 16 bits, hence the cap: an excess of 40000 asks for 32767 of one kind
        // and leaves the rest to the next.
        const int excess = int(second->Load) - int(second->Capacity);
        cargo.RemoveGoods(std::uint8_t(g), std::int16_t(std::min(excess, 32767)));
    }
    NOrvane::Log().Write(4, ("GameMenu: cargo thrown overboard, load " + std::to_string(second->Load) + " of " +
                             std::to_string(second->Capacity) + "\n")
                                .c_str());
}

void CGameMenu::OnTransferCloseButton(CGenericDialog* box)
{
    // A box means the player has already answered yes, so EndTransfer is not asked again; with the
    // cargo unchanged it would just put the same question once more.
    if (box != nullptr) {
        CloseMessageBox(box);
        CloseTransfer();
        return;
    }
    if (EndTransfer())
        CloseTransfer();
}

// Harbour click ---------------------------------------------------------------------------------

void CGameMenu::ShowHarbourRepairNotice()
{
    CGenericDialog* box =
        ShowMessageBox(LoadText("IDTM_MSG_HEAD_HAFENTRANSFER"), LoadText("IDTM_MSG_HAFENTRANSFER_REP"), true);
    if (box != nullptr) {
        // The box can outlast the menu, so its button checks the token before it uses the menu.
        const std::weak_ptr<bool> alive = m_alive;
        box->AddButton(2, LoadText("IDTM_OK"), true, [this, alive, box] {
            if (!alive.expired())
                CloseMessageBox(box);
        });
    }
}

void CGameMenu::ShowHarbourInControlInterface(CObjectHandle town)
{
    // Without an interface bar or its control interface the town is simply not shown; neither is
    // created for it.
    if (CControlInterface* control = m_interfaceBar ? m_interfaceBar->GetControlInterface() : nullptr)
        control->SetTown(town);
}

// Takes clicks in the town view on a convoy or a ship. On a convoy the primary button selects, and
// the other opens a transfer: with the selected convoy if that is a different one, otherwise with
// the harbour. Other handles are ignored.
void CGameMenu::OnHarbourClick(std::uint32_t handle, bool primary)
{
    CGameScreen* screen = Screen();
    CConvoyShipSelection* selection = Selection();
    if (screen == nullptr || selection == nullptr || screen->GetViewMode() != CGameScreen::TOWN)
        return;
    const CObjectHandle h(handle);
    const CStadtHandle current = screen->GetTown();
    const auto repairNotice = [this] { ShowHarbourRepairNotice(); };
    if (h.GetTypeId() == CConvoyHandle::TYPE_ID) {
        const CConvoyHandle clicked(h);
        CKonvoi* k = clicked.Resolve();
        if (k == nullptr)
            return;
        if (primary) {
            selection->SelectConvoy(clicked);
            return;
        }
        const CConvoyHandle first = selection->GetFirstConvoyHandle();
        const CKonvoi* s = first.Resolve();
        // Compares the resolved convoys. A click on the selected convoy itself, or with nothing
        // selected, goes on to the harbour transfer further down.
        if (s != nullptr && s != k) {
            // The selected convoy may be in repair or in the SHIPSTATE_LANDUNG state here, but the
            // transfer below still wants both in SHIPSTATE_TOWN. Letting repair through is what
            // allows the notice to appear instead of the click being dropped silently.
            const bool ready =
                IsPlayers(*s) && !s->Town.IsEmpty() && CStadtHandle(s->Town) == current &&
                (s->State == SHIPSTATE_TOWN || s->State == SHIPSTATE_TOWNREP || s->State == SHIPSTATE_LANDUNG);
            if (!IsPlayers(*k) || !ready)
                return;
            // The clicked convoy becomes the first party and the selected one the second. If A is
            // selected and B is clicked, the call is OpenTransfer(B, A); if either is in repair,
            // the notice comes instead.
            if (k->State == SHIPSTATE_TOWN && s->State == SHIPSTATE_TOWN)
                OpenTransfer(clicked.GetValue(), first.GetValue(), 2, TRANSFER_TAB_SHIPS);
            else if (k->State == SHIPSTATE_TOWNREP || s->State == SHIPSTATE_TOWNREP)
                repairNotice();
            return;
        }
        // No second convoy is involved from here on: the clicked one must be the player's own and
        // lie in the town on screen to exchange ships with its harbour.
        if (!IsPlayers(*k) || k->Town.IsEmpty() || !(CStadtHandle(k->Town) == current))
            return;
        if (k->State == SHIPSTATE_TOWN)
            OpenShipTransfer(CStadtHandle(k->Town).GetValue(), clicked.GetValue());
        else if (k->State == SHIPSTATE_TOWNREP)
            repairNotice();
        return;
    }
    if (h.GetTypeId() == CSchiffHandle::TYPE_ID) {
        const CSchiffHandle ship(h);
        const CSchiff* s = ship.Resolve();
        // Ships answer just the primary button, and just for their owner. The interface bar must
        // exist as well, although it is used only for the refresh.
        if (s == nullptr || !(s->GetOwner() == GetPlayerHandle()) || !primary || !m_interfaceBar)
            return;
        // The order is clear, refresh, select: the control interface is refreshed with the convoys
        // already cleared and before the single ship is chosen.
        selection->ClearConvoys(true);
        if (CControlInterface* control = m_interfaceBar->GetControlInterface())
            control->Refresh();
        selection->SelectShip(ship);
    }
}

// The town menu's building windows: the windows of the town, of a building over the control
// interface, the warehouses, the shipyard and the route dialog; the tabs of the enterprise and
// residence windows and the school's and hospital's page; the picture of a convoy owner's flag. The pages whose screens come later show that they are not there yet.
#include "screens/townmenu/CGameMenu.h"

#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/interfacebar/CControlInterface.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/seamap/CPoliticalMap.h"
#include "screens/townmenu/GameMenuProperty.h"
#include "screens/trade/CAutoTradeSaveLoad.h"
#include "screens/trade/CEnterpriseInfoPanel.h"
#include "screens/trade/CShipyardScreen.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "services/CSfxManager.h"
#include "services/CUserFiles.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"

#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <array>
#include <exception>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr const char* kUnavailableScreen = "SEITE_FEHLT_800x600.screen";
constexpr const char* kSpecialScreen = "SPEZIALGEBAEUDE_INFO_800x600.screen";
constexpr const char* kEnemyWarehouseScreen = "LAGERHAUS_GEGNER_800x600.screen";
constexpr int kCloseIcon = 15;
constexpr int kRefreshMs = 2000;

// A page of a building window built from its screen when its tab is first shown; the page of a
// window whose contents come later shows the window's name and that it is not there yet.
class CBuildingPage : public CBaseControl {
public:
    CBuildingPage(std::string screen, std::string caption) : m_screen(std::move(screen)), m_caption(std::move(caption))
    {
    }
    // A screen that does not load, or a page that cannot be filled, is logged and leaves the
    // page empty: the window stays usable and closable.
    void Create(NVelLib::CObject* parent) override
    {
        try {
            SetupFromFile(parent, m_screen);
            if (!m_caption.empty())
                if (NVelLib::CDrawable* caption = OptionalControl("SFE_Caption"))
                    NDialogTextParts::SetText(caption, LoadText(m_caption));
            if (filled)
                filled();
        } catch (const std::exception& e) {
            NOrvane::Log().Write(1, (std::string("GameMenu: page not shown: ") + e.what() + "\n").c_str());
            Destroy();
        }
    }
    std::function<void()> filled;

private:
    std::string m_screen;
    std::string m_caption;
};

CStadtHandle ScreenTown()
{
    const CGameScreen* screen = GetGameScreen();
    return screen ? screen->GetTown() : CStadtHandle();
}

std::int32_t Value(CObjectHandle h)
{
    return std::int32_t(h.GetValue());
}

bool IsSeat(const CStadt& town)
{
    return (town.GetWarnings() & (WARN_GOVERNOR_SEAT | WARN_VICEROY_SEAT)) != 0;
}

}  // namespace

// What the building windows hold besides the tab window of the interface bar.
struct STownWindows {
    std::vector<std::unique_ptr<CBuildingPage>> pages;
    std::vector<std::unique_ptr<CBaseControl>> screens;  // the pages of the property windows
    std::unique_ptr<CBaseControl> dialog;  // town info, inhabitants or the political map
    std::unique_ptr<CTabControl> routeDialog;
    std::unique_ptr<CAutoTradeSaveLoad> routeList;  // the route dialog's page
    std::unique_ptr<CShipyardScreen> shipyard;
    std::vector<std::unique_ptr<CEnterpriseInfoPanel>> enterprisePanels;
    std::array<CGameMenu::SBuildingPanel, 3> panels;
    int panelWindow = -1;  // ENTERPRISE or RESIDENCE while its panels are filled
    std::uint8_t kind = 0;
    CGebaeudeHandle building;
    bool rebuildLater = false, closeLater = false;
};

// ---- common steps ---------------------------------------------------------------------------

namespace {

STownWindows& Windows(std::shared_ptr<STownWindows>& held)
{
    if (!held)
        held = std::make_shared<STownWindows>();
    return *held;
}

CBuildingPage* AddPage(STownWindows& w, const std::string& screen, const std::string& caption)
{
    w.pages.push_back(std::make_unique<CBuildingPage>(screen, caption));
    return w.pages.back().get();
}

void AddTab(CTabControl& tabs, std::int32_t key, CBaseControl* page, const char* tip, int icon)
{
    tabs.AddTab(key, page, NVelLib::CPoint(0, 0), tip ? LoadText(tip) : std::u16string(), icon, nullptr, true, false);
}

}  // namespace

CTabControl* CGameMenu::BuildingTabWindow() const
{
    return m_interfaceBar ? m_interfaceBar->GetTabWindow() : nullptr;
}

CBaseControl* CGameMenu::BuildingPage(std::int32_t key) const
{
    CTabControl* tabs = BuildingTabWindow();
    return tabs ? tabs->GetTabPage(key) : nullptr;
}

const CGameMenu::SBuildingPanel* CGameMenu::BuildingPanel(int index) const
{
    if (!m_townWindows || m_townWindows->panelWindow < 0 || index < 0 || index > 2)
        return nullptr;
    return &m_townWindows->panels[std::size_t(index)];
}

namespace {

// The building window stands in front of the bar, which brings itself forward as it shows it.
void BringTabWindowToFront(CGameMenu& menu)
{
    if (CTabControl* tabs = menu.BuildingTabWindow())
        if (NVelLib::CDrawable* root = tabs->GetRoot())
            root->ToFront();
}

// Opens the interface bar's tab window framed at the layout place, sized by the layout rectangle
// when asked; null (logged) when there is no bar or the window cannot be built.
CTabControl* OpenTabWindow(CGameMenu& menu, const char* place, bool sized)
{
    // Over the control interface the window sits in its slot, its pages standing on its foot.
    const bool slot = std::string(place) == "TMPL_ControlInterface";
    if (!menu.GetInterfaceBar())
        menu.CreateInterfaceBar();
    CInterfaceBar* bar = menu.GetInterfaceBar();
    if (!bar)
        return nullptr;
    const NVelLib::CPoint pos = NResolutionLayout::GetLayoutPos(place);
    const NVelLib::CRect rect = NResolutionLayout::GetLayoutRect(place);
    try {
        bar->OpenTabWindow(slot ? CInterfaceBar::TAB_IN_SLOT : CInterfaceBar::TAB_FRAMED, &pos,
                           sized && rect.Width() > 1 ? &rect : nullptr);
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no tab window: ") + e.what() + "\n").c_str());
        bar->CloseTabWindow();
        return nullptr;
    }
    CTabControl* tabs = bar->GetTabWindow();
    if (tabs && slot)
        tabs->pageAlignment = 1;
    BringTabWindowToFront(menu);
    return tabs;
}

void CloseTabWindow(CGameMenu& menu, STownWindows& w)
{
    if (CInterfaceBar* bar = menu.GetInterfaceBar())
        bar->CloseTabWindow();
    w.pages.clear();
    w.shipyard.reset();
    w.enterprisePanels.clear();
    w.screens.clear();
}

}  // namespace

// ---- the windows of the town --------------------------------------------------------------

namespace {

// A dialog of the town whose screen comes later: its page at the dialog place, modal.
std::unique_ptr<CBaseControl> UnavailableDialog(const std::string& caption)
{
    auto page = std::make_unique<CBuildingPage>(kUnavailableScreen, caption);
    page->Create(nullptr);
    NResolutionLayout::PlaceDialog(page.get(), false);
    if (NVelLib::CDrawable* root = page->GetRoot()) {
        root->Show(true);
        root->ToFront();
    }
    return page;
}

}  // namespace

namespace {

// What a dialog of the town tells the missions: its menu id and its town (none for -1).
struct SDialogKind {
    CGameMenu::EWindow window;
    const char* caption;
    const char* name;
    bool modal;
    int menu;
    // The dialog's page for the town (null: its page comes later).
    std::unique_ptr<CBaseControl> (*make)(CStadtHandle) = nullptr;
};

// Opens the dialog of the kind for the town, in place of every building window; the missions
// hear of its opening and closing.
void OpenTownDialog(CGameMenu& menu, std::shared_ptr<STownWindows>& held, const SDialogKind& kind, std::int32_t town)
{
    if (menu.IsWindowOpen(kind.window))
        return;
    menu.CloseAllWindows(false);
    STownWindows& w = Windows(held);
    try {
        std::unique_ptr<CBaseControl> page =
            kind.make ? kind.make(CStadtHandle(CObjectHandle(std::uint32_t(town)))) : nullptr;
        if (page) {
            NResolutionLayout::PlaceDialog(page.get(), false);
            if (NVelLib::CDrawable* root = page->GetRoot()) {
                root->ToFront();
                NResolutionLayout::LogPlace(std::string("GameMenu: ") + kind.name + " of town " + std::to_string(town),
                                            root);
            }
            const CGameMenu::EWindow window = kind.window;
            page->ConnectCloseRequest([&menu, window] { menu.CloseWindow(window); });
            w.dialog = std::move(page);
        } else {
            w.dialog = UnavailableDialog(kind.caption);
        }
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no ") + kind.name + ": " + e.what() + "\n").c_str());
        return;
    }
    if (kind.modal)
        w.dialog->SetModal(true);
    const std::weak_ptr<STownWindows> windows = held;
    const int id = kind.menu;
    const char* name = kind.name;
    menu.OpenWindow(
        kind.window,
        [&menu, windows, id, town, name] {
            if (const std::shared_ptr<STownWindows> t = windows.lock(); t && t->dialog) {
                std::unique_ptr<CBaseControl> d = std::move(t->dialog);
                d->SetModal(false);
                d->Destroy();
            }
            NOrvane::Log().Write(4, (std::string("GameMenu: ") + name + " closed\n").c_str());
            if (id == 0)
                return;
            menu.SetMenuClosed(id);
            NGameMenuEvents::Raise(std::uint32_t(id), 0, 0, id == 3 ? town : -1, -1);
        },
        kind.modal);
    NOrvane::Log().Write(4, (std::string("GameMenu: ") + kind.name + " open\n").c_str());
    if (id == 0)
        return;
    CGameMenu::SMenuState state;
    state.value1 = town;
    menu.SetMenuOpen(id, state);
    NGameMenuEvents::Raise(std::uint32_t(id), 0, 1, town, -1);
}

}  // namespace

void CGameMenu::OpenInhabitantsInfo()
{
    OpenTownDialog(
        *this, m_townWindows,
        {INHABITANTS_INFO, "IDTM_SIN_EINWOHNER", "inhabitants window", true, 4, &NPropertyPages::MakeInhabitantsInfo},
        Value(ScreenTown()));
}

void CGameMenu::OpenTownInfo(CObjectHandle handle)
{
    CStadtHandle town(handle);
    if (!town.Resolve())
        town = ScreenTown();
    OpenTownDialog(*this, m_townWindows,
                   {TOWN_INFO, "IDTM_SIN_STADTINFO", "town information", true, 3, &NPropertyPages::MakeTownInfoDialog},
                   Value(town));
}

namespace {

std::unique_ptr<CBaseControl> MakePoliticalMap(CStadtHandle)
{
    auto map = std::make_unique<CPoliticalMap>();
    map->Create(nullptr);
    map->ShowPoliticalColors(true);
    return map;
}

}  // namespace

void CGameMenu::OpenPoliticalMap()
{
    OpenTownDialog(*this, m_townWindows, {POLITICAL_MAP, "IDT_MAP", "political map", false, 0, &MakePoliticalMap}, -1);
    auto* map = m_townWindows ? dynamic_cast<CPoliticalMap*>(m_townWindows->dialog.get()) : nullptr;
    if (map == nullptr || !IsWindowOpen(POLITICAL_MAP))
        return;
    map->SetPos(NResolutionLayout::GetLayoutPos("TMPL_PoliticalMap"));
    NResolutionLayout::LogPlace("GameMenu: political map", map->GetRoot());
    const std::weak_ptr<bool> alive = m_alive;
    map->townChosen.connect([this, alive](int town) {
        if (alive.expired() || Screen() == nullptr)
            return;
        // The map goes first: entering the town closes the windows.
        Screen()->EnterTown(CObjectHandle(std::uint32_t(town)));
    });
}

// ---- windows over the control interface ----------------------------------------------------

namespace {

struct STabKeys {
    std::int32_t info, trade, demolish;
};

// The enterprise and residence windows: a building's tabs over its three panels.
struct SPanelWindow {
    CGameMenu::EWindow window;
    int menu;  // the id the window records itself under
    const char* name;  // for the log
    STabKeys keys;
    bool warehouseRule;  // a purchase needs a warehouse of the player's in the town
};

constexpr SPanelWindow kEnterpriseWindow{CGameMenu::ENTERPRISE, 11, "enterprise", {0xeff0, 0xeff1, 0xeff2}, true};
constexpr SPanelWindow kResidenceWindow{CGameMenu::RESIDENCE, 12, "residence", {0xaff0, 0xaff1, 0xaff2}, false};

void FillPanelTabs(CGameMenu& menu, std::shared_ptr<STownWindows>& held, const SPanelWindow& d, std::uint8_t kind,
                   CObjectHandle building);

// Opens the window of the building of the screen's town over the control interface, the building
// of the kind given or, for kind -1, of its own type (16 when the town does not know it); the
// missions hear of its opening and closing.
void OpenPanelWindow(CGameMenu& menu, std::shared_ptr<STownWindows>& held, const SPanelWindow& d, int kind,
                     CObjectHandle building)
{
    menu.CloseAllWindows(false);
    const CStadtHandle town = ScreenTown();
    const CStadt* t = town.Resolve();
    if (!t || !OpenTabWindow(menu, "TMPL_ControlInterface", true))
        return;
    STownWindows& w = Windows(held);
    w.panelWindow = d.window;
    w.building = CGebaeudeHandle(building);
    if (kind >= 0) {
        w.kind = std::uint8_t(kind);
    } else {
        const CHouse* h = t->GetHouseByHandle(w.building);
        w.kind = h ? h->GetType() : 16;
    }
    const CGebaeudeHandle house = w.building;
    menu.OpenWindow(
        d.window,
        [&menu, &held, d, town, house] {
            STownWindows& r = Windows(held);
            CloseTabWindow(menu, r);
            r.panelWindow = -1;
            menu.SetMenuClosed(d.menu);
            NGameMenuEvents::Raise(std::uint32_t(d.menu), 0, 0, Value(town), Value(house));
            NOrvane::Log().Write(4, ("GameMenu: " + std::string(d.name) + " window of building " +
                                     std::to_string(Value(house)) + " closed\n")
                                        .c_str());
        },
        false);
    FillPanelTabs(menu, held, d, w.kind, building);
    if (CTabControl* tabs = menu.BuildingTabWindow())
        tabs->SetUpdateInterval(kRefreshMs);
    NGameMenuEvents::Raise(std::uint32_t(d.menu), 0, 1, Value(town), Value(house));
    NOrvane::Log().Write(
        4, ("GameMenu: " + std::string(d.name) + " window of building " + std::to_string(Value(house)) + " open\n")
               .c_str());
}

// Opens a window of one page over the control interface, closed by its close button; null when
// the window cannot be built.
CBuildingPage* OpenOnePageWindow(CGameMenu& menu, std::shared_ptr<STownWindows>& held, CGameMenu::EWindow window,
                                 const char* screen, std::function<void()> filled)
{
    menu.CloseAllWindows(false);
    CTabControl* tabs = OpenTabWindow(menu, "TMPL_ControlInterface", true);
    if (!tabs)
        return nullptr;
    CBuildingPage* page = AddPage(Windows(held), screen, "");
    page->filled = std::move(filled);
    menu.OpenWindow(
        window, [&menu, &held] { CloseTabWindow(menu, Windows(held)); }, false);
    if (CInterfaceBar* bar = menu.GetInterfaceBar())
        bar->ShowTabWindow(true);
    BringTabWindowToFront(menu);
    AddTab(*tabs, 1, page, nullptr, 47);
    tabs->CreateCloseButton(kCloseIcon);
    tabs->SetCloseHandler([&menu, window] { menu.CloseWindow(window); });
    tabs->SelectTab(1);
    return page;
}

}  // namespace

void CGameMenu::OpenEnterpriseMenu(std::uint8_t kind, CObjectHandle building)
{
    OpenPanelWindow(*this, m_townWindows, kEnterpriseWindow, kind, building);
}

void CGameMenu::OpenResidenceInfo(CObjectHandle building)
{
    OpenPanelWindow(*this, m_townWindows, kResidenceWindow, -1, building);
}

void CGameMenu::OpenSpecialBuildingInfo(std::uint8_t kind, CObjectHandle)
{
    OpenOnePageWindow(*this, m_townWindows, SPECIAL_BUILDING, kSpecialScreen,
                      [this, kind] { FillSpecialBuildingInfo(kind); });
}

void CGameMenu::OpenEnemyWarehouse()
{
    if (IsWindowOpen(ENEMY_WAREHOUSE))
        return;
    if (OpenOnePageWindow(*this, m_townWindows, ENEMY_WAREHOUSE, kEnemyWarehouseScreen, nullptr))
        ShowWarehouseCapacity();
}

void CGameMenu::ShowWarehouseCapacity()
{
    if (!IsWindowOpen(ENEMY_WAREHOUSE))
        return;
    CBaseControl* page = BuildingPage(1);
    const CStadt* town = ScreenTown().Resolve();
    if (!page || !page->GetRoot() || !town)
        return;
    NVelLib::CDrawable* text = page->OptionalControl("LG_LagerhausTxt");
    if (!text)
        return;
    std::int32_t sum = 0;
    int guard = 0;
    for (const CKontor* o = CKontorHandle(town->GetFirstKontorHandle()).Resolve(); o && guard < 1024;
         o = o->GetNextKontorInTown().Resolve(), ++guard)
        if (o->GetOwner() != GetPlayerHandle())
            sum += std::int32_t(o->GetLink().warehouses) + std::int32_t(o->GetLink().warehousesUnfinished);
    NDialogTextParts::SetText(text, FormatNumber(sum, true));
}

namespace {

// A tab of a warehouse window: its page is the first page, the stock or the buying and selling page.
struct SWarehouseTab {
    std::int32_t key;
    const char* tip;
    int page;
    int icon;
};

// A warehouse window of the player's office in the screen's town, each tab holding the office, on
// its first tab; its close steps close the tab window, then run the ones given. Null when the
// player has no office there or the window cannot be built.
CTabControl* OpenWarehouseWindow(CGameMenu& menu, std::shared_ptr<STownWindows>& held, CGameMenu::EWindow window,
                                 const char* overview, const SWarehouseTab (&tabs)[4], std::function<void()> closing,
                                 std::int32_t& officeValue, CGebaeudeHandle building = CGebaeudeHandle())
{
    const CKontor* office = FindKontor(GetPlayerHandle(), ScreenTown());
    if (!office)
        return nullptr;
    menu.CloseAllWindows(false);
    CTabControl* tabWindow = OpenTabWindow(menu, "TMPL_WarehouseTabCtrl", true);
    if (!tabWindow)
        return nullptr;
    STownWindows& w = Windows(held);
    const bool palace = window == CGameMenu::PALACE_WAREHOUSE;
    CBaseControl* pages[3] = {};
    std::vector<std::unique_ptr<CBaseControl>> made = NPropertyPages::MakeWarehousePages(menu, palace, building);
    for (std::size_t i = 0; i < 3; ++i) {
        if (i < made.size() && made[i]) {
            pages[i] = made[i].get();
            w.screens.push_back(std::move(made[i]));
        } else {
            pages[i] = AddPage(w, kUnavailableScreen, i == 0 ? overview : "IDTM_GEBAEUDE_LAGERHAUS");
        }
    }
    officeValue = Value(office->GetHandle());
    menu.OpenWindow(
        window,
        [&menu, &held, closing] {
            CloseTabWindow(menu, Windows(held));
            NOrvane::Log().Write(4, "GameMenu: warehouse window closed\n");
            if (closing)
                closing();
        },
        false);
    for (const SWarehouseTab& t : tabs) {
        AddTab(*tabWindow, t.key, pages[t.page], t.tip, t.icon);
        tabWindow->SetTabData(t.key, std::uint32_t(officeValue));
    }
    tabWindow->CreateCloseButton(kCloseIcon);
    tabWindow->SetCloseHandler([&menu, window] { menu.CloseWindow(window); });
    tabWindow->SetUpdateInterval(kRefreshMs);
    if (CInterfaceBar* bar = menu.GetInterfaceBar())
        bar->ShowTabWindow(true);
    BringTabWindowToFront(menu);
    const CStadtHandle town = ScreenTown();
    tabWindow->signalTabChanged.connect([tabWindow, palace, town](int key, int) {
        NPropertyPages::OnWarehouseTabChanged(*tabWindow, key, palace, town);
    });
    tabWindow->SelectTab(tabs[0].key);
    return tabWindow;
}

}  // namespace

void CGameMenu::OpenWarehouse(CObjectHandle building)
{
    if (IsWindowOpen(WAREHOUSE))
        return;
    static const SWarehouseTab kTabs[] = {{0x555b, "IDT_LAG_UEBERSICHT", 0, 31},
                                          {0x9999, "IDT_LAG_WARENBESTAND", 1, 0},
                                          {0x9911, "IDT_LAG_KAUFEN", 2, 41},
                                          {0x9900, "IDT_LAG_VERKAUFEN", 2, 42}};
    std::int32_t officeValue = -1;
    const auto closing = [this] {
        SetMenuClosed(10);
        NGameMenuEvents::Raise(10, 0, 0, -1, -1);
        if (m_videos.Current() == 5)
            m_videos.Stop();
    };
    if (!OpenWarehouseWindow(*this, m_townWindows, WAREHOUSE, "IDT_LAG_UEBERSICHT", kTabs, closing, officeValue,
                             CGebaeudeHandle(building)))
        return;
    Windows(m_townWindows).building = CGebaeudeHandle(building);
    PlayVideo(5, VIDEO_KEEPS_MUSIC);
    SMenuState state;
    state.value1 = officeValue;
    SetMenuOpen(10, state);
    NGameMenuEvents::Raise(10, 0, 1, officeValue, -1);
}

void CGameMenu::OpenPalaceWarehouse()
{
    if (IsWindowOpen(PALACE_WAREHOUSE))
        return;
    static const SWarehouseTab kTabs[] = {{0x9999, "IDT_LAG_UEBERSICHT", 0, 31},
                                          {0x9998, "IDT_LAG_WARENBESTAND", 1, 0},
                                          {0x9997, "IDT_PAL_WARENEINKAUF", 2, 41},
                                          {0x9996, "IDT_PAL_WARENVERKAUF", 2, 42}};
    std::int32_t officeValue = -1;
    OpenWarehouseWindow(*this, m_townWindows, PALACE_WAREHOUSE, "IDTM_GEBAEUDE_PALAST", kTabs, nullptr, officeValue);
}

void CGameMenu::PreselectRepair(CShipyardScreen& page)
{
    // The player's selected convoy, else his selected ship, is the one the repair page shows.
    const CGameScreen* screen = Screen();
    const CConvoyShipSelection* selection = screen != nullptr ? screen->GetSelection() : nullptr;
    if (selection != nullptr && !selection->Convoys().empty()) {
        page.SetRepairPart(0);
        page.SelectConvoy(selection->Convoys().front());
    } else if (selection != nullptr && !selection->Ships().empty()) {
        page.SetRepairPart(1);
        page.SelectShip(selection->Ships().front());
    } else {
        page.SetRepairPart(0);
    }
}

void CGameMenu::OpenShipyard()
{
    if (IsWindowOpen(SHIPYARD))
        return;
    const CStadtHandle town = ScreenTown();
    const CStadt* t = town.Resolve();
    if (!t || (t->GetFlags() & TOWN_SHIPYARD_FINISHED) == 0)
        return;
    CloseAllWindows(false);
    CTabControl* tabs = OpenTabWindow(*this, "TMPL_WerftTabCtrl", true);
    if (!tabs)
        return;
    STownWindows& w = Windows(m_townWindows);
    w.shipyard = std::make_unique<CShipyardScreen>();
    w.shipyard->SetTown(town);
    CShipyardScreen* page = w.shipyard.get();
    const std::int32_t value = Value(town);
    OpenWindow(
        SHIPYARD,
        [this, value] {
            CloseTabWindow(*this, Windows(m_townWindows));
            SetMenuClosed(13);
            NGameMenuEvents::Raise(13, 0, 0, value, -1);
            if (m_videos.Current() == 3 || m_videos.Current() == 1)
                m_videos.Stop();
        },
        false);
    const bool seat = IsSeat(*t);
    if (seat) {
        AddTab(*tabs, 0x5150, page, "IDT_HAF_KAUFEN", 41);
        AddTab(*tabs, 0x5250, page, "IDT_HAF_VERKAUFEN", 42);
    }
    AddTab(*tabs, 0x5350, page, "IDT_HAF_NAME", 62);
    AddTab(*tabs, 0x5450, page, "IDT_HAF_REPAIR", 9);
    // Each tab is a mode of the one page.
    const std::weak_ptr<void> alive = page->AliveToken();
    tabs->signalTabChanged.connect([this, page, alive](int key, int) {
        if (alive.expired() || key < 0x5150 || key > 0x5450 || (key & 0xff) != 0x50)
            return;
        page->SetMode((key >> 8) - 0x51);
        if (key == 0x5450)
            PreselectRepair(*page);
    });
    tabs->CreateCloseButton(kCloseIcon);
    tabs->SetCloseHandler([this] { CloseWindow(SHIPYARD); });
    tabs->SetUpdateInterval(kRefreshMs);
    tabs->SelectTab(seat ? 0x5150 : 0x5450);
    PlayVideo(seat ? 3 : 1, VIDEO_KEEPS_MUSIC);
    SMenuState state;
    state.value1 = value;
    state.tab = seat ? 0x5150 : 0x5450;
    SetMenuOpen(13, state);
    NGameMenuEvents::Raise(13, 0, 1, value, -1);
    NOrvane::Log().Write(4, ("GameMenu: shipyard of town " + std::to_string(value) + " open\n").c_str());
    for (const std::int32_t key : tabs->TabKeys())
        if (const CTabEntry* tab = tabs->FindTab(key); tab && tab->button) {
            NVelLib::CPoint at;
            tab->button->AbsPos(at);
            NOrvane::Log().Write(4, ("GameMenu: shipyard tab " + std::to_string(key) + " at " + std::to_string(at.x) +
                                     " " + std::to_string(at.y) + "\n")
                                        .c_str());
        }
}

void CGameMenu::OpenAutoTradeRoutes()
{
    CloseAllWindows(false);
    STownWindows& w = Windows(m_townWindows);
    auto dialog = std::make_unique<CTabControl>();
    try {
        dialog->Setup("TAB_CONTROL_800x600.screen", nullptr);
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no route dialog: ") + e.what() + "\n").c_str());
        dialog->Destroy();
        return;
    }
    dialog->SetModal(true);
    const NVelLib::CPoint origin(0, 0);
    dialog->SetLayout(origin, &origin, -3, nullptr, nullptr, nullptr);
    // The route files of the convoy the control interface shows, saved, loaded or deleted by
    // the tab chosen.
    auto list = std::make_unique<CAutoTradeSaveLoad>();
    if (const CControlInterface* control = m_interfaceBar ? m_interfaceBar->GetControlInterface() : nullptr)
        list->convoy = control->Convoy();
    CAutoTradeSaveLoad* page = list.get();
    w.routeList = std::move(list);
    w.routeDialog = std::move(dialog);
    CTabControl& tabs = *w.routeDialog;
    OpenWindow(
        ROUTE_DIALOG,
        [this] {
            STownWindows& r = Windows(m_townWindows);
            // The list is the dialog's page: the dialog goes first, then the list.
            std::unique_ptr<CAutoTradeSaveLoad> l = std::move(r.routeList);
            if (r.routeDialog) {
                std::unique_ptr<CTabControl> d = std::move(r.routeDialog);
                d->SetModal(false);
                d->Destroy();
            }
            if (l && l->GetRoot() != nullptr)
                l->Destroy();
            r.pages.clear();
        },
        true);
    // The page stands right of the tab buttons.
    for (const auto& [key, tip, icon] : {std::tuple{161, "IDT_AH_SPEICHERN", 89}, std::tuple{162, "IDT_AH_LADEN", 88},
                                         std::tuple{163, "IDT_AH_DELETE", 46}})
        tabs.AddTab(key, page, NVelLib::CPoint(44, 0), LoadText(tip), icon, nullptr, true, false);
    try {
        tabs.CreateCloseButton(kCloseIcon);
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1,
                             (std::string("GameMenu: route dialog without close button: ") + e.what() + "\n").c_str());
    }
    tabs.SetCloseHandler([this] { CloseWindow(ROUTE_DIALOG); });
    tabs.signalTabChanged.connect([page](int key, int) { page->SetMode(key - 161); });
    page->ConnectCloseRequest([this] { CloseWindow(ROUTE_DIALOG); });
    tabs.SelectTab(161);
    NResolutionLayout::PlaceDialog(&tabs, false);
}

// ---- the contents of the enterprise, residence and special-building windows -----------------

namespace {

// The tabs of a building window over its three panels. The sale and the demolition are offered
// for the player's own building only; a purchase needs the player's office in the town, and for
// an enterprise one with a warehouse.
void FillBuildingTabs(CGameMenu& menu, STownWindows& w, const STabKeys& keys, std::uint8_t kind,
                      CGebaeudeHandle building, bool warehouseRule, const std::function<void()>& close, bool residence)
{
    CTabControl* tabs = menu.BuildingTabWindow();
    const CStadt* town = ScreenTown().Resolve();
    if (!tabs || !town)
        return;
    tabs->Clear();
    w.pages.clear();
    w.enterprisePanels.clear();
    w.screens.clear();
    const CHouse* house = town->GetHouseByHandle(building);
    const CKontor* office = house ? house->GetOwner().Resolve() : nullptr;
    const CHaendlerHandle owner = office ? office->GetOwner() : CHaendlerHandle();
    const bool finished = house && house->IsFinished();
    const bool players = house && owner == GetPlayerHandle() && !owner.IsEmpty();
    const bool playerTown = (town->GetFlags() & TOWN_PLAYER_TOWN) != 0;
    const auto panel = [&](int i, std::int32_t mode) {
        CGameMenu::SBuildingPanel& p = w.panels[std::size_t(i)];
        p = CGameMenu::SBuildingPanel{mode, town->GetHandle(), kind, owner, building};
    };
    w.panels = {};
    panel(0, !finished ? 1 : players ? 0 : 1);
    const bool trade = !playerTown && (finished ? players : !players);
    if (trade)
        panel(1, finished ? 2 : 3);
    const bool demolish = town->CanDemolishBuilding(building);
    if (demolish)
        panel(2, 4);
    // A residence's panels show the house and trade or pull it down; an enterprise's show it.
    const auto page = [&](int i, const char* pending) -> CBaseControl* {
        if (residence) {
            if (std::unique_ptr<CBaseControl> p = NPropertyPages::MakeResidencePanel(
                    w.panels[std::size_t(i)], [&menu] { menu.RebuildBuildingWindowLater(); },
                    [&menu] { menu.CloseBuildingWindowLater(); })) {
                w.screens.push_back(std::move(p));
                return w.screens.back().get();
            }
            return AddPage(w, kUnavailableScreen, pending);
        }
        if (kind >= 16)
            return AddPage(w, kUnavailableScreen, pending);
        const CGameMenu::SBuildingPanel& p = w.panels[std::size_t(i)];
        auto made = std::make_unique<CEnterpriseInfoPanel>();
        made->SetType(p.mode);
        made->SetBuilding(p.town, p.kind, p.owner, p.building);
        made->done.connect([&menu] { menu.RebuildBuildingWindowLater(); });
        made->confirmDemolition = [&menu](CGebaeudeHandle h) { menu.ConfirmDemolition(h); };
        w.enterprisePanels.push_back(std::move(made));
        return w.enterprisePanels.back().get();
    };
    const char* caption = kind < 16 ? "IDT_FAC_BETRIEB_INFO" : "IDTM_GEBAEUDE_WOHNGEBAEUDE";
    AddTab(*tabs, keys.info, page(0, caption), "IDT_FAC_BETRIEB_INFO", 47);
    if (trade) {
        CBaseControl* tradePage = page(1, finished ? "IDT_FAC_VERKAUFEN" : "IDT_FAC_KAUFEN");
        AddTab(*tabs, keys.trade, tradePage, finished ? "IDT_FAC_VERKAUFEN" : "IDT_FAC_KAUFEN", finished ? 42 : 41);
        if (!finished && warehouseRule) {
            const CKontor* own = FindKontor(GetPlayerHandle(), town->GetHandle());
            tabs->EnableTab(keys.trade, own && own->GetLink().warehouses > 0);
        }
    }
    if (demolish)
        AddTab(*tabs, keys.demolish, page(2, "IDT_FAC_DESTROY"), "IDT_FAC_DESTROY", 46);
    tabs->CreateCloseButton(kCloseIcon);
    tabs->SetCloseHandler(close);
    tabs->SelectTab(keys.info);
    // Where the tabs stand (for the window tests that click them).
    for (const std::int32_t k : tabs->TabKeys())
        if (const CTabEntry* tab = tabs->FindTab(k); tab != nullptr && tab->button != nullptr)
            NResolutionLayout::LogPlace("GameMenu: building tab " + std::to_string(k), tab->button);
}

}  // namespace

namespace {

void FillPanelTabs(CGameMenu& menu, std::shared_ptr<STownWindows>& held, const SPanelWindow& d, std::uint8_t kind,
                   CObjectHandle building)
{
    const CGameMenu::EWindow window = d.window;
    FillBuildingTabs(
        menu, Windows(held), d.keys, kind, CGebaeudeHandle(building), d.warehouseRule,
        [&menu, window] { menu.CloseWindow(window); }, window == CGameMenu::RESIDENCE);
    CGameMenu::SMenuState state;
    state.value1 = Value(ScreenTown());
    state.value2 = Value(CGebaeudeHandle(building));
    state.panel = true;
    menu.SetMenuOpen(d.menu, state);
}

}  // namespace

void CGameMenu::FillEnterpriseTabs(std::uint8_t kind, CObjectHandle building)
{
    FillPanelTabs(*this, m_townWindows, kEnterpriseWindow, kind, building);
}

void CGameMenu::FillResidenceTabs(CObjectHandle building, std::uint8_t kind)
{
    FillPanelTabs(*this, m_townWindows, kResidenceWindow, kind, building);
}

void CGameMenu::FillSpecialBuildingInfo(std::uint8_t kind)
{
    CBaseControl* page = BuildingPage(1);
    const CStadt* town = ScreenTown().Resolve();
    if (!IsWindowOpen(SPECIAL_BUILDING) || !page || !page->GetRoot() || !town)
        return;
    NVelLib::CDrawable* caption = page->CreateControl("SGB_Caption", "CTextBox");
    NVelLib::CDrawable* text = page->CreateControl("SGB_Text", "CTextBoxEx");
    if (kind != 23 && kind != 24)
        return;
    NDialogTextParts::SetText(caption, LoadText(kind == 23 ? "IDTM_GEBAEUDE_SCHULE" : "IDTM_GEBAEUDE_SPITAL"));
    std::uint8_t day = 0, month = 0;
    std::uint16_t year = 0;
    CWelt::CalcDate(kind == 23 ? town->GetSchoolDate() : town->GetHospitalDate(), day, month, year);
    std::u16string date;
    FormatDate(date, day, month, year);
    NDialogTextParts::SetText(text, FillText(kind == 23 ? "IDTM_SGB_SCHULE" : "IDTM_SGB_SPITAL",
                                             {FormatTraderName(GetPlayerHandle()), date}));
}

void CGameMenu::ConfirmDemolition(CObjectHandle building)
{
    const CGebaeudeHandle house(building);
    CGenericDialog* box = ShowMessageBox(LoadText("IDTM_FAC_DESTROY_HDR"), LoadText("IDTM_FAC_DESTROY_TXT"), true);
    if (!box)
        return;
    box->AddButton(1, LoadText("IDTM_JA"), true, [this, box, house] {
        CloseMessageBox(box);
        CStadt* town = ScreenTown().Resolve();
        if (town && town->DemolishBuilding(house)) {
            GetSfxManager().Play(CEnterpriseInfoPanel::SOUND_DEMOLISHED);
            CloseBuildingWindowLater();
        }
    });
    box->AddButton(1, LoadText("IDTM_NEIN"), true, [this, box] { CloseMessageBox(box); });
}

void CGameMenu::RebuildBuildingWindowLater()
{
    Windows(m_townWindows).rebuildLater = true;
}

void CGameMenu::CloseBuildingWindowLater()
{
    Windows(m_townWindows).closeLater = true;
}

void CGameMenu::RunDeferredBuildingWork()
{
    if (!m_townWindows)
        return;
    STownWindows& w = *m_townWindows;
    // The town's dialog follows the town while it is open.
    if (w.dialog)
        w.dialog->Update();
    const bool close = w.closeLater, rebuild = w.rebuildLater;
    w.closeLater = w.rebuildLater = false;
    if (w.panelWindow < 0)
        return;
    const EWindow window = EWindow(w.panelWindow);
    if (close) {
        CloseWindow(window);
        return;
    }
    if (rebuild) {
        if (window == ENTERPRISE)
            FillEnterpriseTabs(w.kind, w.building);
        else
            FillResidenceTabs(w.building, w.kind);
    }
}

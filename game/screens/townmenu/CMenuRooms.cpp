/*
 * Opens the rooms of the town menu as tab windows of the interface bar and fills them with the
 * town's characters. An opener checks the town, calls OpenRoom, connects its tab handlers, adds
 * its tabs and ends with FinishRoom, which selects the first tab. Choosing a character's tab puts
 * that character into the one page the character tabs share. The pages belong to this object while
 * the tabs are given plain pointers to them, so the tab window goes before the pages do. The
 * number given to OpenRoom is also the room's number in the menu state and its opening and closing
 * events.
 */
#include "screens/townmenu/CMenuRooms.h"
#include "screens/townmenu/CGameMenu.h"

#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CShipInfoOverlay.h"
#include "screens/ingame/CTownMode.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/logbook/CCardGameScreen.h"
#include "screens/trade/CBuildMenu.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CNpcDialog.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

#include "Src/CDrawable.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <exception>
#include <string>

namespace {

constexpr std::uint8_t HOUSE_KIND_PUB = 27;
// Where a room's pages stand in its window: right of the column of tab buttons.
const NVelLib::CPoint kPagePos(48, 12);

void Log(const std::string& line)
{
    NOrvane::Log().Write(4, ("GameMenu: " + line + "\n").c_str());
}

// The character of a tab's value: a handle of another type names none.
CNPC* CharacterOf(std::uint32_t value)
{
    // The type is checked before the lookup because a tab's value is a bare number that need not
    // belong to a character.
    const CObjectHandle handle(value);
    if (handle.GetTypeId() != CNPCHandle::TYPE_ID)
        return nullptr;
    CNPC* npc = GetNPCHandler().Get(handle);
    // The character found must carry exactly the same handle value; one that merely turns up under
    // this lookup counts as no character.
    return npc != nullptr && npc->GetHandle().GetValue() == value ? npc : nullptr;
}

}  // namespace

CMenuRooms::CMenuRooms(CGameMenu& menu) : m_menu(menu)
{
}

// Defined here because the header only forward declares the page types, which unique_ptr must know
// in full to delete them.
CMenuRooms::~CMenuRooms() = default;

bool CMenuRooms::CardGameRunning() const
{
    // The cast of an empty page pointer gives null, so a closed pub simply answers false.
    const auto* page = dynamic_cast<const CCardGameScreen*>(m_cardGamePage.get());
    return page != nullptr && page->TabsLocked();
}

void CMenuRooms::MarkCardGameClosedByBattle()
{
    if (auto* page = dynamic_cast<CCardGameScreen*>(m_cardGamePage.get()))
        page->MarkClosedByBattle();
}

bool CMenuRooms::BuildMenuBackToHelp()
{
    auto* buildMenu = dynamic_cast<CBuildMenu*>(m_buildMenuPage.get());
    if (buildMenu == nullptr || buildMenu->GetRoot() == nullptr || !buildMenu->ShowsSubPage())
        return false;
    // The help text is refreshed only when a sub-page is showing; in the other cases false tells
    // the caller that nothing was done.
    buildMenu->UpdateHelpText();
    return true;
}

void CMenuRooms::OnNPCDialogChanged(CNPCHandle npc)
{
    // The page is shared by the room's characters, so a change matters only when the character now
    // shown is the one that changed. A page without a root has nothing on screen to refresh.
    if (!m_characterPage || m_characterPage->GetRoot() == nullptr || m_characterPage->Npc() == nullptr ||
        m_characterPage->Npc()->GetHandle() != npc)
        return;
    m_characterPage->Refresh();
}

void CMenuRooms::OnNPCRemoved(CNPCHandle npc)
{
    CTabControl* tabs = m_menu.GetInterfaceBar() ? m_menu.GetInterfaceBar()->GetTabWindow() : nullptr;
    if (tabs == nullptr)
        return;
    // The search compares the tab's data, not its key: the building master's tab has a fixed key
    // and holds the character's handle only as data. The tab stays in place and is merely
    // disabled.
    for (const std::int32_t key : tabs->TabKeys())
        if (tabs->GetTabData(key) == npc.GetValue()) {
            tabs->EnableTab(key, false);
            return;
        }
}

// The rooms -------------------------------------------------------------------------------------

void CMenuRooms::EndCharacterTalk()
{
    if (m_characterPage)
        m_characterPage->EndTalk();
}

void CMenuRooms::LogCharacterPage() const
{
    if (m_characterPage && m_characterPage->GetRoot() != nullptr)
        Log("character " + m_characterPage->Describe());
}

CTabControl* CMenuRooms::OpenRoom(int windowIndex, const char* layout, int menu)
{
    const auto window = CGameMenu::EWindow(windowIndex);
    // Other windows are closed before this room's pages are made, because a room's close step
    // resets the same page members and would otherwise destroy the new ones.
    m_menu.CloseAllWindows(false);
    m_menu.CreateInterfaceBar();
    if (!m_menu.GetInterfaceBar()) {
        Log("no room without the interface bar");
        return nullptr;
    }
    // The callbacks below capture this and may be called late; the weak token tells them whether
    // the menu still lives before they touch it.
    const std::weak_ptr<bool> alive = m_menu.m_alive;
    m_menu.OpenWindow(
        window,
        [this, alive, menu] {
            if (alive.expired())
                return;
            // The order matters: the talk ends while its page still exists, then the tab window
            // goes, and only then are the pages destroyed to which its tabs point.
            EndCharacterTalk();
            if (m_menu.GetInterfaceBar())
                m_menu.GetInterfaceBar()->CloseTabWindow();
            m_characterPage.reset();
            m_cardGamePage.reset();
            m_buildMenuPage.reset();
            m_menu.SetMenuClosed(menu);
            // A closing event has 0 as its third argument, where the openers pass 1.
            NGameMenuEvents::Raise(std::uint32_t(menu), 0, 0, -1, -1);
            Log("room " + std::to_string(menu) + " closed");
        },
        false);
    EndCharacterTalk();
    // The room starts with a fresh character page, made before the tabs because they are added
    // with a pointer to it.
    m_characterPage = std::make_unique<CNpcDialog>();
    const NVelLib::CPoint pos = NResolutionLayout::GetLayoutPos(layout);
    const NVelLib::CRect rect = NResolutionLayout::GetLayoutRect(layout);
    try {
        // A layout rectangle of height 1 or less counts as having no size, and the tab window is
        // then given the position alone.
        m_menu.GetInterfaceBar()->OpenTabWindow(CInterfaceBar::TAB_FRAMED, &pos, rect.Height() > 1 ? &rect : nullptr);
    } catch (const std::exception& e) {
        Log(std::string("no tab window: ") + e.what());
    }
    CTabControl* tabs = m_menu.GetInterfaceBar()->GetTabWindow();
    if (tabs == nullptr || tabs->GetRoot() == nullptr) {
        // The window is already in the menu's table, so a failed tab window is taken back through
        // the table and its close step clears the page made above.
        m_menu.CloseWindow(window);
        return nullptr;
    }
    // A video started from a tab must not outlast the tab window, whichever way that window goes.
    tabs->ConnectDestroyed([this, alive] {
        if (!alive.expired())
            m_menu.Videos().Stop();
    });
    // The close button goes through the menu's table instead of destroying the tabs directly, so
    // that the room's close step runs.
    tabs->SetCloseHandler([this, alive, window] {
        if (!alive.expired())
            m_menu.CloseWindow(window);
    });
    CGameMenu::SMenuState state;
    // Without a screen the value is 0xffffffff, which becomes -1 as a signed number.
    state.value1 = std::int32_t(m_menu.Screen() != nullptr ? m_menu.Screen()->GetTown().GetValue() : 0xffffffffu);
    m_menu.SetMenuOpen(menu, state);
    return tabs;
}

void CMenuRooms::FinishRoom(CTabControl* tabs, std::int32_t first)
{
    try {
        // A failure here is only logged, and the room stays usable without the button.
        tabs->CreateCloseButton(15);
    } catch (const std::exception& e) {
        Log(std::string("a room without its close button: ") + e.what());
    }
    // A first of -1 means that no character was found, so no tab is selected. The openers connect
    // their tab handlers before this call, so that the first selection already reaches them.
    if (first != -1)
        tabs->SelectTab(first);
    // Where the tabs stand, for the window tests that click them.
    std::string line = "room tabs";
    for (const std::int32_t key : tabs->TabKeys())
        if (const CTabEntry* tab = tabs->FindTab(key))
            line += ", " + std::to_string(key) + " at " + ScreenRectText(tab->button);
    Log(line);
    Log("room window at " + ScreenRectText(tabs->GetRoot()));
}

void CMenuRooms::AddCharacterTab(CTabControl* tabs, const CNPC& npc, const std::u16string& tip, int icon)
{
    const std::int32_t key = std::int32_t(npc.GetHandle().GetValue());
    // The character tabs are added with the same page, and the handle value serves as key and as
    // data. OnCharacterTabChanged later reads the data to learn whom to show.
    if (tabs->AddTab(key, m_characterPage.get(), kPagePos, tip, icon, nullptr, true, false) != nullptr)
        tabs->SetTabData(key, npc.GetHandle().GetValue());
}

void CMenuRooms::AddRoomTab(CTabControl* tabs, const CNPC* npc, const char* text, int icon, std::int32_t& first)
{
    if (npc == nullptr)
        return;
    AddCharacterTab(tabs, *npc, LoadText(text), icon);
    // Only the first character present sets this. In a palace without governor and viceroy, for
    // instance, the treasurer's key is kept when there is one, and a later general leaves it
    // alone.
    if (first == -1)
        first = std::int32_t(npc->GetHandle().GetValue());
}

void CMenuRooms::ConnectCharacterTabs(CTabControl* tabs)
{
    tabs->closeMode = 1;
    const std::weak_ptr<bool> alive = m_menu.m_alive;
    // The page is filled on the changing signal, before the tab window places it; the log waits
    // for the changed signal, when its position is final.
    tabs->signalTabChanging.connect([this, alive](int key, int old) {
        if (!alive.expired())
            OnCharacterTabChanged(key, old);
    });
    // Where the page and its answers stand once the tab window has placed it.
    tabs->signalTabChanged.connect([this, alive](int, int) {
        if (!alive.expired())
            LogCharacterPage();
    });
}

void CMenuRooms::OpenPub()
{
    const CStadt* town = m_menu.Screen() != nullptr ? m_menu.Screen()->GetTown().Resolve() : nullptr;
    if (m_menu.IsWindowOpen(CGameMenu::PUB) || town == nullptr)
        return;
    bool hasPub = false;
    // A pub still under construction does not count; the loop ends at the first complete one.
    for (CHouse* h = town->GetHouseList().GetFirst(); h != nullptr && !hasPub;
         h = town->GetHouseList().GetNext(h->GetHandle()))
        hasPub = h->GetType() == HOUSE_KIND_PUB && h->IsComplete();
    if (!hasPub) {
        Log("town " + std::to_string(town->GetHandle().GetValue()) + " has no pub");
        return;
    }
    CTabControl* tabs = OpenRoom(CGameMenu::PUB, "TMPL_Pub", 5);
    if (tabs == nullptr)
        return;
    ConnectCharacterTabs(tabs);
    auto cardGame = std::make_unique<CCardGameScreen>();
    cardGame->SetTown(town->GetHandle());
    cardGame->SetTabWindow(tabs);
    // The card game page locks and unlocks the view keys through this callback. The screen is
    // looked up at the call, since it may be gone by then.
    cardGame->lockViewKeys = [this, alive = std::weak_ptr<bool>(m_menu.m_alive)](bool on) {
        if (alive.expired() || m_menu.Screen() == nullptr)
            return;
        if (on)
            m_menu.Screen()->LockViewKeys();
        else
            m_menu.Screen()->UnlockViewKeys();
    };
    // The member takes ownership before the tab is added, as the tab receives a plain pointer to
    // the page.
    m_cardGamePage = std::move(cardGame);
    tabs->AddTab(CGameMenu::CARD_GAME_TAB, m_cardGamePage.get(), kPagePos, LoadText("IDT_PUB_GLUECKSSPIEL"), 71,
                 nullptr, true, false);
    const std::weak_ptr<bool> alive = m_menu.m_alive;
    tabs->ConnectTabSignal(CGameMenu::CARD_GAME_TAB, [this, alive] {
        if (!alive.expired())
            m_menu.PlayVideo(7, 1);
    });
    // Counting starts at 1 for the card game tab and stops at 4, so at most three characters join
    // it.
    int counter = 1;
    bool captain = false;
    int guest = 0;
    for (const CObjectHandle h : town->GetNPCs()) {
        if (counter >= 4)
            break;
        const CNPC* npc = GetNPCHandler().Get(h);
        if (npc == nullptr || npc->GetPlaceKind() != CNPC::PLACE_TAVERN)
            continue;
        switch (npc->GetType()) {
        case 12:
            // This continue belongs to the for loop, not the switch: a second captain is skipped
            // without using up one of the three places.
            if (captain)
                continue;
            captain = true;
            AddCharacterTab(tabs, *npc, LoadText("IDT_PUB_CAPTAIN"), 72);
            break;
        case 13:
            AddCharacterTab(tabs, *npc, LoadText("IDT_PUB_PIRAT"), 73);
            break;
        case 11: {
            std::u16string name;
            npc->GetName(name);
            // Guests are numbered apart from the other characters: the first gets icon 50 and the
            // second 51, even with a captain or pirate tab between them.
            AddCharacterTab(tabs, *npc, name, 50 + guest++);
            break;
        }
        default:
            AddCharacterTab(tabs, *npc, std::u16string(), -1);
            break;
        }
        ++counter;
    }
    FinishRoom(tabs, CGameMenu::CARD_GAME_TAB);
    if (m_cardGamePage && m_cardGamePage->GetRoot() != nullptr)
        Log("card game page at " + ScreenRectText(m_cardGamePage->GetRoot()));
    NGameMenuEvents::Raise(5, 0, 1, std::int32_t(town->GetHandle().GetValue()), -1);
    Log("pub of town " + std::to_string(town->GetHandle().GetValue()) + " opened with " +
        std::to_string(tabs->TabKeys().size()) + " tabs");
}

void CMenuRooms::OpenGovernorPalace()
{
    CStadt* town = m_menu.Screen() != nullptr ? m_menu.Screen()->GetTown().Resolve() : nullptr;
    if (m_menu.IsWindowOpen(CGameMenu::GOVERNOR_PALACE) || town == nullptr)
        return;
    CTabControl* tabs = OpenRoom(CGameMenu::GOVERNOR_PALACE, "TMPL_Gouverneur", 6);
    if (tabs == nullptr)
        return;
    ConnectCharacterTabs(tabs);
    std::int32_t first = -1;
    const auto add = [&](const CNPC* npc, const char* text, int icon) { AddRoomTab(tabs, npc, text, icon, first); };
    // Some getters make the character on demand and may throw. The error is logged and turned into
    // null, which AddRoomTab skips, so the rest of the palace still opens.
    const auto found = [](auto get) -> CNPC* {
        try {
            return get();
        } catch (const NOrvane::CException& e) {
            Log(std::string("a palace character could not be made: ") + e.GetText());
            return nullptr;
        }
    };
    // The governor comes before the viceroy, and at most one of them gets a tab. The error is
    // logged only when the town is a seat and yet has neither.
    if (const CNPC* governor = town->GetGovernorNPC())
        add(governor, "IDT_GOV_GOUVERNEUR", 81);
    else if (const CNPC* viceroy = town->GetViceroyNPC())
        add(viceroy, "IDT_GOV_VIZEKOENIG", 81);
    else if (town->IsGovernorSeat() || town->IsViceroySeat())
        // A data fault: the palace opens without that tab.
        NOrvane::Log().Write(1, "GameMenu: OpenGovernorPalace - No governor or viceroy present!\n");
    add(found([town] { return town->GetTreasurerNPC(); }), "IDT_GOV_SCHATZMEISTER", 79);
    add(found([town] { return town->GetGeneralNPC(); }), "IDT_GOV_GENERAL", 80);
    if (const CNPC* wife = town->GetWifeNPC(); wife != nullptr && wife->IsAvailable()) {
        const CHaendler* player = GetPlayerHandle().Resolve();
        // The player counts as married when his wife's handle leads to an existing character; that
        // changes only the tab's caption, not its icon.
        const bool married = player != nullptr && GetNPCHandler().Get(player->GetWife()) != nullptr;
        add(wife, married ? "IDT_GOV_HAUSDRACHE" : "IDT_GOV_TOCHTER", 78);
    }
    FinishRoom(tabs, first);
    NGameMenuEvents::Raise(6, 0, 1, -1, -1);
    Log("palace of town " + std::to_string(town->GetHandle().GetValue()) + " opened with " +
        std::to_string(tabs->TabKeys().size()) + " tabs");
}

void CMenuRooms::OpenChurch()
{
    CStadt* town = m_menu.Screen() != nullptr ? m_menu.Screen()->GetTown().Resolve() : nullptr;
    if (m_menu.IsWindowOpen(CGameMenu::CHURCH) || town == nullptr || (town->GetFlags() & TOWN_CHURCH_FINISHED) == 0)
        return;
    CTabControl* tabs = OpenRoom(CGameMenu::CHURCH, "TMPL_Church", 8);
    if (tabs == nullptr)
        return;
    ConnectCharacterTabs(tabs);
    std::int32_t first = -1;
    // A null character adds no tab, so the first of the three that exists becomes the selected
    // one.
    const auto add = [&](const CNPC* npc, const char* text, int icon) { AddRoomTab(tabs, npc, text, icon, first); };
    add(town->GetChurchPrayNPC(), "IDT_CHU_BETEN", 76);
    add(town->GetChurchBlessNPC(), "IDT_CHU_SEGNEN", 75);
    add(town->GetChurchDonateNPC(), "IDT_CHU_SPENDEN", 77);
    FinishRoom(tabs, first);
    NGameMenuEvents::Raise(8, 0, 1, -1, -1);
}

void CMenuRooms::OpenMarket()
{
    const CStadt* town = m_menu.Screen() != nullptr ? m_menu.Screen()->GetTown().Resolve() : nullptr;
    if (m_menu.IsWindowOpen(CGameMenu::MARKET) || town == nullptr)
        return;
    CTabControl* tabs = OpenRoom(CGameMenu::MARKET, "TMPL_Market", 7);
    if (tabs == nullptr)
        return;
    ConnectCharacterTabs(tabs);
    std::int32_t first = -1;
    int counter = 0;
    if (const CNPC* festival = town->GetCelebNPC()) {
        AddCharacterTab(tabs, *festival, LoadText("IDT_MRK_FEST"), 34);
        first = std::int32_t(festival->GetHandle().GetValue());
        // The festival takes the first of four places. With it up to three characters follow with
        // icons 50 to 52; without it up to four, with icons 49 to 52.
        counter = 1;
    }
    for (const CObjectHandle h : town->GetNPCs()) {
        if (counter > 3)
            break;
        const CNPC* npc = GetNPCHandler().Get(h);
        // Characters of type 14 are passed over here even when their place is the market.
        if (npc == nullptr || npc->GetPlaceKind() != CNPC::PLACE_MARKET || npc->GetType() == 14)
            continue;
        std::u16string name;
        npc->GetName(name);
        AddCharacterTab(tabs, *npc, name, 49 + counter);
        if (first == -1)
            first = std::int32_t(npc->GetHandle().GetValue());
        ++counter;
    }
    if (first == -1) {
        // Nobody there: the market closes again without a word to the missions.
        m_menu.SetMenuClosed(7);
        // The close step from OpenRoom would raise the closing event, though no opening event was
        // raised. It is replaced before CloseWindow runs it, and SetMenuClosed is called above
        // because the new step leaves that out.
        m_menu.m_windows[std::size_t(CGameMenu::MARKET)].close = [this] {
            EndCharacterTalk();
            if (m_menu.GetInterfaceBar())
                m_menu.GetInterfaceBar()->CloseTabWindow();
            m_characterPage.reset();
        };
        m_menu.CloseWindow(CGameMenu::MARKET);
        Log("market of town " + std::to_string(town->GetHandle().GetValue()) + " is empty");
        return;
    }
    FinishRoom(tabs, first);
    NGameMenuEvents::Raise(7, 0, 1, -1, -1);
    Log("market of town " + std::to_string(town->GetHandle().GetValue()) + " opened with " + std::to_string(counter));
}

void CMenuRooms::OnCharacterTabChanged(int key, int)
{
    CTabControl* tabs = m_menu.GetInterfaceBar() ? m_menu.GetInterfaceBar()->GetTabWindow() : nullptr;
    if (tabs == nullptr || !m_characterPage)
        return;
    // A tab whose data names no character leaves the page and the running video alone and raises
    // no event.
    CNPC* npc = CharacterOf(tabs->GetTabData(key));
    if (npc == nullptr)
        return;
    // Type 12, which the pub shows as the captain, reports 2; other characters report 3.
    const std::uint32_t sub = npc->GetType() == 12 ? 2 : 3;
    PutCharacterIntoPage(*npc, *tabs);
    m_menu.Videos().Stop();
    // The chosen tab is remembered only in the open menu state numbered 5, the pub's number; when
    // that state is absent nothing is stored.
    if (auto it = m_menu.m_open.find(5); it != m_menu.m_open.end())
        it->second.tab = key;
    NGameMenuEvents::Raise(5, sub, 1, std::int32_t(npc->GetTown().GetValue()),
                           std::int32_t(npc->GetHandle().GetValue()));
}

void CMenuRooms::PutCharacterIntoPage(CNPC& npc, CTabControl& tabs)
{
    // A page still standing (the master's tab keeps its page when another tab is chosen) goes
    // first, and its talk with it.
    if (m_characterPage->GetRoot() != nullptr)
        m_characterPage->Destroy();
    // The page object is reused for the next character, so it is reset after the old window is
    // gone and before Open builds the new one.
    m_characterPage->Reset();
    try {
        m_characterPage->Open(&npc, tabs.GetRoot());
    } catch (const std::exception& e) {
        Log(std::string("the character's dialog could not start: ") + e.what());
    }
    // After a failed start there is no root to size; the tab then stays without a dialog.
    if (m_characterPage->GetRoot() == nullptr)
        return;
    // Automatic height is switched off first so that the page keeps the tab window's height set
    // below instead of following its content.
    m_characterPage->SetAutoHeight(false);
    int w = 0, h = 0;
    tabs.GetRoot()->Size(w, h);
    m_characterPage->SetHeight(h);
}

// The construction menu -------------------------------------------------------------------------

void CMenuRooms::OpenConstructionMenu(bool licenceRequired)
{
    const CStadt* town = m_menu.Screen() != nullptr ? m_menu.Screen()->GetTown().Resolve() : nullptr;
    // An existing build menu page means that the menu is already open. The licence is tested only
    // when the caller asks, so the menu can also open for a player without one.
    if (m_buildMenuPage || town == nullptr || (licenceRequired && !town->HasLicence()))
        return;
    CTabControl* tabs = OpenRoom(CGameMenu::CONSTRUCTION_MENU, "TMPL_ConstructionMenu", 18);
    if (tabs == nullptr)
        return;
    auto buildMenu = std::make_unique<CBuildMenu>();
    buildMenu->SetTown(town->GetHandle());
    // The view is fetched anew at each call rather than stored, and is null when there is no
    // screen or town mode.
    buildMenu->view = [this]() -> CLightningView* {
        CTownMode* mode = m_menu.Screen() != nullptr ? m_menu.Screen()->GetTownMode() : nullptr;
        return mode != nullptr ? mode->View() : nullptr;
    };
    buildMenu->overlays = [this](bool on) {
        if (m_menu.ShipInfo())
            m_menu.ShipInfo()->SetEnabled(on);
    };
    // FillConstructionTabs returns at once without this member, so it must be set before that
    // call.
    m_buildMenuPage = std::move(buildMenu);
    FillConstructionTabs(false);
    tabs->SetUpdateInterval(2000);
}

void CMenuRooms::FillConstructionTabs(bool withoutMaster)
{
    CTabControl* tabs = m_menu.GetInterfaceBar() ? m_menu.GetInterfaceBar()->GetTabWindow() : nullptr;
    const CStadt* town = m_menu.Screen() != nullptr ? m_menu.Screen()->GetTown().Resolve() : nullptr;
    if (tabs == nullptr || town == nullptr || !m_buildMenuPage)
        return;
    // The old tabs are removed first, so the method can be called again on an open menu to rebuild
    // them with or without the master.
    tabs->Clear();
    const std::weak_ptr<bool> alive = m_menu.m_alive;
    tabs->signalTabChanged.connect([this, alive](int key, int old) {
        if (!alive.expired())
            OnConstructionTabChanged(key, old);
    });
    static const struct {
        std::int32_t key;
        const char* text;
        int icon;
    } categories[] = {
        {0x1234, "IDT_BAU_GEBAEUDE", 57}, {0x4321, "IDT_BAU_BETRIEBE", 58}, {0x9876, "IDT_BAU_SONDERGEB", 59}};
    // The three categories share one page; which buildings it shows is decided by ShowCategory
    // when the tab changes.
    for (const auto& c : categories)
        tabs->AddTab(c.key, m_buildMenuPage.get(), kPagePos, LoadText(c.text), c.icon, nullptr, true, false);
    if (!withoutMaster) {
        CNPC* master = nullptr;
        try {
            // A master who cannot be made costs only his own tab; the categories are already in
            // place.
            master = town->GetBuildingMasterNPC();
        } catch (const NOrvane::CException& e) {
            Log(std::string("no building master: ") + e.GetText());
        }
        if (master != nullptr) {
            if (!m_characterPage)
                m_characterPage = std::make_unique<CNpcDialog>();
            tabs->AddTab(CGameMenu::MASTER_TAB, m_characterPage.get(), kPagePos, LoadText("IDT_BAU_BAUMEISTER"), 61,
                         nullptr, true, false);
            // The master's key is a constant, so his handle is kept as data, where
            // OnConstructionTabChanged and OnNPCRemoved look for it.
            tabs->SetTabData(CGameMenu::MASTER_TAB, master->GetHandle().GetValue());
        }
    }
    FinishRoom(tabs, 0x1234);
    EnableConstructionTabs();
}

void CMenuRooms::EnableConstructionTabs()
{
    CTabControl* tabs = m_menu.GetInterfaceBar() ? m_menu.GetInterfaceBar()->GetTabWindow() : nullptr;
    const CStadt* town = m_menu.Screen() != nullptr ? m_menu.Screen()->GetTown().Resolve() : nullptr;
    if (tabs == nullptr || town == nullptr || !m_menu.IsWindowOpen(CGameMenu::CONSTRUCTION_MENU))
        return;
    // The master's tab is left out, so the licence never switches it off.
    for (const std::int32_t key : {0x1234, 0x4321, 0x9876})
        tabs->EnableTab(key, town->HasLicence());
}

void CMenuRooms::OnConstructionTabChanged(int key, int)
{
    CTabControl* tabs = m_menu.GetInterfaceBar() ? m_menu.GetInterfaceBar()->GetTabWindow() : nullptr;
    std::uint32_t sub = 0;
    switch (key) {
    case 0x1234:
    case 0x4321:
    case 0x9876:
        if (m_menu.Videos().Current() == 4 || m_menu.Videos().Current() == 63)
            m_menu.Videos().Stop();
        // Key 0x4321, for example, reports 15 and shows category 2.
        sub = key == 0x1234 ? 14 : key == 0x4321 ? 15 : 16;
        if (auto* buildMenu = dynamic_cast<CBuildMenu*>(m_buildMenuPage.get()))
            buildMenu->ShowCategory(key == 0x1234 ? 1 : key == 0x4321 ? 2 : 3);
        break;
    case CGameMenu::MASTER_TAB:
        // The master's dialog is opened again whenever his tab is chosen, after his handle has
        // been checked; if he is gone the page is left as it was.
        if (tabs != nullptr && m_characterPage)
            if (CNPC* master = CharacterOf(tabs->GetTabData(key)))
                PutCharacterIntoPage(*master, *tabs);
        if (auto* buildMenu = dynamic_cast<CBuildMenu*>(m_buildMenuPage.get()))
            buildMenu->ShowCategory(0);
        sub = 13;
        break;
    default:
        break;
    }
    const CGameScreen* screen = m_menu.Screen();
    // The event is raised for an unknown key too, with sub still 0, and the town is -1 when there
    // is no screen.
    NGameMenuEvents::Raise(18, sub, 1, std::int32_t(screen != nullptr ? screen->GetTown().GetValue() : 0xffffffffu),
                           -1);
}

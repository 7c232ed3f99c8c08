/*
 * Runs a tabbed panel with an exchangeable head above its pages. SetConvoy, SetTown and SetBattle
 * store a handle, pick a head mode and open the fitting tab; SetHeadMode tears the old head down
 * and builds the new one from its screen file, and Update fills it from the simulation before it
 * updates the pages. m_parts holds the controls of the current head and is null where that head
 * lacks one, which the filling code uses to tell the heads apart. Convoys and ships are resolved
 * again at each refresh, because they can vanish between two updates.
 */
#include "screens/interfacebar/CControlInterface.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CFlag.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Frontend2D/TextFormat.h"
#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipLocal.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/ingame/ITownMenu.h"
#include "screens/ingame/TraderPortrait.h"
#include "screens/interfacebar/CControlAttackModeTab.h"
#include "screens/interfacebar/CControlCrewCargoTab.h"
#include "screens/interfacebar/CControlGoodsTab.h"
#include "screens/interfacebar/CControlShipsTab.h"
#include "services/CSfxManager.h"
#include "services/CUserFiles.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawable.h"
#include "Src/StringHelpers.h"

#include "OrvaneLogging.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cmath>
#include <string>

using NInterfaceParts::SetText;

namespace {

constexpr std::uint32_t kHealthColour = 0xFFB02020u;
constexpr std::uint32_t kGoodsColour = 0xFFE0B020u;

// The relative position of a drawable of the panel's screen; (0,0) when it is missing.
NVelLib::CPoint RelativePos(const std::string& name)
{
    NVelLib::CPoint p;
    if (NVelLib::CDrawable* d = CBaseControl::FindDrawable(name))
        d->Pos(p);
    return p;
}

// The sum of a captain's three skills, the captive flag of the first byte left out.
std::int32_t SkillSum(const CCaptain& captain)
{
    return (captain.Navigation & 0x7f) + captain.Barter + captain.Combat;
}

std::u16string Number(std::int32_t n)
{
    return FormatNumber(n, true);
}

// The rank of a captain as the heads show it: 4 x his skills / 15.
std::int32_t CaptainRank(const CCaptain& captain)
{
    // Integer division onto the five rank icons: skills summing to 15 give 60 / 15 = 4, the last
    // icon, and a sum of 7 gives 28 / 15 = 1.
    return 4 * SkillSum(captain) / 15;
}

}  // namespace

// Null for HEAD_NONE and unknown modes, which BuildHead takes as the order to build no head.
const char* CControlInterface::HeadScreen(int mode)
{
    switch (mode) {
    case HEAD_CONVOY:
        return "INTERFACE_KONVOI_INFO_800x600.screen";
    case HEAD_OWN_SHIP:
        return "INTERFACE_KONVOI_HEADER_OWN_800x600.screen";
    case HEAD_HARBOUR:
        return "INTERFACE_SHIP_HEADER_HARBOUR_800x600.screen";
    case HEAD_SEA_BATTLE:
        return "INTERFACE_SHIP_HEADER_SEABATTLE_800x600.screen";
    case HEAD_FOREIGN:
        return "INTERFACE_KONVOI_INFO_GEGNER_800x600.screen";
    default:
        return nullptr;
    }
}

CControlInterface::CControlInterface() = default;

// Both connections call lambdas that hold this, so they are cut before the members are destroyed.
CControlInterface::~CControlInterface()
{
    m_tabChanged.disconnect();
    m_ammoSelection.disconnect();
}

// Hands out a reference to one shared maker, so another part of the program can assign it. Create
// calls it for the auto trade page, hence an assignment made later has no effect on a panel
// already created.
std::function<std::unique_ptr<CBaseControl>()>& CControlInterface::AutoTradePageMaker()
{
    static std::function<std::unique_ptr<CBaseControl>()> maker;
    return maker;
}

// The pages are made first because the tab table takes plain pointers to them; the unique_ptr
// members keep the ownership.
void CControlInterface::Create(NVelLib::CObject* parent)
{
    Setup(SCREEN, parent);
    m_goodsTab = std::make_unique<CControlGoodsTab>();
    m_shipsTab = std::make_unique<CControlShipsTab>();
    m_shipsTab->owner = this;
    if (const auto& make = AutoTradePageMaker())
        m_autoTradePanel = make();
    // With no maker set, or one that returns nothing, a bare page fills the tab. That is why other
    // methods reach this page through a dynamic_cast to IAutoTradePage and skip it when the cast
    // fails.
    if (!m_autoTradePanel)
        m_autoTradePanel = std::make_unique<CBaseControl>();
    m_crewCargoTab = std::make_unique<CControlCrewCargoTab>();
    m_attackTab = std::make_unique<CControlAttackModeTab>();
    const NVelLib::CPoint pagePos = RelativePos("COI_Placeholder_Subscreen");
    const struct {
        std::int32_t key;
        CBaseControl* page;
        const char* tip;
        int icon;
    } tabs[] = {{TAB_GOODS, m_goodsTab.get(), "IDT_IFB_WARENLISTE", 0},
                {TAB_SHIPS, m_shipsTab.get(), "IDT_IFB_SCHIFFLISTE", 1},
                {TAB_CREW, m_crewCargoTab.get(), "IDT_IFB_CREW", 31},
                {TAB_AUTOTRADE, m_autoTradePanel.get(), "IDT_IFB_AUTOTRADE", 66},
                {TAB_ATTACK, m_attackTab.get(), "IDT_IFB_ATTACKMODE", 4}};
    for (const auto& t : tabs)
        AddTab(t.key, t.page, pagePos, LoadText(t.tip), t.icon, nullptr, true, false);
    m_head = std::make_unique<CBaseControl>();
    // A mode set before Create has no head behind it, since BuildHead returns while m_head is
    // null. Going back to HEAD_NONE lets a later SetHeadMode with the same mode get past its
    // equality test and build the head.
    if (m_headMode != HEAD_NONE) {
        m_headMode = HEAD_NONE;
        ClearHead();
        Update();
    }
    if (IsPlayerConvoy())
        m_rememberedTab = ActiveTabKey();
    EnableTabs(false);
    UpdatePages(true);
    ShowTabButtons(false);
    // Connected after the tabs are set up, so the changes made above do not run OnTab.
    m_tabChanged = signalTabChanged.connect([this](int newKey, int oldKey) { OnTab(newKey, oldKey); });
    m_filler = CreateControl<NVelLib::CStatic>("COI_Lueckenfueller", "CStatic");
}

void CControlInterface::Destroy()
{
    CTabControl::Destroy();
    Reset();
}

// Tests each page before destroying it, so it can run before Create and a second time. The pages
// are destroyed first and then released.
void CControlInterface::Reset()
{
    // Cut first, so that taking the tabs down cannot call OnTab with pages half gone.
    m_tabChanged.disconnect();
    ClearHead();
    if (m_goodsTab)
        m_goodsTab->Destroy();
    if (m_shipsTab)
        m_shipsTab->Destroy();
    if (m_autoTradePanel)
        m_autoTradePanel->Destroy();
    if (m_crewCargoTab)
        m_crewCargoTab->Destroy();
    if (m_attackTab)
        m_attackTab->Destroy();
    m_goodsTab.reset();
    m_shipsTab.reset();
    m_head.reset();
    m_autoTradePanel.reset();
    m_crewCargoTab.reset();
    m_attackTab.reset();
    m_filler = nullptr;
    m_headMode = HEAD_NONE;
    CTabControl::Reset();
}

// The player's own convoys pass whether visible or not, others only while visible. Null is
// refused, so callers can hand in the result of Resolve untested.
bool CControlInterface::MayShowConvoy(const CKonvoi* convoy)
{
    if (convoy == nullptr)
        return false;
    return convoy->Owner == GetPlayerHandle().GetValue() || convoy->IsVisible() != 0;
}

bool CControlInterface::IsPlayerConvoy() const
{
    const CKonvoi* c = m_convoy.Resolve();
    return c != nullptr && c->Owner == GetPlayerHandle().GetValue();
}

// The active tab has to be read before the tabs are disabled. Refresh calls this only when the
// shown convoy is not the player's, so it is the calls from SetTown and SetBattle that can store a
// tab here.
void CControlInterface::LeavePlayerTabs()
{
    if (IsPlayerConvoy())
        m_rememberedTab = ActiveTabKey();
    EnableTabs(false);
    UpdatePages(true);
}

// Chooses between three states: the player's convoy gets all tabs and the one he last used, a
// foreign convoy gets the ships tab alone, and no convoy gets neither head nor tab buttons.
void CControlInterface::Refresh()
{
    const CKonvoi* c = m_convoy.Resolve();
    if (c != nullptr && c->Owner == GetPlayerHandle().GetValue()) {
        SetHeadMode(HEAD_CONVOY);
        EnableTabs(true);
        // A remembered key of zero or below means no tab has been noted yet, and the goods tab
        // opens.
        SelectTab(m_rememberedTab > 0 ? m_rememberedTab : TAB_GOODS);
        ShowTabButtons(true);
    } else if (c != nullptr) {
        SetHeadMode(HEAD_FOREIGN);
        ShowTabButtons(true);
        LeavePlayerTabs();
        // LeavePlayerTabs has just disabled every tab, so the ships tab must be enabled again
        // before it can be selected.
        EnableTab(TAB_SHIPS, true);
        SelectTab(TAB_SHIPS);
    } else {
        SetHeadMode(HEAD_NONE);
        LeavePlayerTabs();
        ShowTabButtons(false);
    }
}

void CControlInterface::SetConvoy(CObjectHandle convoy)
{
    const CConvoyHandle given(convoy);
    // The tab of the convoy shown so far is kept before the convoy changes.
    if (IsPlayerConvoy() && ActiveTabKey() > 0)
        m_rememberedTab = ActiveTabKey();
    // m_convoy holds only what MayShowConvoy admits and is empty otherwise; the head, the filler
    // and the menu record go by it, while the pages receive the handle as given.
    m_convoy = MayShowConvoy(given.Resolve()) ? given : CConvoyHandle();
    if (m_shipsTab) {
        m_shipsTab->SetConvoy(given);
        m_shipsTab->SetMode(CControlShipsTab::MODE_CONVOY);
    }
    if (m_goodsTab)
        m_goodsTab->convoy = given;
    if (m_attackTab)
        m_attackTab->convoy = given;
    if (m_crewCargoTab)
        m_crewCargoTab->convoy = given;
    if (auto* panel = dynamic_cast<IAutoTradePage*>(m_autoTradePanel.get()))
        panel->SetConvoy(given);
    if (m_filler)
        m_filler->Show(m_convoy.IsEmpty());
    Refresh();
    // SetHeadMode returns early when the mode stays the same, as from one of the player's convoys
    // to another, so the head is filled for the new convoy here.
    Update();
    // Comes after Refresh, since it records the tab that Refresh selected.
    RecordMenu();
    NOrvane::Log().Write(4, ("ControlInterface: convoy " + std::to_string(m_convoy.GetValue()) + " head " +
                             std::to_string(m_headMode) + " tab " + std::to_string(ActiveTabKey()) + "\n")
                                .c_str());
    NGameMenuEvents::Raise(14, 0, 1, std::int32_t(m_convoy.GetValue()), -1);
}

// Notes the panel with the game menu under number 14: open with the convoy's handle value and the
// active tab, or closed when no convoy is shown. Without a game screen or menu nothing is noted.
void CControlInterface::RecordMenu() const
{
    const CGameScreen* screen = GetGameScreen();
    ITownMenu* menu = screen != nullptr ? screen->GetGameMenu() : nullptr;
    if (menu == nullptr)
        return;
    if (m_convoy.IsEmpty()) {
        menu->SetMenuClosed(14);
        return;
    }
    ITownMenu::SMenuState state;
    state.value1 = std::int32_t(m_convoy.GetValue());
    state.tab = ActiveTabKey();
    menu->SetMenuOpen(14, state);
}

// A town that does not resolve means leaving the harbour: the head goes and the tab buttons are
// hidden. The head mode is set before any ship is selected, because changing it clears the
// selection.
void CControlInterface::SetTown(CObjectHandle town)
{
    m_town = CStadtHandle(town);
    if (m_town.Resolve() != nullptr) {
        SetHeadMode(HEAD_HARBOUR);
        LeavePlayerTabs();
        EnableTab(TAB_SHIPS, true);
        SelectTab(TAB_SHIPS);
    } else {
        SetHeadMode(HEAD_NONE);
        LeavePlayerTabs();
        ShowTabButtons(false);
    }
    if (m_shipsTab) {
        m_shipsTab->SetTown(m_town);
        m_shipsTab->SetMode(CControlShipsTab::MODE_TOWN);
        m_shipsTab->Update();
        NOrvane::Log().Write(4, ("ControlInterface: harbour of town " + std::to_string(m_town.GetValue()) + " head " +
                                 std::to_string(m_headMode) + "\n")
                                    .c_str());
    }
}

void CControlInterface::SetBattle(CObjectHandle battle, bool boardingBlocked)
{
    m_battle = CBattleHandle(battle);
    // Must be stored before SetHeadMode below, as BuildHead reads it to decide whether the
    // boarding button joins the group.
    m_boardingBlocked = boardingBlocked;
    LeavePlayerTabs();
    EnableTab(TAB_SHIPS, true);
    SelectTab(TAB_SHIPS);
    // When the ships tab was the active one already, its page went away with the others and the
    // selection changed nothing: the battle's ships are shown on it all the same.
    if (m_shipsTab && ActiveTabKey() == TAB_SHIPS && m_shipsTab->GetRoot() != nullptr &&
        !m_shipsTab->GetRoot()->IsVisible())
        m_shipsTab->Show(true);
    if (m_shipsTab) {
        m_shipsTab->SetBattle(m_battle);
        m_shipsTab->SetMode(CControlShipsTab::MODE_BATTLE);
    }
    // Set last, because it ends in an Update that also runs the ships page, which by now has its
    // battle and mode.
    SetHeadMode(HEAD_SEA_BATTLE);
}

// The battle ship is kept as a plain pointer that the panel does not own and that later updates
// read, so it must stay valid until another selection or a change of head replaces it.
void CControlInterface::SelectShip(CObjectHandle ship, CShipLocal* battleShip)
{
    m_ship = CSchiffHandle(ship);
    m_battleShip = battleShip;
    RefreshShipHead();
    NGameMenuEvents::Raise(16, 0, 1, std::int32_t(m_ship.GetValue()), -1);
}

// Lets the page being left tidy up by the old key, then stores and reports the new one. For the
// ships tab the closing event is raised with 0 and the opening event with 1.
void CControlInterface::OnTab(int newKey, int oldKey)
{
    if (oldKey == TAB_SHIPS && m_shipsTab)
        m_shipsTab->Deselect();
    if (auto* panel = dynamic_cast<IAutoTradePage*>(m_autoTradePanel.get()); panel && oldKey == TAB_AUTOTRADE)
        panel->CloseEditor();
    // Only the player's convoy updates the memory, so the ships tab forced on him by a foreign
    // convoy does not replace his own choice.
    if (IsPlayerConvoy())
        m_rememberedTab = newKey;
    RecordMenu();
    NOrvane::Log().Write(4, ("ControlInterface: tab " + std::to_string(newKey) + "\n").c_str());
    // The crew page heads with the convoy's captain: his name as it stands on the placed page.
    if (newKey == TAB_CREW && m_crewCargoTab && m_crewCargoTab->captainText != nullptr)
        NOrvane::Log().Write(4,
                             ("ControlInterface: the crew page's captain '" +
                              NVelLib::WStringToString(NDialogTextParts::Text(m_crewCargoTab->captainText), CP_UTF8) +
                              "' at " + ScreenRectText(m_crewCargoTab->captainText) + "\n")
                                 .c_str());
    if (oldKey == TAB_SHIPS)
        NGameMenuEvents::Raise(14, 1, 0, std::int32_t(m_convoy.GetValue()), -1);
    if (newKey == TAB_SHIPS)
        NGameMenuEvents::Raise(14, 1, 1, std::int32_t(m_convoy.GetValue()), -1);
}

// Does nothing for the mode already shown, so callers that changed only the data must call Update
// themselves. A real change also drops the selected ship, hence SelectShip has to follow it.
void CControlInterface::SetHeadMode(int mode)
{
    if (mode == m_headMode)
        return;
    m_headMode = mode;
    ClearHead();
    BuildHead();
    Update();
}

// Undoes BuildHead. The selection signal and the button group go before the head is destroyed, as
// they refer to its buttons, and m_parts is emptied afterwards so that no pointer to an old
// control remains.
void CControlInterface::ClearHead()
{
    m_ammoSelection.disconnect();
    m_ammoGroup.RemoveAll();
    if (m_head && m_head->GetRoot() != nullptr)
        m_head->Destroy();
    // The filler covers the place of the head while there is none; BuildHead hides it again. It is
    // still null when Create calls this.
    if (m_filler != nullptr)
        m_filler->Show(true);
    m_parts = SHead();
    m_tips.Clear();
    m_ship = CSchiffHandle();
    m_battleShip = nullptr;
}

// Looks up the controls of the current mode's screen and leaves all other members of m_parts null.
// The figures are not filled in here; the Update that SetHeadMode makes next does that.
void CControlInterface::BuildHead()
{
    const char* file = HeadScreen(m_headMode);
    if (file == nullptr || !m_head)
        return;
    if (m_filler != nullptr)
        m_filler->Show(false);
    m_head->SetupFromFile(GetRoot(), file);
    if (NVelLib::CDrawable* root = m_head->GetRoot()) {
        root->SetPos(RelativePos("COI_Placeholder_Head"));
        root->Show(true);
    }
    SHead& p = m_parts;
    const auto text = [this](const std::string& name) {
        return m_head->CreateControl<NVelLib::CTextBox>(name, "CTextBox");
    };
    const auto still = [this](const std::string& name) {
        return m_head->CreateControl<NVelLib::CStatic>(name, "CStatic");
    };
    const auto bar = [this](const std::string& name) {
        return m_head->CreateControl<CProgressBarEx>(name, "CProgressBarEx");
    };
    // The captain's rank and the crew's morale, five pictures each.
    const auto rankAndMorale = [&](const std::string& prefix) {
        // With the prefix IKI_ the names run from IKI_Rang_00 to IKI_Rang_04 and, without padding,
        // from IKI_Moral_0 to IKI_Moral_4.
        for (int i = 0; i < 5; ++i) {
            p.rankIcons[std::size_t(i)] = still(FormatIndexedName((prefix + "Rang_%02d").c_str(), i, 0));
            p.moraleIcons[std::size_t(i)] = still(FormatIndexedName((prefix + "Moral_%d").c_str(), i, 0));
        }
    };
    // A ship's crew, cannons, the two values of its type, its speed and its type.
    const auto shipValues = [&](const std::string& prefix) {
        p.crewText = text(prefix + "ValueTxt_03");
        p.cannonsText = text(prefix + "ValueTxt_02");
        p.typeValueA = text(prefix + "ValueTxt_04");
        p.typeValueB = text(prefix + "ValueTxt_00");
        p.speedText = text(prefix + "ValueTxt_01");
        p.caption = text(prefix + "SchiffsTyp");
    };
    switch (m_headMode) {
    case HEAD_CONVOY:
        p.healthBar = bar("IKI_Progress_Health");
        p.goodsBar = bar("IKI_Progress_Goods");
        p.playerFlag = m_head->CreateControl<CDynamicImg>("IKI_SpielerFlagge", "CDynamicImg");
        p.crewText = text("IKI_CrewTxt");
        p.cannonsText = text("IKI_Canons_Txt");
        p.knotsText = text("IKI_Knoten_Txt");
        p.caption = text("IKI_Caption");
        p.actionText = text("IKI_Aktion");
        p.actionTownText = text("IKI_Aktion_Stadt");
        rankAndMorale("IKI_");
        for (int i = 0; i < 8; ++i)
            p.statusSymbols[std::size_t(i)] = still(FormatIndexedName("IKI_Symbol_%02d", i, 0));
        break;
    case HEAD_FOREIGN:
        p.healthBar = bar("IKG_Progress_Health");
        p.goodsBar = bar("IKG_Progress_Goods");
        p.foreignFlag = m_head->CreateControl<CFlag>("IKG_FlaggeAni", "CFlag");
        p.crewText = text("IKG_CrewTxt");
        p.cannonsText = text("IKG_Canons_Txt");
        p.speedText = text("IKG_KnotenTxt");
        p.caption = text("IKG_Caption");
        break;
    case HEAD_OWN_SHIP:
        shipValues("IKHO_");
        p.battleShipToggle = m_head->CreateControl<NVelLib::CButton>("IKHO_Btn", "CButton");
        p.battleShipToggle->sig_toggled.connect([this](bool on) { SetBattleShip(on); });
        p.battleShipToggle->sig_clicked.connect([] { GetSfxManager().Play(90); });
        break;
    case HEAD_HARBOUR:
        shipValues("ISHH_");
        p.hammerIcon = still("ISHH_Hammer");
        p.repairDaysText = text("ISHH_Repdauer");
        break;
    case HEAD_SEA_BATTLE:
        // The numbers in the names do not carry over between heads: the crew is ValueTxt_02 here
        // but ValueTxt_03 on the own ship and harbour heads.
        p.crewText = text("ISHS_ValueTxt_02");
        p.cannonsText = text("ISHS_ValueTxt_01");
        p.hullText = text("ISHS_ValueTxt_03");
        p.speedText = text("ISHS_ValueTxt_00");
        // The three shot counts follow the four values above, in ValueTxt_04 to ValueTxt_06.
        for (int i = 0; i < 3; ++i)
            p.ammoTexts[std::size_t(i)] = text(FormatIndexedName("ISHS_ValueTxt_%02d", i + 4, 0));
        p.caption = text("ISHS_SchiffsTyp");
        rankAndMorale("ISHS_");
        for (int i = 0; i < 3; ++i)
            p.ammoButtons[std::size_t(i)] =
                m_head->CreateControl<CIconButton>(FormatIndexedName("ISHS_Mun_%02d", i, 0), "CIconButton");
        p.boardButton = m_head->CreateControl<CIconButton>("ISHS_Enter", "CIconButton");
        p.boardCountText = text("ISHS_EnterCount");
        break;
    default:
        break;
    }
    if (m_headMode == HEAD_CONVOY || m_headMode == HEAD_FOREIGN) {
        NInterfaceParts::SetUpBar(p.healthBar, "images\\interface\\progress_rot.aim", kHealthColour, 101);
        NInterfaceParts::SetUpBar(p.goodsBar, "images\\interface\\progress_gelb.aim", kGoodsColour, 101);
        // Starting values only; RefreshConvoyHead replaces them with the convoy's own.
        NInterfaceParts::SetBarValue(p.healthBar, 50);
        NInterfaceParts::SetBarValue(p.goodsBar, 50);
    }
    // Icons start hidden until ShowRankAndMorale knows a captain and a morale. The pointers are
    // null on heads without these icons.
    for (NVelLib::CStatic* icon : p.rankIcons)
        if (icon != nullptr)
            icon->Show(false);
    for (NVelLib::CStatic* icon : p.moraleIcons)
        if (icon != nullptr)
            icon->Show(false);
    if (m_headMode == HEAD_SEA_BATTLE) {
        static const NVelLib::CPoint offsets[3] = {{4, 0}, {4, 0}, {7, 7}};
        // The order of adding fixes the group's indices: 0 to 2 are the kinds of shot with icons
        // 63 to 65, and the boarding button, when added, becomes 3. OnAmmunition relies on this.
        for (int i = 0; i < 3; ++i) {
            p.ammoButtons[std::size_t(i)]->SetIcon(0, 63 + i, &offsets[i], true, true);
            m_ammoGroup.Add(p.ammoButtons[std::size_t(i)]);
        }
        p.boardButton->SetIcon(0, 92, nullptr, true, true);
        // Left out while boarding is blocked, so the group counts three buttons instead of four;
        // the selecting code tests that count.
        if (!m_boardingBlocked)
            m_ammoGroup.Add(p.boardButton);
        p.boardButton->Enable(!m_boardingBlocked);
        // Connected once the group is filled, so putting the buttons in cannot give an order to
        // the battle.
        m_ammoSelection = m_ammoGroup.signalSelection.connect([this](int index) { OnAmmunition(index); });
        if (m_shipsTab)
            m_shipsTab->SetMode(CControlShipsTab::MODE_BATTLE);
    }
}

// Refreshes the head that fits the mode and then all pages, not just the active one. Nothing
// happens while the panel is hidden.
void CControlInterface::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    if (!m_convoy.IsEmpty() && (m_headMode == HEAD_CONVOY || m_headMode == HEAD_FOREIGN))
        RefreshConvoyHead();
    else if (m_headMode == HEAD_OWN_SHIP || m_headMode == HEAD_HARBOUR || m_headMode == HEAD_SEA_BATTLE)
        RefreshShipHead();
    // Updating a page may end with this panel being destroyed. The token is tested before each
    // page, and once it has expired neither the members nor the remaining page pointers may be
    // used.
    const std::weak_ptr<void> alive = AliveToken();
    for (CBaseControl* page :
         {static_cast<CBaseControl*>(m_shipsTab.get()), static_cast<CBaseControl*>(m_goodsTab.get()),
          m_autoTradePanel.get(), static_cast<CBaseControl*>(m_crewCargoTab.get()),
          static_cast<CBaseControl*>(m_attackTab.get())}) {
        if (alive.expired())
            return;
        if (page != nullptr)
            page->Update();
    }
}

void CControlInterface::RefreshConvoyHead()
{
    const CKonvoi* c = m_convoy.Resolve();
    // A convoy that is gone or out of sight is let go. SetConvoy empties m_convoy and clears the
    // head, so the Update inside it does not come back here, and this call must return because
    // m_parts has been emptied.
    if (!MayShowConvoy(c)) {
        SetConvoy(CConvoyHandle());
        return;
    }
    SHead& p = m_parts;
    SetText(p.crewText, Number(c->Crew));
    SetText(p.knotsText, Number(std::int32_t(c->GetSpeedFactor())));
    SetText(p.cannonsText, Number(c->Arms[5]));
    std::u16string name = FormatConvoyName(m_convoy);
    // A buccaneer convoy without the pirate flag gets its name wrapped in a text of its own.
    if (c->Type == CONVOY_BUCCANEER && (c->Flags & CONVOY_FLAG_PIRATE) == 0)
        name = FillText("IDTM_IFB_FREIBEUTER", {name});
    SetText(p.caption, name);
    NInterfaceParts::SetBarValue(p.healthBar, c->Condition);
    m_tips.Set(p.healthBar, FillText("IDT_IFB_HEALTH", {FormatPercent(c->Condition)}));
    // Widened to 64 bits so that the product cannot overflow. A load of 300 on a capacity of 250
    // gives 120 percent and sets the warning that makes the bar pulse; no capacity gives 0.
    m_goodsPercent = c->Capacity > 0 ? std::int32_t(std::int64_t(c->Load) * 100 / c->Capacity) : 0;
    m_goodsWarning = m_goodsPercent > 100;
    if (p.goodsBar != nullptr)
        p.goodsBar->SetPulse(m_goodsWarning);
    NInterfaceParts::SetBarValue(p.goodsBar, m_goodsPercent);
    m_tips.Set(p.goodsBar, FillText("IDT_IFB_BELADUNG", {FormatPercent(m_goodsPercent)}));
    ShowRankAndMorale(*c);
    // Only the player's convoy head has this text, so the test also vouches for the action text
    // and the eight symbols, which are used below without null tests.
    if (p.actionTownText != nullptr) {
        for (NVelLib::CStatic* s : p.statusSymbols)
            s->Show(false);
        p.actionText->Show(false);
        const auto symbol = [&p](int i) { p.statusSymbols[std::size_t(i)]->Show(true); };
        const bool autoTrade = c->HasActiveAutoTrade();
        // Lying in a town: repair outranks auto trade, which outranks guard and landing, and
        // symbol 1 is left for the rest.
        if (c->Town.Resolve() != nullptr && c->State != SHIPSTATE_ONSEA && c->State != SHIPSTATE_BATTLE) {
            SetText(p.actionTownText, TownNameText(c->Town));
            if (c->State == SHIPSTATE_TOWNREP) {
                symbol(3);
                p.actionText->Show(true);
                // Adding 128 rounds to the nearest 256 ticks: 300 ticks left show 428 / 256 = 1,
                // and 400 show 528 / 256 = 2.
                SetText(p.actionText, Number(std::int32_t((c->GetRepairTicksLeft() + 128) / 256)));
                // Repair is the one state with two symbols, since auto trade is marked beside it.
                if (autoTrade)
                    symbol(7);
            } else if (autoTrade) {
                symbol(0);
            } else if (c->State == SHIPSTATE_GUARD) {
                symbol(4);
            } else if (c->State == SHIPSTATE_LANDUNG) {
                symbol(6);
            } else {
                symbol(1);
            }
        } else {
            SetText(p.actionTownText, LoadText("IDTM_AUF_SEE"));
            // Tested before auto trade, so a trading convoy caught in a battle shows the battle.
            if (c->State == SHIPSTATE_BATTLE) {
                symbol(5);
            } else if (autoTrade) {
                symbol(0);
            } else {
                const CStadtHandle dest = c->GetDestTown();
                // Replaces the text for being at sea written above, which stays when the convoy
                // has no destination town.
                if (dest.Resolve() != nullptr)
                    SetText(p.actionTownText, FillText("IDTM_IFB_UNTERWEGS_NACH_STADT", {TownNameText(dest)}));
                // Subtracted as signed 64-bit numbers, so an arrival already past gives a negative
                // value and falls to symbol 1 instead of a huge time left.
                const std::int64_t left = std::int64_t(c->ArrivalTick) - std::int64_t(g_Welt.GetTime());
                if (left > 0) {
                    symbol(2);
                    p.actionText->Show(true);
                    SetText(p.actionText, Number(std::int32_t((left + 128) / 256)));
                } else {
                    symbol(1);
                }
            }
        }
    }
    // The image is loaded only when the texture is missing or the path has changed, so the regular
    // updates do not read the disk. After ReleaseImages the missing texture brings it back.
    if (p.playerFlag != nullptr && c->Owner == GetPlayerHandle().GetValue()) {
        const std::string path = GetUserFiles().FilePath(CUserFiles::RUN) + CFlag::USER_FLAG_FILE;
        if (p.playerFlag->GetTexture() == nullptr || p.playerFlag->FileName() != path)
            p.playerFlag->LoadImageFromDisk(path);
    } else if (p.foreignFlag != nullptr) {
        const std::string path = GetTraderPortraitPath(c->GetHandle());
        if (!path.empty() && p.foreignFlag->FileName() != path)
            p.foreignFlag->Setup(path);
    }
}

// Serves the own ship, harbour and battle heads, which differ in the controls they have. The
// figures come from the ship's type, except in a battle, where RefreshBattleShipHead reads the
// ship itself.
void CControlInterface::RefreshShipHead()
{
    SHead& p = m_parts;
    const CSchiff* s = m_ship.Resolve();
    // No ship selected, or one no longer in use: the values get the nil text, and the harbour head
    // names the ships in the harbour instead of a type.
    if (s == nullptr || !s->IsInUse()) {
        const std::u16string nil = LoadText("IDTM_NIL_VALUE");
        for (NVelLib::CTextBox* t : {p.crewText, p.cannonsText, p.hullText, p.typeValueA, p.typeValueB, p.speedText})
            SetText(t, nil);
        SetText(p.caption, m_headMode == HEAD_HARBOUR ? LoadText("IDTM_SCHIFFE_IM_HAFEN") : nil);
        if (m_headMode == HEAD_SEA_BATTLE)
            for (NVelLib::CTextBox* t : p.ammoTexts)
                SetText(t, nil);
        // The hammer and the repair text exist together, on the harbour head only, so one test
        // covers both.
        if (p.hammerIcon != nullptr) {
            p.hammerIcon->Show(false);
            p.repairDaysText->Show(false);
        }
        return;
    }
    const CBattleConst::SShipType& type = CBattleConst::Type(s->GetShipType());
    SetText(p.typeValueA, Number(type.gspt));
    SetText(p.typeValueB, Number(2 * type.fass));
    SetText(p.caption, FormatShipType(s->GetShipType()));
    if (p.battleShipToggle != nullptr)
        p.battleShipToggle->Checked(s->IsBattleShip());
    // Without a battle ship selected the battle head falls through to the type's figures below.
    if (m_headMode == HEAD_SEA_BATTLE && m_battleShip != nullptr) {
        RefreshBattleShipHead(*s, *m_battleShip);
        return;
    }
    SetText(p.crewText, Number(type.crew));
    SetText(p.cannonsText, Number(type.guns));
    SetText(p.hullText, Number(HullPoints(*s)));
    SetText(p.speedText, FormatFromTo(type.vmin, type.vmax));
    if (p.hammerIcon != nullptr) {
        const bool repairing = s->GetState() == SHIPSTATE_TOWNREP;
        p.hammerIcon->Show(repairing);
        p.repairDaysText->Show(repairing);
        // The repair time is kept by the ship's repair event, which its convoy reads.
        const CKonvoi* convoy = s->GetConvoy().Resolve();
        if (repairing)
            SetText(p.repairDaysText, convoy != nullptr ? Number(std::int32_t(convoy->GetRepairTicksLeft() / 256))
                                                        : LoadText("IDTM_NIL_VALUE"));
    }
}

// The two rows of icons work differently: one rank icon is shown at a time, while the morale icons
// fill up from the left.
void CControlInterface::ShowRankAndMorale(const CKonvoi& convoy)
{
    SHead& p = m_parts;
    if (const CCaptain* captain = convoy.GetCaptain()) {
        const std::int32_t r = CaptainRank(*captain);
        for (int i = 0; i < 5; ++i)
            if (NVelLib::CStatic* icon = p.rankIcons[std::size_t(i)]) {
                icon->Show(i == r);
                // The tip counts from 1: skills summing to 15 light icon 4 and read rank 5.
                if (i == r)
                    m_tips.Set(icon, FillText("IDT_IFB_KAPITAENSRANG", {Number(r + 1)}));
            }
    }
    // The whole part of the 16.16 morale, at most 5. A morale of 2.5 becomes 2 and shows icons 0,
    // 1 and 2; a morale of 0 still shows the first.
    const std::int32_t morale = std::min(convoy.Morale.Get() >> 16, 5);
    for (int i = 0; i < 5; ++i)
        if (NVelLib::CStatic* icon = p.moraleIcons[std::size_t(i)])
            icon->Show(morale >= i);
}

std::int32_t CControlInterface::HullPoints(const CSchiff& ship)
{
    // The hull is kept in 16.16 points: the head shows the whole points, and a ship still afloat
    // on less than one point shows 1 rather than 0.
    const std::int32_t hull = ship.GetHull();
    if (hull <= 0)
        return 0;
    // A hull of 0x28000 gives 2, and one of 0x4000 gives 0 after the shift and is raised to 1.
    return std::max(hull >> 16, 1);
}

// Turns the time left before boarding into a count from 5 down to 1. With a start of 100, 100 left
// shows 5, 50 left shows 5 - 2 = 3, and 10 left shows 5 - 4 = 1; at 0 the ready text appears.
std::u16string CControlInterface::BoardingCountText(std::int32_t countdown, std::int32_t start)
{
    if (countdown <= 0)
        return LoadText("IDTM_IFB_ENTERN_BEREIT");
    // Also catches a start of zero, so the division below has a positive divisor.
    if (start <= countdown)
        return Number(5);
    return Number(5 - std::int32_t(5.0 * (1.0 - double(countdown) / double(start))));
}

void CControlInterface::RefreshBattleShipHead(const CSchiff& ship, const CShipLocal& battleShip)
{
    SHead& p = m_parts;
    // The shot of the three kinds the ship's convoy carries: solid, chain and grape.
    const CKonvoi* convoy = battleShip.GetConvoy();
    static constexpr std::size_t KINDS[3] = {3, 4, 2};
    for (std::size_t i = 0; i < 3; ++i)
        SetText(p.ammoTexts[i], FormatNumber(convoy != nullptr ? convoy->Arms[KINDS[i]] : 0, false));
    // Converting a NaN or an infinity to an integer is undefined, so such a speed shows 0.
    const float speed = battleShip.motion.speed;
    SetText(p.speedText, Number(std::isfinite(speed) ? std::int32_t(speed) : 0));
    const std::uint8_t loaded = battleShip.deck.munition;
    // The reverse of the KINDS table in OnAmmunition: munition 3, 4 and 2 belong to buttons 0, 1
    // and 2.
    int selection = loaded == 3 ? 0 : loaded == 4 ? 1 : loaded == 2 ? 2 : int(loaded);
    if (p.boardButton != nullptr)
        p.boardButton->Enable(!m_boardingBlocked && battleShip.crew > 0);
    // Preparing to board takes precedence over the loaded shot and marks button 3.
    if (battleShip.IsPreparedToBoard()) {
        selection = 3;
        SetText(p.boardCountText, BoardingCountText(battleShip.deck.timer[0], battleShip.deck.reloadDuration[0]));
    } else {
        SetText(p.boardCountText, LoadText("IDTM_LEER"));
    }
    // With boarding blocked the group has three buttons, so a selection of 3 is out of range and
    // skipped, as is a button already selected.
    if (selection < m_ammoGroup.Count() && selection != m_ammoGroup.SelectedIndex())
        m_ammoGroup.Select(selection);
    SetText(p.crewText, Number(ship.GetSailors()));
    SetText(p.cannonsText, Number(ship.GetGuns()));
    const std::u16string hull = Number(HullPoints(ship));
    // Compared before the new text is set below, so the log gets a line when the hull changes and
    // not at each update.
    if (p.hullText != nullptr && NInterfaceParts::Text(p.hullText) != hull)
        NOrvane::Log().Write(
            4, ("ControlInterface: the battle ship's head reads hull '" + NVelLib::WStringToString(hull, CP_UTF8) +
                "', crew " + std::to_string(ship.GetSailors()) + ", cannons " + std::to_string(ship.GetGuns()) + "\n")
                   .c_str());
    SetText(p.hullText, hull);
    if (convoy != nullptr)
        ShowRankAndMorale(*convoy);
}

void CControlInterface::SetBattleShip(bool on)
{
    CSchiff* s = m_ship.Resolve();
    if (s == nullptr || !s->IsInUse())
        return;
    s->SetBattleShip(on);
    if (m_shipsTab) {
        m_shipsTab->Update();
        m_shipsTab->OnSelectionShip(m_ship);
    }
}

// Passes the chosen button on to the battle. Buttons 0 to 2 choose a munition, while button 3
// leaves the munition as it is and gives only the order.
void CControlInterface::OnAmmunition(int index)
{
    if (m_headMode != HEAD_SEA_BATTLE || m_battleShip == nullptr)
        return;
    CSeaBattle* battle = m_battleShip->GetSeaBattle();
    if (battle == nullptr)
        return;
    // Solid shot, chain and grape: the choices' munition kinds in button order.
    static constexpr std::uint8_t KINDS[3] = {3, 4, 2};
    if (index >= 0 && index < 3) {
        battle->SetPlayerMunition(KINDS[index]);
        battle->Bullets().Sound().PlayMunitionChosen(KINDS[index]);
    }
    // Choosing a shot gives order 0 and so takes back the 1 that the boarding button gave. With
    // only three buttons no order is given.
    if (!m_boardingBlocked && m_ammoGroup.Count() > 3)
        battle->OrderPlayerSide(index == 3 ? 1 : 0);
}

// The range test goes by the group's count, so the key for index 3 does nothing while boarding is
// blocked.
void CControlInterface::SelectAmmunitionByKey(int index)
{
    if (m_headMode != HEAD_SEA_BATTLE || index < 0 || index >= m_ammoGroup.Count())
        return;
    m_ammoGroup.Select(index);
    OnAmmunition(index);
}

// Gives up the pictures while the controls stay in place.
void CControlInterface::ReleaseImages()
{
    if (m_parts.playerFlag != nullptr)
        m_parts.playerFlag->ReleaseTexture();
    if (m_parts.foreignFlag != nullptr)
        m_parts.foreignFlag->Clear();
    if (m_shipsTab)
        m_shipsTab->ReleaseSlotImages();
}

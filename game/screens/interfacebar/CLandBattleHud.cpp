/*
 * Shows the player's ten soldier panels of a land battle and turns clicks and keys into
 * selections. SetBattle stores a battle handle and connects to that battle's signals; each change
 * runs Update, which looks up every soldier again through the battle view and redraws its panel.
 * The selection lives in the soldiers' own m_selected, and the entries hold a copy that Update
 * refreshes. Mouse and key events arrive through a client filter that Create installs last and
 * Destroy removes first. Create must have built the panels before Update draws anything.
 */
#include "screens/interfacebar/CLandBattleHud.h"

#include "Frontend2D/Drawables/CInterfaceCreature.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CLandBattle.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CLandBattleView.h"
#include "screens/ingame/ITownMenu.h"
#include "services/Helpers.h"
#include "townview/CSoldierCreature.h"

#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Src/CContextObject.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"
#include "Win32Window.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <string>

namespace {

// The order matters: SetSideValues finds a box at 2 * value + side, so attacker and defender
// alternate. The defenders' muskets, value 1 of side 1, are at index 3.
const char* const kSideTexts[8] = {
    "ILH_Attacker_Knifes",        "ILH_Defender_Knifes",        "ILH_Attacker_Guns",        "ILH_Defender_Guns",
    "ILH_Attacker_Knifes_Health", "ILH_Defender_Knifes_Health", "ILH_Attacker_Guns_Health", "ILH_Defender_Guns_Health"};

// Writes only a text that differs, so the frequent Update calls leave unchanged boxes alone. A
// missing box is skipped.
void SetText(NVelLib::CTextBox* box, const std::u16string& text)
{
    if (box != nullptr && box->Text() != text)
        box->Text(text);
}

CLandBattleView* BattleView()
{
    CGameScreen* screen = GetGameScreen();
    return screen != nullptr ? screen->GetLandBattleView() : nullptr;
}

}  // namespace

CLandBattleHud::CLandBattleHud()
{
    Reset();
}

// Covers a display deleted without Destroy: the filter and the battle's signals both point at this
// object and must not outlive it.
CLandBattleHud::~CLandBattleHud()
{
    m_filterHook.Remove();
    Disconnect();
}

// Resolved from the handle at each call and not stored, because the battle can end before the
// display does. Callers test for null.
CLandBattle* CLandBattleHud::Battle() const
{
    return static_cast<CLandBattle*>(g_Battles.GetLandBattle(m_battle));
}

bool CLandBattleHud::Ctrl() const
{
    return ctrlHeld ? ctrlHeld() : IsKeyDownInGameWindow(int(VK_CONTROL));
}

// Loads one soldier screen as a hidden template and copies it ten times, instead of reading the
// screen file for each entry. A missing file or a root of another class throws before any entry is
// filled.
void CLandBattleHud::Create(NVelLib::CObject* parent)
{
    Setup(SCREEN, parent);
    NVelLib::CDrawable* root = GetRoot();
    m_template = NVelLib::g_pDrawableFab->CreateType(root, SOLDIER_SCREEN, nullptr, nullptr);
    if (m_template == nullptr)
        throw NOrvane::CException(0, "Could not screenfile: '%s'", SOLDIER_SCREEN);
    if (m_template->ClassName() != "CScreen")
        throw NOrvane::CException(0, "Invalid type! 'CScreen' expected! Could not load screen '%s'", SOLDIER_SCREEN);
    m_template->Create();
    m_template->Show(false);
    NVelLib::CDrawable* placer = CreateControl("IS_Posider", "CDrawable");
    NVelLib::CPoint origin;
    placer->Pos(origin);
    int pw = 0, ph = 0;
    placer->Size(pw, ph);
    for (int i = 0; i < ENTRIES; ++i) {
        SEntry& e = m_entries[std::size_t(i)];
        e = SEntry();
        // The prefix is unique to each entry, so the lookups below find the children of this copy
        // and not those of another.
        const std::string prefix = FormatIndexedName("Verband_%02d_", i, 0);
        e.screen = NVelLib::g_pDrawableFab->CreateTypeCopy("CScreen", prefix.c_str(), root, m_template);
        if (e.screen == nullptr)
            RequireDrawable(prefix, "CScreen");
        e.screen->Create();
        e.screen->Show(false);
        // Two rows of five, starting at the placer and stepping by its size less 5 and 6 pixels.
        // Entry 7 is in column 2 of row 1, at origin.x + 2 * (pw - 5) and origin.y + (ph - 6).
        e.screen->SetPos(origin.x + (i % 5) * (pw - 5), origin.y + (i / 5) * (ph - 6));
        e.health = dynamic_cast<NVelLib::CTextBox*>(RequireDrawable(prefix + "IS_Text", "CTextBox"));
        e.figure = dynamic_cast<CInterfaceCreature*>(RequireDrawable(prefix + "IS_Maennel", "CInterfaceCreature"));
        e.mark = dynamic_cast<NVelLib::CTextBox*>(RequireDrawable(prefix + "IS_Sel", "CTextBox"));
        e.grave = dynamic_cast<NVelLib::CStatic*>(RequireDrawable(prefix + "IS_Grab", "CStatic"));
        e.healthBg = dynamic_cast<NVelLib::CStatic*>(RequireDrawable(prefix + "IS_TxtBg", "CStatic"));
        e.healthBg->Show(false);
    }
    for (std::size_t i = 0; i < m_sideTexts.size(); ++i)
        m_sideTexts[i] = CreateControl<NVelLib::CTextBox>(kSideTexts[i], "CTextBox");
    // Installed last, when the entries that EventFilter searches are complete.
    m_filterHook.Install(this);
}

void CLandBattleHud::Disconnect()
{
    // Only this display's own connections: others may listen to the battle too.
    m_changed.disconnect();
    m_ended.disconnect();
}

// The old connections go first, or the previous battle would keep redrawing this display. A handle
// that does not resolve leaves the display unconnected and not redrawn.
void CLandBattleHud::SetBattle(CBattleHandle battle)
{
    Disconnect();
    m_battle = battle;
    CLandBattle* land = Battle();
    if (land == nullptr)
        return;
    m_changed = land->sigChanged.connect([this] { Update(); });
    m_ended = land->sigFightEnded.connect([this] { OnBattleEnded(); });
    Update();
}

void CLandBattleHud::AddButtons()
{
    const NVelLib::CPoint at(0, 0);
    AddTab(BUTTON_SABRES, nullptr, at, LoadText("IDT_LSS_SEL_SAEBEL"), 68, nullptr, false, false);
    AddTab(BUTTON_MUSKETS, nullptr, at, LoadText("IDT_LSS_SEL_MUSKETEN"), 69, nullptr, false, false);
    AddTab(BUTTON_FLEE, nullptr, at, LoadText("IDT_LSS_FLUCHT"), 67, nullptr, false, false);
    // Without Ctrl everything is deselected first, so the button replaces the selection; with Ctrl
    // its units are added to it.
    ConnectTabSignal(BUTTON_SABRES, [this] {
        if (!Ctrl())
            DeselectUnit(-1);
        SelectUnitsOfKind(KIND_SABRE);
    });
    ConnectTabSignal(BUTTON_MUSKETS, [this] {
        if (!Ctrl())
            DeselectUnit(-1);
        SelectUnitsOfKind(KIND_MUSKET);
    });
    ConnectTabSignal(BUTTON_FLEE, [this] {
        if (CLandBattle* land = Battle()) {
            NOrvane::Log().Write(4, "LandBattleHud: the retreat is sounded\n");
            land->Retreat();
        }
    });
    ShowTabButtons(true);
    BringTabButtonsToFront();
}

// Gives a soldier only when the view shows the very battle this display was given; otherwise the
// entry would pick up a soldier of some other battle. The index is checked here, so callers may
// pass any entry and use it as an index once the result is not null.
CSoldierCreature* CLandBattleHud::UnitOf(int entry) const
{
    const CLandBattleView* view = battleView != nullptr ? battleView : BattleView();
    if (entry < 0 || entry >= ENTRIES || view == nullptr || Battle() == nullptr || view->Battle() != m_battle)
        return nullptr;
    return view->SoldierOf(0, entry);
}

// Type codes 37 and 39 count as musketeers and every other code as a sabre bearer. An entry
// without a soldier gives 0, which equals neither kind.
char CLandBattleHud::KindOf(int entry) const
{
    const CSoldierCreature* unit = UnitOf(entry);
    if (unit == nullptr)
        return 0;
    return unit->GetTypeCode() == 37 || unit->GetTypeCode() == 39 ? KIND_MUSKET : KIND_SABRE;
}

// Any side other than 0 counts as side 1. The values follow the order of kSideTexts: sabreMen of
// side 0 is value 2 and goes to index 4.
void CLandBattleHud::SetSideValues(int side, std::uint32_t sabres, std::uint32_t muskets, std::uint32_t sabreMen,
                                   std::uint32_t musketMen)
{
    const int s = side != 0 ? 1 : 0;
    const std::uint32_t values[4] = {sabres, muskets, sabreMen, musketMen};
    for (int k = 0; k < 4; ++k)
        SetText(m_sideTexts[std::size_t(2 * k + s)], FormatNumber(static_cast<std::int32_t>(values[k]), true));
}

// Redraws everything from the soldiers and the battle. It does nothing while the display is hidden
// or before Create has made the panels, so callers may run it at any time.
void CLandBattleHud::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    const CLandBattle* land = Battle();
    if (root == nullptr || !root->IsVisible() || land == nullptr || m_entries[0].screen == nullptr)
        return;
    for (int i = 0; i < ENTRIES; ++i) {
        SEntry& e = m_entries[std::size_t(i)];
        CSoldierCreature* unit = UnitOf(i);
        e.screen->Show(unit != nullptr);
        // The view owns the soldiers, so the figure's pointer is dropped as soon as the entry has
        // none; kept, it could point at a deleted one.
        if (unit == nullptr) {
            e.selected = false;
            e.figure->creature = nullptr;
            continue;
        }
        // Only a health of exactly 0 brings up the grave. A negative value keeps the figure, shows
        // the text IDTM_LEER in place of a number and cannot be selected.
        const bool dead = unit->GetHealth() == 0;
        e.grave->Show(dead);
        e.health->Show(!dead);
        e.healthBg->Show(!dead);
        e.figure->Show(!dead);
        if (dead) {
            e.selected = false;
            e.mark->Show(false);
            e.figure->creature = nullptr;
            continue;
        }
        // Taken from the soldier, so a selection made elsewhere, as in the town view, appears here
        // at the next redraw.
        e.selected = unit->m_selected != 0 && unit->GetHealth() > 0;
        e.mark->Show(e.selected);
        e.figure->creature = unit;
        e.figure->offset = NVelLib::CPoint(15, 15);
        SetText(e.health, unit->GetHealth() < 0 ? LoadText("IDTM_LEER") : FormatNumber(unit->GetHealth(), true));
        const std::u16string tip =
            LoadText(KindOf(i) == KIND_MUSKET ? "IDT_POP_MUSKETENSCHUETZEN" : "IDT_POP_SAEBELTRAEGER");
        (e.selected ? static_cast<NVelLib::CDrawable*>(e.mark) : static_cast<NVelLib::CDrawable*>(e.figure))
            ->SetTTip(NVelLib::DEFAULT_TTIP_GROUP, tip);
    }
    // In state 1 the side texts keep what they last showed, as they do for a side whose count
    // returns false.
    if (land->GetState() != 1)
        for (int side = 0; side < 2; ++side) {
            std::uint32_t sabres = 0, muskets = 0, sabreMen = 0, musketMen = 0;
            if (land->CountUnitsForHud(side, sabres, muskets, sabreMen, musketMen))
                SetSideValues(side, sabres, muskets, sabreMen, musketMen);
        }
    const bool fighting = land->GetState() != 4;
    EnableTab(BUTTON_MUSKETS, fighting);
    EnableTab(BUTTON_SABRES, fighting);
}

// The soldier's flag is set before the signal, so listeners already see the unit as selected. An
// entry with no soldier, or one without positive health, only causes a redraw.
void CLandBattleHud::SelectUnit(int entry)
{
    CSoldierCreature* unit = UnitOf(entry);
    if (unit != nullptr && unit->GetHealth() > 0) {
        SEntry& e = m_entries[std::size_t(entry)];
        e.mark->Show(true);
        e.selected = true;
        unit->m_selected = 1;
        UnitSelected(unit);
    }
    Update();
}

// UnitDeselected goes out for every matching soldier, including one that was not selected, so
// listeners must accept a repeated deselection.
void CLandBattleHud::DeselectUnit(int entry)
{
    for (int i = 0; i < ENTRIES; ++i) {
        if (entry >= 0 && i != entry)
            continue;
        CSoldierCreature* unit = UnitOf(i);
        if (unit == nullptr)
            continue;
        SEntry& e = m_entries[std::size_t(i)];
        e.mark->Show(false);
        e.selected = false;
        unit->m_selected = 0;
        UnitDeselected(unit);
    }
    Update();
}

// Adds to the present selection; a caller that wants to replace it deselects first, as the buttons
// do.
void CLandBattleHud::SelectUnitsOfKind(char kind)
{
    for (int i = 0; i < ENTRIES; ++i)
        if (UnitOf(i) != nullptr && KindOf(i) == kind)
            SelectUnit(i);
    NOrvane::Log().Write(4, (std::string("LandBattleHud: the units of kind ") + kind + " selected\n").c_str());
}

int CLandBattleHud::UnitKeyEntry(unsigned key)
{
    // "1" to "9" are the units 0 to 8 and "0" the tenth, on the top row and on the keypad.
    int digit = -1;
    if (key >= '0' && key <= '9')
        digit = int(key - '0');
    else if (key >= VK_NUMPAD0_KEY && key <= VK_NUMPAD0_KEY + 9)
        digit = int(key - VK_NUMPAD0_KEY);
    // Shifts the digits round by one: "1" gives (1 + 9) % 10 = 0, "9" gives 8 and "0" gives 9.
    return digit < 0 ? -1 : (digit + ENTRIES - 1) % ENTRIES;
}

void CLandBattleHud::ChooseUnit(int entry, bool ctrl)
{
    // The others are dropped before the entry is tested, so a plain click on a fallen unit's panel
    // leaves nothing selected.
    if (!ctrl) {
        DeselectUnit(-1);
        SelectUnit(entry);
    } else if (IsSelected(entry)) {
        DeselectUnit(entry);
    } else {
        SelectUnit(entry);
    }
}

void CLandBattleHud::OnUnitClicked(int entry, bool ctrl)
{
    ChooseUnit(entry, ctrl);
    NOrvane::Log().Write(4, ("LandBattleHud: unit " + std::to_string(entry) + " clicked\n").c_str());
}

// A unit that is selected already keeps the rest of the selection with it. UnitActivated needs
// only a soldier in the entry, so it goes out for a fallen one too.
void CLandBattleHud::OnUnitDoubleClicked(int entry)
{
    if (!IsSelected(entry)) {
        DeselectUnit(-1);
        SelectUnit(entry);
    }
    if (CSoldierCreature* unit = UnitOf(entry))
        UnitActivated(unit);
}

void CLandBattleHud::OnBattleEnded()
{
    // Must come before the buttons are disabled: it ends in Update, which sets the musket and
    // sabre buttons by the battle's state and could enable them again.
    DeselectUnit(-1);
    EnableTab(BUTTON_FLEE, false);
    EnableTab(BUTTON_MUSKETS, false);
    EnableTab(BUTTON_SABRES, false);
}

// Tests absolute positions, with the right and bottom edges excluded. Where two panels overlap,
// the lower entry wins.
int CLandBattleHud::EntryAt(const NVelLib::CPoint& p) const
{
    for (int i = 0; i < ENTRIES; ++i) {
        NVelLib::CDrawable* d = m_entries[std::size_t(i)].screen;
        if (d == nullptr || !d->IsVisible() || UnitOf(i) == nullptr)
            continue;
        NVelLib::CPoint at;
        d->AbsPos(at);
        int w = 0, h = 0;
        d->Size(w, h);
        if (p.x >= at.x && p.x < at.x + w && p.y >= at.y && p.y < at.y + h)
            return i;
    }
    return -1;
}

// Returning true consumes the event. While a modal window or the in-game menu is open everything
// passes through, so a digit typed there selects no unit.
bool CLandBattleHud::EventFilter(NVelLib::CObject* /*target*/, NVelLib::CEvent* event)
{
    NVelLib::CDrawable* root = GetRoot();
    if (event == nullptr || root == nullptr || !root->IsVisible())
        return false;
    if (const ITownMenu* menu = GetGameScreen() != nullptr ? GetGameScreen()->GetGameMenu() : nullptr)
        if (menu->ModalWindowCount() > 0 || menu->IsInGameMenuOpen())
            return false;
    if (event->Type() == NVelLib::CEvent::EV_KEYDOWN) {
        const auto* key = dynamic_cast<NVelLib::CKeyboardEvent*>(event);
        // An entry of 0 or more implies that key is not null, which the use of key below relies
        // on.
        const int entry = key != nullptr && Battle() != nullptr ? UnitKeyEntry(key->Key()) : -1;
        if (entry < 0)
            return false;
        // A key held down repeats: only its first press chooses, and only a living unit.
        const CSoldierCreature* unit = UnitOf(entry);
        if ((key->Flags() & KEY_WAS_DOWN) == 0 && unit != nullptr && unit->GetHealth() > 0) {
            ChooseUnit(entry, Ctrl());
            int selected = 0;
            for (int i = 0; i < ENTRIES; ++i)
                selected += IsSelected(i) ? 1 : 0;
            NOrvane::Log().Write(4, ("LandBattleHud: the key of unit " + std::to_string(entry) + ", " +
                                     std::to_string(selected) + " selected\n")
                                        .c_str());
        }
        // A unit's key is consumed even when it repeats or its unit has fallen, so it does not set
        // off something else.
        return true;
    }
    const bool press = event->Type() == NVelLib::CEvent::EV_MOUSEDOWN;
    const bool twice = event->Type() == NVelLib::CEvent::EV_MOUSEDBLCLICK;
    const CLandBattle* land = Battle();
    auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
    if ((!press && !twice) || mouse == nullptr || land == nullptr || land->GetState() == 4)
        return false;
    NVelLib::CWindowManager* wm = CurrentWindowManager();
    const int entry = EntryAt(wm != nullptr ? wm->GetMousePos() : mouse->Pos());
    if (entry < 0)
        return false;
    if (twice)
        OnUnitDoubleClicked(entry);
    else
        OnUnitClicked(entry, Ctrl());
    return true;
}

// Also run by the constructor, when there is no root yet. The battle handle is kept; only the
// connections and the drawables are let go.
void CLandBattleHud::Reset()
{
    // The panels are the root's children: they go with it when it has gone already.
    const bool rooted = GetRoot() != nullptr;
    for (SEntry& e : m_entries) {
        if (e.screen != nullptr && rooted)
            e.screen->Destroy();
        e = SEntry();
    }
    if (m_template != nullptr && rooted)
        m_template->Destroy();
    m_template = nullptr;
    Disconnect();
    m_sideTexts.fill(nullptr);
}

// The filter goes first, so no event meets half-removed panels. Reset needs the root to destroy
// the panels, so the base class comes last.
void CLandBattleHud::Destroy()
{
    m_filterHook.Remove();
    Reset();
    CTabControl::Destroy();
}

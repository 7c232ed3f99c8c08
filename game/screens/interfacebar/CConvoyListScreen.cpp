/*
 * Keeps a scrolling list of the player's convoys and passes clicks on its rows to the rest of the
 * game. Create loads the page and a hidden row template, and Update then compares the rows with
 * the player's convoys, drops and adds rows, and refills them. A row's id is the value of its
 * convoy handle, which links the list entry, its controls and the convoy. Convoys are held as
 * handles and resolved again on use, so one that has vanished shows up as null. The sort mode sets
 * the row order and also whether rows show convoy figures or the captain's skills.
 */
#include "screens/interfacebar/CConvoyListScreen.h"

#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"

#include "Drawables/CSlider.h"
#include "Drawables/CStatic.h"
#include "Src/CDrawable.h"

#include "OrvaneException.h"

#include <algorithm>
#include <string>
#include <vector>

using NInterfaceParts::SetText;

namespace {

// Index into a convoy's Arms; sorting and the cannon column both read this slot as an unsigned
// 16-bit number, so the order matches what the row shows.
constexpr std::uint8_t ARMS_CANNONS = 5;
constexpr int SYMBOLS = 8;
// The symbol values are the two-digit suffixes of the KLE_Symbol controls in the row's screen
// file, so renumbering one means renaming its control there too.
constexpr int SYMBOL_ROUTE = 0;
constexpr int SYMBOL_IN_TOWN = 1;
constexpr int SYMBOL_SAILING = 2;
constexpr int SYMBOL_REPAIR = 3;
constexpr int SYMBOL_GUARD = 4;
constexpr int SYMBOL_BATTLE = 5;
constexpr int SYMBOL_LANDED = 6;
constexpr int SYMBOL_REPAIR_ROUTE = 7;

// Lower case by code unit, as the process's "C" locale has it: only the ASCII letters change,
// so that no code unit outside a byte reaches the run-time library's table.
std::u16string Lowered(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return s;
}

// Null while no game screen exists, so callers have to test the result.
CConvoyShipSelection* Selection()
{
    CGameScreen* screen = GetGameScreen();
    return screen ? screen->GetSelection() : nullptr;
}

bool RouteActive(const CKonvoi& k)
{
    const CAutoTradeRoute* route = k.FindAutoTradeRoute();
    return route != nullptr && route->IsActive();
}

}  // namespace

CConvoyListScreen::CConvoyListScreen() = default;

CConvoyListScreen::~CConvoyListScreen() = default;

// A convoy without a captain counts as 0. Only the low seven bits of Navigation are skill here,
// and FillEntry masks the column the same way. The sum is cut to eight bits, so it would wrap
// above 255.
std::uint8_t CConvoyListScreen::SkillSum(const CKonvoi& convoy)
{
    const CCaptain* c = convoy.GetCaptain();
    if (c == nullptr)
        return 0;
    return std::uint8_t((c->Navigation & 0x7f) + c->Barter + c->Combat);
}

// Names sort ascending, numbers descending. Equal values give false both ways, as std::stable_sort
// requires of its comparison. An unknown mode also gives false, which leaves the order alone.
bool CConvoyListScreen::Before(std::int32_t mode, const CKonvoi* a, const CKonvoi* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    switch (mode) {
    case SORT_NAME:
        // Lowering makes ASCII case irrelevant, so "alba" and "Alba" tie. Other letters compare by
        // code unit and therefore come after "z".
        return Lowered(FormatConvoyName(a->GetHandle())) < Lowered(FormatConvoyName(b->GetHandle()));
    case SORT_SHIPS:
        return a->ShipCount > b->ShipCount;
    case SORT_CANNONS:
        return std::uint16_t(a->Arms[ARMS_CANNONS]) > std::uint16_t(b->Arms[ARMS_CANNONS]);
    case SORT_CREW:
        return a->Crew > b->Crew;
    case SORT_CAPACITY:
        return std::int16_t(a->Capacity) > std::int16_t(b->Capacity);
    case SORT_CAPTAINS:
        if (a->GetCaptain() == nullptr || b->GetCaptain() == nullptr)
            return false;
        return SkillSum(*a) > SkillSum(*b);
    default:
        return false;
    }
}

void CConvoyListScreen::Create(NVelLib::CObject* parent)
{
    // A page that fails to load ends Create quietly, whereas a missing row screen below throws.
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    auto* bar = static_cast<NVelLib::CSlider*>(CreateControl("KVL_Scrollbar", "CSlider"));
    auto* area = static_cast<CScrollObject*>(CreateControl("KVL_ScrollDrawable", "CScrollObject"));
    SetListLayout(-1, NVelLib::CPoint(0, 0), false, 0, true);
    NVelLib::CDrawable* entry = NResolutionLayout::LoadLayoutScreen(ENTRY_SCREEN, GetRoot());
    if (entry == nullptr)
        throw NOrvane::CException(0, "CBaseControl::SetupFromFile : Could not load screenfile: '%s'", ENTRY_SCREEN);
    // The template is only a pattern for rows and must not appear on the page itself.
    entry->Show(false);
    m_template = entry;
    auto* progress = dynamic_cast<CProgressBarEx*>(RequireDrawable("KLE_ProgressBar", "CProgressBarEx"));
    NInterfaceParts::SetUpBar(progress, "imagesSD\\Tm2_Progress_Small_Rot.aim", 0xFFC81E1Eu, 101);
    NInterfaceParts::SetBarValue(progress, 50);
    SetEntryTemplate(entry);
    AttachScrollbar(area, bar);
    EnableInput(true);
    EnableKeys(true);
    int w = 0;
    int h = 0;
    entry->Size(w, h);
    // One click on a scroll button moves by the row height less one: a template 40 high gives
    // steps of 39.
    bar->ButtonIncStep(h - 1);
    bar->ButtonDecStep(h - 1);
    signalActivated.connect([this](CScrollListEntry* e) { OnEntryActivated(e); });
    m_emptyImage = static_cast<NVelLib::CStatic*>(CreateControl("KVL_Image", "CStatic"));
}

void CConvoyListScreen::Destroy()
{
    Reset();
    m_template = nullptr;
    m_emptyImage = nullptr;
    CBaseControl::Destroy();
}

// Drops the listeners of ConvoyActivated as well as the rows' state, so whoever wants activations
// must connect again afterwards.
void CConvoyListScreen::Reset()
{
    ConvoyActivated.clear();
    m_sortMode = SORT_NONE;
    CScrollListControl::Reset();
}

void CConvoyListScreen::AddRow(CConvoyHandle convoy)
{
    auto* row = new SRow;
    row->convoy = convoy;
    const auto id = std::int32_t(convoy.GetValue());
    // The list takes over the row when AddEntry succeeds; when it refuses, the row still belongs
    // to this method and is deleted here.
    if (!AddEntry(id, row, true, true)) {
        delete row;
        return;
    }
    if (auto* bar = dynamic_cast<CProgressBarEx*>(FindEntryControl(id, "KLE_ProgressBar"));
        bar != nullptr && ScrollArea() != nullptr) {
        NVelLib::CPoint at;
        ScrollArea()->AbsPos(at);
        int w = 0;
        int h = 0;
        ScrollArea()->Size(w, h);
        // The bar is clipped to the scroll area so that it does not draw past it when the row is
        // partly scrolled out. The order is top, left, bottom, right, with 10 extra on the left:
        // an area at x 100, y 200, sized 300 by 400, gives 200, 90, 600, 400.
        bar->clip = NVelLib::CRect(at.y, at.x - 10, at.y + h, at.x + w);
    }
}

// Does nothing while the page is hidden, so rows may be out of date until the next call with it
// visible. Without a player the convoy list stays empty, which removes the rows and brings up the
// empty image.
void CConvoyListScreen::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    CHaendler* player = GetPlayerHandle().Resolve();
    std::vector<CConvoyHandle> convoys;
    if (player != nullptr)
        for (CObjectHandle h : player->GetConvoys())
            if (CConvoyHandle(h).Resolve() != nullptr)
                convoys.push_back(CConvoyHandle(h));
    // Ids are gathered first because RemoveEntry changes the list this loop walks over.
    std::vector<std::int32_t> gone;
    for (CScrollListEntry* e : Entries()) {
        const auto* row = static_cast<const SRow*>(e);
        if (row->convoy.IsEmpty() || std::find(convoys.begin(), convoys.end(), row->convoy) == convoys.end())
            gone.push_back(e->id);
    }
    for (std::int32_t id : gone)
        RemoveEntry(id, false);
    for (const CConvoyHandle& c : convoys)
        if (EntryById(std::int32_t(c.GetValue())) == nullptr)
            AddRow(c);
    // A snapshot: filling never adds or removes rows, but the list may.
    const std::vector<CScrollListEntry*> rows = Entries();
    for (CScrollListEntry* e : rows)
        FillEntry(e);
    Refresh();
    if (m_emptyImage != nullptr)
        m_emptyImage->Show(Entries().empty());
}

// Sorts the list's own order vector in place. SORT_NONE leaves the present order and does not
// bring back an earlier one.
void CConvoyListScreen::SortEntries()
{
    if (m_sortMode == SORT_NONE)
        return;
    std::vector<CScrollListEntry*>& entries = EntryOrder();
    const std::int32_t mode = m_sortMode;
    // Stability lets rows with equal keys keep their places, so they do not swap about when the
    // list is sorted again.
    std::stable_sort(entries.begin(), entries.end(), [mode](const CScrollListEntry* a, const CScrollListEntry* b) {
        return Before(mode, static_cast<const SRow*>(a)->convoy.Resolve(),
                      static_cast<const SRow*>(b)->convoy.Resolve());
    });
}

// The mode also picks the figures in FillEntry, which this method does not call itself; Update
// refills the rows.
void CConvoyListScreen::SetSortMode(std::int32_t mode)
{
    m_sortMode = mode;
    SortEntries();
    Refresh();
}

void CConvoyListScreen::ScrollToSelection()
{
    if (CScrollListEntry* e = SelectedEntry())
        ScrollToEntry(e, 1, false);
}

// Symbols are hidden first because rows are refilled in place and would otherwise keep the one
// from an earlier state. The branches rank the states: in a town repair beats route, guard and
// landing; at sea battle beats route, and route beats sailing.
void CConvoyListScreen::FillSituation(std::int32_t id, const CKonvoi& k)
{
    NVelLib::CDrawable* symbols[SYMBOLS] = {};
    for (int i = 0; i < SYMBOLS; ++i) {
        symbols[i] = FindEntryControl(id, FormatIndexedName("KLE_Symbol_%02d", i, 0));
        if (symbols[i] != nullptr)
            symbols[i]->Show(false);
    }
    const auto show = [&symbols](int i) {
        if (symbols[i] != nullptr)
            symbols[i]->Show(true);
    };
    std::u16string text;
    const bool route = RouteActive(k);
    if (const CStadtHandle town(k.Town); town.Resolve() != nullptr) {
        text = TownNameText(town);
        if (k.State == SHIPSTATE_TOWNREP) {
            show(SYMBOL_REPAIR);
            // Ticks become days at 256 to the day, rounded to the nearest: 300 left gives 428 /
            // 256 = 1, 384 gives 2, and 127 gives 0.
            text =
                FillText("IDTM_KLIST_STADT_KLAMMERN",
                         {TownNameText(town), FormatNumber(std::int32_t((k.GetRepairTicksLeft() + 128) / 256), false)});
            // Repair is the one state that can light two symbols, as an active route is shown
            // beside it.
            if (route)
                show(SYMBOL_REPAIR_ROUTE);
        } else if (route) {
            show(SYMBOL_ROUTE);
        } else if (k.State == SHIPSTATE_GUARD) {
            show(SYMBOL_GUARD);
        } else if (k.State == SHIPSTATE_LANDUNG) {
            show(SYMBOL_LANDED);
        } else {
            show(SYMBOL_IN_TOWN);
        }
    } else {
        text = LoadText("IDTM_AUF_SEE");
        const std::uint32_t now = g_Welt.GetTime();
        if (k.State == SHIPSTATE_BATTLE) {
            show(SYMBOL_BATTLE);
        } else if (route) {
            // A convoy on a route keeps the plain at-sea text; days and destination are added only
            // in the sailing case below.
            show(SYMBOL_ROUTE);
        } else if (k.ArrivalTick > now) {
            // This test also keeps the subtraction below from running under zero once the arrival
            // time has passed.
            show(SYMBOL_SAILING);
            const std::u16string days = FormatNumber(std::int32_t((k.ArrivalTick - now + 128) / 256), false);
            const CStadtHandle dest = k.GetDestTown();
            text = dest.Resolve() != nullptr ? FillText("IDTM_ZUR_STADT_KLAMMERN", {TownNameText(dest), days})
                                             : FillText("IDTM_AUF_SEE_KLAMMERN", {days});
        } else {
            show(SYMBOL_IN_TOWN);
        }
    }
    SetText(FindEntryControl(id, "KLE_Situation"), text);
}

void CConvoyListScreen::FillEntry(CScrollListEntry* entry)
{
    auto* row = static_cast<SRow*>(entry);
    const CKonvoi* k = row != nullptr ? row->convoy.Resolve() : nullptr;
    const CCaptain* captain = k != nullptr ? k->GetCaptain() : nullptr;
    // The captain is read in several columns below, so a row without one is left as it was.
    if (k == nullptr || captain == nullptr)
        return;
    const std::int32_t id = entry->id;
    const bool captains = m_sortMode == SORT_CAPTAINS;
    const std::uint8_t sum = SkillSum(*k);
    if (FindEntryControl(id, "KLE_Name") != nullptr) {
        // Maps the skill sum to an in-text symbol, starting at 11 and rising by 4 for every 15
        // points: a sum of 7 gives 12, and 15 gives 15. The last symbol, 25, covers sums 53 to 56;
        // from 57 on the error text appears.
        const std::uint32_t index = 11u + (std::uint32_t(sum) * 4u) / 15u;
        SetText(FindEntryControl(id, "KLE_cap"), index > 25 ? u"error intext symbol" : InTextSymbol(index));
    }
    SetText(FindEntryControl(id, "KLE_Name"),
            captains ? FormatCaptainName(k->Captain, false) : FormatConvoyName(k->GetHandle()));
    // In captain mode the columns are reused: cannons show Combat, crew Navigation and barrels
    // Barter. The ship count stays the same in both modes.
    SetText(FindEntryControl(id, "KLE_CanonsTxt"),
            FormatNumber(captains ? captain->Combat : std::uint16_t(k->Arms[ARMS_CANNONS]), true));
    SetText(FindEntryControl(id, "KLE_CrewTxt"), FormatNumber(captains ? captain->Navigation & 0x7f : k->Crew, true));
    SetText(FindEntryControl(id, "KLE_FassTxt"), FormatNumber(captains ? captain->Barter : k->Capacity, true));
    SetText(FindEntryControl(id, "KLE_ShipsTxt"), FormatNumber(k->ShipCount, true));
    FillSituation(id, *k);
    // shownType remembers the type last put on the icon, so the animation and its tool tip are set
    // only when the lead ship's type changes, not on each refill.
    if (auto* icon = dynamic_cast<NVelLib::CStatic*>(FindEntryControl(id, "KLE_KonvoiIcon"));
        icon != nullptr && std::int32_t(k->LeadShipType) != row->shownType) {
        row->shownType = k->LeadShipType;
        icon->Animation(FormatIndexedName("scripts\\Tm2_SchiffsTyp_%02d.anim", row->shownType, 0));
        icon->SetTTip("TTGRP_OPTIONAL", FormatShipType(k->LeadShipType));
    }
    if (auto* bar = dynamic_cast<CProgressBarEx*>(FindEntryControl(id, "KLE_ProgressBar"))) {
        NInterfaceParts::SetBarValue(bar, k->Condition);
        bar->SetTTip("TTGRP_OPTIONAL", FillText("IDT_IFB_HEALTH", {FormatPercent(k->Condition)}));
    }
    // These two icons and the pair below swap with the sort mode, to match the meaning of the crew
    // and barrel columns.
    for (const char* part : {"KLE_Maennel", "KLE_Fass"})
        if (NVelLib::CDrawable* d = FindEntryControl(id, part))
            d->Show(!captains);
    for (const char* part : {"KLE_Rad", "KLE_Sack"})
        if (NVelLib::CDrawable* d = FindEntryControl(id, part))
            d->Show(captains);
    if (NVelLib::CDrawable* d = FindEntryControl(id, "KLE5"))
        d->SetTTip("TTGRP_OPTIONAL", LoadText(captains ? "IDT_KVL_KAMPFERFAHRUNG" : "IDT_IFB_KANONENZAHL"));
}

void CConvoyListScreen::OnEntryHoverOn(CScrollListEntry* entry)
{
    if (NVelLib::CDrawable* d = entry ? FindEntryControl(entry->id, "KLE_HL") : nullptr)
        d->Show(true);
}

void CConvoyListScreen::OnEntryHoverOff(CScrollListEntry* entry)
{
    if (NVelLib::CDrawable* d = entry ? FindEntryControl(entry->id, "KLE_HL") : nullptr)
        d->Show(false);
}

// Lights the row and makes its convoy the game's selection; OnEntryDeselected undoes both. Without
// a game screen only the highlight changes.
void CConvoyListScreen::OnEntrySelected(CScrollListEntry* entry)
{
    if (entry == nullptr)
        return;
    for (const char* part : {"KLE_BgHL", "KLE_Ship_hl"})
        if (NVelLib::CDrawable* d = FindEntryControl(entry->id, part))
            d->Show(true);
    if (CConvoyShipSelection* selection = Selection())
        selection->SelectConvoy(static_cast<SRow*>(entry)->convoy);
}

void CConvoyListScreen::OnEntryDeselected(CScrollListEntry* entry)
{
    if (entry == nullptr)
        return;
    for (const char* part : {"KLE_BgHL", "KLE_Ship_hl"})
        if (NVelLib::CDrawable* d = FindEntryControl(entry->id, part))
            d->Show(false);
    if (CConvoyShipSelection* selection = Selection())
        selection->ClearConvoys(true);
}

// Hands listeners the convoy's handle rather than the row, so they do not depend on the row's
// lifetime.
void CConvoyListScreen::OnEntryActivated(CScrollListEntry* entry)
{
    if (entry != nullptr)
        ConvoyActivated.emit(static_cast<SRow*>(entry)->convoy);
}

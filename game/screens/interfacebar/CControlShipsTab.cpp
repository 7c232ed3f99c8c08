/*
 * Lists the ships of a convoy, of the player's fleet in a harbour or of a sea battle in a grid of
 * entries, and lets the player pick one. Update hides the entries, collects and sorts the ships
 * for the current mode and hands them to FillEntry, which draws bars, sign, tooltip and count. A
 * click arrives through EventFilter and ends in SelectEntry, Deselect or ToggleBattleShip, which
 * tell the owning control interface and the game screen's ship selection. A selection made
 * elsewhere comes back through OnSelectionShip. Create must run before entries can be filled, and
 * Update does nothing while the page is hidden.
 */
#include "screens/interfacebar/CControlShipsTab.h"

#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/TextFormat.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CSeaBattleMode.h"
#include "screens/interfacebar/CControlInterface.h"
#include "screens/interfacebar/CTownInfoBar.h"
#include "services/CUserFiles.h"

#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CContextObject.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Indexed in step with kBarParts and with the bars of an entry: 0 is the hull, 1 the guns, 2 the
// sailors, the order in which FillEntry writes its values.
constexpr std::uint32_t kBarColours[3] = {0xFFB02020u, 0xFF202020u, 0xFF2850A0u};
const char* const kBarParts[3] = {"imagesSD\\Tm2_Progress_Small_Rot.aim", "imagesSD\\Tm2_Progress_Small_Schwarz.aim",
                                  "imagesSD\\Tm2_Progress_Small_Blau.aim"};

// Null while there is no game screen, so callers test the result before they use it.
CConvoyShipSelection* Selection()
{
    CGameScreen* screen = GetGameScreen();
    return screen != nullptr ? screen->GetSelection() : nullptr;
}

bool PlayerOwns(const CSchiff& ship)
{
    return ship.GetOwner().GetValue() == GetPlayerHandle().GetValue();
}

// The portrait of a pirate island: the player's own pirates' or the island's pirate's.
std::string IslandPortrait(const CPiratesIsland& island)
{
    // The island's own picture is numbered with two digits: a NameIndex of 3 gives pirat03.aim.
    if (island.IsPlayerIsland())
        return CControlShipsTab::PLAYER_PIRATE_PORTRAIT;
    char path[64];
    std::snprintf(path, sizeof path, "images\\interface\\piraten\\pirat%02d.aim", int(island.NameIndex));
    return path;
}

// The picture of a nation byte, the player's flag file in place of the player's.
std::string NationPortrait(std::uint8_t nation)
{
    // NationPicture gives null for a nation without a picture of its own, and that is taken as the
    // sign for the player's flag.
    const char* picture = CTownInfoBar::NationPicture(nation);
    return picture != nullptr ? std::string(picture) : CControlShipsTab::PlayerFlagFile();
}

// The battle view goes to a ship of the battle.
void CenterOnBattleShip(const CShipLocal& ship)
{
    CGameScreen* screen = GetGameScreen();
    if (CSeaBattleMode* mode = screen != nullptr ? screen->GetSeaBattleMode() : nullptr)
        mode->CenterOnObject(ship);
}

// Whether the point lies on the drawable; its place counts also while it is hidden unless asked.
bool Inside(NVelLib::CDrawable* d, const NVelLib::CPoint& p, bool visibleOnly = true)
{
    if (d == nullptr || (visibleOnly && !d->IsVisible()))
        return false;
    NVelLib::CPoint at;
    d->AbsPos(at);
    int w = 0;
    int h = 0;
    d->Size(w, h);
    // The left and top edges count as inside, the right and bottom ones do not, so a point on the
    // seam of two touching rectangles belongs to one of them. With at.x 100 and w 60, x from 100
    // to 159 hits.
    return p.x >= at.x && p.x < at.x + w && p.y >= at.y && p.y < at.y + h;
}

// The bar's picture part, or a plain colour where the data has none.
void SetUpSmallBar(CProgressBarEx* bar, int index)
{
    if (bar == nullptr)
        return;
    bar->SetPartOrColour(kBarParts[index], kBarColours[index]);
    bar->rangeValue = 100;
    NInterfaceParts::SetBarValue(bar, 50);
}

}  // namespace

CControlShipsTab::CControlShipsTab() = default;

// Climbs from the target through its parents until it meets the page's root. A null target, or one
// in another window's tree, runs out of parents and yields false.
bool CControlShipsTab::IsOnPage(const NVelLib::CObject* target) const
{
    for (const NVelLib::CObject* o = target; o != nullptr; o = o->GetParent())
        if (o == GetRoot())
            return true;
    return false;
}

// The connected lambda and the event filter both hold this object, so both have to be cut even if
// Destroy was not called before.
CControlShipsTab::~CControlShipsTab()
{
    m_selectionConnection.disconnect();
    m_filterHook.Remove();
}

// Strict order for sorting: battle ships come first, then the higher type number, then more guns,
// then more sailors. A battle ship of type 2 thus stands before another ship of type 9. Two ships
// equal in all four give false both ways, which std::stable_sort needs to keep their given order.
bool CControlShipsTab::ShipBefore(const CSchiff& a, const CSchiff& b)
{
    if (a.IsBattleShip() != b.IsBattleShip())
        return a.IsBattleShip();
    if (a.GetShipType() != b.GetShipType())
        return a.GetShipType() > b.GetShipType();
    if (a.GetGuns() != b.GetGuns())
        return a.GetGuns() > b.GetGuns();
    return a.GetSailors() > b.GetSailors();
}

// Loads the page, then one hidden entry template from ENTRY_SCREEN, and copies that template once
// per entry under its own name prefix. The hook and the selection signal are attached after the
// entries exist, since their handlers read them.
void CControlShipsTab::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    NVelLib::CDrawable* root = GetRoot();
    m_template = NVelLib::g_pDrawableFab->CreateType(root, ENTRY_SCREEN, nullptr, nullptr);
    if (m_template == nullptr)
        throw NOrvane::CException(0, "CBaseControl::SetupFromFile : Could not load screenfile: '%s'", ENTRY_SCREEN);
    m_template->Create();
    m_template->Show(false);
    for (int i = 0; i < 3; ++i)
        SetUpSmallBar(dynamic_cast<CProgressBarEx*>(FindDrawable(FormatIndexedName("SSI_ProgressBar_%02d", i + 1, 0))),
                      i);
    NVelLib::CDrawable* positer = RequireDrawable("INS_Positer", "CDrawable");
    NVelLib::CPoint origin;
    positer->Pos(origin);
    int pw = 0;
    int ph = 0;
    positer->Size(pw, ph);
    for (int r = 0; r < ENTRIES; ++r) {
        SEntry& e = m_entries[std::size_t(r)];
        // Drops what an earlier Create left in the entry, such as the ship type last drawn,
        // because the drawables made below are new.
        e = SEntry();
        const std::string name = FormatIndexedName("SchiffInfo_%02d_", r, 0);
        e.root = NVelLib::g_pDrawableFab->CreateTypeCopy("CScreen", name.c_str(), root, m_template);
        if (e.root == nullptr)
            RequireDrawable(name, "CScreen");
        e.root->Create();
        e.root->Show(false);
        // INS_Positer gives the place and size of the first cell; the rest follow in rows of five.
        // Entry 7 lands in column 2 of row 1, at origin.x + 2 * pw and origin.y + ph.
        e.root->SetPos(origin.x + pw * (r % 5), origin.y + ph * (r / 5));
        for (int b = 0; b < 3; ++b)
            e.bars[std::size_t(b)] = dynamic_cast<CProgressBarEx*>(
                RequireDrawable(name + FormatIndexedName("SSI_ProgressBar_%02d", b + 1, 0), "CProgressBarEx"));
        for (int s = 0; s < 5; ++s)
            e.signs[std::size_t(s)] = dynamic_cast<NVelLib::CStatic*>(
                RequireDrawable(name + FormatIndexedName("SSI_Sign_%02d", s, 0), "CStatic"));
        e.symbol = dynamic_cast<CStaticEx*>(RequireDrawable(name + "SSI_SchiffSymbol", "CStaticEx"));
        e.countText = dynamic_cast<NVelLib::CTextBox*>(RequireDrawable(name + "SSI_Count", "CTextBox"));
        e.countText->Show(false);
    }
    m_selectionMark = dynamic_cast<CStaticEx*>(RequireDrawable("INS_Sel", "CStaticEx"));
    m_hoverFrame = dynamic_cast<CStaticEx*>(RequireDrawable("INS_MiniFrame_hl", "CStaticEx"));
    // The marks are designed around the first cell, so their distance from it is kept and later
    // added to the place of whichever entry they mark. With the cell at 10,20 and the mark at 8,18
    // the offset is -2,-2, and an entry at 110,20 gets its mark at 108,18. They go to the front
    // because the entries were made after them.
    for (auto [mark, offset] : {std::pair{m_selectionMark, &m_markOffset}, std::pair{m_hoverFrame, &m_hoverOffset}}) {
        mark->Show(false);
        mark->ToFront();
        NVelLib::CPoint p;
        mark->Pos(p);
        *offset = NVelLib::CPoint(p.x - origin.x, p.y - origin.y);
    }
    m_filterHook.Install(this);
    // The connection is made just here, so the game screen must already have its selection when
    // the page is created if ships chosen elsewhere are to show up.
    if (CConvoyShipSelection* selection = Selection())
        m_selectionConnection = selection->ShipSelected.connect([this](CSchiffHandle ship) { OnSelectionShip(ship); });
    m_hintText = dynamic_cast<NVelLib::CTextBoxEx*>(RequireDrawable("INS_HinweisTxt", "CTextBoxEx"));
    m_hintBackground = dynamic_cast<NVelLib::CStatic*>(RequireDrawable("INS_HinweisBg", "CStatic"));
    m_hintText->Show(false);
    m_hintBackground->Show(false);
    for (int i = 0; i < ENTRIES; ++i) {
        m_slotBackgrounds[std::size_t(i)] =
            dynamic_cast<CDynamicImg*>(RequireDrawable(FormatIndexedName("INS_Slot_bg_%02d", i, 0), "CDynamicImg"));
        m_slotBackgrounds[std::size_t(i)]->Show(false);
    }
    Update();
}

// Signal and event filter go first, so that no handler runs on pointers that are being cleared.
// The drawable pointers are then nulled before the base class takes the page down; methods such as
// ShowHint and ShowSlotBackgrounds rely on null meaning that there is no page. The selection is
// reset directly, without Deselect, so the owner is not told.
void CControlShipsTab::Destroy()
{
    m_selectionConnection.disconnect();
    m_filterHook.Remove();
    if (m_template != nullptr && GetRoot() != nullptr)
        m_template->Destroy();
    m_template = nullptr;
    m_entries = {};
    m_selectionMark = nullptr;
    m_hoverFrame = nullptr;
    m_hintBackground = nullptr;
    m_hintText = nullptr;
    m_slotBackgrounds = {};
    m_selected = -1;
    m_tips.Clear();
    CBaseControl::Destroy();
}

void CControlShipsTab::SetMode(int mode)
{
    m_mode = mode;
    // Both are hidden first and Update brings back what the new mode needs: the hint in a harbour
    // with few ships, the portraits in a battle. The selection is not cleared here; Update checks
    // it against the new list.
    ShowHint(false);
    ShowSlotBackgrounds(false);
    Update();
}

void CControlShipsTab::SetConvoy(CObjectHandle convoy)
{
    // Must come before the handle changes and the entries are refilled, because Deselect reads the
    // ship to drop from the selected entry.
    Deselect();
    m_convoy = CConvoyHandle(convoy);
    Update();
}

void CControlShipsTab::SetBattle(CObjectHandle battle)
{
    Deselect();
    m_battle = CBattleHandle(battle);
    // No list has -1 entries, so the next Update writes its log line even if the new battle has as
    // many ships as the last one. The entries themselves are also filled by that Update, not here.
    m_loggedBattleEntries = -1;
    SetupBattlePortraits();
    ShowSlotBackgrounds(true);
}

// Besides naming the file, this path serves as a marker: SetupBattlePortraits compares against it
// to find the player's side and to choose how the picture is loaded.
std::string CControlShipsTab::PlayerFlagFile()
{
    return GetUserFiles().FilePath(CUserFiles::RUN) + "0.bmp";
}

// Looks for the side's convoy first and, where there is none, for the battle's island and then its
// town. Within a convoy, nation 5 gives the player's flag, and nation 4 goes by the island that
// owns the convoy, or by the mission type if no island is found. An empty result means no
// portrait, and the caller then leaves the slots alone.
std::string CControlShipsTab::BattlePortrait(const CBattle& battle, std::int32_t side)
{
    if (const CKonvoi* convoy = battle.GetConvoy(side).Resolve()) {
        if (convoy->Nation == 5)
            return PlayerFlagFile();
        if (convoy->Nation != 4)
            return NationPortrait(convoy->Nation);
        if (const CPiratesIsland* island = g_Islands.Get(convoy->GetOwnerIsland()))
            return IslandPortrait(*island);
        return convoy->Type == CONVOY_MISSION ? PLAYER_PIRATE_PORTRAIT : std::string();
    }
    if (const CPiratesIsland* island = g_Islands.Get(battle.GetIsland()))
        return IslandPortrait(*island);
    if (const CStadt* town = battle.GetTown().Resolve())
        return (town->GetFlags() & TOWN_PLAYER_TOWN) != 0 ? PlayerFlagFile() : NationPortrait(town->GetNation());
    return std::string();
}

void CControlShipsTab::SetupBattlePortraits()
{
    const CBattle* battle = g_Battles.GetBattle(m_battle);
    if (m_slotBackgrounds[0] == nullptr || battle == nullptr)
        return;
    std::string paths[2] = {BattlePortrait(*battle, 0), BattlePortrait(*battle, 1)};
    // The player's side stands in front, as its ships fill the first entries.
    if (paths[1] == PlayerFlagFile())
        std::swap(paths[0], paths[1]);
    for (int i = 0; i < ENTRIES; ++i) {
        CDynamicImg* slot = m_slotBackgrounds[std::size_t(i)];
        // The first half of the slots, 0 to 4, shows one side and 5 to 9 the other, matching the
        // way Update deals out the battle's ships.
        const std::string& path = paths[i < ENTRIES / 2 ? 0 : 1];
        if (path.empty())
            continue;
        // The player's flag is a file in the user's folder and needs the disk loader; the others
        // are game images. If loading fails, the slot keeps its former size and colour.
        if (path == PlayerFlagFile() ? !slot->LoadImageFromDisk(path) : !slot->LoadImage(path))
            continue;
        slot->SetSize(slot->PictureRect());
        slot->SetColour(PORTRAIT_COLOUR);
    }
}

void CControlShipsTab::SetTown(CObjectHandle town)
{
    Deselect();
    // Deselect unpins just the selected entry. The other pins must go too, or Update would keep
    // showing ships chosen for the previous harbour.
    for (SEntry& e : m_entries)
        e.pinned = false;
    m_town = CStadtHandle(town);
    m_loggedTownEntries = -1;
}

void CControlShipsTab::ShowSlotBackgrounds(bool show)
{
    // The slots are switched together, so the first one speaks for the rest; a null first slot
    // means the page is not created.
    if (m_slotBackgrounds[0] == nullptr || m_slotBackgrounds[0]->IsVisible() == show)
        return;
    for (CDynamicImg* slot : m_slotBackgrounds)
        slot->Show(show);
}

void CControlShipsTab::ShowHint(bool show)
{
    if (m_hintBackground == nullptr || m_hintBackground->IsVisible() == show)
        return;
    m_hintBackground->Show(show);
    m_hintText->Show(show);
}

bool CControlShipsTab::IsHintShown() const
{
    return m_hintBackground != nullptr && m_hintBackground->IsVisible();
}

// Frees the textures but keeps the slots. In battle mode the next Update on a visible page finds
// the first slot without a texture and loads the portraits again.
void CControlShipsTab::ReleaseSlotImages()
{
    for (CDynamicImg* slot : m_slotBackgrounds)
        if (slot != nullptr)
            slot->ReleaseTexture();
}

// Gathers the player's ships in use from the harbour and counts them by type, with type numbers of
// 17 and up sharing the last counter. Above GROUP_ABOVE ships the list shrinks to the first ship
// of each type while the counts still cover the full list: types 3, 3 and 5 would leave two ships,
// with counts[3] at 2. Without a town the arguments stay as they were passed.
void CControlShipsTab::CollectTownShips(std::vector<CSchiff*>& ships, std::array<std::int32_t, 18>& counts,
                                        bool& grouped) const
{
    const CStadt* town = m_town.Resolve();
    if (town == nullptr)
        return;
    for (const CObjectHandle h : town->GetPlaceLists().HarbourShips) {
        CSchiff* s = CSchiffHandle(h).Resolve();
        if (s != nullptr && s->IsInUse() && PlayerOwns(*s)) {
            ships.push_back(s);
            ++counts[std::min<std::size_t>(s->GetShipType(), 17)];
        }
    }
    grouped = int(ships.size()) > GROUP_ABOVE;
    if (!grouped)
        return;
    std::vector<CSchiff*> firsts;
    std::array<bool, 18> seen{};
    for (CSchiff* s : ships) {
        const std::size_t t = std::min<std::size_t>(s->GetShipType(), 17);
        if (!seen[t]) {
            seen[t] = true;
            firsts.push_back(s);
        }
    }
    ships.swap(firsts);
}

void CControlShipsTab::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    // The raw battle ship pointers are cleared on each pass and set again just for ships found in
    // the battle, so none outlives its fill. The ship handles stay, since pins and Deselect still
    // need them.
    for (SEntry& e : m_entries) {
        e.root->Show(false);
        e.battleShip = nullptr;
    }
    // Looks at the first filled entries alone, because those behind them may still hold handles
    // from an earlier fill.
    const auto listed = [this](CSchiffHandle ship, int filled) {
        for (int i = 0; i < filled; ++i)
            if (m_entries[std::size_t(i)].ship.GetValue() == ship.GetValue())
                return true;
        return false;
    };
    if (m_mode == MODE_CONVOY) {
        const CKonvoi* c = m_convoy.Resolve();
        if (c == nullptr) {
            Deselect();
            return;
        }
        std::vector<CSchiff*> ships;
        for (const CSchiffHandle& h : c->Ships)
            if (CSchiff* s = h.Resolve(); s != nullptr && s->IsInUse())
                ships.push_back(s);
        // A stable sort keeps equal ships in the convoy's order, so they do not change places from
        // one update to the next. Ships beyond ENTRIES are not shown.
        std::stable_sort(ships.begin(), ships.end(),
                         [](const CSchiff* a, const CSchiff* b) { return ShipBefore(*a, *b); });
        const int n = std::min<int>(int(ships.size()), ENTRIES);
        for (int i = 0; i < n; ++i) {
            SEntry& e = m_entries[std::size_t(i)];
            e.ship = ships[std::size_t(i)]->GetHandle();
            e.count = 0;
            FillEntry(e);
        }
        if (m_selected >= 0 && !listed(m_entries[std::size_t(m_selected)].ship, n))
            Deselect();
    } else if (m_mode == MODE_TOWN) {
        if (m_town.Resolve() == nullptr)
            return;
        std::vector<CSchiff*> ships;
        std::array<std::int32_t, 18> counts{};
        bool grouped = false;
        CollectTownShips(ships, counts, grouped);
        std::stable_sort(ships.begin(), ships.end(),
                         [](const CSchiff* a, const CSchiff* b) { return ShipBefore(*a, *b); });
        const int n = std::min<int>(int(ships.size()), ENTRIES);
        for (int j = 0; j < n; ++j) {
            SEntry& e = m_entries[std::size_t(j)];
            // A pinned entry keeps its ship in place of the one sorted to that position, until the
            // pinned ship no longer resolves; then the position goes back to the sorted list.
            if (!e.pinned || e.ship.Resolve() == nullptr) {
                e.ship = ships[std::size_t(j)]->GetHandle();
                e.pinned = false;
            }
            const CSchiff* shown = e.ship.Resolve();
            // The type is read from the ship shown, not from ships[j], as a pinned entry may hold
            // another one. Zero means that no number is drawn.
            e.count = grouped && shown != nullptr ? counts[std::min<std::size_t>(shown->GetShipType(), 17)] : 0;
            FillEntry(e);
        }
        // A pinned entry beyond the list keeps its ship.
        int filled = n;
        for (int j = n; j < ENTRIES; ++j)
            if (SEntry& e = m_entries[std::size_t(j)]; e.pinned && e.ship.Resolve() != nullptr) {
                FillEntry(e);
                // From here filled is the position behind the last used entry rather than the
                // number of visible ones: three ships and a pin on entry 9 give 10.
                filled = j + 1;
            }
        if (m_selected >= 0 && !listed(m_entries[std::size_t(m_selected)].ship, filled))
            Deselect();
        // Fewer than six means that the sorted list stays within the first row of five. A pinned
        // ship behind the list is not counted.
        ShowHint(n < 6);
        // The harbour's entries, said in the log when their number changes.
        if (filled != m_loggedTownEntries) {
            m_loggedTownEntries = filled;
            const NVelLib::CRect first = EntryRect(0);
            NOrvane::Log().Write(4, ("ControlShips: town " + std::to_string(m_town.GetValue()) + " entries " +
                                     std::to_string(filled) + " first at " + std::to_string(first.left) + " " +
                                     std::to_string(first.top) + " " + std::to_string(first.Width()) + " " +
                                     std::to_string(first.Height()) + "\n")
                                        .c_str());
        }
    } else if (m_mode == MODE_BATTLE) {
        // The player's battle ships fill entries 0-4, the other side's 5-9, in slot order.
        if (const CSeaBattle* sea = g_Battles.GetSeaBattle(m_battle)) {
            if (m_slotBackgrounds[0] != nullptr && m_slotBackgrounds[0]->GetTexture() == nullptr)
                SetupBattlePortraits();
            int own = 0, other = 0;
            for (std::uint8_t slot = 0; slot < 10; ++slot) {
                CShipLocal* b = sea->GetLocal(slot);
                const CSchiff* s = b != nullptr ? b->ship.Resolve() : nullptr;
                if (s == nullptr || !s->IsInUse() || !s->IsBattleShip())
                    continue;
                int& next = PlayerOwns(*s) ? own : other;
                if (next >= ENTRIES / 2)
                    break;
                // Each side counts its own entries, and the other side starts at the half: its
                // third ship goes to entry 7.
                SEntry& e = m_entries[std::size_t((PlayerOwns(*s) ? 0 : ENTRIES / 2) + next++)];
                e.ship = b->ship;
                e.battleShip = b;
                e.count = 0;
                FillEntry(e);
            }
            // The pointers were cleared at the start, so null here means that this pass did not
            // fill the selected entry.
            if (m_selected >= 0 && m_entries[std::size_t(m_selected)].battleShip == nullptr)
                Deselect();
            const int shown = own + other;
            if (shown != m_loggedBattleEntries) {
                m_loggedBattleEntries = shown;
                const NVelLib::CRect first = EntryRect(0), second = EntryRect(1);
                NOrvane::Log().Write(4, ("ControlShips: battle entries " + std::to_string(own) + " and " +
                                         std::to_string(other) + ", the player's first at " +
                                         std::to_string(first.left) + " " + std::to_string(first.top) + ", second at " +
                                         std::to_string(second.left) + " " + std::to_string(second.top) + " " +
                                         std::to_string(second.Width()) + " " + std::to_string(second.Height()) + "\n")
                                            .c_str());
            }
        }
        if (m_slotBackgrounds[0] != nullptr && !m_slotBackgrounds[0]->IsVisible())
            ShowSlotBackgrounds(true);
    }
}

// States 6, 0, 1, 3 and 9 replace the full text with one line naming the type. Otherwise the usual
// text gets a battle header: an own ship that is not selected shows its type alone, a selected or
// foreign one also its speed.
std::u16string CControlShipsTab::BattleInfoText(const CSchiff& ship, const CShipLocal& battleShip, bool selected)
{
    const std::u16string type = FormatShipType(ship.GetShipType());
    switch (battleShip.state) {
    case 6:
        return FillText("IDT_IFB_SCHIFFINFO_SHIP_ENTERED", {type});
    case 0:
    case 1:
        return FillText("IDT_IFB_SCHIFFINFO_SHIP_SUNK", {type});
    case 3:
    case 9:
        return FillText("IDT_IFB_SCHIFFINFO_SHIP_FLEET", {type});
    default:
        break;
    }
    // Speed is shown as ten times its size, cut to a whole number, so -0.57 gives 5. A value that
    // is not finite becomes 0, because converting it to an integer would be undefined.
    const std::int32_t knots =
        std::isfinite(battleShip.motion.speed) ? std::int32_t(std::fabs(battleShip.motion.speed) * 10.0f) : 0;
    const std::u16string header = PlayerOwns(ship) && !selected
                                      ? FillText("IDT_IFB_SCHIFFINFO_SHIP_CHOICE", {type})
                                      : FillText("IDT_IFB_SCHIFFINFO_SHIP_ENEMY", {type, FormatNumber(knots, false)});
    return InfoText(ship, header);
}

std::u16string CControlShipsTab::InfoText(const CSchiff& ship)
{
    return InfoText(ship, FormatShipType(ship.GetShipType()));
}

std::u16string CControlShipsTab::InfoText(const CSchiff& ship, const std::u16string& header)
{
    const std::int32_t maxHull = std::max(ship.GetMaxHull(), 1);
    // The percentage is cut down, so 3 points of 1000 would read 0; a ship with some hull left
    // shows 1 instead. The floor of 1 for the maximum prevents a division by zero.
    std::int32_t p = std::int32_t(ship.GetHull() * 100.0 / maxHull);
    if (p == 0 && ship.GetHull() > 0)
        p = 1;
    return FillText("IDT_IFB_SCHIFFINFO", {header, FormatPercent(p), FormatNumber(ship.GetGuns(), true),
                                           FormatNumber(ship.GetSailors(), true)});
}

// Draws one entry from its ship handle and, in battle, its battle ship. Update has hidden the
// entry beforehand, so returning early for a ship that is gone leaves it hidden.
void CControlShipsTab::FillEntry(SEntry& e)
{
    const CSchiff* s = e.ship.Resolve();
    if (s == nullptr || !s->IsInUse())
        return;
    e.root->Show(true);
    const CBattleConst::SShipType& type = CBattleConst::Type(s->GetShipType());
    const std::int32_t maxHull = std::max(s->GetMaxHull(), 1);
    // Values are scaled to 99 for a full bar and cut to whole numbers: 6 guns on a type with 12
    // give 594 / 12 = 49. The divisors are at least 1, as a type may list no guns.
    e.barValues = {std::int32_t(s->GetHull() * 99.0 / maxHull), s->GetGuns() * 99 / std::max<int>(type.guns, 1),
                   s->GetSailors() * 99 / std::max<int>(type.crew, 1)};
    for (int b = 0; b < 3; ++b)
        NInterfaceParts::SetBarValue(e.bars[std::size_t(b)], e.barValues[std::size_t(b)]);
    const bool selected = m_selected >= 0 && &m_entries[std::size_t(m_selected)] == &e;
    const std::u16string info =
        m_mode == MODE_BATTLE && e.battleShip != nullptr ? BattleInfoText(*s, *e.battleShip, selected) : InfoText(*s);
    // The bars carry the same text as the symbol, so comparing the symbol's tip is enough to skip
    // setting all of them again.
    if (m_tips.Of(e.symbol) != info) {
        m_tips.Set(e.symbol, info);
        for (CProgressBarEx* bar : e.bars)
            m_tips.Set(bar, info);
    }
    // The mark is moved with the fill so that it follows the selected entry. It lies in front of
    // the entry, hence it needs the same tooltip.
    if (m_selected >= 0 && &m_entries[std::size_t(m_selected)] == &e && m_selectionMark != nullptr) {
        NVelLib::CPoint p;
        e.root->Pos(p);
        m_selectionMark->SetPos(p.x + m_markOffset.x, p.y + m_markOffset.y);
        m_tips.Set(m_selectionMark, info);
    }
    // The animation is set just when the type changes, not on each refresh. OnSelectionShip also
    // reads shownType to recognise a group.
    if (e.shownType != s->GetShipType()) {
        e.shownType = s->GetShipType();
        e.symbol->Animation(FormatIndexedName("scripts\\Tm2_SchiffsTyp_%02d.anim", e.shownType, 0));
    }
    for (NVelLib::CStatic* sign : e.signs)
        sign->Show(false);
    // At most one sign shows. In battle it follows the state alone (6 gives sign 1; 0 or 1 sign 2;
    // 3 or 9 sign 3), so a ship still fighting has none. Elsewhere SHIPSTATE_TOWNREP wins over the
    // battle ship sign 0.
    int shown = -1;
    if (m_mode == MODE_BATTLE && e.battleShip != nullptr) {
        const std::uint8_t state = e.battleShip->state;
        shown = state == 6 ? 1 : state == 0 || state == 1 ? 2 : state == 9 || state == 3 ? 3 : -1;
    } else if (s->GetState() == SHIPSTATE_TOWNREP)
        shown = 4;
    else if (s->IsBattleShip())
        shown = 0;
    if (shown >= 0) {
        e.signs[std::size_t(shown)]->Show(true);
        e.signs[std::size_t(shown)]->ToFront();
    }
    const bool counted = m_mode == MODE_TOWN && e.count > 1;
    e.countText->Show(counted);
    if (counted)
        NInterfaceParts::SetText(e.countText, FormatNumber(e.count, true));
}

// Asks first whether the ship may be selected, then switches the owner's head and hands it the
// ship, and last marks the entry. With notify false the game screen's selection is not told, which
// keeps a choice that came from there from being sent back.
void CControlShipsTab::SelectEntry(int index, bool notify)
{
    if (index < 0 || index >= ENTRIES || index == m_selected)
        return;
    SEntry& e = m_entries[std::size_t(index)];
    const CSchiff* s = e.ship.Resolve();
    if (owner != nullptr) {
        if (s == nullptr || (!PlayerOwns(*s) && m_mode != MODE_BATTLE))
            return;
        if (m_mode == MODE_BATTLE && e.battleShip != nullptr) {
            // A sunk or fled ship is passed over, a boarded, sinking or leaving one only shown;
            // another side's ship in the fight is not taken into the head.
            const std::uint8_t state = e.battleShip->state;
            if (state == 3 || state == 0)
                return;
            if (state == 6 || state == 1 || state == 9) {
                CenterOnBattleShip(*e.battleShip);
                return;
            }
            if (!PlayerOwns(*s))
                return;
            owner->SetHeadMode(CControlInterface::HEAD_SEA_BATTLE);
        }
        if (m_mode == MODE_CONVOY)
            owner->SetHeadMode(CControlInterface::HEAD_OWN_SHIP);
        owner->SelectShip(e.ship, e.battleShip);
    }
    if (m_selectionMark != nullptr)
        m_selectionMark->Show(true);
    // Has to be set before Update, as FillEntry places the mark and words the battle text by this
    // index.
    m_selected = index;
    m_tips.Set(m_selectionMark, s != nullptr ? FormatShipType(s->GetShipType()) : std::u16string());
    Update();
    if (notify)
        if (CConvoyShipSelection* selection = Selection())
            selection->SelectShip(e.ship);
}

// The handle is copied and the index cleared before anyone outside is told, so a nested call to
// Deselect returns at once. In convoy mode the head goes back to the convoy; in the other modes it
// just loses its ship.
void CControlShipsTab::Deselect()
{
    if (m_selected < 0)
        return;
    SEntry& e = m_entries[std::size_t(m_selected)];
    const CSchiffHandle ship = e.ship;
    e.pinned = false;
    if (m_selectionMark != nullptr)
        m_selectionMark->Show(false);
    m_selected = -1;
    if (CConvoyShipSelection* selection = Selection())
        selection->RemoveShip(ship);
    if (owner != nullptr) {
        owner->SelectShip(CSchiffHandle(), nullptr);
        if (m_mode == MODE_CONVOY)
            owner->SetHeadMode(CControlInterface::HEAD_CONVOY);
    }
}

void CControlShipsTab::OnEntryClicked(int index)
{
    NOrvane::Log().Write(4, ("ControlShips: entry " + std::to_string(index) + " clicked\n").c_str());
    // A second click on the selected entry moves the view to the ship in battle, while in a convoy
    // or harbour it clears the selection.
    if (index == m_selected && m_mode == MODE_BATTLE && m_entries[std::size_t(index)].battleShip != nullptr)
        CenterOnBattleShip(*m_entries[std::size_t(index)].battleShip);
    else if (index == m_selected)
        Deselect();
    else
        SelectEntry(index, true);
}

void CControlShipsTab::OnSelectionShip(CObjectHandle ship)
{
    const CSchiffHandle wanted(ship);
    CSchiff* s = wanted.Resolve();
    if (s == nullptr)
        return;
    // Entries may be out of date when the signal arrives, so they are filled anew before the
    // search.
    Update();
    for (int i = 0; i < ENTRIES; ++i) {
        SEntry& e = m_entries[std::size_t(i)];
        if (!e.root->IsVisible())
            continue;
        const bool same = e.ship.GetValue() == wanted.GetValue();
        // A grouped entry stands for the ships of its type, so a ship of that type picks it even
        // when another one is drawn there.
        const bool sameGroup = m_mode == MODE_TOWN && e.shownType == s->GetShipType() && e.count > 1;
        if (same || sameGroup) {
            e.ship = wanted;
            if (i != m_selected) {
                m_selected = -1;
                SelectEntry(i, false);
            }
            return;
        }
    }
    // A harbour ship found in no visible entry, for instance one missing from a full list, takes
    // the last place. The pin makes Update keep it there, and the index is cleared first because
    // SelectEntry ignores an entry that is already selected.
    if (m_mode == MODE_TOWN && PlayerOwns(*s)) {
        SEntry& last = m_entries[ENTRIES - 1];
        if (m_selected == ENTRIES - 1)
            m_selected = -1;
        last.ship = wanted;
        last.pinned = true;
        last.count = 0;
        SelectEntry(ENTRIES - 1, false);
    }
}

int CControlShipsTab::ShownEntries() const
{
    int shown = 0;
    for (const SEntry& e : m_entries)
        shown += e.root != nullptr && e.root->IsVisible() ? 1 : 0;
    return shown;
}

NVelLib::CRect CControlShipsTab::EntryRect(int index) const
{
    NVelLib::CDrawable* d = index >= 0 && index < ENTRIES ? m_entries[std::size_t(index)].root : nullptr;
    if (d == nullptr)
        return NVelLib::CRect();
    NVelLib::CPoint at;
    d->AbsPos(at);
    int w = 0;
    int h = 0;
    d->Size(w, h);
    // CRect takes top, left, bottom, right. An entry at x 100, y 400 and 60 by 40 in size gives
    // 400, 100, 440, 160.
    return NVelLib::CRect(at.y, at.x, at.y + h, at.x + w);
}

// Hidden entries are passed over, which matters because they can still hold the handle of a ship
// listed earlier.
int CControlShipsTab::EntryAt(const NVelLib::CPoint& p) const
{
    for (int i = 0; i < ENTRIES; ++i)
        if (Inside(m_entries[std::size_t(i)].root, p))
            return i;
    return -1;
}

void CControlShipsTab::ShowHoverFrame(int index)
{
    if (m_hoverFrame == nullptr)
        return;
    const CKonvoi* c = m_convoy.Resolve();
    const CSchiff* s = index >= 0 ? m_entries[std::size_t(index)].ship.Resolve() : nullptr;
    // The frame shows where ToggleBattleShip would act, so the two conditions must stay alike: the
    // player's own convoy, a ship that resolves and is not in SHIPSTATE_TOWNREP. Index -1, from a
    // pointer beside the entries, hides it.
    if (m_mode != MODE_CONVOY || c == nullptr || c->Owner != GetPlayerHandle().GetValue() || s == nullptr ||
        s->GetState() == SHIPSTATE_TOWNREP) {
        m_hoverFrame->Show(false);
        return;
    }
    NVelLib::CPoint p;
    m_entries[std::size_t(index)].root->Pos(p);
    m_hoverFrame->SetPos(p.x + m_hoverOffset.x, p.y + m_hoverOffset.y);
    m_hoverFrame->Show(true);
}

void CControlShipsTab::ToggleBattleShip(int index)
{
    if (index < 0 || index >= ENTRIES || m_mode != MODE_CONVOY)
        return;
    SEntry& e = m_entries[std::size_t(index)];
    const CKonvoi* c = m_convoy.Resolve();
    CSchiff* s = e.ship.Resolve();
    if (c == nullptr || c->Owner != GetPlayerHandle().GetValue() || s == nullptr || s->GetState() == SHIPSTATE_TOWNREP)
        return;
    const bool on = !s->IsBattleShip();
    s->SetBattleShip(on);
    // The sign follows the flag read back from the ship, not the value asked for.
    e.signs[0]->Show(s->IsBattleShip());
    if (s->IsBattleShip())
        e.signs[0]->ToFront();
    // The flag is the first sorting key, so the toggle can move ships to other entries while
    // m_selected remains a plain index. The selected ship's handle is saved before Update rewrites
    // the entries, and OnSelectionShip then finds the ship at its new place.
    if (m_selected >= 0) {
        const CSchiffHandle selected = m_entries[std::size_t(m_selected)].ship;
        Update();
        OnSelectionShip(selected);
    } else {
        Update();
    }
}

// Gives true just for a press that hit an entry; presses beside the entries and mouse moves are
// passed on.
bool CControlShipsTab::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible() || event == nullptr)
        return false;
    // A press that a window above the page gets (a message box, the in-game menu) is that
    // window's: only one on the page itself selects a ship.
    if (event->Type() == NVelLib::CEvent::EV_MOUSEDOWN && !IsOnPage(target))
        return false;
    auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
    if (mouse == nullptr)
        return false;
    NVelLib::CWindowManager* wm = CurrentWindowManager();
    // The window manager's pointer position is preferred, since EntryAt compares with absolute
    // places; the event's own position is the fallback.
    const NVelLib::CPoint at = wm != nullptr ? wm->GetMousePos() : mouse->Pos();
    if (event->Type() == NVelLib::CEvent::EV_MOUSEDOWN) {
        const int index = EntryAt(at);
        if (index < 0)
            return false;
        // The battle-ship sign's place toggles also while the sign is hidden.
        if (m_mode == MODE_CONVOY && Inside(m_entries[std::size_t(index)].signs[0], at, false))
            ToggleBattleShip(index);
        else
            OnEntryClicked(index);
        return true;
    }
    if (event->Type() == NVelLib::CEvent::EV_MOUSEMOVE)
        ShowHoverFrame(EntryAt(at));
    return false;
}

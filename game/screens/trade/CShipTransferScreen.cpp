/*
 * Shows the ships of two sides in two columns and moves them between the sides by drag and drop or
 * with the button for all. The right side is a convoy; the left is another convoy, boarded ships
 * or the town's harbour, by mode. Update rebuilds the entries from the simulation, then they are
 * sorted, placed and drawn. Mouse events arrive through a filter on the client and run from
 * StartDrag to Drop to MoveShip, which changes the simulation first and the columns after it.
 * SetMode has to come before SetHarbour and Create, since both read the mode.
 */
#include "screens/trade/CShipTransferScreen.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Convoys/CSchiff.h"
#include "screens/ingame/ITownMenu.h"
#include "services/IApplication.h"
#include "services/IMainGame.h"

#include "Drawables/CTextBox.h"
#include "Src/CContextObject.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/VelLibGlobals.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// A name longer than 95 characters would be cut, as snprintf keeps within the buffer.
std::string Numbered(const char* format, std::uint32_t n)
{
    char name[96];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

NVelLib::CRect AbsRectOf(NVelLib::CDrawable* d)
{
    NVelLib::CPoint at;
    d->AbsPos(at);
    int w = 0, h = 0;
    d->Size(w, h);
    return NVelLib::CRect::FromXYWH(at.x, at.y, w, h);
}

// A bar's value 0-100 as the part of its width it shows.
void SetBarValue(CProgressBarEx* bar, std::int32_t value)
{
    if (bar == nullptr)
        return;
    int w = 0, h = 0;
    bar->Size(w, h);
    // On a bar 80 wide a value of 50 shows 40, and a value of 130 is held at 100 and shows the
    // full 80.
    bar->width = static_cast<std::uint32_t>(std::clamp(value, 0, 100) * w / 100);
}

// Red, black and blue follow the order of Entry::bars, which DrawEntry fills with hull, guns and
// crew.
constexpr const char* kBarParts[3] = {"imagesSD\\Tm2_Progress_Small_Rot.aim",
                                      "imagesSD\\Tm2_Progress_Small_Schwarz.aim",
                                      "imagesSD\\Tm2_Progress_Small_Blau.aim"};

// The part image is set only once, so a bar that is already in part mode keeps its own. The
// half-full value stays until DrawEntry sets the real one.
void PrepareBar(CProgressBarEx* bar, int index)
{
    if (bar == nullptr)
        return;
    if (!bar->IsPartMode())
        bar->SetPart(kBarParts[index]);
    bar->rangeStart = 0;
    bar->rangeValue = 100;
    SetBarValue(bar, 50);
}

}  // namespace

CShipTransferScreen::CShipTransferScreen() = default;

CShipTransferScreen::~CShipTransferScreen()
{
    // The filter and the deletion slot both hold this object's address, so neither may outlive it.
    LeaveClient();
    m_clientDeleted.disconnect();
}

// Can be called at any time and more than once. Create calls it before it binds a client, so that
// a second Create leaves no filter on the earlier one.
void CShipTransferScreen::LeaveClient()
{
    if (m_client != nullptr)
        m_client->RemoveEventFilter(this);
    m_client = nullptr;
    m_clientDeleted.disconnect();
}

// The harbour is not a convoy, so a left handle kept from another mode is ignored there.
CKonvoi* CShipTransferScreen::LeftKonvoi() const
{
    return m_mode == MODE_HARBOUR ? nullptr : m_leftConvoy.Resolve();
}

CKonvoi* CShipTransferScreen::RightKonvoi() const
{
    return m_rightConvoy.Resolve();
}

ITownMenu& CShipTransferScreen::Menu() const
{
    return m_menu != nullptr ? *m_menu : TheMainGame().GetGameMenu();
}

void CShipTransferScreen::SetConvoys(CConvoyHandle left, CConvoyHandle right)
{
    m_leftConvoy = left;
    m_rightConvoy = right;
    Update();
}

// Only the harbour stacks ships of the same type, as it can hold far more than the column has
// places for.
void CShipTransferScreen::SetMode(std::int32_t mode)
{
    m_mode = mode;
    m_stacking = mode == MODE_HARBOUR;
    Update();
}

// Builds the left column's list for the harbour mode. A town that is gone gives an empty list, and
// the convoy is taken in any case.
void CShipTransferScreen::SetHarbour(CStadtHandle town, CConvoyHandle convoy)
{
    m_harbour.clear();
    m_town = town;
    if (town.Resolve() != nullptr)
        if (CPlaceLists* places = TownListsOf(town).places)
            for (const CObjectHandle h : places->HarbourShips) {
                const CSchiffHandle ship(h);
                const CSchiff* s = ship.Resolve();
                if (s == nullptr)
                    continue;
                // In the harbour mode only the player's own ships that lie in the town can be
                // taken. The other modes skip this test.
                if (m_mode == MODE_HARBOUR &&
                    (s->GetState() != SHIPSTATE_TOWN || !(s->GetOwner() == GetPlayerHandle())))
                    continue;
                m_harbour.push_back(ship);
            }
    // Higher ship types come first, then more guns, then more sailors. The comparison reads both
    // ships without a null test, which holds because only ships that resolved were added above.
    std::stable_sort(m_harbour.begin(), m_harbour.end(), [](CSchiffHandle a, CSchiffHandle b) {
        const CSchiff* x = a.Resolve();
        const CSchiff* y = b.Resolve();
        if (x->GetShipType() != y->GetShipType())
            return x->GetShipType() > y->GetShipType();
        if (x->GetGuns() != y->GetGuns())
            return x->GetGuns() > y->GetGuns();
        return x->GetSailors() > y->GetSailors();
    });
    m_rightConvoy = convoy;
    Update();
}

void CShipTransferScreen::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    // The template is loaded once, and AddShipEntry makes one copy of it for each ship. The token
    // tells later whether the template still exists, since it hangs under the root and may go with
    // it.
    m_template = NResolutionLayout::LoadLayoutScreen(ENTRY_SCREEN, GetRoot());
    m_templateAlive = m_template->AliveToken();
    for (int i = 0; i < 3; ++i)
        PrepareBar(static_cast<CProgressBarEx*>(
                       RequireDrawable(Numbered("TSF_ProgressBar_%02d", std::uint32_t(i + 1)), "CProgressBarEx")),
                   i);
    // The fifth letter chooses the class: "TSF_SchiffSymbol" has an S there and is a CStaticEx,
    // "TSF_Count" has a C and is a CTextBox.
    for (const char* part : {"TSF_SchiffSymbol", "TSF_Count"})
        RequireDrawable(part, part[4] == 'S' ? "CStaticEx" : "CTextBox");
    m_targetLeft = CreateControl("STF_Target_Left", "CDrawable");
    m_targetRight = CreateControl("STF_Target_Right", "CDrawable");
    m_titleLeft = CreateControl("STF_Titel_Left", "CTextBox");
    m_titleRight = CreateControl("STF_Titel_Right", "CTextBox");
    for (const char* name : {"STF_UNITS_1", "STF_UNITS_10"})
        CreateControl(name, "CButton")->Enable(false);
    m_allButton = CreateControl<CIconButton>("STF_UNITS_ALL", "CIconButton");
    NVelLib::CDrawable* hundred = CreateControl("STF_UNITS_100", "CButton");
    // The button for all ships and the one for 100 take turns by mode; Create decides this once,
    // so a later SetMode does not swap them.
    if (m_mode == MODE_LOOT || m_mode == MODE_HARBOUR) {
        hundred->Show(false);
        const NVelLib::CPoint offset(10, 5);
        m_allButton->SetIcon(0, 86, &offset, true, true);
        m_allButton->ToFront();
        m_allButton->Show(true);
        m_allButton->Enable(true);
        m_allButton->sig_clicked.connect([this] { OnAllButton(); });
    } else {
        m_allButton->Show(false);
        hundred->Show(true);
        hundred->ToFront();
        hundred->Enable(false);
    }
    LeaveClient();
    const NVelLib::CContextObject context;
    if (NVelLib::CVantorraClient* client = context.Context().Get()) {
        m_client = client;
        // The client can be deleted before this screen. Clearing the pointer then keeps
        // LeaveClient from calling into it.
        m_clientDeleted = client->signalDeleted.connect([this] { m_client = nullptr; });
        client->InstallEventFilter(this);
    }
    Update();
}

void CShipTransferScreen::Destroy()
{
    // A drag may have left the drag cursor on, so a screen that was built sets the normal one
    // again.
    if (GetRoot() != nullptr)
        TheApplication().SetCursor(NORMAL_CURSOR);
    Reset();
    CBaseControl::Destroy();
}

void CShipTransferScreen::RemoveEntries()
{
    for (auto* column : {&m_left, &m_right}) {
        // The token is tested before the drawable is asked anything: once it has expired, the raw
        // pointer leads nowhere.
        for (const auto& e : *column)
            if (e->drawable != nullptr && !e->drawableAlive.expired() && !e->drawable->IsDestroyed())
                e->drawable->Destroy();
        column->clear();
    }
}

void CShipTransferScreen::Reset()
{
    // The question goes first, since its buttons act on the entries that are removed next.
    CloseQuestion();
    RemoveEntries();
    m_dragged = CSchiffHandle();
    m_targetLeft = m_targetRight = nullptr;
    m_titleLeft = m_titleRight = nullptr;
    m_allButton = nullptr;
    // Unlike the mode itself, stacking is switched off here and comes back only with the next
    // SetMode(MODE_HARBOUR).
    m_stacking = false;
    if (m_template != nullptr && !m_templateAlive.expired() && !m_template->IsDestroyed())
        m_template->Destroy();
    m_template = nullptr;
    m_templateAlive.reset();
    LeaveClient();
    CBaseControl::Reset();
}

// Rebuilds both columns from nothing, so Entry pointers taken before this call are no longer valid
// and a running drag is dropped. A hidden screen keeps its old entries until it is updated while
// visible.
void CShipTransferScreen::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible())
        return;
    RemoveEntries();
    m_dragged = CSchiffHandle();
    std::u16string left;
    if (m_mode == MODE_LOOT)
        left = LoadText("IDTM_STF_GEENTERT");
    else if (m_mode == MODE_HARBOUR)
        left = LoadText("IDTM_STF_HAFEN");
    else
        left = FormatConvoyName(m_leftConvoy);
    // The text is set only when it differs, which spares the box needless work on repeated
    // updates.
    if (auto* t = dynamic_cast<NVelLib::CTextBox*>(m_titleLeft); t != nullptr && t->Text() != left)
        t->Text(left);
    const std::u16string right = RightKonvoi() != nullptr ? FormatConvoyName(m_rightConvoy) : std::u16string();
    if (auto* t = dynamic_cast<NVelLib::CTextBox*>(m_titleRight); t != nullptr && t->Text() != right)
        t->Text(right);
    const CKonvoi* r = RightKonvoi();
    // Without the right convoy there is nowhere to move a ship, so the left column stays empty
    // too. Laying out the empty columns also disables the button for all ships.
    if (r == nullptr) {
        LayoutColumns();
        return;
    }
    // The right side is added first. As AddShipEntry skips a ship that already has an entry, one
    // found on both sides shows on the right.
    for (const CSchiffHandle& ship : r->Ships)
        if (!ship.IsEmpty())
            AddShipEntry(ship, true);
    if (m_mode == MODE_HARBOUR) {
        for (const CSchiffHandle ship : m_harbour)
            AddShipEntry(ship, false);
    } else if (const CKonvoi* l = LeftKonvoi()) {
        for (const CSchiffHandle& ship : l->Ships)
            if (!ship.IsEmpty())
                AddShipEntry(ship, false);
    }
    LayoutColumns();
}

// Looks on the left, then on the right. The flag is written only when the ship is found, so a
// caller must give it a start value.
CShipTransferScreen::Entry* CShipTransferScreen::FindEntry(CSchiffHandle ship, bool* right) const
{
    for (const bool r : {false, true})
        for (const auto& e : r ? m_right : m_left)
            if (e->ship == ship) {
                if (right != nullptr)
                    *right = r;
                return e.get();
            }
    return nullptr;
}

// Adds nothing for a ship that is gone or already listed, or when the template no longer exists.
void CShipTransferScreen::AddShipEntry(CSchiffHandle ship, bool right)
{
    if (ship.Resolve() == nullptr || FindEntry(ship) != nullptr || m_template == nullptr || m_templateAlive.expired() ||
        NVelLib::g_pDrawableFab == nullptr)
        return;
    // The copy's controls carry the copy's name in front of their own: the entry of handle 42 is
    // STF_ShipInfo_42 and its counter STF_ShipInfo_42TSF_Count. The lookups below depend on this.
    const std::string name = Numbered("STF_ShipInfo_%d", ship.GetValue());
    NVelLib::CDrawable* made = NVelLib::g_pDrawableFab->CreateTypeCopy("CScreen", name.c_str(), GetRoot(), m_template);
    if (made == nullptr)
        return;
    made->Create();
    made->Show(true);
    auto entry = std::make_unique<Entry>();
    entry->ship = ship;
    entry->drawable = made;
    entry->drawableAlive = made->AliveToken();
    for (int i = 0; i < 3; ++i) {
        entry->bars[i] = dynamic_cast<CProgressBarEx*>(
            FindDescendant(made, name + Numbered("TSF_ProgressBar_%02d", std::uint32_t(i + 1))));
        PrepareBar(entry->bars[i], i);
    }
    entry->symbol = dynamic_cast<CStaticEx*>(FindDescendant(made, name + "TSF_SchiffSymbol"));
    entry->count = dynamic_cast<NVelLib::CTextBox*>(FindDescendant(made, name + "TSF_Count"));
    (right ? m_right : m_left).push_back(std::move(entry));
    SortColumn(right);
}

// Entries whose ship is gone move to the end. The sort is stable, so ships of equal type and guns
// keep their order, which for the harbour still carries the sailors.
void CShipTransferScreen::SortColumn(bool right)
{
    auto& column = right ? m_right : m_left;
    std::stable_sort(column.begin(), column.end(),
                     [](const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) {
                         const CSchiff* x = a->ship.Resolve();
                         const CSchiff* y = b->ship.Resolve();
                         if (x == nullptr || y == nullptr)
                             return x != nullptr && y == nullptr;
                         if (x->GetShipType() != y->GetShipType())
                             return x->GetShipType() > y->GetShipType();
                         return x->GetGuns() > y->GetGuns();
                     });
}

void CShipTransferScreen::LayoutColumns()
{
    LayoutColumn(false);
    LayoutColumn(true);
}

// Places the entries two to a row and hides those beyond COLUMN_PLACES. Afterwards all are drawn,
// because the stack counts are known only then.
void CShipTransferScreen::LayoutColumn(bool right)
{
    NVelLib::CDrawable* target = right ? m_targetRight : m_targetLeft;
    auto& column = right ? m_right : m_left;
    if (target != nullptr && m_template != nullptr && !m_templateAlive.expired()) {
        NVelLib::CPoint origin;
        target->Pos(origin);
        int tw = 0, th = 0, ew = 0, eh = 0;
        target->Size(tw, th);
        m_template->Size(ew, eh);
        // With a target 260 wide and entries of 100 the gap is 60 / 6 = 10, so the two places
        // start 10 and 120 right of the target's edge.
        const int gap = (tw - 2 * ew) / 6;
        const int leftX = origin.x + gap;
        const int rightX = leftX + ew + gap;
        // Stacking starts only when the left column has more ships than places; up to that number
        // each ship has a place of its own.
        const bool stack = !right && m_stacking && column.size() > std::size_t(COLUMN_PLACES);
        int used = 0;
        int y = origin.y;
        // The counts are built up again in the loop below, so they must start from 1 on each
        // layout.
        for (auto& e : column)
            e->stack = 1;
        for (std::size_t i = 0; i < column.size(); ++i) {
            Entry& e = *column[i];
            if (e.drawable == nullptr || e.drawableAlive.expired())
                continue;
            if (stack) {
                const CSchiff* s = e.ship.Resolve();
                Entry* top = nullptr;
                // Finds the first entry of the same type, which is the top of the stack. In the
                // sorted column this is the one with the most guns.
                for (std::size_t j = 0; j < i && s != nullptr && top == nullptr; ++j) {
                    const CSchiff* o = column[j]->ship.Resolve();
                    if (o != nullptr && o->GetShipType() == s->GetShipType())
                        top = column[j].get();
                }
                if (top != nullptr) {
                    NVelLib::CPoint at;
                    top->drawable->Pos(at);
                    e.drawable->SetPos(at.x, at.y);
                    e.drawable->Show(top->drawable->IsVisible());
                    // With three ships of one type the top counts 1, 2, 3, while the second keeps
                    // 1 and the third 2. The top covers the others, so its 3 is the number seen.
                    e.stack = top->stack;
                    ++top->stack;
                    // Just behind the one on top.
                    top->drawable->ToFront();
                    // A stacked ship uses up no place, so the next type moves into the place after
                    // the stack.
                    continue;
                }
            }
            if (used >= COLUMN_PLACES) {
                e.drawable->Show(false);
                continue;
            }
            // Even places are on the left and odd ones on the right, and the row advances after
            // each right one. With entries 40 high, places 0 and 1 share the first row and places
            // 2 and 3 stand 42 lower.
            e.drawable->SetPos(used % 2 == 0 ? leftX : rightX, y);
            e.drawable->Show(true);
            if (used % 2 == 1)
                y += eh + 2;
            ++used;
        }
    }
    for (auto& e : column)
        DrawEntry(*e);
    if (m_allButton != nullptr && (m_mode == MODE_LOOT || m_mode == MODE_HARBOUR))
        m_allButton->Enable(!m_left.empty());
}

void CShipTransferScreen::DrawEntry(Entry& entry) const
{
    const CSchiff* s = entry.ship.Resolve();
    if (s == nullptr || entry.drawableAlive.expired())
        return;
    const CBattleConst::SShipType& type = CBattleConst::Type(s->GetShipType());
    const std::int32_t maxHull = s->GetMaxHull();
    // The bars run to 99 while the tooltip uses 100: a hull of 50 out of 200 gives 24 on the bar
    // and 25 percent in the text. A maximum of zero gives 0 and avoids a division by zero.
    const std::int32_t health =
        maxHull > 0 ? static_cast<std::int32_t>(static_cast<double>(s->GetHull()) * 99.0 / maxHull) : 0;
    SetBarValue(entry.bars[0], health);
    SetBarValue(entry.bars[1], type.guns > 0 ? s->GetGuns() * 99 / type.guns : 0);
    SetBarValue(entry.bars[2], type.crew > 0 ? s->GetSailors() * 99 / type.crew : 0);
    if (entry.symbol != nullptr) {
        const std::string anim = Numbered("scripts\\Tm2_SchiffsTyp_%02d.anim", s->GetShipType());
        // The animation is set only when the type's file has changed, so a redraw does not set the
        // same one again.
        if (entry.symbol->AnimationRecord() != anim)
            entry.symbol->Animation(anim);
        const std::int32_t percent =
            maxHull > 0 ? static_cast<std::int32_t>(static_cast<double>(s->GetHull()) * 100.0 / maxHull) : 0;
        entry.symbol->SetTTip(
            NVelLib::DEFAULT_TTIP_GROUP,
            FillText("IDT_INF_CLASS_HEALTH", {FormatShipType(s->GetShipType()), FormatPercent(percent)}));
        entry.symbol->SetHoverCursor(DRAG_CURSOR);
    }
    if (entry.count != nullptr) {
        // The counter is shown for stacks alone. This also brings it back after StartDrag has
        // hidden it.
        entry.count->Show(entry.stack > 1);
        if (entry.stack > 1) {
            const std::u16string text = FormatNumber(entry.stack, true);
            if (entry.count->Text() != text)
                entry.count->Text(text);
        }
    }
}

// Climbs from the control under the mouse to the entry that holds it, so that a press on a bar or
// the symbol picks up the ship. An entry that is hidden cannot be picked.
CShipTransferScreen::Entry* CShipTransferScreen::EntryOfDrawable(NVelLib::CObject* target) const
{
    for (NVelLib::CObject* o = target; o != nullptr; o = o->GetParent()) {
        if (!o->IsDrawableObject())
            return nullptr;
        auto* d = static_cast<NVelLib::CDrawable*>(o);
        if (d->ClassName() == "CScreen")
            for (const bool r : {false, true})
                for (const auto& e : r ? m_right : m_left)
                    if (e->drawable == d && !e->drawableAlive.expired())
                        return d->IsVisible() ? e.get() : nullptr;
    }
    return nullptr;
}

// Follows the drag and returns false in every case, so the events still reach the controls under
// the mouse.
bool CShipTransferScreen::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || event == nullptr || !root->IsVisible())
        return false;
    using E = NVelLib::CEvent;
    const auto type = event->Type();
    if (type != E::EV_MOUSEDOWN && type != E::EV_MOUSEMOVE && type != E::EV_MOUSEUP)
        return false;
    const auto* mouse = static_cast<NVelLib::CMouseEvent*>(event);
    const bool leftHeld = (mouse->Buttons() & 1) != 0;
    Entry* dragged = m_dragged.IsEmpty() ? nullptr : FindEntry(m_dragged);
    // The entry may have gone since the last event, for instance through Update; the drag then
    // ends without a drop.
    if (dragged == nullptr)
        m_dragged = CSchiffHandle();
    // A move with the left button held starts a drag too, not just the press. While a question is
    // open nothing can be picked up.
    if (dragged == nullptr && (type == E::EV_MOUSEDOWN || type == E::EV_MOUSEMOVE) && leftHeld &&
        m_question == nullptr) {
        if (Entry* e = EntryOfDrawable(target))
            StartDrag(*e, mouse->Pos());
        return false;
    }
    if (dragged == nullptr)
        return false;
    if (type == E::EV_MOUSEMOVE) {
        int w = 0, h = 0;
        dragged->drawable->Size(w, h);
        NVelLib::CPoint at(mouse->Pos().x - m_grab.x, mouse->Pos().y - m_grab.y);
        // The entry stays within the root: with edges at 100 and 500 and a width of 120, x runs
        // from 100 to 380. The inner maximum keeps the upper limit from falling below the lower
        // one, which std::clamp does not allow.
        at.x = std::clamp(at.x, m_bounds.left, std::max(m_bounds.left, m_bounds.right - w));
        at.y = std::clamp(at.y, m_bounds.top, std::max(m_bounds.top, m_bounds.bottom - h));
        dragged->drawable->SetAbsPos(at);
        TheApplication().SetCursor(DRAG_CURSOR);
    } else if (type == E::EV_MOUSEUP) {
        // The drop can move ships and open a message box, so the cursor is set only if this screen
        // has outlived it.
        const std::weak_ptr<void> alive = AliveToken();
        Drop(mouse->Pos());
        if (!alive.expired())
            TheApplication().SetCursor(NORMAL_CURSOR);
    }
    return false;
}

void CShipTransferScreen::StartDrag(Entry& entry, const NVelLib::CPoint& cursor)
{
    m_dragged = entry.ship;
    if (entry.count != nullptr)
        entry.count->Show(false);
    NVelLib::CPoint at;
    entry.drawable->AbsPos(at);
    // Remembers where in the entry it was taken, so that it does not jump to the cursor: an entry
    // at 100,80 grabbed at 130,90 gives 30,10, and a cursor at 150,100 then puts it at 120,90.
    m_grab = NVelLib::CPoint(cursor.x - at.x, cursor.y - at.y);
    m_bounds = AbsRectOf(GetRoot());
    entry.drawable->ToFront();
    if (NVelLib::CWindowManager* wm = CurrentWindowManager())
        wm->DisableToolTips();
}

bool CShipTransferScreen::InTarget(NVelLib::CDrawable* target, const NVelLib::CPoint& p) const
{
    return target != nullptr && AbsRectOf(target).Contains(p);
}

void CShipTransferScreen::Drop(const NVelLib::CPoint& cursor)
{
    if (NVelLib::CWindowManager* wm = CurrentWindowManager())
        wm->EnableToolTips();
    const CSchiffHandle ship = m_dragged;
    // Cleared before the move, so the drag is over even when MoveShip stops to ask a question.
    m_dragged = CSchiffHandle();
    bool inRight = false;
    if (FindEntry(ship, &inRight) == nullptr)
        return;
    const bool onLeft = InTarget(m_targetLeft, cursor), onRight = InTarget(m_targetRight, cursor);
    // A drop outside both targets or on the ship's own side puts the entry back in its place. A
    // point inside both targets counts as the own side.
    if ((!onLeft && !onRight) || (onRight && inRight) || (onLeft && !inRight)) {
        LayoutColumns();
        return;
    }
    MoveShip(ship, onRight, true, true);
}

// The member is cleared before the box is closed, so a nested call finds nothing more to do. The
// menu is asked first, because it may have closed the box already.
void CShipTransferScreen::CloseQuestion()
{
    CGenericDialog* box = m_question;
    m_question = nullptr;
    if (box != nullptr) {
        ITownMenu& menu = Menu();
        if (menu.HasMessageBox(box))
            menu.CloseMessageBox(box);
    }
}

void CShipTransferScreen::ShowFullMessage()
{
    CloseQuestion();
    ITownMenu& menu = Menu();
    CGenericDialog* box =
        menu.ShowMessageBox(LoadText("IDTM_MSG_HEAD_KONVOI_FULL"), LoadText("IDTM_MSG_KONVOI_FULL"), true);
    if (box == nullptr)
        return;
    m_question = box;
    const std::weak_ptr<void> alive = AliveToken();
    box->AddButton(2, LoadText("IDTM_OK"), true, [this, alive] {
        if (!alive.expired())
            CloseQuestion();
    });
}

// The ship has not moved yet when this opens. Only the yes button moves it; the other answers put
// the dragged entry back. The token in each handler keeps a late click from reaching a deleted
// screen.
void CShipTransferScreen::Ask(const std::u16string& text, bool yesNo, CSchiffHandle ship, bool toRight)
{
    CloseQuestion();
    ITownMenu& menu = Menu();
    CGenericDialog* box = menu.ShowMessageBox(LoadText("IDTM_MSG_HEAD_DISPAND_KONVOI"), text, true);
    // With no box there can be no answer, so the entry goes back at once and the ship stays where
    // it is.
    if (box == nullptr) {
        LayoutColumns();
        return;
    }
    m_question = box;
    const std::weak_ptr<void> alive = AliveToken();
    const auto back = [this, alive] {
        if (alive.expired())
            return;
        LayoutColumns();
        CloseQuestion();
    };
    if (!yesNo) {
        box->AddButton(2, LoadText("IDTM_OK"), true, back);
        return;
    }
    box->AddButton(2, LoadText("IDTM_JA"), true, [this, alive, ship, toRight] {
        if (alive.expired())
            return;
        CloseQuestion();
        // The question has been answered, so it is not asked again, and the columns are left alone
        // because the screen is asked to close next.
        MoveShip(ship, toRight, false, false);
        if (!alive.expired())
            RequestClose();
    });
    box->AddButton(2, LoadText("IDTM_NEIN"), true, back);
}

// Moves one ship in the simulation and, if updateLists is set, its entry as well. With ask set,
// taking the last ship of a side may first lead to a question, whose yes button calls this method
// again with both flags off.
void CShipTransferScreen::MoveShip(CSchiffHandle ship, bool toRight, bool ask, bool updateLists)
{
    auto& source = toRight ? m_left : m_right;
    const auto found = std::find_if(source.begin(), source.end(), [ship](const auto& e) { return e->ship == ship; });
    if (found == source.end())
        return;
    // The last ship is special because its convoy would be empty without it. Between two convoys
    // this holds for both directions; in the harbour and loot modes only the right side is such a
    // convoy.
    if (ask && source.size() == 1) {
        if (m_mode == MODE_CONVOYS) {
            Ask(LoadText("IDTM_MSG_DISPAND_KONVOI"), true, ship, toRight);
            return;
        }
        if (m_mode == MODE_HARBOUR && !toRight) {
            // A convoy that still carries a load cannot be dissolved here: the player gets a
            // message with OK alone. Without a load he is asked yes or no.
            const CKonvoi* convoy = RightKonvoi();
            if (convoy != nullptr && convoy->Load != 0)
                Ask(LoadText("IDTM_MSG_NO_DISPAND_KONVOI_HARBOUR"), false, ship, toRight);
            else
                Ask(LoadText("IDTM_MSG_DISPAND_KONVOI_HARBOUR"), true, ship, toRight);
            return;
        }
        // The player's convoy keeps its last ship when looting, so the entry just goes back.
        if (m_mode == MODE_LOOT && !toRight) {
            LayoutColumns();
            return;
        }
    }
    bool moved = false;
    if (m_mode == MODE_HARBOUR) {
        CKonvoi* convoy = RightKonvoi();
        if (convoy == nullptr)
            return;
        if (!toRight) {
            convoy->ReleaseShipToTown(ship);
            // The convoy may be gone now.
            const CSchiff* s = ship.Resolve();
            // Success is read from the ship and not from the convoy: it must still exist and
            // belong to no convoy.
            moved = s != nullptr && s->GetConvoy().IsEmpty();
        } else if (convoy->ShipCount >= CKonvoi::MAX_SHIPS) {
            ShowFullMessage();
            LayoutColumns();
            return;
        } else {
            moved = convoy->TakeShip(ship);
        }
        // The harbour list is kept in step with the move, as the next Update fills the left column
        // from it.
        if (moved) {
            if (toRight)
                m_harbour.erase(std::remove(m_harbour.begin(), m_harbour.end(), ship), m_harbour.end());
            else
                m_harbour.push_back(ship);
        }
    } else {
        CKonvoi* destination = toRight ? RightKonvoi() : LeftKonvoi();
        CKonvoi* from = toRight ? LeftKonvoi() : RightKonvoi();
        if (destination == nullptr || from == nullptr)
            return;
        if (destination->ShipCount >= CKonvoi::MAX_SHIPS) {
            ShowFullMessage();
            LayoutColumns();
            return;
        }
        moved = from->MoveShip(*destination, ship) && destination->HoldsShip(ship);
        // An emptied convoy is dissolved into the other one only between two convoys; in the loot
        // mode the left side stays even without ships.
        if (moved && m_mode == MODE_CONVOYS && from->ShipCount == 0)
            from->Dissolve(destination->GetHandle());
    }
    if (!updateLists)
        return;
    // A refused move leaves the entry where it was dragged, so the layout has to bring it back.
    if (!moved) {
        LayoutColumns();
        return;
    }
    auto& destinationColumn = toRight ? m_right : m_left;
    auto& sourceColumn = toRight ? m_left : m_right;
    const auto at =
        std::find_if(sourceColumn.begin(), sourceColumn.end(), [ship](const auto& e) { return e->ship == ship; });
    if (at != sourceColumn.end()) {
        // The entry changes columns with its drawable and need not be built again. The emptied
        // pointer must be erased before the sorts, which read every entry.
        destinationColumn.push_back(std::move(*at));
        sourceColumn.erase(at);
    }
    SortColumn(false);
    SortColumn(true);
    LayoutColumns();
}

// Moves the ships from the left one by one in their sorted order until the right column is full or
// the left one empty.
void CShipTransferScreen::OnAllButton()
{
    if (m_mode != MODE_LOOT && m_mode != MODE_HARBOUR)
        return;
    // Each move either takes the first ship or stops the walk.
    while (m_right.size() < std::size_t(COLUMN_PLACES) && !m_left.empty()) {
        const CSchiffHandle first = m_left.front()->ship;
        const std::size_t before = m_left.size();
        // Without questions, but with the lists updated: the loop reads the first ship and the
        // sizes again after each move.
        MoveShip(first, true, false, true);
        if (m_left.size() == before)
            break;
    }
}

// Asks to close the screen once the two sides can no longer trade ships: both convoys must lie in
// the same town, or the one convoy in a town for the harbour mode. The loot mode is not checked.
void CShipTransferScreen::CheckConvoysTogether()
{
    if (GetRoot() == nullptr)
        return;
    if (m_mode == MODE_CONVOYS) {
        const CKonvoi* l = LeftKonvoi();
        const CKonvoi* r = RightKonvoi();
        if (l == nullptr || r == nullptr || l->Town.Resolve() == nullptr || r->Town.Resolve() == nullptr ||
            !(l->Town == r->Town))
            RequestClose();
    } else if (m_mode == MODE_HARBOUR) {
        const CKonvoi* r = RightKonvoi();
        if (r == nullptr || r->Town.Resolve() == nullptr)
            RequestClose();
    }
}

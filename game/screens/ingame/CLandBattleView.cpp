/*
 * Shows a land battle in the town view as soldier creatures and turns the player's orders there
 * into calls on the battle's control. AddUnits makes one soldier and one SLink for a unit with
 * men; the soldier's user data points at the link, which names battle, side and slot. FollowUnit
 * goes back through that link and copies the unit's state into the soldier, while OnOrder finds
 * the selected slots through the same links and commands them. The links belong to m_links and the
 * soldiers hold bare pointers to them, so soldiers must be removed before the links are cleared.
 */
#include "screens/ingame/CLandBattleView.h"

#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/CTownMode.h"

#include "Simulation/Battles/CBattleArray.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"
#include "townview/CTownObject.h"

#include "Simulation/Towns/CHouseMap.h"
#include "services/CSfxManager.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace {

// The battlefield is the town's grid turned by 45 degrees: field (a, b) is town cell
// (column (a + 127) / 2 - (b + (a & 1)) / 2, row a + b - 127), so one field step in a is half a
// cell to the right and down, one in b half a cell to the left and down.
constexpr float HALF_CELL_X = 17.0f;
constexpr float HALF_ROW_Y = 10.5f;
constexpr float ORIGIN_X = 2176.0f;
// Town row 0 is where a + b = 127, so the origin lies 127 half rows above it: 11 - 1333.5 =
// -1322.5, and row 0 comes out at y = 11.
constexpr float ORIGIN_Y = 11.0f - 127.0f * HALF_ROW_Y;

// Looks the unit up anew through the battle handle, so no unit pointer is kept between calls. The
// result is nullptr when the battle or the army is gone, and callers must test it. The slot is not
// checked here; it has to lie below CLandArmy::UNITS, as the loop in AddUnits ensures.
CLandUnit* UnitOf(const CLandBattleView::SLink& link)
{
    auto* battle = static_cast<CLandBattle*>(g_Battles.GetLandBattle(link.battle));
    if (battle == nullptr || battle->GetArmy(link.side) == nullptr)
        return nullptr;
    return &battle->GetArmy(link.side)->units[std::size_t(link.slot)];
}

}  // namespace

// Registers itself as the current land battle view; a view made later takes that place.
CLandBattleView::CLandBattleView(CGameScreen& screen) : m_screen(screen)
{
    SetLandBattleView(this);
}

// Clears the global pointer only if it still names this object, so that destroying an older view
// does not unregister a newer one.
CLandBattleView::~CLandBattleView()
{
    for (sigc::connection& c : m_connections)
        c.disconnect();
    RemoveSoldiers();
    if (GetLandBattleView() == this)
        SetLandBattleView(nullptr);
}

// Positions are fractional with a field's centre at .5, so 0.5 comes off before the 45 degree
// turn. The centre of field (64, 63) is (64.5, 63.5): a - b = 1 gives x = 2176 + 17 = 2193, and a
// + b = 127 gives y = 11.
void CLandBattleView::FieldToMap(SLandPos p, float& x, float& y)
{
    const float a = static_cast<float>(p.x - 0.5), b = static_cast<float>(p.y - 0.5);
    x = ORIGIN_X + (a - b) * HALF_CELL_X;
    y = ORIGIN_Y + (a + b) * HALF_ROW_Y;
}

// The exact inverse of FieldToMap; change both together. Map point (2193, 11) gives difference 1
// and sum 127, hence (128 / 2 + 0.5, 126 / 2 + 0.5) = (64.5, 63.5).
SLandPos CLandBattleView::MapToField(float x, float y)
{
    const double difference = (x - ORIGIN_X) / HALF_CELL_X, sum = (y - ORIGIN_Y) / HALF_ROW_Y;
    return {(sum + difference) / 2 + 0.5, (sum - difference) / 2 + 0.5};
}

// Yields 36 and 37 for side 0, 38 and 39 for side 1, the odd code being the musketeers: side 1
// with musketeers is 36 + 1 + 2 = 39. DefenderOnScreen tells the sides apart by this order,
// testing for 38 and above.
std::uint8_t CLandBattleView::SoldierCode(int side, std::int32_t kind)
{
    return static_cast<std::uint8_t>(36 + (kind == CLandUnit::MUSKETEERS ? 1 : 0) + 2 * (side != 0 ? 1 : 0));
}

void CLandBattleView::Show(CLandBattle& battle)
{
    m_battle = battle.GetHandle();
    m_screen.SetTown(battle.GetTown());
    m_screen.SetViewMode(CGameScreen::LAND_BATTLE);
    // There may be no town view yet at this point; AddUnits connects again once it has one.
    if (CLightningView* view = CLightningView::Get())
        Connect(*view);
}

// May be called repeatedly, as Show and AddUnits both do. The old connections are cut first,
// otherwise one click would reach OnClick twice. The order and gate callbacks are set rather than
// added, so they need no such step.
void CLandBattleView::Connect(CLightningView& view)
{
    for (sigc::connection& c : m_connections)
        c.disconnect();
    m_connections.clear();
    m_connections.push_back(view.m_sigClick.connect(sigc::mem_fun(*this, &CLandBattleView::OnClick)));
    m_connections.push_back(view.m_sigRect.connect(sigc::mem_fun(*this, &CLandBattleView::OnRect)));
    view.SetOrderCallback(
        [this](CSoldierCreature* soldier, int column, int row, int action) { OnOrder(soldier, column, row, action); });
    view.SetGateCallback([this](CCodedTownObject& gate, int column, int row) { OnGate(gate, column, row); });
}

// Finds a sound's row by its section name with a linear search. The result is -1 for an unknown
// name; CombatSounds skips such a row.
int CLandBattleView::SoundRow(const char* name)
{
    for (int r = 0; r < CSfxManager::ROW_COUNT; ++r)
        if (CSfxManager::SectionName(r) == name)
            return r;
    return -1;
}

void CLandBattleView::AddUnits(CLandBattle& battle)
{
    CLightningView* view = CLightningView::Get();
    if (view == nullptr)
        return;
    // Starting from nothing makes a second call rebuild the soldiers instead of doubling them.
    // Units with no men left get no soldier in the rebuild.
    RemoveSoldiers();
    m_battle = battle.GetHandle();
    int added = 0;
    float sumX = 0, sumY = 0;
    int own = 0;
    // Starts at 1 so that the bar maximum is never zero, even with no soldier added; gateMaximum
    // below does the same.
    std::int32_t largest = 1;
    for (int side = 0; side < 2; ++side) {
        const CLandArmy* army = battle.GetArmy(side);
        if (army == nullptr)
            continue;
        for (int slot = 0; slot < CLandArmy::UNITS; ++slot) {
            const CLandUnit& unit = army->units[std::size_t(slot)];
            if (unit.kind == CLandUnit::NONE || unit.men == 0)
                continue;
            float x = 0, y = 0;
            FieldToMap(unit.position, x, y);
            const std::uint8_t code = SoldierCode(side, unit.kind);
            auto* soldier = new (std::nothrow) CSoldierCreature(code);
            if (soldier == nullptr)
                continue;
            // Creature positions are fixed point with 16 fraction bits: x = 2193 is passed as 2193
            // * 65536 = 143720448.
            CCreature* made = view->AddCreature(static_cast<std::int32_t>(x * 65536.0f),
                                                static_cast<std::int32_t>(y * 65536.0f), 0, code, 0, 32, 0, soldier);
            if (made == nullptr)
                continue;
            // Each link is its own heap object, so the pointer given to the soldier stays valid
            // when m_links grows and moves its elements.
            auto link = std::make_unique<SLink>();
            link->battle = m_battle;
            link->side = side;
            link->slot = slot;
            link->startMen = unit.men;
            // -1 stands for "no health known yet". The first FollowUnit therefore sees no loss and
            // does not flash, and the searches for soldiers on screen pass over this one until
            // then.
            soldier->SetHealth(-1);
            soldier->SetUpdateCallback(&CLandBattleView::FollowUnit);
            soldier->SetUserData(link.get());
            // The player's own units start out selected, so a first order goes to the whole party.
            soldier->m_selected = side == 0 ? 1 : 0;
            largest = std::max<std::int32_t>(largest, unit.men);
            m_links.push_back(std::move(link));
            ++added;
            if (side == 0) {
                sumX += x;
                sumY += y;
                ++own;
            }
        }
    }
    // The health bars measure the men against the largest unit, the second bar the stamina
    // (red below running strength), the gates' bars their strength.
    view->SetSoldierBarMaximum(largest);
    view->SetSecondBarMaximum(CLandBattleControl::STAMINA_MAX);
    view->SetSecondBarThreshold(CLandBattleControl::STAMINA_RUN);
    std::int32_t gateMaximum = 1;
    if (const CLandBattlefield* field = battle.GetField())
        for (const CLandGate& g : field->gates)
            gateMaximum = std::max<std::int32_t>(gateMaximum, g.strength);
    view->SetGateBarMaximum(gateMaximum);
    // Each new set of soldiers may sound the fallen gate alarm again.
    m_gateAlarm = false;
    Connect(*view);
    // The player sees his landing party first; the town lies before it.
    if (own > 0)
        view->CentreOn(sumX / static_cast<float>(own), sumY / static_cast<float>(own));
    NOrvane::Log().Write(4, ("LandBattleView: " + std::to_string(added) + " soldiers in the town view, the party at " +
                             std::to_string(static_cast<int>(sumX / static_cast<float>(std::max(own, 1)))) + " " +
                             std::to_string(static_cast<int>(sumY / static_cast<float>(std::max(own, 1)))) +
                             ", the view's corner at " + std::to_string(static_cast<int>(view->m_visLeft)) + " " +
                             std::to_string(static_cast<int>(view->m_visTop)) + "\n")
                                .c_str());
}

// The update callback of each soldier. It is static and knows its unit only through the user data,
// so the link must outlive the soldier. If the unit cannot be found, the soldier keeps its last
// state.
void CLandBattleView::FollowUnit(CSoldierCreature& soldier)
{
    const auto* link = static_cast<const SLink*>(soldier.GetUserData());
    const CLandUnit* unit = link != nullptr ? UnitOf(*link) : nullptr;
    if (unit == nullptr)
        return;
    float x = 0, y = 0;
    FieldToMap(unit->position, x, y);
    soldier.SetPosition(static_cast<std::int32_t>(x * 65536.0f), static_cast<std::int32_t>(y * 65536.0f));
    soldier.SetFacing(unit->heading);
    // The health is the unit's men; each loss flashes the soldier's bars.
    const std::int32_t health = unit->men;
    // Must compare before SetHealth overwrites the old value: going from 40 men to 37 flashes
    // once, and the next update compares 37 with 37 and stays quiet.
    if (soldier.GetHealth() >= 0 && health < soldier.GetHealth())
        soldier.FlashHit();
    soldier.SetHealth(health);
    const bool dead = unit->men == 0;
    soldier.SetTarget(dead ? -1 : 0);
    soldier.m_barValue = dead ? -1 : unit->stamina;
    std::uint8_t action = 0x43;
    // Tested before the unit's action, so a unit without men shows as fallen even if its action
    // still says CONTACT or WALKING. It is also deselected and made unpickable, which keeps it out
    // of SelectedSlots and later orders.
    if (dead) {
        soldier.m_selected = 0;
        action = 0x91;
    } else if (unit->action == CLandUnit::CONTACT) {
        action = 0x0F;
    } else if (unit->action == CLandUnit::WALKING) {
        action = unit->running != 0 ? 6 : 2;
    }
    soldier.SetSoldierAction(action);
    soldier.SetPickable(!dead);
}

// A fall is voiced once per link, whereas the sounds of contact are started again on every call
// while the contact lasts. The rows are looked up only once, at the first call that finds a view.
void CLandBattleView::CombatSounds(CLandBattle& battle)
{
    // Each unit is heard where it stands, from the middle of the view: a fall once, and the
    // blows on a gate, the muskets' fire and the swords of those in contact.
    const CLightningView* view = CLightningView::Get();
    if (view == nullptr)
        return;
    static const int fall = SoundRow("SFX_TYP_LANDSCHLACHT_STERBEN");
    static const int gate = SoundRow("SFX_TYP_LANDSCHLACHT_TOR_ANGRIFF");
    static const int muskets = SoundRow("SFX_TYP_LANDSCHLACHT_MUSKETENFEUER");
    static const int swords = SoundRow("SFX_TYP_LANDSCHLACHT_SCHWERTKAMPF");
    for (const auto& link : m_links) {
        if (link->battle != battle.GetHandle())
            continue;
        const CLandUnit* unit = UnitOf(*link);
        if (unit == nullptr)
            continue;
        int row = -1;
        if (unit->men == 0) {
            if (link->deathVoiced)
                continue;
            // Marked even if the sound's row is unknown, so a fallen unit is dealt with only once.
            link->deathVoiced = true;
            row = fall;
        } else if (unit->action == CLandUnit::CONTACT) {
            // A gate as target goes before the kind of unit: musketeers attacking a gate are heard
            // with the gate sound, not with their muskets.
            row = unit->targetGate != nullptr ? gate : unit->kind == CLandUnit::MUSKETEERS ? muskets : swords;
        }
        // Covers both the units that are not fighting and a section name that was not found.
        if (row < 0)
            continue;
        float x = 0, y = 0;
        FieldToMap(unit->position, x, y);
        GetSfxManager().PlayAt(row, static_cast<int>(x - view->m_centreX), static_cast<int>(y - view->m_centreY));
        NOrvane::Log().Write(5, ("LandBattleView: sound " + std::string(CSfxManager::SectionName(row)) + " of unit " +
                                 std::to_string(link->side) + " " + std::to_string(link->slot) + "\n")
                                    .c_str());
    }
}

// Returns nullptr if there is no view or the unit has no soldier. The walk over the creatures runs
// to its end, so the test of found keeps the first match.
CSoldierCreature* CLandBattleView::SoldierOf(int side, int slot) const
{
    CLightningView* view = CLightningView::Get();
    if (view == nullptr)
        return nullptr;
    CSoldierCreature* found = nullptr;
    view->ForEachCreature([&](CCreature& c) {
        auto* soldier = dynamic_cast<CSoldierCreature*>(&c);
        if (found != nullptr || soldier == nullptr)
            return;
        for (const auto& link : m_links)
            if (soldier->GetUserData() == link.get() && link->side == side && link->slot == slot)
                found = soldier;
    });
    return found;
}

// Removes only soldiers whose user data is one of this object's links; other creatures of the town
// stay.
void CLandBattleView::RemoveSoldiers()
{
    if (CLightningView* view = CLightningView::Get()) {
        // The soldiers are gathered first and removed afterwards, because removing them inside the
        // walk would change the collection being walked.
        std::vector<CCreature*> soldiers;
        view->ForEachCreature([&](CCreature& c) {
            if (auto* soldier = dynamic_cast<CSoldierCreature*>(&c))
                for (const auto& link : m_links)
                    if (soldier->GetUserData() == link.get())
                        soldiers.push_back(soldier);
        });
        for (CCreature* c : soldiers)
            view->Remove(c);
    }
    // Last on purpose: until a soldier is gone, its update may still read the link through
    // FollowUnit.
    m_links.clear();
}

// Unhooks the input before the soldiers and links go, so no order arrives for links that no longer
// exist. The screen returns to the plain town view at the end.
void CLandBattleView::Leave(CLandBattle& /*battle*/)
{
    for (sigc::connection& c : m_connections)
        c.disconnect();
    m_connections.clear();
    if (CLightningView* view = CLightningView::Get()) {
        view->SetOrderCallback(nullptr);
        view->SetGateCallback(nullptr);
    }
    RemoveSoldiers();
    m_battle = CBattleHandle();
    if (CLightningView* view = CLightningView::Get())
        view->Activate();
    m_screen.SetViewMode(CGameScreen::TOWN);
}

// Switches the screen only; soldiers, links and connections stay as they are, unlike in Leave.
void CLandBattleView::ShowTown(CStadtHandle town)
{
    m_screen.SetTown(town);
    m_screen.SetViewMode(CGameScreen::TOWN);
}

// Gives the slots of the selected side 0 units in ascending order; a selected soldier of the other
// side is left out.
std::vector<int> CLandBattleView::SelectedSlots() const
{
    std::vector<int> slots;
    CLightningView* view = CLightningView::Get();
    if (view == nullptr)
        return slots;
    view->ForEachCreature([&](CCreature& c) {
        const auto* soldier = dynamic_cast<const CSoldierCreature*>(&c);
        if (soldier == nullptr || soldier->m_selected == 0)
            return;
        for (const auto& link : m_links)
            if (soldier->GetUserData() == link.get() && link->side == 0)
                slots.push_back(link->slot);
    });
    // Creature order may differ from slot order. Sorting ties the places in OnOrder's formation to
    // the slots: the lowest selected slot takes the target cell itself.
    std::sort(slots.begin(), slots.end());
    return slots;
}

// Computes the box around the positions of the living side 0 soldiers within the display, in
// display pixels. When it returns false, the four outputs are left untouched.
bool CLandBattleView::AttackersOnScreen(int& left, int& top, int& right, int& bottom) const
{
    const CLightningView* view = CLightningView::Get();
    if (view == nullptr || !view->m_landBattle)
        return false;
    bool any = false;
    view->ForEachCreature([&](CCreature& c) {
        const auto* soldier = dynamic_cast<const CSoldierCreature*>(&c);
        if (soldier == nullptr || soldier->GetHealth() <= 0)
            return;
        const auto* link = static_cast<const SLink*>(soldier->GetUserData());
        // The pointer is compared with the known links before it is read, since another soldier's
        // user data need not be an SLink.
        if (std::none_of(m_links.begin(), m_links.end(), [&](const auto& l) { return l.get() == link; }) ||
            link->side != 0)
            return;
        // Map to display: with the view's left edge at 2000 and an inverse zoom of 0.5, pixel 2193
        // lands at 193 * 0.5 = 96.5, cut to 96.
        const int x = static_cast<int>((static_cast<float>(c.PixelX()) - view->m_visLeft) * view->m_inverseZoom);
        const int y = static_cast<int>((static_cast<float>(c.PixelY()) - view->m_visTop) * view->m_inverseZoom);
        if (x < 0 || y < 0 || x >= view->DisplayWidth() || y >= view->DisplayHeight())
            return;
        // The first hit sets all four edges, because the callers' values may be anything and would
        // spoil the minimum and maximum.
        if (!any) {
            left = right = x;
            top = bottom = y;
        }
        any = true;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    });
    return any;
}

// Picks the living side 1 soldier nearest to the given display point. On a tie the first one met
// stays, and x and y are written only if one is found.
bool CLandBattleView::DefenderOnScreen(int nearX, int nearY, int& x, int& y) const
{
    const CLightningView* view = CLightningView::Get();
    if (view == nullptr || !view->m_landBattle)
        return false;
    std::int64_t best = -1;
    view->ForEachCreature([&](CCreature& c) {
        const auto* soldier = dynamic_cast<const CSoldierCreature*>(&c);
        // Relies on SoldierCode giving side 1 the codes 38 and 39; the links are not consulted
        // here.
        if (soldier == nullptr || soldier->GetHealth() <= 0 || soldier->GetTypeCode() < 38)
            return;
        const int sx = static_cast<int>((static_cast<float>(c.PixelX()) - view->m_visLeft) * view->m_inverseZoom);
        const int sy = static_cast<int>((static_cast<float>(c.PixelY()) - view->m_visTop) * view->m_inverseZoom);
        // Keeps a margin of 20 pixels at the sides, 60 at the top and 220 at the bottom. On a 1024
        // by 768 display that leaves x from 20 to 1003 and y from 60 to 547.
        if (sx < 20 || sy < 60 || sx >= view->DisplayWidth() - 20 || sy >= view->DisplayHeight() - 220)
            return;
        // Squared distances are enough for comparing, and 64 bits keep the products from
        // overflowing.
        const std::int64_t d = std::int64_t(sx - nearX) * (sx - nearX) + std::int64_t(sy - nearY) * (sy - nearY);
        if (best < 0 || d < best) {
            best = d;
            x = sx;
            y = sy;
        }
    });
    return best >= 0;
}

// Measures to the stand points of the gates, not to the gates themselves. The point is not limited
// to the display, so x and y may be negative or beyond its edge.
bool CLandBattleView::GateOnScreen(int nearX, int nearY, int& x, int& y) const
{
    const CLightningView* view = CLightningView::Get();
    const auto* battle = static_cast<const CLandBattle*>(g_Battles.GetLandBattle(m_battle));
    const CLandBattlefield* field = battle != nullptr ? battle->GetField() : nullptr;
    if (view == nullptr || field == nullptr)
        return false;
    std::int64_t best = -1;
    for (std::size_t i = 0; i < std::min<std::size_t>(field->gates.size(), 2); ++i) {
        float mx = 0, my = 0;
        FieldToMap(NLand::Centre(field->standPoints[i]), mx, my);
        const int sx = static_cast<int>((mx - view->m_visLeft) * view->m_inverseZoom);
        const int sy = static_cast<int>((my - view->m_visTop) * view->m_inverseZoom);
        const std::int64_t d = std::int64_t(sx - nearX) * (sx - nearX) + std::int64_t(sy - nearY) * (sy - nearY);
        if (best < 0 || d < best) {
            best = d;
            x = sx;
            y = sy;
        }
    }
    return best >= 0;
}

// Only logs; the selection is read here, not changed.
void CLandBattleView::OnClick(NVelLib::CPoint /*point*/, std::uint8_t flags)
{
    if ((flags & 1) != 0)
        NOrvane::Log().Write(
            4,
            ("LandBattleView: " + std::to_string(SelectedSlots().size()) + " soldiers selected by a click\n").c_str());
}

void CLandBattleView::OnRect(std::int32_t /*top*/, std::int32_t /*left*/, std::int32_t /*bottom*/,
                             std::int32_t /*right*/, std::uint8_t /*flags*/)
{
    // The rectangle's own selection follows this signal.
    NOrvane::Log().Write(4, ("LandBattleView: a rectangle over the view, " + std::to_string(SelectedSlots().size()) +
                             " soldiers selected before it\n")
                                .c_str());
}

// Handles two kinds of order: on a soldier known to the links, the selected units attack or follow
// it; otherwise they move to the town cell. Actions other than 2 and 5 are ignored, as is
// everything while the control is locked.
void CLandBattleView::OnOrder(CSoldierCreature* soldier, int column, int row, int action)
{
    CLightningView* view = CLightningView::Get();
    auto* battle = static_cast<CLandBattle*>(g_Battles.GetLandBattle(m_battle));
    if ((action != 2 && action != 5) || view == nullptr || battle == nullptr || battle->GetControl() == nullptr)
        return;
    CLandBattleControl& control = *battle->GetControl();
    if (control.IsLocked())
        return;
    // Action 5 always runs; action 2 runs only with the shift key held.
    const bool run = action == 5 || view->m_shiftKey;
    static const int charge = SoundRow("SFX_TYP_LANDSCHLACHT_STURMANGRIFF");
    static const int newTarget = SoundRow("SFX_TYP_LANDSCHLACHT_NEUES_ZIEL");
    // Taken before the selection is changed further down, so the order still goes to the units
    // that were selected when it was given.
    const std::vector<int> slots = SelectedSlots();
    const SLink* aimed = nullptr;
    if (soldier != nullptr)
        for (const auto& link : m_links)
            if (soldier->GetUserData() == link.get())
                aimed = link.get();
    // Does nothing for a walking order; a running one plays the charge sound once for each unit.
    const auto runOrder = [&](int slot) {
        if (!run)
            return;
        control.SetRun(slot, true);
        GetSfxManager().Play(charge);
    };
    if (aimed != nullptr) {
        for (const int slot : slots) {
            if (aimed->side == 1)
                control.AttackUnit(slot, aimed->slot);
            else
                control.FollowUnit(slot, aimed->slot);
            runOrder(slot);
        }
        // After a follow order the selection passes to the followed soldier alone. All flags are
        // cleared first, then his is set. With nothing selected before, this simply selects him.
        if (aimed->side == 0) {
            view->ForEachCreature([](CCreature& c) { c.m_selected = 0; });
            soldier->m_selected = 1;
        }
        NOrvane::Log().Write(4, ("LandBattleView: " + std::to_string(slots.size()) +
                                 (aimed->side == 1 ? " units attack unit " : " units follow unit ") +
                                 std::to_string(aimed->slot) + "\n")
                                    .c_str());
        return;
    }
    if (slots.empty())
        return;
    // The field cell of the town cell; a gate's cell aims at the gate's stand point.
    SGridPos target = CHouseMap::WalkPos(column, row);
    const CLandBattlefield& field = control.Field();
    // Otherwise the units would be sent into the gate's own cell. The index is held below 2, the
    // same limit as in GateOnScreen and OnGate.
    if (const int g = field.GateAt(target); g >= 0 && g < 2)
        target = field.standPoints[g];
    // If no free cell is found near the target, the whole order is dropped, without the new target
    // sound.
    if (!field.FindFreeCell(target, 3, target))
        return;
    int ordered = 0;
    // The first unit gets the target, the others a place offset from it: with target (60, 40), an
    // offset of (2, -1) would give (62, 39). A unit whose place has no free cell nearby is sent to
    // the target too.
    for (std::size_t n = 0; n < slots.size(); ++n) {
        SGridPos cell = target;
        if (n > 0) {
            const SGridPos off = GetFormationOffset(static_cast<int>(n));
            const SGridPos place{std::int16_t(target.x + off.x), std::int16_t(target.y + off.y)};
            if (!field.FindFreeCell(place, 3, cell))
                cell = target;
        }
        control.MoveUnit(slots[n], cell);
        runOrder(slots[n]);
        ++ordered;
    }
    float x = 0, y = 0;
    FieldToMap(SLandPos{target.x + 0.5, target.y + 0.5}, x, y);
    // Taking off 11 undoes the 11 in ORIGIN_Y: target (64, 63) maps to (2193, 11) and is passed as
    // (2193, 0).
    view->SetBattleCentre(static_cast<int>(x), static_cast<int>(y) - 11);
    GetSfxManager().Play(newTarget);
    NOrvane::Log().Write(4, ("LandBattleView: " + std::to_string(ordered) + " units ordered to " +
                             std::to_string(target.x) + " " + std::to_string(target.y) + (run ? " running" : "") + "\n")
                                .c_str());
}

// Copies the strength of the matching field gate into the town's gate object, whose hit points
// thus follow the battle.
void CLandBattleView::OnGate(CCodedTownObject& gate, int column, int row)
{
    const auto* battle = static_cast<const CLandBattle*>(g_Battles.GetLandBattle(m_battle));
    const CLandBattlefield* field = battle != nullptr ? battle->GetField() : nullptr;
    if (field == nullptr)
        return;
    // The gate of the field at the cell before the town's gate, else the one whose point lies
    // nearest within four cells.
    const SGridPos cell = CHouseMap::WalkPos(column, row);
    int index = field->GateAt(cell);
    const int gates = static_cast<int>(std::min<std::size_t>(field->gates.size(), 2));
    // The search runs only if no gate lies at the cell itself. Starting at 17 admits squared
    // distances up to 16: an offset of (4, 0) gives 16 and passes, (3, 3) gives 18 and does not.
    for (int i = 0, best = 16 + 1; field->GateAt(cell) < 0 && i < gates; ++i) {
        const int dx = field->gatePoints[i].x - cell.x, dy = field->gatePoints[i].y - cell.y;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            index = i;
        }
    }
    if (index < 0)
        return;
    const std::uint16_t strength = field->gates[std::size_t(index)].strength;
    gate.m_hitPoints = strength;
    // The flag holds the alarm to one sound, although a fallen gate still has strength 0 at each
    // later call. AddUnits resets it.
    if (strength == 0 && !m_gateAlarm) {
        m_gateAlarm = true;
        GetSfxManager().Play(SoundRow("SFX_TYP_LANDSCHLACHT_TOR_KAPUTT"));
        NOrvane::Log().Write(4, "LandBattleView: a gate has fallen\n");
    }
}

/*
 * Moves the units of a land battle and works out how two armies are split into units and placed.
 * An order says what a unit wants and an action what it is doing now: RunOrder checks the target
 * and the path, then RunAction walks, waits or retries. SetOrder is the common way into a new
 * order and drops the old path, so the next run has to search, which happens only while thinking
 * is set. For the start, SizeLandUnits fixes the units of both sides and PlaceLandArmies sets them
 * on the field group by group.
 */
#include "Simulation/Battles/CLandArmy.h"

#include <algorithm>
#include <cmath>

// Both limits are shared by all units: the failed retries before a blocked unit gives up its path,
// and how near its goal it may then count as arrived.
int CLandUnit::s_blockedTries = 10;
double CLandUnit::s_blockedReach = 1.75;

void CLandUnit::Reset(std::int32_t newKind, std::int32_t newMen)
{
    kind = newKind;
    // The clamp comes before the cast, so a negative number becomes 0 instead of wrapping to a
    // large 16-bit value.
    men = static_cast<std::uint16_t>(std::clamp(newMen, 0, 1000));
    order = IDLE;
    orderCell = {};
    targetUnit = nullptr;
    targetGate = nullptr;
}

void CLandUnit::SetOrder(std::int32_t newOrder, SGridPos cell, CLandUnit* unit, CLandGate* gate)
{
    needsPath = 1;
    order = newOrder;
    orderCell = cell;
    targetUnit = unit;
    targetGate = gate;
    path.clear();
    action = NO_ACTION;
}

void CLandUnit::OrderMoveTo(std::int32_t newOrder, SGridPos cell)
{
    // Repeating the current order changes nothing. Without this test, an order given again on
    // every tick would keep throwing away the path.
    if (order == newOrder && orderCell == cell)
        return;
    SetOrder(newOrder, cell, nullptr, nullptr);
}

void CLandUnit::OrderTarget(std::int32_t newOrder, CLandUnit* unit)
{
    // The cell is left out of the comparison because TrackTarget follows the unit when it moves.
    if (unit == nullptr || (order == newOrder && targetUnit == unit))
        return;
    SetOrder(newOrder, unit->Cell(), unit, nullptr);
}

void CLandUnit::OrderGate(std::int32_t newOrder, CLandGate* gate, SGridPos cell)
{
    if (order == newOrder && targetGate == gate && orderCell == cell)
        return;
    SetOrder(newOrder, cell, nullptr, gate);
}

// Returns true when the unit is wiped out. Damage equal to the men is enough: 20 men survive 19
// damage with one man left, but not 20. The cell is then freed and the order dropped.
bool CLandUnit::TakeDamage(std::uint32_t d)
{
    if (d < men) {
        men = static_cast<std::uint16_t>(men - d);
        return false;
    }
    men = 0;
    kind = NONE;
    if (mover != nullptr)
        mover->Free(position);
    SetOrder(IDLE, Cell(), nullptr, nullptr);
    return true;
}

// Depends on kind, ground and running, so a change in any of them needs a new call. Swordsmen
// running on even ground reach 0.17 * 1.4 = 0.238, musketeers running on rough ground 0.11 * 1.3 =
// 0.143.
void CLandUnit::SetParameters(const CLandBattlefield& field)
{
    const bool swords = kind == SWORDSMEN;
    attackRange = swords ? 2.0 : 8.0;
    followFactor = 0.8;
    const bool rough = field.IsRough(Cell());
    speed = swords ? (rough ? 0.12 : 0.17) : (rough ? 0.11 : 0.16);
    if (running)
        speed *= swords ? 1.4 : 1.3;
}

// The flag is set just for this one run, so the caller decides which units may search for a path
// in a given tick.
void CLandUnit::RunWithThinking(std::uint8_t think)
{
    thinking = think;
    RunOrder();
    thinking = 0;
}

void CLandUnit::RunOrEnd()
{
    if (!RunAction())
        EndOrder();
}

void CLandUnit::EndOrder()
{
    SetOrder(IDLE, Cell(), nullptr, nullptr);
    running = 0;
}

// False means that the unit may not think now and the order has to wait. True means that a search
// was made, not that a path was found: with an empty path the unit is set to WALKING, RunAction
// returns false and a move order ends. The last argument of FindPath is 0 after a blockage and 1
// otherwise, so action must not be changed before the call.
bool CLandUnit::SearchPath()
{
    if (!thinking) {
        needsPath = 1;
        return false;
    }
    if (mover != nullptr && mover->FindPath(Cell(), orderCell, path, action == BLOCKED ? 0 : 1)) {
        needsPath = 0;
        NextWaypoint(false);
    }
    action = WALKING;
    return true;
}

// False tells the caller to do nothing more in this tick, either because the target is gone and
// the order has ended or because a needed search could not run. The new cell is stored first
// because SearchPath uses orderCell as its goal.
bool CLandUnit::TrackTarget()
{
    if (targetUnit == nullptr || !targetUnit->IsAlive()) {
        EndOrder();
        return false;
    }
    const SGridPos cell = targetUnit->Cell();
    const bool moved = !(cell == orderCell);
    orderCell = cell;
    return !(path.empty() || moved) || SearchPath();
}

bool CLandUnit::RunOrder()
{
    switch (order) {
    case MOVE:
        if (!path.empty() || SearchPath())
            RunOrEnd();
        return true;
    case ATTACK_UNIT: {
        if (!TrackTarget())
            return true;
        const bool inRange = NLand::Distance(targetUnit->position, position) <= attackRange;
        // A target that moves out of range puts the unit back to walking. One that comes into
        // range stops it, even if the search in this same call found no path.
        if (action == CONTACT && !inRange) {
            action = WALKING;
        } else if (action != CONTACT && inRange) {
            action = CONTACT;
            heading = NLand::HeadingTo(position, targetUnit->position);
        }
        RunOrEnd();
        return true;
    }
    case ATTACK_GATE: {
        if (targetGate == nullptr) {
            EndOrder();
            return true;
        }
        if (path.empty() && !SearchPath())
            return true;
        const SLandPos centre = NLand::Centre(targetGate->Middle());
        // Range is measured from the middle of the gate, so half its width is added. A gate from
        // x1 = 10 to x2 = 13 is 4 wide, which lets swordsmen make contact at 2 + 2 = 4 and
        // musketeers at 2 + 8 = 10.
        if (action != CONTACT &&
            NLand::Distance(centre, position) <= (targetGate->x2 - targetGate->x1 + 1) * 0.5 + attackRange) {
            action = CONTACT;
            heading = NLand::HeadingTo(position, centre);
        }
        RunOrEnd();
        return true;
    }
    case FOLLOW: {
        if (!TrackTarget())
            return true;
        // Followers stop at 0.8 of their attack range from the middle of the target's cell: 1.6
        // for swordsmen, 6.4 for musketeers.
        if (NLand::Distance(NLand::Centre(orderCell), position) <= followFactor * attackRange) {
            action = NO_ACTION;
        } else {
            running = targetUnit->running;
            action = WALKING;
            // The result is ignored on purpose of the order: reaching the end of the path must not
            // end a follow order, as RunOrEnd would do.
            RunAction();
        }
        return true;
    }
    default:
        return true;
    }
}

// False means that the walk is over, by arrival, for want of a path or by giving up near the goal;
// RunOrEnd then ends the order. Contact and no action always return true.
bool CLandUnit::RunAction()
{
    switch (action) {
    case WALKING:
        if (path.empty())
            return false;
        // A step is a full speed long and seldom hits the waypoint exactly. The tolerance is more
        // than half a step, so a unit 0.7 steps away that overshoots by 0.3 still counts as there.
        if (NLand::Distance(waypoint, position) <= 0.6 * speed)
            return NextWaypoint(true);
        if (!Move()) {
            action = BLOCKED;
            retryCount = 0;
        }
        return true;
    case BLOCKED:
        if (Move()) {
            action = WALKING;
            return true;
        }
        if (++retryCount >= s_blockedTries) {
            retryCount = 0;
            // Close to a goal that stays blocked, the unit counts as arrived. Farther off only the
            // path is cleared; action stays BLOCKED, and SearchPath reads that to search
            // differently next time.
            if (NLand::Distance(NLand::Centre(orderCell), position) <= s_blockedReach)
                return false;
            path.clear();
        }
        return true;
    default:
        return true;
    }
}

// The path is stored backwards, with the next cell at the end, so a reached cell is popped from
// the back. False also comes when the new waypoint already lies within the tolerance.
bool CLandUnit::NextWaypoint(bool removeReached)
{
    if (path.empty())
        return false;
    if (removeReached)
        path.pop_back();
    if (path.empty())
        return false;
    waypoint = NLand::Centre(path.back());
    if (NLand::Distance(waypoint, position) <= 0.6 * speed)
        return false;
    heading = NLand::HeadingTo(position, waypoint);
    return true;
}

bool CLandUnit::Move()
{
    if (mover == nullptr)
        return false;
    const std::uint8_t h = NLand::HeadingTo(position, waypoint);
    const double d = std::min(NLand::Distance(position, waypoint), 1.0);
    const SLandPos probe = NLand::Advance(position, h, d);
    // The probe looks one unit ahead, or just to the waypoint if that is nearer. The unit's own
    // cell is not tested, since the unit itself occupies it.
    if (!(NLand::CellOf(probe) == Cell()) && mover->IsBlocked(probe))
        return false;
    // The old position must be freed before it is overwritten; afterwards the cell to release
    // would no longer be known.
    mover->Free(position);
    heading = h;
    position = NLand::Advance(position, h, speed);
    mover->Occupy(position);
    return true;
}

// ---- armies ------------------------------------------------------------------------------------

CLandArmy::CLandArmy(std::uint16_t s, std::int32_t attacker) : side(s), attackerFlag(attacker)
{
    for (CLandUnit& u : units)
        u.side = static_cast<std::int16_t>(s);
}

CLandArmy::SMen CLandArmy::CountMen() const
{
    SMen m;
    for (const CLandUnit& u : units) {
        if (u.kind == CLandUnit::SWORDSMEN)
            m.swordsmen += u.men;
        else if (u.kind == CLandUnit::MUSKETEERS)
            m.musketeers += u.men;
    }
    return m;
}

std::uint32_t CLandArmy::TotalMen() const
{
    const SMen m = CountMen();
    return m.swordsmen + m.musketeers;
}

bool CLandArmy::HasLivingUnit() const
{
    return std::any_of(units.begin(), units.end(), [](const CLandUnit& u) { return u.IsAlive(); });
}

int CLandArmy::UnitAt(SGridPos cell) const
{
    for (int i = 0; i < UNITS; ++i)
        if (units[std::size_t(i)].IsAlive() && units[std::size_t(i)].Cell() == cell)
            return i;
    return -1;
}

// ---- sizing and placement ------------------------------------------------------------------------

SLandUnitSizes SizeLandUnits(CLandArmy::SMen attackers, CLandArmy::SMen town)
{
    // Both sides share one group size, taken from the larger side. With 300 swordsmen and 150
    // musketeers against 200 and 100, m is 450, n is 5 and g is 90: the attackers get 3 units of
    // 100 and 1 of 150, the town 2 of 100 and 1 of 100.
    const CLandArmy::SMen men[2] = {attackers, town};
    const std::uint32_t total0 = static_cast<std::uint16_t>(attackers.swordsmen + attackers.musketeers);
    const std::uint32_t total1 = static_cast<std::uint16_t>(town.swordsmen + town.musketeers);
    const std::uint32_t m = std::max(total0, total1);
    const std::uint32_t n = std::clamp(m / 90, 3u, 10u);
    // Below 3 men on the larger side the group size would be 0: one man a unit then.
    const std::uint32_t g = std::max(m / n, 1u);
    SLandUnitSizes sizes;
    for (int s = 0; s < 2; ++s) {
        SLandUnitSizes::SSide& side = sizes.side[s];
        const std::uint32_t kinds[2] = {men[s].swordsmen, men[s].musketeers};
        for (int k = 0; k < 2; ++k) {
            side.units[k] = kinds[k] / g;
            // A kind with fewer men than one group still gets a unit, otherwise its men would
            // vanish from the battle.
            if (kinds[k] > 0 && side.units[k] == 0)
                side.units[k] = 1;
        }
        // That extra unit can push a side above ten: 900 swordsmen and 9 musketeers give g = 90
        // and 10 + 1 units. The larger kind gives way, which leaves 9 units of 100 and 1 of 9.
        // perUnit is worked out afterwards for this reason.
        while (side.units[0] + side.units[1] > 10) {
            if (side.units[0] > side.units[1])
                --side.units[0];
            else
                --side.units[1];
        }
        for (int k = 0; k < 2; ++k)
            side.perUnit[k] = side.units[k] != 0 ? kinds[k] / side.units[k] : 0;
    }
    return sizes;
}

SGridPos GetFormationOffset(int i)
{
    static constexpr SGridPos OFFSETS[10] = {{0, 0}, {0, -2},  {-3, 0}, {3, 0},  {-1, 2},
                                             {1, 2}, {-2, -2}, {2, -2}, {-3, 3}, {3, 3}};
    // An index outside the ten places yields the centre of the group.
    return i >= 0 && i < 10 ? OFFSETS[i] : SGridPos{};
}

namespace {

// sideMen holds the men of the whole side, not of this group. Index 0 of perUnit is for swordsmen,
// 1 for musketeers.
struct SGroup {
    int firstSlot;
    SGridPos cell;
    std::uint8_t heading;
    CLandArmy::SMen sideMen;
    std::uint32_t swordUnits, musketUnits;
    std::uint32_t perUnit[2];
};

void PutUnit(CLandBattlefield& field, CLandUnit& unit, SGridPos cell, std::uint8_t heading)
{
    // The nearest passable cell (a bounded search: the whole grid at most).
    SGridPos at = cell;
    if (!field.FindFreeCell(cell, CLandBattlefield::W, at))
        at = {std::int16_t(std::clamp<int>(cell.x, 0, CLandBattlefield::W - 1)),
              std::int16_t(std::clamp<int>(cell.y, 0, CLandBattlefield::H - 1))};
    unit.SetPosition(NLand::Centre(at), heading);
    // Marked at once, before the next unit of the group looks for its own cell.
    field.SetOccupied(at, true);
}

// Fills slots from firstSlot on, swordsmen before musketeers, and returns the next free slot so
// that a second group can continue there.
int PlaceGroup(CLandBattlefield& field, CLandArmy& army, const SGroup& g)
{
    int slot = g.firstSlot;
    const std::uint32_t total = g.swordUnits + g.musketUnits;
    for (std::uint32_t i = 0; i < total && slot < CLandArmy::UNITS; ++i, ++slot) {
        const bool swords = i < g.swordUnits;
        const std::uint32_t count = swords ? g.swordUnits : g.musketUnits;
        const std::uint32_t within = swords ? i : i - g.swordUnits;
        const std::uint32_t sideMen = swords ? g.sideMen.swordsmen : g.sideMen.musketeers;
        const std::uint32_t per = g.perUnit[swords ? 0 : 1];
        CLandUnit& unit = army.units[std::size_t(slot)];
        // perUnit was rounded down, so the first units take one man more. With 100 men in one
        // group of 3 units, per is 33 and 100 % 3 is 1: 34, 33 and 33. count cannot be 0 here,
        // because i lies within the units of the chosen kind.
        unit.Reset(swords ? CLandUnit::SWORDSMEN : CLandUnit::MUSKETEERS,
                   static_cast<std::int32_t>(within < sideMen % count ? per + 1 : per));
        // The offset goes by the place in the group, not by the slot, so a second group also
        // starts at its own centre.
        const SGridPos off = GetFormationOffset(static_cast<int>(i));
        PutUnit(field, unit, {std::int16_t(g.cell.x + off.x), std::int16_t(g.cell.y + off.y)}, g.heading);
    }
    return slot;
}

}  // namespace

void PlaceLandArmies(CLandBattlefield& field, CLandArmy& attackers, CLandArmy& town, CLandArmy::SMen attackerMen,
                     CLandArmy::SMen townMen, bool strongGates)
{
    const SLandUnitSizes sizes = SizeLandUnits(attackerMen, townMen);
    const SLandUnitSizes::SSide& a = sizes.side[0];
    const SLandPos startCentre = NLand::Centre(field.start), refCentre = NLand::Centre(field.reference);
    PlaceGroup(field, attackers,
               {0,
                field.start,
                NLand::HeadingTo(startCentre, refCentre),
                attackerMen,
                a.units[0],
                a.units[1],
                {a.perUnit[0], a.perUnit[1]}});

    const SLandUnitSizes::SSide& t = sizes.side[1];
    if (field.gates.size() >= 2) {
        const double d0 = NLand::Distance(NLand::Centre(field.gatePoints[0]), startCentre);
        const double d1 = NLand::Distance(NLand::Centre(field.gatePoints[1]), startCentre);
        // At equal distances gate 0 counts as the near one.
        const int nearGate = d1 < d0 ? 1 : 0;
        const std::uint32_t sa = t.units[0] / 2, sb = t.units[1] / 2;
        int slot = 0;
        for (int gate = 0; gate < 2; ++gate) {
            const bool nearOne = gate == nearGate;
            // The near gate takes the odd unit: of 5 sword units, 3 stand there and 2 at the other
            // gate.
            const std::uint32_t swords = sa + (nearOne ? t.units[0] % 2 : 0);
            const std::uint32_t muskets = sb + (nearOne ? t.units[1] % 2 : 0);
            const SLandPos gp = NLand::Centre(field.gatePoints[gate]);
            const std::uint8_t h = NLand::HeadingTo(refCentre, gp);
            const double angle = h * 2.0 * 3.14159265358979323846 / 256.0;
            // The group stands 5 cells from the gate point along the heading from the reference
            // point. Heading 0 leads to smaller y and 64, a quarter turn, to larger x: from (20,
            // 30) they give (20, 25) and (25, 30).
            const SGridPos cell{static_cast<std::int16_t>(std::trunc(field.gatePoints[gate].x + 5 * std::sin(angle))),
                                static_cast<std::int16_t>(std::trunc(field.gatePoints[gate].y - 5 * std::cos(angle)))};
            slot = PlaceGroup(field, town, {slot, cell, h, townMen, swords, muskets, {t.perUnit[0], t.perUnit[1]}});
        }
    } else {
        // A field without its two gates holds the town's men in one group at the reference point.
        PlaceGroup(field, town,
                   {0,
                    field.reference,
                    NLand::HeadingTo(refCentre, startCentre),
                    townMen,
                    t.units[0],
                    t.units[1],
                    {t.perUnit[0], t.perUnit[1]}});
    }
    field.SetEstimateMultiplier(field.Cost(4));
    field.SetGateStrength(strongGates ? 200 : 100);
}

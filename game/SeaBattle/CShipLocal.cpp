/*
 * Runs one ship or gun tower through a sea battle, step by step. Step switches on the state
 * number, asks the NShipCourse functions for a heading, then moves the hull and works the guns;
 * states that need no sailing return early. Cannon balls arrive through OnHit, which lowers the
 * points held by the motion, copies them to the ship record and may turn the state to fleeing or
 * sinking. Orders, hits and surrender all rewrite that one state number, and the next Step acts on
 * it. SetUp or SetUpTower has to come first, because the other methods rely on the type, motion
 * and deck filled there.
 */
#include "SeaBattle/CShipLocal.h"

#include "SeaBattle/CSeaBattle.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Synchronisation/CGameInfo.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PI = 3.14159265f;
// The arc of a broadside: |along| < 0.42 |across|.
constexpr float ARC = 0.42f;

// The limit is strict and scales with the sideways distance: at 100 across, an along of 41 is
// inside and 42 is not, about 23 degrees either side of the beam. A point with across 0 is
// outside.
bool InArc(float across, float along)
{
    return std::fabs(along) < ARC * std::fabs(across);
}

}  // namespace

// The base is bound first, because the record, the convoy and the type read below come from it. A
// missing record counts as no hull, sails or guns, with a maximum of 1 so that later divisions
// hold. For computer ships the first matching flag decides the state, so HOLDING wins over
// ESCORT_FLEE, and that over ESCORT_A.
void CShipLocal::SetUp(std::uint8_t slotIndex, CSchiffHandle handle, std::uint8_t duelFlag)
{
    slot = slotIndex;
    CShipBase::SetUp(handle, duelFlag);
    const CSchiff* record = GetShipRecord();
    std::uint32_t bonus = 0;
    if (IsPlayers()) {
        const CKonvoi* k = GetConvoy();
        const CCaptain* c = k != nullptr ? k->GetCaptain() : nullptr;
        // The bonus is a percentage on the turning rate. Four points per navigation level are
        // capped at 20, so level 3 gives 12 and level 5 or more gives 20; no captain gives 0.
        bonus = std::min<std::uint32_t>(c != nullptr ? 4u * (c->Navigation & 127) : 0u, 20u);
    } else {
        bonus = 2u * GetPlayerRankCapped();
    }
    const std::uint8_t wind = m_battle != nullptr ? m_battle->GetWindDirection() : 0;
    motion.SetUp(type, record != nullptr ? std::uint32_t(std::max(record->GetHull(), 0)) : 0,
                 record != nullptr ? std::uint32_t(std::max(record->GetSails(), 0)) : 0,
                 record != nullptr ? std::uint32_t(std::max(record->GetMaxHull(), 1)) : 1, bonus, wind);
    motion.cannonsMark = record != nullptr ? record->GetGuns() : 0;
    motion.SetCrewLevel((sideFlags >> 5) & 7);
    deck.SetUp(*this, record != nullptr ? record->GetGuns() : 0);
    course.Reset();
    memory.Clear();
    if (IsPlayers())
        state = STATE_WAITING;
    else if (flags2 & HOLDING)
        state = 13;
    else if (flags2 & ESCORT_FLEE)
        state = 8;
    else if (flags2 & ESCORT_A)
        state = 24;
    else
        state = 14;
    RecomputeStrength();
    NShipGeometry::OutlinePoints(type, outline);
}

// A tower starts in state 12, where Step aims and fires but does not move it. Its outline is that
// of type 17, the type IsTower also looks for.
void CShipLocal::SetUpTower(std::uint8_t slotIndex, float x, float y, std::uint8_t column, std::uint8_t row)
{
    slot = slotIndex;
    state = 12;
    CShipBase::SetUpTower(column, row);
    motion.SetUpTower(x, y);
    deck.SetUpTower();
    NShipGeometry::OutlinePoints(17, outline);
}

// Each armed man counts double, but no more arms count than there are men: crew 40 with 10 arms
// gives 50, with 60 arms 80. The result is stored, so it must be computed again after each crew
// loss.
void CShipLocal::RecomputeStrength()
{
    const float men = armedCrew < crew ? float(crew) + float(armedCrew) : 2.0f * float(crew);
    strength = men * GetMoraleFactor();
}

// Grows from 1.0 with a full gun crew towards 1.5 with nobody: 20 men at 40 cannons give 1.25. The
// division is reached only with fewer men than cannons, so the cannon count is above zero there.
float CShipLocal::GetCrewFactor() const
{
    const float cannons = float(deck.cannons.size());
    if (crew == 0)
        return 1.5f;
    if (float(crew) < cannons)
        return (cannons - float(crew)) * 0.5f / cannons + 1.0f;
    return 1.0f;
}

// Computer ships, and ships without a convoy, get a constant 1, which passes the stock tests in
// FireSide and ChooseMunition. For the player, kinds outside 2 to 4 count as empty.
std::int32_t CShipLocal::MunitionStock(std::uint8_t kind) const
{
    const CKonvoi* k = GetConvoy();
    if (!IsPlayers() || k == nullptr)
        return 1;
    return kind >= 2 && kind <= 4 ? k->Arms[kind] : 0;
}

void CShipLocal::TakeMunition(std::uint8_t kind)
{
    if (CKonvoi* k = GetConvoy(); k != nullptr && kind >= 2 && kind <= 4)
        CConvoyGoods(*k).RemoveEquipment(kind, 1);
}

CShipLocal* CShipLocal::CourseTarget() const
{
    return course.targetSlot < CSeaBattle::SLOTS ? GetShipSlot(course.targetSlot) : nullptr;
}

void CShipLocal::Status(std::uint32_t status) const
{
    MissionRuntime().BattleShipStatus(g_Welt.GetEventSource(), ship, status);
}

// The limit lies one ship length outside the field, further out than IsInsideMargin. A fleeing
// ship therefore crosses the margin first and sails on until its whole length is clear. Without a
// battle the field counts as 8000 by 8000.
bool CShipLocal::IsInsideField() const
{
    const float l = NShipGeometry::Length(type);
    const float w = m_battle ? float(m_battle->GetFieldWidth()) : 8000.0f;
    const float h = m_battle ? float(m_battle->GetFieldHeight()) : 8000.0f;
    return -l < motion.x && motion.x < w + l && -l < motion.y && motion.y < h + l;
}

// Tests the ship's centre with a tolerance of 3 units, whatever its length.
bool CShipLocal::IsInsideMargin() const
{
    const float w = m_battle ? float(m_battle->GetFieldWidth()) : 8000.0f;
    const float h = m_battle ? float(m_battle->GetFieldHeight()) : 8000.0f;
    return -3 < motion.x && motion.x < w + 3 && -3 < motion.y && motion.y < h + 3;
}

// Also true for a ship already outside, since its distance to that edge is then negative.
bool CShipLocal::IsNearEdge(float d) const
{
    const float w = m_battle ? float(m_battle->GetFieldWidth()) : 8000.0f;
    const float h = m_battle ? float(m_battle->GetFieldHeight()) : 8000.0f;
    return motion.x < d || motion.y < d || w - motion.x < d || h - motion.y < d;
}

// Each k names a point as an offset along the heading and across it, positive across being
// starboard. The heading vector is (sin, cos) and the starboard vector (cos, -sin), so heading 0
// looks along +y with starboard at +x.
void CShipLocal::GetPoint(float& x, float& y, int k) const
{
    const NShipGeometry::SOutline& o = NShipGeometry::Outline(type);
    const float r = Ballistics().range[0];
    const float dx = motion.sinHeading, dy = motion.cosHeading, sx = motion.cosHeading, sy = -motion.sinHeading;
    const float v = motion.speed;
    const float ms = float(CBattleConst::Battle().msecTS);
    float along = 0, across = 0;
    switch (k) {
    case 0:
        along = (o.bow + r) * 0.5f;
        break;
    case 1:
        across = -0.6f * r;
        along = o.bow * 0.5f;
        break;
    case 2:
        across = 0.6f * r;
        along = o.bow * 0.5f;
        break;
    case 3:
        across = -0.45f * r;
        along = o.stern;
        break;
    case 4:
        across = 0.45f * r;
        along = o.stern;
        break;
    case 5:
        // Speed is the way made in one Move, so this is the place reached after 3000 / msecTS
        // steps on the present heading: with msecTS 50, 60 steps ahead. Case 10 looks half as far.
        along = v * 3000.0f / ms;
        break;
    case 6:
        break;
    case 7:
        along = v;
        break;
    case 8:
        along = 10 * v;
        break;
    case 9:
        along = o.stern * 0.5f + 10 * v;
        break;
    case 10:
        along = v * 1500.0f / ms;
        break;
    case 11:
        along = o.stern;
        break;
    case 12:
        along = o.bow;
        break;
    case 13:
        along = v + o.bow;
        break;
    default:
        along = o.bow + v * float(k - 12);
        break;
    }
    x = motion.x + along * dx + across * sx;
    y = motion.y + along * dy + across * sy;
}

void CShipLocal::SetTargetPoint(float x, float y)
{
    course.SetPoint(motion.x, motion.y, x, y);
}

// Kind 0 is no ammunition but the mark for being prepared to board, which a coast battle refuses.
void CShipLocal::SetMunition(std::uint8_t kind)
{
    if (kind == 0 && IsCoastBattle())
        return;
    deck.SetMunition(*this, kind);
}

void CShipLocal::ChooseMunition()
{
    const std::uint8_t selected = deck.munition;
    if (selected >= 2 && MunitionStock(selected) > 0) {
        if (selected != deck.munition)
            deck.SetMunition(*this, selected);
        return;
    }
    for (const std::uint8_t k : {std::uint8_t(4), std::uint8_t(2), std::uint8_t(3)})
        if (MunitionStock(k) > 0) {
            deck.SetMunition(*this, k);
            return;
        }
}

// Order 1 prepares for boarding and needs a steered ship with crew outside a coast battle; order 0
// takes it back by loading ammunition again. In other cases the order is dropped without a sign to
// the caller.
void CShipLocal::Order(std::uint8_t order)
{
    if (!IsPlayers())
        return;
    if (order == 1) {
        if (state == STATE_STEERED && !IsPreparedToBoard() && crew > 0 && !IsCoastBattle()) {
            if (m_battle != nullptr)
                m_battle->Bullets().Sound().PlayBoardingOrder();
            deck.SetMunition(*this, 0);
        }
    } else if (order == 0 && IsPreparedToBoard()) {
        ChooseMunition();
    }
}

void CShipLocal::MakeSteered(float x, float y)
{
    if (state != STATE_WAITING)
        return;
    state = STATE_STEERED;
    wasSteered = 1;
    // A waiting ship may lie at the negated coordinates that ReturnToWaiting left. If it is put
    // back on that same spot, it keeps its heading; elsewhere it gets a new one.
    if (x == std::fabs(motion.x) && y == std::fabs(motion.y)) {
        motion.SetPose(x, y, motion.heading);
        return;
    }
    // The new place has to be set before DefaultHeading is asked, as that function is handed the
    // whole ship.
    motion.SetPose(x, y, 0.0f);
    const float h = NShipCourse::DefaultHeading(*this);
    // Turns the ship to the opposite of the default heading. Choosing the sign keeps the angle
    // within one half turn: 1.0 becomes -2.14, not 4.14.
    motion.SetPose(x, y, h >= 0 ? h - PI : h + PI);
}

// Taking a ship back works only before the first battle step. Negating both coordinates parks it
// while remembering the spot, hence the test that both are positive. At any later time the call
// means giving up.
void CShipLocal::ReturnToWaiting()
{
    if (m_battle != nullptr && m_battle->GetBattleStepCount() == 0 && state == STATE_STEERED && motion.x > 0 &&
        motion.y > 0) {
        motion.SetPose(-motion.x, -motion.y, motion.heading);
        state = STATE_WAITING;
        return;
    }
    GiveUp();
}

// The outcome depends on the state. In states 10 and 11, the boarding fight, the ship is lost:
// state 6, with the record marked defeated. Otherwise a player's ship sails on by itself in state
// 9 and a computer ship flees in state 8, while towers (4 and 12) stay as they are.
void CShipLocal::GiveUp()
{
    // Boarding readiness is ended before the state changes, since munition 0 would keep FireSide
    // from firing.
    if (IsPreparedToBoard()) {
        if (IsPlayers())
            ChooseMunition();
        else
            deck.ResumeAfterBoarding(*this);
    }
    if (state != 10 && state != 11) {
        if (IsPlayers()) {
            state = 9;
            wasSteered = 0;
            deck.ResumeAfterBoarding(*this);
            course.Clear();
        } else if (state != 4 && state != 12) {
            state = 8;
            wasSteered = 0;
        }
        return;
    }
    state = 6;
    if (CSchiff* s = GetShipRecord())
        s->SetDefeated();
    deck.ResumeAfterBoarding(*this);
    Status(6);
    course.Clear();
}

// Does nothing for a ship already sinking or gone, so the status is reported and the crew and guns
// are taken once. State 5 hands the ship to the motion's Sink in the following steps.
void CShipLocal::Sink()
{
    if (state == 0 || state == 1 || state == 5)
        return;
    state = 5;
    Status(0);
    course.Clear();
    if (crew > 0) {
        // The loss is counted in 1/65536 of a man, so this takes the entire crew.
        TakeCrewLoss(std::int32_t(crew) * 65536);
        RecomputeStrength();
    }
    if (CSchiff* s = GetShipRecord())
        s->RemoveGuns(std::uint32_t(deck.cannons.size()));
    for (std::uint8_t side = 0; side < 2; ++side)
        while (deck.DestroyNearestCannon({0, 0, 0}, side)) {
        }
    for (CCannon& c : deck.cannons)
        c.intact = 0;
}

// Pushes a defeated ship sideways from the ship it was boarded with, and backwards against that
// ship's heading, a little in each step. It ends once the two are clear of each other.
void CShipLocal::DriftApart()
{
    const CShipLocal* k = CourseTarget();
    if (k == nullptr) {
        course.Clear();
        return;
    }
    float a = 0, b = 0;
    motion.ToShip(k->motion.x, k->motion.y, a, b);
    // The limit uses both beams together: with a sum of 200 units, the course is cleared beyond
    // about 290 units between the centres. The second test covers ships clear both sideways and
    // lengthwise.
    const float beam = NShipGeometry::Beam(type) + NShipGeometry::Beam(k->type);
    if (a * a + b * b > 2.1f * beam * beam ||
        (std::fabs(a) > beam && std::fabs(b) > 0.6f * (NShipGeometry::Length(type) + NShipGeometry::Length(k->type)))) {
        course.Clear();
        return;
    }
    // A target to starboard (a above 0) pushes this ship to port, and the other way round.
    const float away = a > 0 ? -1.0f : 1.0f;
    const float dx =
        -0.67f * k->motion.speedMin * k->motion.sinHeading + away * 0.6f * motion.speedMin * motion.cosHeading;
    const float dy =
        -0.67f * k->motion.speedMin * k->motion.cosHeading - away * 0.6f * motion.speedMin * motion.sinHeading;
    motion.Push(dx, dy, 0.0f);
}

// Height over the ship's own depth decides whether the ball struck below the deck, which selects
// the damage values used. Points go down first, then the record, a gun and the crew follow, and
// the state comes last because it depends on all of these.
bool CShipLocal::OnHit(const CCannonBall& ball)
{
    float across = 0, along = 0;
    motion.ToShip(ball.pos.x, ball.pos.z, across, along);
    const bool low = ball.pos.y - motion.depth < deck.deckHeight;
    const int index = low ? 1 : 0;
    std::uint32_t s = ball.SailDamage(index), h = ball.HullDamage(index);
    const std::uint32_t p = ball.GetPValue();
    const int d = g_GameInfo.level % 3;
    // The factor is in 1/128 and depends on the level modulo 3. At 0, a hit of 100 does 80 to a
    // player's ship (103/128) and 119 to a computer ship (153/128); at 2 both factors are 128 and
    // the damage is unchanged.
    const std::uint32_t f = IsPlayers() ? 103u + 12u * std::uint32_t(d) + (d == 2 ? 1u : 0u)
                                        : 153u - 12u * std::uint32_t(d) - (d == 2 ? 1u : 0u);
    s = std::uint32_t((std::uint64_t(s) * f) >> 7);
    h = std::uint32_t((std::uint64_t(h) * f) >> 7);
    CSchiff* record = GetShipRecord();
    CSeaBattleSound* sound = m_battle != nullptr ? &m_battle->Bullets().Sound() : nullptr;
    if (record == nullptr) {
        if (motion.DamageTower(h) && sound != nullptr)
            sound->PlayEnemyHit();
        ShowTowerDamage(motion.hullPoints, motion.maxPoints);
        if (motion.hullPoints == 0) {
            state = 4;
            // A destroyed tower is moved off the field, each slot to its own place: slot 3 goes to
            // (-6000, -8000).
            motion.x = float(slot) * -2000.0f;
            motion.y = -8000.0f;
        }
        return true;
    }
    const bool wasAfloat = motion.hullPoints > 0, hadSails = motion.sailPoints > 0;
    const bool countedDown = motion.Damage(h, s);
    if (sound != nullptr) {
        if (countedDown && !IsPlayers())
            sound->PlayEnemyHit();
        if (wasAfloat && motion.hullPoints == 0)
            sound->PlaySinking(motion.x, motion.y, IsPlayers() ? 1 : 0);
        else if (hadSails && motion.sailPoints == 0)
            sound->PlayMastBreak(motion.x, motion.y, IsPlayers() ? 1 : 0);
    }
    record->SetHull(std::int32_t(std::min<std::uint32_t>(motion.hullPoints, INT32_MAX)));
    record->SetSails(std::int32_t(std::min<std::uint32_t>(motion.sailPoints, INT32_MAX)));
    const std::uint8_t side = across >= 0 ? 1 : 0;
    const std::uint32_t guns = CBattleConst::Type(type).guns;
    // The chance of losing a gun is about p / 65536 times the share of guns still intact on the
    // struck side. With p 65536 and half of the type's guns intact there, it is about one in two.
    const std::uint32_t c = deck.IntactOnSide(side);
    // A type without cannons ("Guns" 0) loses none.
    if (guns != 0 && c * p / guns >= (g_Welt.GetRandom().Next() & 0xffff)) {
        if (deck.DestroyNearestCannon({across, ball.pos.y - motion.depth, along}, side))
            record->RemoveGuns(1);
    }
    // The cap of 32767 keeps the product within a signed 32-bit number; 32768 would overflow it.
    TakeCrewLoss(std::int32_t(std::min<std::uint32_t>(ball.CrewDamage(index), 32767)) * 65536);
    RecomputeStrength();
    if (crew == 0 && IsPreparedToBoard()) {
        if (IsPlayers())
            ChooseMunition();
        else
            deck.SetMunition(*this, 2);
    }
    if (state >= 15 && state <= 23 && course.waitCounter < 65535)
        ++course.waitCounter;
    if (m_battle != nullptr)
        m_battle->OnShipHit(slot);
    // An empty hull goes before everything else. In the computer's fighting states, a ship without
    // crew or with reason to flee gives up, and one without an intact gun goes to state 18, in
    // which Step fires no broadsides.
    if (motion.hullPoints == 0) {
        Sink();
    } else if (state >= 14 && state <= 26) {
        if (crew == 0 || NShipCourse::ShouldFlee(*this))
            GiveUp();
        else if (deck.IntactOnSide(0) + deck.IntactOnSide(1) == 0)
            state = 18;
    }
    return low || ball.munition == 1;
}

// Looks through all slots for an enemy on the given side, inside the arc and near enough. A later
// match replaces an earlier one, so the highest slot wins. ax and ay are written only when a
// target is found.
bool CShipLocal::AimOf(std::uint8_t side, float& ax, float& ay, const CShipLocal*& aimShip) const
{
    aimShip = nullptr;
    for (int i = 0; i < CSeaBattle::SLOTS; ++i) {
        const CShipLocal* t = GetShipSlot(std::uint32_t(i));
        // The first empty slot ends the search, so the slots must be filled without gaps.
        if (t == nullptr)
            break;
        if (t == this || t->GetSideBit() == GetSideBit() || t->state < 4 || t->state == 5 || t->state == 6)
            continue;
        float px = 0, py = 0;
        // Point 10 is where the target will be after 1500 / msecTS steps, so the shot leads a
        // moving ship.
        t->GetPoint(px, py, 10);
        float a = 0, b = 0;
        motion.ToShip(px, py, a, b);
        if ((a >= 0 ? 1 : 0) != side || !InArc(a, b))
            continue;
        const float range = deck.GetRange();
        const float d = std::sqrt(a * a + b * b);
        if (d > range * 1.15f)
            continue;
        // A target up to 15 percent out of range is still fired at, with the aim pulled back along
        // the same line: at range 1000, a target at 1100 is aimed at 1000, and one at 1200 is
        // refused.
        if (d > range && d > 0) {
            px = motion.x + (px - motion.x) * range / d;
            py = motion.y + (py - motion.y) * range / d;
        }
        ax = px;
        ay = py;
        aimShip = t;
    }
    return aimShip != nullptr;
}

// Every test comes before the deck fires, so a false result leaves the ship unchanged.
bool CShipLocal::FireSide(std::uint8_t side)
{
    if (!deck.IsLoaded(side) || deck.munition == 0 || MunitionStock(deck.munition) <= 0)
        return false;
    float ax = 0, ay = 0;
    const CShipLocal* aim = nullptr;
    if (!AimOf(side, ax, ay, aim))
        return false;
    deck.FireSide(side, ax, ay, aim->deck.GetAimHeight(deck.munition));
    if (IsPlayers() && m_battle != nullptr) {
        // Restarts the hit count on every computer ship. With 20 guns it is 6, so the sixth
        // following hit on a ship sounds as an enemy hit in OnHit; each new broadside starts the
        // count again.
        const std::uint8_t countdown = std::uint8_t(3u * CBattleConst::Type(type).guns / 10u);
        for (int i = 0; i < CSeaBattle::SLOTS; ++i)
            if (CShipLocal* t = GetShipSlot(std::uint32_t(i)); t != nullptr && !t->IsPlayers())
                t->motion.hitCountdown = countdown;
    }
    return true;
}

void CShipLocal::FireBroadsides()
{
    FireSide(0);
    FireSide(1);
}

// Within 2000 units of an edge the target is ignored; on an 8000 by 8000 field only the middle
// 4000 by 4000 leaves room for manoeuvre.
float CShipLocal::BroadsideCourse(const CShipLocal& t) const
{
    const float w = m_battle ? float(m_battle->GetFieldWidth()) : 8000.0f;
    const float h = m_battle ? float(m_battle->GetFieldHeight()) : 8000.0f;
    // Away from the edge first: towards the middle of the field.
    if (IsNearEdge(2000.0f))
        return std::atan2(w / 2 - motion.x, h / 2 - motion.y);
    const float dx = t.motion.x - motion.x, dy = t.motion.y - motion.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float toTarget = std::atan2(dx, dy);
    const float range = deck.GetRange();
    if (d > range * 1.4f)
        return toTarget;
    // The side already nearer the target turns to it; closing in while far, opening while near.
    float a = 0, b = 0;
    motion.ToShip(t.motion.x, t.motion.y, a, b);
    const float sign = a >= 0 ? -1.0f : 1.0f;
    // With range 1000, the target is kept about 61 degrees off the bow beyond 800, 90 degrees
    // between 400 and 800, and 113 degrees below 400. Beyond 1400 the ship has already been sent
    // straight at it.
    const float off = d > range * 0.8f ? PI / 2 - 0.5f : d < range * 0.4f ? PI / 2 + 0.4f : PI / 2;
    return WrapAngle(toTarget + sign * off);
}

// Marks the record and reports the status but leaves the state alone; the caller sets it.
void CShipLocal::LeaveField(std::uint8_t status)
{
    if (CSchiff* s = GetShipRecord())
        s->SetFled();
    Status(status);
}

// A case that breaks out of the switch goes on to the common sailing part at the end; one that
// returns skips wind, movement and guns for this step. The returned flags tell the battle which
// kind of ship is still active.
std::uint8_t CShipLocal::Step()
{
    std::uint8_t result = 0;
    const float w = m_battle ? float(m_battle->GetFieldWidth()) : 8000.0f;
    const float h = m_battle ? float(m_battle->GetFieldHeight()) : 8000.0f;
    switch (state) {
    case 0:
        return 0;
    case 1:
    case 5:
        // The motion returns the next state: 5 while going down, then 1, and 0 when the wreck is
        // gone.
        state = motion.Sink(NShipGeometry::Outline(type).bow);
        return 0;
    case 2:
        return FLAG_WAITING;
    case 3:
        // Points from the middle of the field through the ship, so it keeps sailing outwards.
        course.heading = std::atan2(motion.x - w / 2, motion.y - h / 2);
        break;
    case 4:
        if (targeted && m_battle)
            m_battle->MarkTowerActive(slot);
        return 0;
    case 6:
        motion.Stop();
        memory.Clear();
        if (course.targetSlot != NO_TARGET)
            DriftApart();
        break;
    case 7:
        if (IsInsideField()) {
            course.heading = NShipCourse::FleeHeading(*this);
        } else {
            LeaveField(3);
            state = 3;
            return 0;
        }
        break;
    case 8:
        NShipCourse::ComputerBroadsides(*this);
        course.heading = NShipCourse::FleeHeading(*this);
        if (!IsInsideMargin()) {
            // The first of two stages: past the margin the ship turns to state 7, which reports
            // status 3 and ends in state 3 once it is a full length outside.
            LeaveField(7);
            state = 7;
        }
        result = FLAG_ENEMY;
        break;
    case 9:
        if (IsInsideField()) {
            ChooseMunition();
            NShipCourse::OwnBroadsides(*this);
            course.heading = NShipCourse::DefaultHeading(*this);
            result = FLAG_ON_OWN;
        } else {
            LeaveField(3);
            state = 3;
            return 0;
        }
        break;
    case 10:
    case 11:
        course.heading = NShipCourse::BoardingCourse(*this);
        if (m_battle)
            m_battle->BoardingFight(*this);
        if (m_battle)
            m_battle->KeepInside(*this);
        result = IsPlayers() ? FLAG_PLAYER : std::uint8_t(FLAG_ENEMY | FLAG_ATTACK);
        break;
    case 12:
        NShipCourse::AimTower(*this);
        deck.StepTower(*this);
        if (targeted && m_battle)
            m_battle->MarkTowerActive(slot);
        return std::uint8_t(FLAG_ENEMY | FLAG_ATTACK);
    case 13:
        motion.sailSetting = motion.wantedSail = 0;
        if (!IsInsideMargin())
            state = 8;
        result = FLAG_ENEMY;
        break;
    case STATE_STEERED:
        if (IsInsideMargin()) {
            NShipCourse::MarkSteeredTargets(*this);
            course.heading = NShipCourse::PlayerHeading(*this);
        } else {
            GiveUp();
            course.heading = NShipCourse::DefaultHeading(*this);
        }
        result = FLAG_PLAYER;
        break;
    default:
        if (state >= 14 && state <= 26) {
            if (state != 15 && state != 18)
                NShipCourse::ComputerBroadsides(*this);
            const std::uint8_t before = state;
            // Starts as the present heading, so a course step that sets nothing keeps the ship
            // straight.
            float wanted = motion.heading;
            const std::uint8_t next = NShipCourse::Step(*this, wanted);
            // A step that gave up (state 8) or was told to give way keeps what it was told.
            if (state == before)
                state = next;
            course.heading = wanted;
            if (state >= 14 && state <= 26)
                NShipCourse::AvoidEdges(*this);
            if (!IsInsideMargin())
                state = 8;
            result = std::uint8_t(FLAG_ENEMY | FLAG_ATTACK);
            break;
        }
        if (state != 0 && state != 1 && state != 5)
            Status(0);
        state = 0;
        return 0;
    }
    // The wind is refreshed before Move, which trims the sails and finds its target speed from it.
    if (m_battle != nullptr)
        motion.SetWindDirection(m_battle->GetWindDirection());
    // Without a course the ship holds its heading. Bend takes the wish by reference and may change
    // it before the hull turns.
    float wanted = course.HasHeading() ? course.heading : motion.heading;
    memory.Bend(wanted, motion.headingByte);
    motion.Move(wanted);
    deck.Step(*this);
    return result;
}

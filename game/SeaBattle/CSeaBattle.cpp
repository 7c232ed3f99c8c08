/*
 * Runs a sea battle: it owns the ships, rocks, wind and balls, moves all of them on by one Step at
 * a time and decides when the battle is over. A Step clears the ships' notes, turns the wind,
 * tests contacts, moves the balls, plans tactics and lets each ship act; the flags the ships give
 * back choose between fighting on, waiting for the player's choice of a ship, and the closing
 * phase. Ships fill the slots from 0 without gaps, which is why many loops stop at the first empty
 * one. Write and Read share one field template.
 */
#include "SeaBattle/CSeaBattle.h"

#include "OrvaneException.h"
#include "SeaBattle/CHullContact.h"
#include "SeaBattle/CParticleEffects.h"
#include "SeaBattle/CPlacementGrid.h"
#include "SeaBattle/CShipCollider.h"
#include "SeaBattle/CShipGeometry.h"
#include "SeaBattle/CTacticsPlanner.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Synchronisation/CGameFlow.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

CSeaBattle::Factory g_factory = nullptr;

constexpr float PI = 3.14159265f;
// 0.008 degrees a step, so the wind needs about 176 steps of drift to move on by one unit of its
// direction byte.
constexpr float WIND_STEP = 0.00013962634f;
// Far beyond what the drifts turn the wind in any battle, and well inside what its direction
// byte can be taken from.
constexpr float MOST_WIND_ANGLE = 65536.0f;

// A full turn is 256 units. The small addend is half a unit, so a positive angle is rounded to the
// nearest: pi / 2 becomes 64.5 and is cut to 64. The mask wraps angles beyond a full turn.
std::uint8_t WindByte(float angle)
{
    return std::uint8_t(std::int32_t((angle + 0.012271847f) * 40.743664f) & 0xff);
}

// lo <= f <= hi, and never for a value that is no number (tested first, as comparing one traps).
bool Between(float f, float lo, float hi)
{
    return !std::isnan(f) && f >= lo && f <= hi;
}

CRandom& General()
{
    return g_GameFlow.GetRandom();
}

}  // namespace

std::unique_ptr<CSeaBattle> CSeaBattle::Create()
{
    return g_factory ? g_factory() : std::make_unique<CSeaBattle>();
}

void CSeaBattle::SetFactory(Factory factory)
{
    g_factory = factory;
}

CSeaBattle::CSeaBattle()
{
    // Paired with CountOut in the destructor.
    NColliderCache::CountIn();
    m_bullets.SetCoast(&m_coastHolder);
}

CShipCollider* CSeaBattle::GetCollider(std::uint8_t type)
{
    return NColliderCache::Get(type);
}

CSeaBattle::~CSeaBattle()
{
    NColliderCache::CountOut();
    // A ship leaves the container before it is destroyed, as the container holds a plain pointer
    // to it.
    for (auto& ship : m_ships) {
        if (ship && ship->inContainer)
            m_container.Remove(ship.get());
        ship.reset();
    }
}

void CSeaBattle::Init(bool coast, std::uint8_t orientation, std::uint8_t obstacleLevel)
{
    m_coast = coast;
    m_coastSide = coast ? std::uint8_t(orientation & 7) : NO_SIDE;
    if (coast) {
        m_fieldWidth = 4352;
        m_fieldHeight = 3842;
        // On the coast the draw adds 86 to 170 units to the orientation's own 32 per step. That is
        // the opposite direction (128) give or take 42 units, about 59 degrees.
        m_windDirection = std::uint8_t((orientation * 32u + g_Welt.GetRandom().Next() % 85u + 86u) & 0xff);
    } else {
        m_fieldWidth = m_fieldHeight = 8000;
        m_windDirection = std::uint8_t(g_Welt.GetRandom().Next() & 0xff);
    }
    m_sceneryLevel = obstacleLevel;
    if (!coast) {
        // Each try costs one and each rock placed costs another, so 12 means at most 6 rocks and
        // at most 12 tries. Levels 0-4 start with 12, levels 5-9 with 6, and from 10 on the loop
        // does not run.
        for (int n = 6 * (2 - obstacleLevel / 5); n > 0;) {
            --n;
            const float x = float(General().Next() % std::uint32_t(m_fieldWidth));
            const float y = float(General().Next() % std::uint32_t(m_fieldWidth));
            if (AddObstacle(x, y))
                --n;
        }
    }
    m_windDrift = 0;
    m_enemyFleeing = false;
    m_towerActivity = 0;
    // The angle is what the drift turns; the byte is later taken from it, so both must start out
    // equal.
    m_windAngle = float(m_windDirection) * 2.0f * PI / 256.0f;
    PrepareBallistics();
    SetBroadsideArc();
}

bool CSeaBattle::AddObstacle(float x, float y)
{
    if (m_rockCount >= MAX_ROCKS)
        return false;
    for (int i = 0; i < m_rockCount; ++i) {
        const float dx = m_rocks[i][0] - x, dy = m_rocks[i][1] - y;
        // Rocks keep at least 150 from each other (150 squared is 22500).
        if (dx * dx + dy * dy < 22500.0f)
            return false;
    }
    m_rocks[m_rockCount][0] = x;
    m_rocks[m_rockCount][1] = y;
    ++m_rockCount;
    return true;
}

void CSeaBattle::PlaceCoastObstacles(std::uint32_t seed)
{
    // The generator is local and made from the seed, so the same seed on the same coast gives the
    // same rocks and no shared generator moves on.
    CRandom r(seed);
    // Three to seven rocks are wanted. Thirty tries bound the search, so a field that is mostly
    // land may end up with fewer.
    std::uint32_t wanted = r.Next() % 5 + 3;
    const std::uint32_t w = std::uint32_t(std::max(m_fieldWidth, 3)), h = std::uint32_t(std::max(m_fieldHeight, 3));
    for (int tries = 0; tries < 30 && wanted > 0; ++tries) {
        // Points fall in the middle two thirds of the field: with a width of 4352, x runs from 725
        // to 3625.
        const float x = float(w / 6 + r.Next() % std::max(2 * w / 3, 1u));
        const float y = float(h / 6 + r.Next() % std::max(2 * h / 3, 1u));
        if (m_coastHolder.IsOnLand(x, y))
            continue;
        if (AddObstacle(x, y))
            --wanted;
    }
}

// Puts the ship into the first empty slot and gives that slot, or NO_SLOT when all are taken. The
// ship must stand in m_slots before it is placed, because the formation counts the ships found
// there.
std::uint8_t CSeaBattle::AddShip(CSchiffHandle handle, std::uint8_t duelFlag)
{
    int slot = 0, playerShips = 0;
    while (slot < SLOTS && m_ships[slot]) {
        playerShips += m_ships[slot]->IsPlayers() ? 1 : 0;
        ++slot;
    }
    if (slot == SLOTS)
        return NO_SLOT;
    auto* made = new (std::nothrow) CShipLocal();
    if (made == nullptr)
        throw NOrvane::CException(0, "CSeaBattle: cannot create CShipLocal");
    m_ships[slot].reset(made);
    // m_ships owns the ship and m_slots mirrors it as a plain pointer for the code that takes an
    // array of ships. Both must change together.
    m_slots[slot] = made;
    CShipLocal& ship = *made;
    ship.AttachToBattle(this, m_slots);
    try {
        ship.SetUp(std::uint8_t(slot), handle, duelFlag);
    } catch (...) {
        // A ship whose set-up failed is taken out again, so that no half-made ship stays in a
        // slot; the caller still gets the exception.
        m_ships[slot].reset();
        m_slots[slot] = nullptr;
        throw;
    }
    // A value above 1 means the player's side is not settled yet. The first ship settles it: its
    // own side if it is the player's, else the opposite one.
    if (m_playerSide > 1) {
        m_playerSide = ship.IsPlayers() ? ship.GetSideBit() : std::uint8_t(1 - ship.GetSideBit());
        SetGunneryFactors(m_playerSide);
    }
    PlaceShip(ship, 0);
    m_container.Add(&ship);
    ship.inContainer = true;
    if (!ship.IsPlayers()) {
        // A ship in one of the states 14-26 without cannons is put into state 18, in which
        // CanBoard goes by strength or course target and not by the deck timers.
        if (ship.state >= 14 && ship.state <= 26 && ship.deck.cannons.empty())
            ship.state = 18;
        ship.motion.MarkMoved();
        return std::uint8_t(slot);
    }
    // The first ship of the player is chosen at once, so there is one to steer from the start.
    if (playerShips == 0)
        FindShipByHandle(ship.ship);
    return std::uint8_t(slot);
}

void CSeaBattle::PlaceShip(CShipLocal& ship, std::uint8_t keep)
{
    float x = 0, z = 0, heading = 0;
    NPlacement::GetStartPosition(ship, m_slots, x, z, heading);
    // With keep set the ship stands at its formation place, with no look at other ships. The start
    // point of a player's ship comes negated, hence the fabs.
    if (keep != 0) {
        ship.motion.SetPose(std::fabs(x), std::fabs(z), heading);
        return;
    }
    CPlacementGrid grid;
    float wx = 0, wz = 0, r = 100;
    if (ship.IsCoastBattle()) {
        grid.InitHarbour();
        r = 50;
        // A negative coordinate marks a ship of the player: it wants its own start point, while
        // any other ship wants the start point that belongs to the coast.
        if (x < 0 || z < 0) {
            wx = std::fabs(x);
            wz = std::fabs(z);
        } else {
            const std::uint8_t o = m_coastHolder.HasCoast() ? m_coastHolder.GetOrientation() : ship.GetOrientation();
            NPlacement::HarbourStart(o, wx, wz);
        }
    } else {
        grid.InitOpenSea();
        NPlacement::PreferredPoint(ship, m_slots, float(m_fieldWidth), float(m_fieldHeight), wx, wz);
    }
    // The pose is set before the squares are blocked, since the ship itself is among the slots and
    // is blocked round like the others if its state is above 3. A player's negated pose falls
    // outside the field and blocks no more than the corner cell.
    ship.motion.SetPose(x, z, heading);
    grid.BlockAroundShips(m_slots, r);
    float px = 0, pz = 0;
    // On a full grid the formation place serves after all, even if it is crowded.
    if (!grid.FindNearestFree(wx, wz, px, pz)) {
        px = std::fabs(x);
        pz = std::fabs(z);
    }
    ship.motion.SetPose(px, pz, heading);
}

void CSeaBattle::AddShipFromRecord(STowerEntry& tower)
{
    int slot = 0;
    while (slot < SLOTS && m_ships[slot])
        ++slot;
    // With no slot left the tower is not made and its record keeps the slot value it had.
    if (slot == SLOTS)
        return;
    auto* made = new (std::nothrow) CShipLocal();
    if (made == nullptr)
        throw NOrvane::CException(0, "CSeaBattle: cannot create CShipLocal");
    m_ships[slot].reset(made);
    m_slots[slot] = made;
    made->AttachToBattle(this, m_slots);
    // Towers stay out of the ship container: the town view draws them.
    made->SetUpTower(std::uint8_t(slot), tower.x, tower.y, tower.column, tower.row);
    // A new tower is drawn at its place once, as a new ship is.
    made->motion.MarkMoved();
    tower.slot = std::uint8_t(slot);
}

CShipBase* CSeaBattle::GetShip(std::uint8_t slot) const
{
    return slot < SLOTS ? m_ships[slot].get() : nullptr;
}

std::vector<CSchiffHandle> CSeaBattle::GetBoardingShips() const
{
    std::vector<CSchiffHandle> ships;
    for (std::uint8_t slot = 0; slot < SLOTS; ++slot)
        if (const CShipBase* ship = GetShip(slot); ship != nullptr && ship->GetState() == 11)
            ships.push_back(ship->GetShipHandle());
    return ships;
}

CShipBase* CSeaBattle::FindControlledShip() const
{
    for (const auto& s : m_ships) {
        if (!s)
            return nullptr;
        // A ship that was steered when it went into boarding (states 10 and 11) still counts as
        // the player's, so no other ship is put in its place meanwhile.
        if (s->state == CShipBase::STATE_STEERED || ((s->state == 10 || s->state == 11) && s->wasSteered))
            return s.get();
    }
    return nullptr;
}

void CSeaBattle::FindShipByHandle(CSchiffHandle handle)
{
    CShipLocal* candidate = nullptr;
    for (const auto& s : m_ships) {
        if (!s)
            break;
        if (s->ship == handle) {
            candidate = s.get();
            break;
        }
    }
    // The handle must name a ship of the player that is waiting; anything else leaves the present
    // choice as it is.
    if (candidate == nullptr || !candidate->IsPlayers() || candidate->state != CShipBase::STATE_WAITING)
        return;
    for (const auto& s : m_ships) {
        if (!s)
            break;
        s->motion.MarkMoved();
        if (!s->IsPlayers())
            continue;
        if (s->state == CShipBase::STATE_STEERED) {
            // Before the first battle step the choice is free and the ship steered so far goes
            // back to waiting. Once the battle runs, changing ships means that the old one gives
            // up.
            if (m_battleStepCount == 0)
                s->ReturnToWaiting();
            else
                s->GiveUp();
        }
        // fabs turns the negated start point of a player's ship into its real place.
        if (s.get() == candidate)
            s->MakeSteered(std::fabs(s->motion.x), std::fabs(s->motion.y));
        else
            s->wasSteered = s->state == CShipBase::STATE_STEERED ? 1 : 0;
    }
    if (m_battleStepCount == 0)
        ++m_stepCount;
}

namespace {

// Unlike FindControlledShip this leaves out a ship that is boarding, so the player's orders to
// fire, steer or set sails have no effect during a boarding.
CShipLocal* Steered(const std::unique_ptr<CShipLocal> (&ships)[CSeaBattle::SLOTS])
{
    for (const auto& s : ships) {
        if (!s)
            return nullptr;
        if (s->state == CShipBase::STATE_STEERED)
            return s.get();
    }
    return nullptr;
}

}  // namespace

void CSeaBattle::FirePlayerShip()
{
    if (CShipLocal* s = Steered(m_ships))
        s->FireBroadsides();
}

bool CSeaBattle::FirePlayerSide(std::uint8_t side)
{
    CShipLocal* s = Steered(m_ships);
    return s != nullptr && side < 2 && s->FireSide(side);
}

void CSeaBattle::SetPlayerShipTarget(float x, float y)
{
    if (CShipLocal* s = Steered(m_ships))
        s->SetTargetPoint(x, y);
}

void CSeaBattle::SetPlayerSails(float wanted)
{
    if (CShipLocal* s = Steered(m_ships))
        s->motion.SetWantedSail(wanted);
}

void CSeaBattle::SetPlayerMunition(std::uint8_t kind)
{
    if (kind > 4)
        return;
    bool answered = false;
    for (const auto& s : m_ships) {
        if (!s)
            break;
        if (s->IsPlayers() && (s->state == CShipBase::STATE_STEERED || s->state == CShipBase::STATE_WAITING)) {
            const std::uint8_t before = s->deck.munition;
            s->SetMunition(kind);
            // The steered ship shows how far its guns carry with the munition chosen.
            if (s->state == CShipBase::STATE_STEERED)
                CParticleEffects::ShowRange(s->motion.x, s->motion.y, s->deck.GetRange());
            // The crew answers the order once, for the first ship that takes it up.
            if (!answered && s->deck.munition != before) {
                m_bullets.Sound().PlayMunitionChosen(kind);
                answered = true;
            }
        }
    }
}

void CSeaBattle::OrderPlayerSide(std::uint8_t order)
{
    for (const auto& s : m_ships) {
        if (!s)
            break;
        if (s->IsPlayers())
            s->Order(order);
    }
}

void CSeaBattle::ReleaseFleeingShips()
{
    // m_enemyFleeing is set by Step while both sides are on the field and no ship reports an
    // attack.
    if (!m_enemyFleeing)
        return;
    for (const auto& s : m_ships) {
        if (!s)
            break;
        if (s->state == 13 || s->state == 8) {
            s->state = 7;
            s->GetShipRecord() != nullptr ? s->GetShipRecord()->SetFled() : void();
        }
    }
}

std::uint32_t CSeaBattle::GetSelectionSecondsLeft() const
{
    const CBattleConst::SBattle& b = CBattleConst::Battle();
    if (m_selectionTimer == 0 || m_selectionTimer / 8 >= b.selSteps)
        return 0;
    // The timer grows by 8 a step, and the rest is rounded up to full seconds. With selSteps 100,
    // steps of 40 ms and a timer of 80, 90 steps remain, which is 3600 ms and shown as 4.
    return ((b.selSteps - m_selectionTimer / 8) * b.msecTS + 999) / 1000;
}

bool CSeaBattle::CountFightingShips() const
{
    int count[2] = {};
    for (const auto& ship : m_ships)
        if (ship && ship->GetState() > 9)
            ++count[ship->GetSide() & 1];
    // True when side 1 has more ships in states above 9. On equal numbers m_winner decides, and
    // any value but 0 counts for side 1.
    return count[1] > count[0] || (count[1] == count[0] && m_winner != 0);
}

void CSeaBattle::MarkFledShips()
{
    for (const auto& ship : m_ships) {
        if (!ship || (ship->GetState() != 7 && ship->GetState() != 8 && ship->GetState() != 3))
            continue;
        // The record may be gone, and a ship whose state is no longer SHIPSTATE_BATTLE keeps what
        // it has.
        if (CSchiff* s = ship->GetShipHandle().Resolve(); s != nullptr && s->GetState() == SHIPSTATE_BATTLE)
            s->SetState(SHIPSTATE_FLIEHEN);
    }
}

void CSeaBattle::ApplyDuelResult(bool winnerPlayer, bool duelMark)
{
    for (const auto& s : m_ships) {
        // State 11 marks the two ships of a duel; the others are not touched.
        if (!s || s->state != 11)
            continue;
        if (s->IsPlayers() == winnerPlayer) {
            s->SetDuelPossible(duelMark ? 1 : 0);
        } else {
            s->TakeCrewLoss(std::int32_t(1000 * 65536));
            // Strength depends on the crew, so it is worked out anew after each loss.
            s->RecomputeStrength();
        }
    }
}

void CSeaBattle::ShiftTowers(float dx, float dy)
{
    for (const auto& s : m_ships)
        if (s && (s->state == 4 || s->state == 12) && (s->flags2 & CShipBase::TOWER)) {
            // Clearing the flag lets each tower be shifted once: a second call no longer finds it.
            s->flags2 &= std::uint8_t(~CShipBase::TOWER);
            s->motion.SetPose(s->motion.x + dx, s->motion.y - dy * 1.6190476f, s->motion.heading);
        }
}

void CSeaBattle::OnShipHit(std::uint8_t slot)
{
    (void)slot;
    // The count of steps without any action starts again, which puts off the end of a stalled
    // battle.
    m_quietSteps = 0;
}

void CSeaBattle::UpdateShipMotion()
{
    for (const auto& s : m_ships)
        if (s)
            s->motion.MarkMoved();
    UpdateShipMotionOnly();
}

void CSeaBattle::UpdateShipMotionOnly()
{
    for (const auto& s : m_ships)
        if (s)
            s->motion.UpdatePose();
    ++m_stepCount;
}

// Draws how many steps the wind turns and, by the sign, which way. Of the 511 values of d, 480 are
// no multiple of 16 and give a short drift of 65 to 319 steps; 16 give 2064 to 5359, and the 15
// multiples of 32 up to 10463, about 84 degrees. The largest still fits the 16 bits of
// m_windDrift, and 0 cannot come out, as its sign counts as positive.
void CSeaBattle::NewWindDrift()
{
    const std::int32_t d = std::int32_t(General().Next() % 511) - 255;
    const std::int32_t sign = d >= 0 ? 1 : -1;
    if (d % 16 != 0)
        m_windDrift = std::int16_t(d + sign * 64);
    else if (d % 32 != 0)
        m_windDrift = std::int16_t(d + sign * (2048 + std::int32_t(General().Next() % 3072)));
    else
        m_windDrift = std::int16_t(d + sign * (2048 + std::int32_t(General().Next() & 8191)));
}

// Mode 1 asks at the touch of the hulls whether a boards b now. Mode 0 asks at a distance whether
// a may come close at all; where it says no, a ship that steers itself keeps clear.
bool CSeaBattle::CanBoard(const CShipLocal& a, const CShipLocal& b, int mode)
{
    if (!b.IsFighting() || a.GetSideBit() == b.GetSideBit() || a.crew == 0)
        return false;
    const float denter = float(CBattleConst::Battle().denter);
    // In these two states the mode does not matter: the ship boards its course target however
    // strong that is, and any other enemy that is weaker.
    if (a.state == 15 || a.state == 18)
        return a.CourseTarget() == &b || b.strength < a.strength;
    if ((a.state >= 14 && a.state <= 26) || a.state == 8) {
        // At the touch a little more strength is enough, but both deck timers must be below the
        // limit. From afar the ship must outmatch the other by the factor enterStr.
        if (mode == 1) {
            if (b.strength >= a.strength)
                return false;
            return float(a.deck.timer[0]) < denter && float(a.deck.timer[1]) < denter;
        }
        return CBattleConst::Battle().enterStr * b.strength < a.strength;
    }
    if (a.state == CShipBase::STATE_STEERED) {
        if (mode == 0)
            return a.IsPreparedToBoard();
        return a.IsPreparedToBoard() && a.deck.timer[0] < 1 && a.deck.timer[1] < 1;
    }
    return false;
}

// Draws b into the boarding that a has begun against it: b takes over the state, targets a in
// return and takes in its sails. Nothing happens while b is not fighting, so b cannot be drawn
// into a second pair.
void CSeaBattle::LockBoarding(CShipLocal& a, CShipLocal& b)
{
    if ((a.state == 10 || a.state == 11) && a.CourseTarget() == &b && b.IsFighting()) {
        b.state = a.state;
        b.course.Take(a.slot, 255);
        b.motion.wantedSail = 0;
    }
}

void CSeaBattle::StartBoarding(CShipLocal& a, CShipLocal& b)
{
    // A ship no longer fighting can be joined if it is already boarding a; a then takes the same
    // state.
    if (!b.IsFighting()) {
        if ((b.state == 10 || b.state == 11) && b.CourseTarget() == &a)
            a.state = b.state;
        return;
    }
    // State 10 is the ordinary boarding and 11 the duel. A duel needs the steered ship on one side
    // and an OfferDuel that the other ship accepts.
    std::uint8_t next = 10;
    if (a.state == CShipBase::STATE_STEERED && b.OfferDuel(a.crew))
        next = 11;
    else if (b.state == CShipBase::STATE_STEERED && a.OfferDuel(b.crew))
        next = 11;
    a.state = next;
    a.course.targetSlot = b.slot;
    a.motion.wantedSail = 0;
    // Taking off exactly its own speed brings the ship to a stop.
    a.motion.Deflect(-a.motion.speed, 0);
    // The tactics are planned anew, as two ships have dropped out of the manoeuvring.
    m_replan = true;
    m_quietSteps = 0;
    // The ships that stood off the boarding ship close in on it again.
    for (const auto& s : m_ships)
        if (s && s.get() != &a && s->course.targetSlot == a.slot && s->state >= 24 && s->state <= 26) {
            s->state = 19;
            s->course.Take(a.slot, 0);
        }
}

// One step of a boarding for this ship: it leaves the pair when the opponent is gone, is lost when
// its crew is 0, and otherwise fights. Both ships of a pair come through here, but the losses of
// both are worked out in the call for the lower slot.
void CSeaBattle::BoardingFight(CShipLocal& ship)
{
    CShipLocal* other = ship.CourseTarget();
    if (other == nullptr) {
        ship.course.targetSlot = CShipLocal::NO_TARGET;
        // After the pause the ship resumes by its kind: state 14 for ships that are not the
        // player's, steering for the one the player had, and state 9 for the player's others.
        if (++ship.course.waitCounter > CBattleConst::Battle().finEnterSteps) {
            ship.course.waitCounter = 0;
            ship.motion.SetWantedSail(1.0f);
            if (!ship.IsPlayers()) {
                ship.state = 14;
                ship.deck.ResumeAfterBoarding(ship);
            } else if (ship.wasSteered) {
                ship.state = CShipBase::STATE_STEERED;
                ship.deck.ResumeAfterBoarding(ship);
            } else {
                ship.state = 9;
                ship.ChooseMunition();
            }
        }
        return;
    }
    // An opponent no longer boarding (taken, sunk, gone or sailing on) ends the pair: the ship
    // goes back to the fight once FinEnterSteps have passed without one.
    const CShipLocal* winner = other;
    if (other->state != 10 && other->state != 11) {
        ship.course.targetSlot = CShipLocal::NO_TARGET;
        other = nullptr;
    }
    if (ship.crew == 0) {
        ship.state = 6;
        ship.Status(6);
        ship.wasSteered = 0;
        ship.MarkSunk();
        ship.motion.wantedSail = 0;
        if (winner->IsPlayers() && winner->wasSteered && winner->crew > 0)
            m_bullets.Sound().PlayShipBoarded();
        return;
    }
    // The ship in the higher slot leaves the fight to its partner's call, so a pair is not fought
    // twice in a step.
    if (other == nullptr || ship.slot > other->slot)
        return;
    // Losses fall about once a second: with steps of 40 ms that is every 25th step. A step longer
    // than a second gives 0 here and no fight.
    const std::uint32_t perSecond = 1000 / CBattleConst::Battle().msecTS;
    if (perSecond == 0 || m_battleStepCount % perSecond != 0)
        return;
    const float a = float(ship.crew) + float(ship.armedCrew);
    const float b = float(other->crew) + float(other->armedCrew) + 1.0f;
    const float m = ship.GetMoraleFactor() * other->GetMoraleFactor();
    if (!(a > 0.0f) || !(m > 0.0f))
        return;
    // x and y compare the two sides, so the weaker one loses more. With a = 100, b = 50 (a crew of
    // 49) and m = 1, x is 0.5 and y is 2; s is 0.1 x 179 / 2 = 8.95, which gives losses of about
    // 6.3 and 12.7. The random part adds at most 1 / (z x z), here 0.25.
    const float x = b / (m * a), y = a / (m * b);
    const float z = std::max(x, y);
    const float w = 1.0f / (255.0f * z * z);
    const float s = 0.1f * (float(ship.crew) + float(other->crew) + 30.0f) / z;
    // Both numbers are drawn before either is used, in a fixed order, so the generator moves on by
    // the same amount in each round.
    const std::uint32_t r1 = General().Next() & 0xff;
    const std::uint32_t r2 = General().Next() & 0xff;
    ship.TakeCrewLoss(float(r1) * w + std::sqrt(x) * s);
    ship.RecomputeStrength();
    other->TakeCrewLoss(float(r2) * w + std::sqrt(y) * s);
    other->RecomputeStrength();
    m_quietSteps = 0;
}

// Moves the ship back to at least 30 from each edge of the field; its heading and speed stay as
// they are.
void CSeaBattle::KeepInside(CShipLocal& ship)
{
    const float w = float(m_fieldWidth), h = float(m_fieldHeight);
    float dx = 0, dy = 0;
    if (ship.motion.x < 30)
        dx = 30 - ship.motion.x;
    else if (ship.motion.x > w - 30)
        dx = w - 30 - ship.motion.x;
    if (ship.motion.y < 30)
        dy = 30 - ship.motion.y;
    else if (ship.motion.y > h - 30)
        dy = h - 30 - ship.motion.y;
    ship.motion.x += dx;
    ship.motion.y += dy;
}

namespace {

bool SelfSteering(const CShipLocal& s)
{
    return s.state == 7 || s.state == 8 || s.state == 9 || (s.state >= 14 && s.state <= 26);
}

}  // namespace

bool CSeaBattle::ResolveHullContact(CShipLocal& a, CShipLocal& b)
{
    // Each pair is handled once, with a in the lower slot.
    if (a.slot >= b.slot || a.state <= 3 || b.state <= 3)
        return false;
    float px = 0, py = 0;
    if (!NShipGeometry::HullContact(a.outline, a.motion.x, a.motion.y, a.motion.sinHeading, a.motion.cosHeading,
                                    b.outline, b.motion.x, b.motion.y, b.motion.sinHeading, b.motion.cosHeading, px,
                                    py))
        return false;
    // Ships in states 4 and 12 are not moved by a touch, but their speed and mass still count in
    // the shared momentum.
    const auto pushable = [](const CShipLocal& s) { return (s.state >= 5 && s.state <= 11) || s.state >= 13; };
    // A touch astern: the two headings within 10 degrees of parallel or antiparallel.
    const float between = std::fabs(WrapAngle(a.motion.heading - b.motion.heading));
    const bool parallel = between < 0.17453292f || between > PI - 0.17453292f;
    float touch[2] = {0, 0};
    bool firstContact = false;
    CShipLocal* const pair[2] = {&a, &b};
    for (int k = 0; k < 2; ++k) {
        CShipLocal& s = *pair[k];
        const CShipLocal& o = *pair[1 - k];
        float along = 0;
        // The side of the touch is worked out even for a ship that cannot be pushed, since
        // Momentum below takes it for both.
        s.motion.ToShip(px, py, touch[k], along);
        if (!pushable(s))
            continue;
        // Pushed back along the other's line to the meeting point from where it crosses this hull.
        float qx = px, qy = py;
        NShipGeometry::OutlineCrossing(s.outline, s.motion.x, s.motion.y, s.motion.sinHeading, s.motion.cosHeading,
                                       o.motion.x, o.motion.y, px, py, qx, qy);
        const NHullContact::SParting part = NHullContact::Parting(s.motion.x, s.motion.y, px, py, qx, qy);
        // Push stands first in the expression on purpose: the other way round, a first contact of
        // one ship would keep the other from being pushed.
        firstContact = s.motion.Push(part.dx, part.dy, part.turn) || firstContact;
        if (SelfSteering(s))
            NShipCourse::MarkContact(s, px, py, parallel && along < 0);
    }
    if (firstContact)
        m_bullets.Sound().PlayRamming(px, py);
    // The momentum both share.
    const auto body = [](const CShipLocal& s) {
        return NHullContact::SBody{s.motion.x, s.motion.y, s.motion.heading, s.motion.speed,
                                   2.0f * float(CBattleConst::Type(s.type).fass)};
    };
    NHullContact::SResponse ra, rb;
    NHullContact::Momentum(body(a), body(b), touch[0], touch[1], ra, rb);
    if (pushable(a))
        a.motion.Deflect(ra.speedChange, ra.turn);
    if (pushable(b))
        b.motion.Deflect(rb.speedChange, rb.turn);
    return true;
}

void CSeaBattle::BoardingContact(CShipLocal& a, CShipLocal& b)
{
    // Either may board: both lock onto each other, whichever of the two began.
    const bool aBoards = CanBoard(a, b, 1);
    // If both could board, a begins. The test has already seen the other ship fighting, which
    // StartBoarding needs to open a new boarding.
    if (aBoards || CanBoard(b, a, 1)) {
        if (aBoards)
            StartBoarding(a, b);
        else
            StartBoarding(b, a);
        m_bullets.Sound().PlayBoarding(a.motion.x, a.motion.y);
    }
    LockBoarding(a, b);
    LockBoarding(b, a);
}

// Tests the pairs of ships and then the rocks for each ship. Cheap tests come first: the distance
// no pair can exceed, then the one for the two types, and the outlines last. The steering marks
// are set before the contact is resolved, as that moves the ships.
void CSeaBattle::TestShipContacts()
{
    const float maxPair = NShipGeometry::MaxPairDistanceSquared();
    for (int i = 0; i < SLOTS && m_ships[i]; ++i) {
        CShipLocal& a = *m_ships[i];
        // The loop ends at the first ship in state 4 or 12, so the slots from there on do not take
        // the part of a.
        if (a.state == 4 || a.state == 12)
            break;
        if (a.state < 5)
            continue;
        for (int j = i + 1; j < SLOTS && m_ships[j]; ++j) {
            CShipLocal& b = *m_ships[j];
            if (b.state < 5 || b.state == 12)
                continue;
            const float dx = b.motion.x - a.motion.x, dy = b.motion.y - a.motion.y;
            const float g = dx * dx + dy * dy;
            if (g >= maxPair)
                continue;
            const float m = NShipGeometry::PairDistanceSquared(a.type, b.type);
            // Ships that steer themselves keep clear of those they may not board.
            const bool markA = SelfSteering(a) && !CanBoard(a, b, 0);
            const bool markB = SelfSteering(b) && !CanBoard(b, a, 0);
            if (g >= m) {
                if (markA)
                    NShipCourse::MarkPass(a, b, g, m);
                if (markB)
                    NShipCourse::MarkPass(b, a, g, m);
                continue;
            }
            if (markA)
                NShipCourse::MarkNear(a, b, g, m);
            if (markB)
                NShipCourse::MarkNear(b, a, g, m);
            if (ResolveHullContact(a, b))
                BoardingContact(a, b);
        }
        // Types with a tief of 0 pass over rocks, and a ship in state 5 is no longer affected by
        // them.
        if (CBattleConst::Type(a.type).tief == 0 || a.state == 5 || a.state == 1)
            continue;
        for (int r = 0; r < m_rockCount; ++r) {
            const float dx = m_rocks[r][0] - a.motion.x, dy = m_rocks[r][1] - a.motion.y;
            const float g = dx * dx + dy * dy;
            // Two circles lie round a rock: within 150 a ship that steers itself takes note of it,
            // and within 75 (squared 5625) the hull scrapes.
            if (g >= 22500.0f)
                continue;
            if (SelfSteering(a))
                NShipCourse::MarkRock(a, m_rocks[r][0], m_rocks[r][1]);
            if (g >= 5625.0f)
                continue;
            const float x = g / 5625.0f;
            // x runs from 0 at the rock's centre to 1 at the edge, so the scrape grows inwards.
            // Halfway, at 37.5, x is 0.25 and v is 0.75 for a tief of 1 and 0.95 for a greater
            // one.
            const float v = (CBattleConst::Type(a.type).tief == 1 ? 1.0f : 1.2f) - x;
            a.motion.SlowOnRock(x);
            if (a.motion.ScrapeRock(v))
                m_bullets.Sound().PlaySandbank(a.motion.x, a.motion.y);
            if (a.motion.hullPoints == 0)
                a.Sink();
        }
    }
}

// The player's ship while no view gives its orders: it keeps full sails, turns a broadside to the
// nearest enemy within reach and fires every loaded side.
void CSeaBattle::SteerPlayersShip()
{
    CShipLocal* s = Steered(m_ships);
    if (s == nullptr) {
        // The steered ship is lost: the next waiting ship of the player takes its place, as the
        // player would choose it.
        for (const auto& w : m_ships) {
            // A ship in the middle of a boarding is still the controlled one, so no replacement is
            // chosen until it is lost or free again.
            if (!w || FindControlledShip() != nullptr)
                break;
            if (w->IsPlayers() && w->state == CShipBase::STATE_WAITING && m_battleStepCount > 0) {
                FindShipByHandle(w->ship);
                break;
            }
        }
        return;
    }
    const CShipLocal* target = nullptr;
    float best = 1e30f;
    for (const auto& t : m_ships) {
        if (!t)
            break;
        if (t->GetSideBit() == s->GetSideBit() || !(t->IsFighting() || t->state == 10 || t->state == 11))
            continue;
        const float dx = t->motion.x - s->motion.x, dy = t->motion.y - s->motion.y;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            target = t.get();
        }
    }
    s->motion.SetWantedSail(1.0f);
    if (target == nullptr)
        return;
    // Munition kinds 2-4 and guns still intact on either side are what the ship needs to go on.
    if (s->MunitionStock(2) + s->MunitionStock(3) + s->MunitionStock(4) <= 0 ||
        s->deck.IntactOnSide(0) + s->deck.IntactOnSide(1) == 0) {
        // Nothing to fight with: the ship leaves the field.
        s->GiveUp();
        return;
    }
    if (s->deck.munition < 2 || s->MunitionStock(s->deck.munition) <= 0)
        s->ChooseMunition();
    s->course.heading = s->BroadsideCourse(*target);
    s->FireBroadsides();
}

// Gives true when the battle is over. The order matters: notes are cleared before the contacts
// write new ones, and tactics come after the contacts, so that a boarding begun in this step is
// planned for at once.
bool CSeaBattle::Step()
{
    const CBattleConst::SBattle& c = CBattleConst::Battle();
    g_GameFlow.battleStepPeriod = c.msecTS;
    if (IBallEvents* view = m_bullets.Events())
        view->OnBattleStep();
    BeginStep();
    m_towerActivity = 0;
    // A drift of n lasts n steps, counted down to 0 from either sign; the next step turns nothing
    // and draws a new one.
    if (m_windDrift != 0) {
        if (m_windDrift > 0) {
            m_windAngle += WIND_STEP;
            --m_windDrift;
        } else {
            m_windAngle -= WIND_STEP;
            ++m_windDrift;
        }
        m_windDirection = WindByte(m_windAngle);
    } else {
        NewWindDrift();
    }
    if (m_helmsman)
        SteerPlayersShip();
    TestShipContacts();
    m_coastHolder.StepShips(m_slots, &m_bullets.Sound());
    // Counted before the balls move, so a step in which the last ball comes down is not yet a
    // quiet one.
    const std::uint32_t ballsBefore = m_bullets.GetCount();
    m_bullets.StepBalls(m_slots);
    RunTactics();
    std::uint8_t flags = 0;
    for (const auto& s : m_ships) {
        if (!s)
            break;
        flags |= s->Step();
    }
    // Poses are updated after all the ships have acted, in a loop that also reaches ships behind
    // an empty slot.
    for (const auto& s : m_ships)
        if (s)
            s->motion.UpdatePose();
    ++m_stepCount;
    ++m_battleStepCount;
    if (ballsBefore != 0 || m_bullets.GetCount() != 0)
        m_quietSteps = 0;
    else
        ++m_quietSteps;
    const bool enemy = flags & CShipLocal::FLAG_ENEMY, player = flags & CShipLocal::FLAG_PLAYER;
    if (enemy && player) {
        m_selectionTimer = 0;
        m_endCounter = 0;
        m_enemyFleeing = !(flags & CShipLocal::FLAG_ATTACK);
        // Both sides on the field and nothing happening for minutes: the battle cannot go on and
        // ends as it stands.
        return m_quietSteps > STALL_STEPS;
    }
    m_enemyFleeing = false;
    // The closing phase is longer or shorter by m_endKind, which ChooseEndScene sets to 1 for a
    // special scene.
    const std::uint32_t phase = m_endKind == 0 ? c.finSteps : c.finStepsSpec;
    if (!enemy) {
        m_selectionTimer = 0;
        // The first step without an enemy plays the outcome and settles the winner; the later ones
        // just count to the end of the phase.
        if (++m_endCounter == 1) {
            m_bullets.Sound().PlayOutcome(1);
            ChooseEndScene();
            m_winner = m_playerSide;
            return false;
        }
        return m_endCounter > phase;
    }
    // The player has ships waiting but none in the fight: there are selSteps steps to choose one,
    // then the battle ends.
    if (flags & CShipLocal::FLAG_WAITING) {
        m_endCounter = 0;
        m_selectionTimer += 8;
        return m_selectionTimer / 8 > c.selSteps;
    }
    m_selectionTimer = 0;
    if (++m_endCounter == 1) {
        m_bullets.Sound().PlayOutcome(0);
        ChooseEndScene();
        m_winner = std::uint8_t(1 - (m_playerSide & 1));
        return false;
    }
    if (m_endCounter < phase)
        return false;
    // Past the phase the battle still goes on while a ship reports FLAG_ON_OWN, though no longer
    // than the limit for quiet steps.
    return !(flags & CShipLocal::FLAG_ON_OWN) || m_quietSteps > STALL_STEPS;
}

void CSeaBattle::ChooseEndScene()
{
    const CShipLocal* steered = nullptr;
    const CShipLocal* sinking = nullptr;
    const float w = float(m_fieldWidth), h = float(m_fieldHeight);
    for (const auto& s : m_ships) {
        if (!s)
            break;
        if (s->state == CShipBase::STATE_STEERED && s->motion.x > 300 && s->motion.y > 300 && w - 300 > s->motion.x &&
            h - 300 > s->motion.y)
            steered = s.get();
        if (s->state == 5 && s->IsPlayers() && (sinking == nullptr || s->motion.depth > sinking->motion.depth))
            sinking = s.get();
    }
    // The number is drawn before the tests, so the world's generator moves on by one whether or
    // not a view is there to follow a ship.
    const std::uint32_t r = g_Welt.GetRandom().Next();
    if (r % 100001u > CBattleConst::Battle().pSpecial || (steered == nullptr && sinking == nullptr) || !m_followShip)
        return;
    // Without a steered ship the scene follows the player's ship that has sunk deepest. With one
    // it follows the steered ship itself, or rather the deepest sinking enemy at a middle distance
    // from it.
    const CShipLocal* follow = sinking;
    if (steered != nullptr) {
        follow = steered;
        const SBallistics& b = Ballistics();
        const CShipLocal* best = nullptr;
        for (const auto& s : m_ships) {
            if (!s)
                break;
            if (s->state != 5 || s->IsPlayers())
                continue;
            const float dx = s->motion.x - steered->motion.x, dy = s->motion.y - steered->motion.y;
            const float d2 = dx * dx + dy * dy;
            // The distances are squared, so the bounds are about 0.63 of range 4 and 1.3 of range
            // 1.
            if (0.4f * b.rangeSquared[4] < d2 && d2 < 1.7f * b.rangeSquared[1] &&
                (best == nullptr || s->motion.depth > best->motion.depth))
                best = s.get();
        }
        if (best != nullptr)
            follow = best;
    }
    m_followShip(follow->slot, 1, 10000);
    m_endKind = 1;
}

// Clears what the ships noted in the step before. It must run before TestShipContacts, which fills
// the notes again.
void CSeaBattle::BeginStep()
{
    for (const auto& s : m_ships)
        if (s) {
            s->memory.Clear();
            s->targeted = 0;
            s->motion.ResetStepFactor();
        }
}

void CSeaBattle::RunTactics()
{
    // With a mask of 31, for example, a full plan is due every 32 steps, beginning with step 0.
    // Between these a light plan runs if something such as a boarding has set m_replan.
    const std::uint32_t mask = CBattleConst::Battle().logMask;
    if ((m_battleStepCount & mask) == 0)
        m_replan = true;
    if (!m_replan)
        return;
    CTacticsPlanner planner;
    if ((m_battleStepCount & mask) == 0)
        planner.FullPlan(m_slots, m_battleStepCount);
    else
        planner.LightPlan(m_slots);
    m_replan = false;
}

// Writes or reads the battle, depending on V. The order of the calls is the format of the record,
// so a field moved here makes stored battles unreadable.
template <class V>
void CSeaBattle::Fields(V& v)
{
    m_coastHolder.Fields(v);
    m_bullets.BallFields(v);
    // A rock is a place on the field: one that is no number is refused.
    for (auto& rock : m_rocks)
        for (float& c : rock)
            F32Finite(v, c, MODULE, BAD_FIELD);
    // The whole rock array is stored whatever the count. The count is checked, as loops elsewhere
    // use it as the bound of the array.
    v.U8(m_rockCount);
    v.AtMost(m_rockCount, MAX_ROCKS, MODULE, BAD_FIELD);
    // A reader first empties all slots, taking the ships out of the container before they are
    // destroyed.
    if constexpr (V::IS_READER)
        for (int i = 0; i < SLOTS; ++i) {
            if (m_ships[i] && m_ships[i]->inContainer)
                m_container.Remove(m_ships[i].get());
            m_ships[i].reset();
            m_slots[i] = nullptr;
        }
    for (int i = 0; i < SLOTS; ++i) {
        std::uint8_t presence = m_ships[i] ? 1 : 0;
        v.U8(presence);
        v.Check(presence <= 1, MODULE, BAD_PRESENCE);
        if (presence == 0)
            continue;
        if constexpr (V::IS_READER) {
            auto* made = new (std::nothrow) CShipLocal();
            v.Check(made != nullptr, MODULE, SHIP_NOT_CREATED);
            m_ships[i].reset(made);
            m_slots[i] = made;
        }
        CShipLocal& ship = *m_ships[i];
        v.U8(ship.slot);
        v.Check(ship.slot == i, MODULE, BAD_PRESENCE);
        ship.Fields(v);
        if constexpr (V::IS_READER) {
            // The ship's own fields are read first, then it is tied to the battle; IsTower below
            // also needs them.
            ship.AttachToBattle(this, m_slots);
            // Towers stand outside the container, as they were added.
            if (!ship.IsTower()) {
                m_container.Add(&ship);
                ship.inContainer = true;
            }
        }
    }
    // Slots fill from 0 without gaps.
    for (int i = 1; i < SLOTS; ++i)
        v.Check(!(m_ships[i] && !m_ships[i - 1]), MODULE, BAD_PRESENCE);
    v.U32(m_battleStepCount);
    v.U32(m_stepCount);
    v.S32(m_fieldWidth);
    v.S32(m_fieldHeight);
    v.Check(m_fieldWidth >= 0 && m_fieldWidth <= 8000 && m_fieldHeight >= 0 && m_fieldHeight <= 8000, MODULE,
            BAD_FIELD);
    v.U8(m_windDirection);
    v.U8(m_playerSide);
    v.U8(m_sceneryLevel);
    v.Since(1079).U8(m_winner, std::uint8_t(255));
    if constexpr (V::IS_READER) {
        // The coast flag has no field of its own: a scenery level of 255 stands for it.
        m_coast = m_sceneryLevel == 255;
        m_towerActivity = 0;
        // The fixed form ends here: what it leaves out starts as Init sets it.
        m_selectionTimer = m_endCounter = 0;
        m_quietSteps = 0;
        m_endKind = 0;
        m_windAngle = float(m_windDirection) * 2.0f * PI / 256.0f;
        m_windDrift = 0;
        m_replan = true;
        m_enemyFleeing = false;
    }
    RunningFields(v);
}

template <class V>
void CSeaBattle::RunningFields(V& v)
{
    std::uint32_t mark = RUNNING_MARK;
    if constexpr (V::IS_READER) {
        // A record of an older save, or one written before the running part was kept, ends
        // with the fixed form.
        CMemStream probe = v.GetStream();
        if (v.GetVersion() < RUNNING_SINCE || probe.GetRemaining() < 4 || probe.ReadU32() != RUNNING_MARK)
            return;
    }
    v.U32(mark);
    // The wind turns a little every step: an angle beyond any battle's turning is refused, as
    // its direction byte could not be taken from it.
    F32(v, m_windAngle);
    v.Check(!std::isnan(m_windAngle) && std::fabs(m_windAngle) < MOST_WIND_ANGLE, MODULE, BAD_FIELD);
    v.S16(m_windDrift);
    v.U32(m_selectionTimer);
    v.U32(m_endCounter);
    v.U32(m_quietSteps);
    v.U32(m_towerActivity);
    // One bit for each slot, so nothing may be set above the highest slot.
    v.AtMost(m_towerActivity, (1u << SLOTS) - 1, MODULE, BAD_FIELD);
    v.U8(m_endKind);
    v.AtMost(m_endKind, 1, MODULE, BAD_FIELD);
    // Bit 1 is m_replan and bit 2 m_enemyFleeing, so both together are stored as 3 and a greater
    // value is refused.
    std::uint8_t flags = std::uint8_t((m_replan ? 1 : 0) | (m_enemyFleeing ? 2 : 0));
    v.U8(flags);
    v.AtMost(flags, 3, MODULE, BAD_FIELD);
    if constexpr (V::IS_READER) {
        m_replan = (flags & 1) != 0;
        m_enemyFleeing = (flags & 2) != 0;
    }
    // No count is stored for the ships here or the balls below: both loops rely on the fixed part
    // having been read before.
    for (const auto& s : m_ships) {
        if (!s)
            break;
        CShipMotion& m = s->motion;
        F32(v, m.wantedSail);
        v.Check(Between(m.wantedSail, 0.0f, 1.0f), MODULE, BAD_FIELD);
        // Sails going up (1), coming down (0), or not yet set since the ship was made (2).
        F32(v, m.sailsOn);
        v.Check(!std::isnan(m.sailsOn) && (m.sailsOn == 0.0f || m.sailsOn == 1.0f || m.sailsOn == 2.0f), MODULE,
                BAD_FIELD);
        v.U16(s->course.waitCounter);
    }
    for (std::uint32_t i = 0; i < m_bullets.GetCount(); ++i) {
        CCannonBall& ball = m_bullets.Ball(i);
        v.U8(ball.frameTimer);
        v.AtMost(ball.frameTimer, 3, MODULE, BAD_FIELD);
    }
}

void CSeaBattle::Write(CMemStream& stream) const
{
    CFieldWriter v(stream);
    // Fields is not const because it also reads. With a writer the reader branches are not
    // compiled in, and the battle keeps its values.
    const_cast<CSeaBattle&>(*this).Fields(v);
}

void CSeaBattle::Read(CMemStream& stream, std::uint32_t version)
{
    CFieldReader v(stream, version);
    Fields(v);
    // Ballistics, broadside arc and gunnery factors are not in the record and are worked out anew.
    // The factors need a settled side, so a stored value above 1 leaves them to the first AddShip.
    PrepareBallistics();
    SetBroadsideArc();
    if (m_playerSide <= 1)
        SetGunneryFactors(m_playerSide);
}

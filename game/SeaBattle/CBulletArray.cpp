/*
 * Flies the cannon balls and splinters of a battle and decides what they strike. The ballistic
 * tables and the two damage factors are globals here: PrepareBallistics has to run before Launch,
 * or the zero tables make it fire nothing. Launch works out a velocity towards the target;
 * StepBalls then moves the balls, drops those that reach water or land and tests the rest against
 * the ships. A ball's side names the ships it may hit, with 2 marking splinters, which hit none.
 */
#include "SeaBattle/CBulletArray.h"

#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipCollider.h"
#include "SeaBattle/CShipGeometry.h"
#include "SeaBattle/CShipLocal.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CWelt.h"
#include "Synchronisation/CGameInfo.h"

#include <algorithm>
#include <cmath>

namespace {

SBallistics g_ballistics{};
std::uint8_t g_factor[2] = {128, 128};

// A table holds two values per munition, high then low, starting at entry 2 * munition: munition 3
// hitting low reads entry 7. The factor is a percentage, so 128 with a table value of 50 gives 64.
// Splinters have side 2 and do no damage.
std::uint32_t Damage(const CCannonBall& b, const std::int32_t (&table)[10], int index)
{
    if (b.munition == 0 || b.munition > 4 || b.side > 1)
        return 0;
    const std::int64_t v = std::int64_t(g_factor[b.side]) * table[2 * (b.munition - 1) + 2 + (index & 1)] / 100;
    return std::uint32_t(std::clamp<std::int64_t>(v, 0, INT32_MAX));
}

}  // namespace

const SBallistics& Ballistics()
{
    return g_ballistics;
}

void PrepareBallistics()
{
    const CBattleConst::SMunition& m = CBattleConst::Munition();
    SBallistics& t = g_ballistics;
    for (int k = 1; k < 5; ++k) {
        t.mv[k] = m.mv[k];
        t.drop[k] = m.mv[k] * (1.0f - 0.8660254f);
        // The reach of a shot at 30 degrees, with cosine 0.8660254 and sine 0.5: horizontal speed
        // times the time to rise and fall again. With mv 10 and grav 0.5 that is 8.66 * 20, about
        // 173.
        t.range[k] = 2.0f * (m.mv[k] * 0.8660254f) * (m.mv[k] * 0.5f / m.grav[k]);
        t.rangeSquared[k] = t.range[k] * t.range[k];
    }
    t.mv[0] = t.drop[0] = t.range[0] = t.rangeSquared[0] = 0;
    // Entry 0 serves a deck on kind 0, with 0.81 of the longest range among kinds 2 to 4. Its
    // rangeSquared is half the square, so neither follows from the other in the usual way: a
    // longest range of 100 gives 81 and 3280.5.
    for (int k = 2; k <= 4; ++k) {
        const float r = t.range[k] * 0.81f;
        if (r > t.range[0]) {
            t.range[0] = r;
            t.rangeSquared[0] = r * r * 0.5f;
        }
    }
}

void SetGunneryFactors(std::uint8_t playerSide)
{
    const CBattleConst::SMunition& m = CBattleConst::Munition();
    const int d = g_GameInfo.level % 3;
    std::uint32_t player = m.playerGunnery[d];
    if (g_GameInfo.property == 1)
        player = (player * 21 + 10) / 20;
    // The factor of a side is what balls do to its ships: the computer's gunnery hits the
    // player's side.
    g_factor[playerSide & 1] = m.computerGunnery[d];
    g_factor[(playerSide & 1) ^ 1] = std::uint8_t(std::min<std::uint32_t>(player, 255));
}

std::uint8_t GunneryFactor(std::uint8_t side)
{
    return g_factor[side & 1];
}

std::uint32_t CCannonBall::HullDamage(int index) const
{
    return Damage(*this, CBattleConst::Munition().hull, index);
}

std::uint32_t CCannonBall::SailDamage(int index) const
{
    return Damage(*this, CBattleConst::Munition().sail, index);
}

std::uint32_t CCannonBall::CrewDamage(int index) const
{
    return Damage(*this, CBattleConst::Munition().crew, index);
}

std::uint32_t CCannonBall::GetPValue() const
{
    return munition == 0 || munition > 4 ? 0 : CBattleConst::Munition().p[munition];
}

void CBulletArray::Launch(std::uint8_t munition, std::uint8_t side, std::uint8_t spread, SVec3 from, SVec3 to)
{
    if (m_balls.size() >= MOST)
        return;
    if (m_balls.size() == m_balls.capacity())
        m_balls.reserve(m_balls.empty() ? FIRST_CAPACITY : m_balls.size() + GROWTH);
    CCannonBall b;
    b.number = m_nextNumber++;
    b.pos = from;
    b.munition = munition >= 1 && munition <= 4 ? munition : 1;
    b.look = munition >= 2 && munition <= 4 ? munition - 2 : 0;
    b.side = side & 1;
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const SBallistics& t = g_ballistics;
    const int m = b.munition;
    // A target at the cannon's own place has no direction to fly: nothing is fired.
    if (!(d > 0.5f) || !std::isfinite(d))
        return;
    // A height difference counts one and a half times towards the distance. The horizontal speed
    // falls evenly from mv close by to mv - drop at full range: with mv 10, half the range gives
    // about 9.33.
    const float e = (to.y - from.y) * 1.5f + d;
    const float h = e < t.range[m] ? t.mv[m] - e * t.drop[m] / t.range[m] : t.mv[m] - t.drop[m];
    if (!(h > 0.0f))
        return;
    // A ball flies at most MOST_FLIGHT ticks: a place beyond that (only a damaged block or
    // constants with next to no muzzle speed put one there) is aimed at as if that far.
    const float ticks = std::min(d / h + 0.99f, float(MOST_FLIGHT));
    const std::int32_t n = std::max<std::int32_t>(std::int32_t(ticks), 1);
    b.vel.x = dx / d * h;
    b.vel.z = dz / d * h;
    // Each axis gets its own random factor, so both reach and bearing stray: spread 10 gives
    // factors from 0.90 to 1.10 in steps of 0.01.
    if (spread != 0) {
        const std::uint32_t span = 2u * spread + 1u;
        b.vel.x *= 1.0f + (float(g_Welt.GetRandom().Next() % span) - float(spread)) * 0.01f;
        b.vel.z *= 1.0f + (float(g_Welt.GetRandom().Next() % span) - float(spread)) * 0.01f;
    }
    const float grav = CBattleConst::Munition().grav[m];
    // Solves from.y + vy * n - grav * n * n / 2 = to.y for vy: grav 0.5, n 10, from.y 4 and to.y 2
    // give 2.3. The cap is the upward speed of the 30 degree shot, so a shot at a target far
    // beyond the range falls short.
    b.vel.y = std::min((grav * float(n) * float(n) * 0.5f - from.y + to.y) / float(n), t.mv[m] * 0.5f);
    m_balls.push_back(b);
    if (m_events != nullptr)
        m_events->OnShot(from, b.vel, b.munition);
}

// Fills the gap with the last ball, so the order is not kept. A loop that removes at i must look
// at i again instead of moving on.
void CBulletArray::Remove(std::size_t i)
{
    m_balls[i] = m_balls.back();
    m_balls.pop_back();
}

void CBulletArray::SpawnSplinters(std::size_t index)
{
    if (index >= m_balls.size())
        return;
    const CBattleConst::SMunition& m = CBattleConst::Munition();
    // Copied, because push_back may move the vector's storage.
    const SVec3 at = m_balls[index].pos;
    // Gives 2 to 9 splinters: with 12 balls in flight, 12 % 8 + 2 = 6.
    const std::size_t n = m_balls.size() % 8 + 2;
    for (std::size_t i = 0; i < n && m_balls.size() < MOST; ++i) {
        const std::uint32_t r = g_Welt.GetRandom().Next();
        CCannonBall s;
        // One random number feeds the whole splinter: a look from 8 to 63, sideways speeds of
        // about 0.125 to 0.25 of mv[4] from its two low bytes, and signs and rise from higher
        // bits.
        s.look = std::int32_t(8 + r % 56);
        s.side = 2;
        s.pos = at;
        s.vel.x = float(512 - std::int32_t(r % 256)) / 2048.0f * m.mv[4] * ((r >> 16) & 1 ? -1.0f : 1.0f);
        s.vel.z = float(512 - std::int32_t((r / 256) % 256)) / 2048.0f * m.mv[4] * ((r >> 19) & 1 ? -1.0f : 1.0f);
        s.vel.y = float((r / 65536) % 32 + 2) * m.grav[4];
        m_balls.push_back(s);
    }
}

void CBulletArray::Trail(const CCannonBall& b, bool rocket)
{
    if (m_events != nullptr)
        m_events->OnTrail(b.pos, rocket);
}

void CBulletArray::StepBalls(CShipLocal* const* slots)
{
    if (m_balls.empty())
        return;
    const CBattleConst::SMunition& m = CBattleConst::Munition();
    // Bounds in x and z of the airborne balls of each side. They start inside out, so a side
    // without balls has hi below lo and its ships are skipped.
    float lo[3][2], hi[3][2];
    for (int s = 0; s < 3; ++s)
        lo[s][0] = lo[s][1] = 65536.0f, hi[s][0] = hi[s][1] = -65536.0f;
    for (std::size_t i = 0; i < m_balls.size();) {
        CCannonBall& b = m_balls[i];
        if (b.side == 2 && ++b.frameTimer >= 4) {
            b.frameTimer = 0;
            b.look = (b.look & 7) == 7 ? b.look - 7 : b.look + 1;
        }
        if (b.side == 2) {
            b.pos.x += b.vel.x;
            b.pos.y += b.vel.y;
            b.pos.z += b.vel.z;
        } else if (b.munition == 1) {
            Trail(b, true);
            b.pos.x += b.vel.x;
            b.pos.y += b.vel.y;
            b.pos.z += b.vel.z;
        } else {
            // A ball's trail is laid at the start and the middle of its step.
            for (int half = 0; half < 2; ++half) {
                Trail(b, false);
                b.pos.x += b.vel.x * 0.5f;
                b.pos.y += b.vel.y * 0.5f;
                b.pos.z += b.vel.z * 0.5f;
            }
        }
        // Gravity comes after the move, so the speed this step was flown with is vel.y + grav. The
        // hit test below relies on that to find where the ball came from.
        b.vel.y -= m.grav[b.side == 2 ? 0 : b.munition];
        ++b.steps;
        if (b.pos.y > 0.0f) {
            const int s = b.side;
            lo[s][0] = std::min(lo[s][0], b.pos.x);
            hi[s][0] = std::max(hi[s][0], b.pos.x);
            lo[s][1] = std::min(lo[s][1], b.pos.z);
            hi[s][1] = std::max(hi[s][1], b.pos.z);
            ++i;
            continue;
        }
        // Into the water, or onto the coast, which the coast holder of a harbour battle tells.
        if (b.side != 2) {
            if (m_coast != nullptr && m_coast->IsOnLand(b.pos.x, b.pos.z)) {
                m_sound.PlayImpact(b.pos.x, b.pos.z, 6);
                if (m_events != nullptr)
                    m_events->OnCoastHit(b.pos);
            } else {
                m_sound.PlayImpact(b.pos.x, b.pos.z, 5);
                if (m_events != nullptr)
                    m_events->OnSplash(b.pos);
            }
        }
        Remove(i);
    }
    for (int slot = 0; slot < CSeaBattle::SLOTS; ++slot) {
        CShipLocal* ship = slots[slot];
        // The slots are read up to the first empty one, so a ship behind a gap would not be hit.
        if (ship == nullptr)
            break;
        const int s = ship->GetSideBit();
        if (hi[s][0] < lo[s][0] || ship->state <= 1 || ship->state == 3)
            continue;
        const CShipMotion& mo = ship->motion;
        const float r2 = NShipGeometry::RadiusSquared(ship->type);
        const float r = std::sqrt(r2);
        if (mo.x + r <= lo[s][0] || mo.x - r >= hi[s][0] || mo.y + r <= lo[s][1] || mo.y - r >= hi[s][1])
            continue;
        CShipCollider* collider = NColliderCache::Get(ship->type);
        if (collider != nullptr)
            collider->PlaceAt(mo.pose);
        for (std::size_t i = 0; i < m_balls.size();) {
            const CCannonBall& b = m_balls[i];
            const float dx = b.pos.x - mo.x, dz = b.pos.z - mo.y;
            if (b.side != s || dx * dx + dz * dz >= r2) {
                ++i;
                continue;
            }
            // Cuts the step into parts shorter than one unit on the x and z axes: a largest speed
            // of 7.4 gives 8 parts.
            const int k = int(std::max(std::fabs(b.vel.x), std::fabs(b.vel.z))) + 1;
            bool hit = false;
            if (collider != nullptr) {
                // The step's path, from where the ball was to where it is, through the voxels.
                const SVec3 from{b.pos.x - b.vel.x, b.pos.y - (b.vel.y + m.grav[b.munition]), b.pos.z - b.vel.z};
                hit = collider->SegmentHits(from, b.pos, std::uint32_t(k));
            }
            for (int j = 0; collider == nullptr && j <= k && !hit; ++j) {
                const float f = float(j) / float(k);
                const float px = b.pos.x - b.vel.x * (1.0f - f), pz = b.pos.z - b.vel.z * (1.0f - f);
                const float py = b.pos.y - (b.vel.y + m.grav[b.munition]) * (1.0f - f);
                float across = 0, along = 0;
                mo.ToShip(px, pz, across, along);
                hit = NShipGeometry::IsFilled(ship->type, across, py - mo.depth, along);
            }
            if (!hit) {
                ++i;
                continue;
            }
            const SVec3 at = b.pos;
            const std::uint8_t munition = b.munition;
            const bool hull = ship->OnHit(b);
            m_sound.PlayImpact(at.x, at.z, hull ? munition : 0);
            if (m_events != nullptr)
                m_events->OnStrike(at, std::uint8_t(slot), hull);
            // Splinters must come before Remove, because they read the ball's place at i; after
            // them b may no longer be valid. Remove may then move a splinter to i, where its side
            // 2 makes the loop pass over it.
            if (hull && (ship->motion.hitCountdown & 3) == 3)
                SpawnSplinters(i);
            Remove(i);
        }
    }
}

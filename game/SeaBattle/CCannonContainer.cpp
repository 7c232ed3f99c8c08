/*
 * Places a ship's cannons and runs the loading and firing of its two broadsides. Even entries of
 * the cannon list belong to side 0 and odd ones to side 1, so walking a side means adding 2.
 * FireSide only notes the first cannon, the target and the munition; each call of Step then fires
 * at most one cannon per side and starts the reload after the last. A timer above zero means not
 * ready, zero or below means loaded, and nextCannon 255 means that no broadside is under way.
 * Towers use SetUpTower and StepTower instead.
 */
#include "SeaBattle/CCannonContainer.h"

#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipGeometry.h"
#include "SeaBattle/CShipLocal.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"

#include <algorithm>
#include <cmath>
#include <limits>

void CCannonContainer::SetUp(CShipLocal& ship, std::uint8_t count)
{
    cannons.clear();
    cannonsPerSide[0] = cannonsPerSide[1] = 0;
    if (ship.GetShipRecord() == nullptr) {
        deckHeight = 3.0f;
        return;
    }
    const std::uint8_t type = ship.type;
    const int perSide = NShipGeometry::PortsPerSide(type);
    count = std::uint8_t(std::min<int>(count, 2 * perSide));
    const int wanted = (count + 1) / 2;
    // Centres a partly armed side: with 8 ports and 4 cannons the offset is 2, so ports 2 to 5 are
    // used. An odd count gives side 0 the extra cannon.
    const int offset = wanted < perSide - 1 ? (perSide - wanted) / 2 : 0;
    DeriveAim(ship);
    float highest = 0;
    for (int i = 0; i < count; ++i) {
        const int side = i % 2;
        const NShipGeometry::SPort p = NShipGeometry::Port(type, side, i / 2 + offset);
        CCannon c;
        c.x = p.x;
        c.y = p.y;
        c.z = p.z;
        c.index = std::uint8_t(i);
        cannons.push_back(c);
        ++cannonsPerSide[side];
        highest = std::max(highest, p.y);
    }
    const float port = NShipGeometry::DeckHeight(type) * 0.6f;
    aimHeight[0] = port;
    aimHeight[1] = NShipGeometry::MastHeight(type) * 0.5f;
    aimHeight[2] = port;
    deckHeight = std::max(highest, port) * 1.5f;
}

void CCannonContainer::DeriveAim(const CShipLocal& ship)
{
    if (ship.IsPlayers()) {
        spread = std::uint8_t((5 - ship.GetCaptainCombatSkill()) * 2);
        aimTolerance = 0.0871f;
    } else {
        const std::uint8_t r = GetPlayerHandle().IsEmpty() ? 10 : GetPlayerRankCapped();
        spread = std::uint8_t(10 - r);
        aimTolerance = std::sin(float(r) * 0.020944f);
    }
}

void CCannonContainer::SetUpTower()
{
    cannons.assign(1, CCannon{0, 84, 0, 0, 1, 0});
    deckHeight = 92.4f;
    target[0] = target[1] = SVec3();
    aimHeight[0] = 58.8f;
    aimHeight[1] = aimHeight[2] = 87.0f;
    cannonsPerSide[0] = 1;
    cannonsPerSide[1] = 0;
    munition = previousMunition = firingMunition[0] = firingMunition[1] = 1;
    munitionBeforeBoarding[0] = munitionBeforeBoarding[1] = 1;
    timer[0] = timer[1] = 0;
    reloadDuration[0] = reloadDuration[1] = 1;
    nextCannon[0] = nextCannon[1] = 255;
    spread = 0;
}

std::uint16_t CCannonContainer::ReloadSteps(const CShipLocal& ship)
{
    const CBattleConst::SBattle& b = CBattleConst::Battle();
    const float r = ship.GetMoraleFactor() * ship.GetCrewFactor() * float(b.dload) / float(b.msecTS);
    // The clamp comes before the cast, since converting a float outside the 16-bit range is
    // undefined. Factors of 1.5 and 1.2 with a dload / msecTS of 200 give 360 steps.
    return std::uint16_t(std::clamp(r, 0.0f, 65535.0f));
}

void CCannonContainer::FireSide(std::uint8_t side, float x, float z, float y)
{
    if (side > 1 || timer[side] > 0 || cannonsPerSide[side] == 0)
        return;
    // The side number is also the index of that side's first cannon. The munition is fixed here,
    // so choosing another kind does not change a broadside already under way.
    nextCannon[side] = side;
    target[side] = {x, y, z};
    firingMunition[side] = munition;
}

void CCannonContainer::Step(CShipLocal& ship)
{
    CSeaBattle* battle = ship.GetSeaBattle();
    const CShipMotion& m = ship.motion;
    const std::uint32_t count = std::uint32_t(cannons.size());
    // The crew of the ship the player steers calls out what is ready.
    if (battle != nullptr && ship.state == CShipBase::STATE_STEERED) {
        const CSeaBattleSound& sound = battle->Bullets().Sound();
        if (munition == 0) {
            if (timer[0] + timer[1] == 2)
                sound.PlayReadyToBoard();
        } else {
            sound.PlayReadyToFire(std::uint8_t((timer[0] == 1 ? 1 : 0) | (timer[1] == 1 ? 2 : 0)));
        }
    }
    for (std::uint8_t side = 0; side < 2; ++side) {
        if (nextCannon[side] < count) {
            CCannon& c = cannons[nextCannon[side]];
            // A destroyed cannon uses up its turn but takes no munition.
            if (c.intact) {
                const std::uint8_t kind = firingMunition[side];
                if (ship.IsPlayers() && ship.GetConvoy() != nullptr) {
                    if (ship.MunitionStock(kind) <= 0) {
                        nextCannon[side] = 255;
                        continue;
                    }
                    if (ship.MunitionStock(kind) == 1 && battle != nullptr)
                        battle->Bullets().Sound().PlayMunitionLow();
                    ship.TakeMunition(kind);
                }
                const float a = m.sinHeading, b = m.cosHeading, h = m.lean;
                const float t = std::cos(h) * c.x + std::sin(h) * c.y;
                SVec3 p;
                p.y = std::cos(h) * c.y - std::sin(h) * c.x;
                p.x = m.x + a * c.z + b * t;
                p.z = m.y + b * c.z - a * t;
                c.fired = 1;
                float tx = target[side].x, tz = target[side].z;
                float u = 0, w = 0;
                m.ToShip(tx, tz, u, w);
                const float limit = std::fabs(u * aimTolerance);
                // A cannon can aim only a little fore or aft of its own place: for a target 100
                // units abeam and a tolerance of 0.0871 the limit is 8.71. With c.z 2 and the
                // target at 30 along the ship, it shoots at 10.71.
                w = std::clamp(w - c.z, -limit, limit) + c.z;
                float wx = 0, wz = 0;
                m.ToWorld(u, w, wx, wz);
                if (battle != nullptr) {
                    battle->Bullets().Launch(kind, std::uint8_t(ship.GetSideBit() ^ 1), spread, p,
                                             {wx, target[side].y, wz});
                    // The cannons of a broadside fire one after another: each shot is heard.
                    battle->Bullets().Sound().PlayBroadside(p.x, p.z, 1);
                }
            }
            nextCannon[side] = std::uint8_t(nextCannon[side] + 2);
            if (nextCannon[side] < count) {
                // BUSY keeps FireSide from starting again between two cannons of a broadside. The
                // reload is worked out only after the last one, from the morale and crew of that
                // moment.
                timer[side] = BUSY;
            } else {
                nextCannon[side] = 255;
                reloadDuration[side] = ReloadSteps(ship);
                timer[side] = reloadDuration[side];
            }
        } else {
            // A timer a damaged save left at the lowest count stays there.
            if (timer[side] != std::numeric_limits<std::int32_t>::min())
                --timer[side];
            if (timer[side] > 0 && std::uint32_t(timer[side]) <= count && side < count &&
                (count - std::uint32_t(timer[side])) % 2 == side)
                cannons[side].fired = cannons[side].intact;
        }
    }
}

// A tower uses side 0 alone and fires once FireSide has set nextCannon[0] to 0; afterwards 2 marks
// it idle. Its ball carries side 0, so it can hit only ships whose side bit is 0.
void CCannonContainer::StepTower(CShipLocal& ship)
{
    if (nextCannon[0] != 0) {
        --timer[0];
        return;
    }
    if (!cannons.empty() && cannons[0].intact) {
        const CShipMotion& m = ship.motion;
        if (CSeaBattle* battle = ship.GetSeaBattle()) {
            battle->Bullets().Launch(1, 0, 0, {m.x, cannons[0].y, m.y}, target[0]);
            battle->Bullets().Sound().PlayTowerShot(m.x, m.y);
        }
        cannons[0].fired = 1;
    }
    nextCannon[0] = 2;
    timer[0] = reloadDuration[0] = CBattleConst::Battle().dtower;
}

void CCannonContainer::SetMunition(CShipLocal& ship, std::uint8_t m)
{
    if (m == munition || m > 4)
        return;
    if (m != 0 && ship.IsPlayers() && ship.GetConvoy() != nullptr && ship.MunitionStock(m) <= 0)
        return;
    const CSeaBattle* battle = ship.GetSeaBattle();
    const std::uint16_t r = ReloadSteps(ship);
    if ((battle != nullptr && battle->GetBattleStepCount() == 0) || ship.state == CShipBase::STATE_WAITING) {
        munition = previousMunition = m;
        timer[0] = timer[1] = 0;
        reloadDuration[0] = reloadDuration[1] = 1;
        return;
    }
    if (m == 0) {
        const std::int32_t prepare = -CBattleConst::Battle().denter;
        for (int s = 0; s < 2; ++s) {
            // Remembers for each side the kind that lies loaded, or 255 if it was still reloading,
            // so that leaving boarding can tell which side is ready.
            munitionBeforeBoarding[s] = timer[s] > 0 ? 255 : munition;
            timer[s] = prepare;
            reloadDuration[s] = std::uint16_t(std::clamp(prepare, 0, 65535));
        }
        previousMunition = munition;
        munition = 0;
        return;
    }
    // Switching between two kinds costs two reloads, even for a loaded side. The cap keeps a
    // doubled 40000 from wrapping in 16 bits.
    const std::uint16_t twice = std::uint16_t(std::min(2 * std::uint32_t(r), 65535u));
    if (munition != 0) {
        munition = previousMunition = m;
        for (int s = 0; s < 2; ++s)
            timer[s] = reloadDuration[s] = twice;
        return;
    }
    munition = m;
    for (int s = 0; s < 2; ++s) {
        // Leaving boarding, a side that still holds kind m is ready at once. Otherwise it takes
        // one reload for the kind used before boarding and two for another: with r 120 that is 120
        // or 240 steps.
        if (munitionBeforeBoarding[s] == m) {
            timer[s] = 0;
            reloadDuration[s] = 10;
        } else {
            timer[s] = reloadDuration[s] = previousMunition == m ? r : twice;
        }
    }
    // Set after the loop, which compares with the old value.
    previousMunition = m;
}

// SetMunition refuses a kind that a player's convoy has run out of, and the ship then stays on
// kind 0.
void CCannonContainer::ResumeAfterBoarding(CShipLocal& ship)
{
    if (munition == 0)
        SetMunition(ship, previousMunition == 0 ? 2 : previousMunition);
}

bool CCannonContainer::DestroyNearestCannon(SVec3 point, std::uint8_t side)
{
    CCannon* best = nullptr;
    // Distances are squared, so this start value limits the search to cannons less than 100 units
    // from the point, which must be in the ship's own coordinates.
    float bestD = 10000.0f;
    for (std::size_t i = side % 2; i < cannons.size(); i += 2) {
        CCannon& c = cannons[i];
        const float dx = c.x - point.x, dy = c.y - point.y, dz = c.z - point.z;
        const float d = dx * dx + dy * dy + dz * dz;
        if (c.intact && d < bestD) {
            best = &c;
            bestD = d;
        }
    }
    if (best == nullptr)
        return false;
    best->intact = 0;
    return true;
}

std::uint8_t CCannonContainer::IntactOnSide(std::uint8_t side) const
{
    std::uint8_t n = 0;
    for (std::size_t i = side % 2; i < cannons.size(); i += 2)
        n = std::uint8_t(n + cannons[i].intact);
    return n;
}

float CCannonContainer::GetRange() const
{
    return Ballistics().range[munition <= 4 ? munition : 0];
}

float CCannonContainer::GetRangeSquared() const
{
    return Ballistics().rangeSquared[munition <= 4 ? munition : 0];
}

float CCannonContainer::GetAimHeight(std::uint8_t kind) const
{
    return kind == 3 ? aimHeight[2] : kind == 4 ? aimHeight[1] : aimHeight[0];
}

float CCannonContainer::GetReloadProgress(std::uint8_t side) const
{
    // Zero also stands for a loaded side and for a running broadside, since BUSY exceeds any
    // 16-bit duration; IsLoaded tells the two apart. With 90 of 120 steps left the result is 0.25.
    if (side > 1 || timer[side] <= 0 || timer[side] >= reloadDuration[side])
        return 0.0f;
    return 1.0f - float(timer[side]) / float(reloadDuration[side]);
}

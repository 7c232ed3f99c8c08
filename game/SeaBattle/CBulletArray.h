// The cannon balls and splinters in flight in one sea battle: launched by the cannon decks on a
// ballistic path from the munition constants, moved one step at a time, falling into the water or
// hitting a ship of the side they may hit.
#pragma once

#include "SeaBattle/CSeaBattleSound.h"
#include "SeaBattle/SeaBattleFields.h"

#include <cstdint>
#include <vector>

class CShipLocal;
class CCoastHolder;

struct SVec3 {
    float x = 0, y = 0, z = 0;
};

class CCannonBall {
public:
    std::int32_t GetLook() const { return look; }
    std::int32_t GetSteps() const { return steps; }
    // Damage values for a hit low (index 1) or high (index 0), by the gunnery factor of the hit side.
    std::uint32_t HullDamage(int index) const;
    std::uint32_t SailDamage(int index) const;
    std::uint32_t CrewDamage(int index) const;
    std::uint32_t GetPValue() const;

    template <class V>
    void Fields(V& v)
    {
        v.S32(look);
        F32Finite(v, pos.x, BALL_MODULE, BAD_NUMBER);
        F32Finite(v, pos.y, BALL_MODULE, BAD_NUMBER);
        F32Finite(v, pos.z, BALL_MODULE, BAD_NUMBER);
        v.S32(steps);
        F32Finite(v, vel.x, BALL_MODULE, BAD_NUMBER);
        F32Finite(v, vel.y, BALL_MODULE, BAD_NUMBER);
        F32Finite(v, vel.z, BALL_MODULE, BAD_NUMBER);
        v.U8(munition);
        v.U8(side);
        v.U8(number);
        v.Check(munition < 5 && side < 3, BALL_MODULE, BAD_MUNITION);
    }

    static constexpr const char* BALL_MODULE = "BulletArray";

    std::int32_t look = 0;
    std::int32_t steps = 0;
    SVec3 pos, vel;
    std::uint8_t side = 0;
    std::uint8_t munition = 0;
    std::uint8_t frameTimer = 0;
    std::uint8_t number = 0;
};

// The ballistic tables, filled whenever a battle is set up or read.
struct SBallistics {
    float mv[5], drop[5], range[5], rangeSquared[5];
};
const SBallistics& Ballistics();
void PrepareBallistics();
// The damage percentages of the two sides for the player's side.
void SetGunneryFactors(std::uint8_t playerSide);
std::uint8_t GunneryFactor(std::uint8_t side);

// What a view shows of the balls: a ball leaves a cannon (at its muzzle, with its first step's
// velocity), falls into the water or onto the coast,
// strikes a ship (hull true when it struck the hull, else the rigging) or a gun tower (the
// tower at that cell of the town keeps percent of its hull, 0 when it is destroyed). Called
// during the battle's step, which OnBattleStep opens (the view's water waves decay by one step).
class IBallEvents {
public:
    virtual void OnBattleStep() = 0;
    virtual void OnShot(const SVec3& from, const SVec3& velocity, std::uint8_t munition) = 0;
    virtual void OnSplash(const SVec3& at) = 0;
    virtual void OnCoastHit(const SVec3& at) = 0;
    virtual void OnStrike(const SVec3& at, std::uint8_t slot, bool hull) = 0;
    // A ball in flight leaves its trail at a point of its path: a tower's rocket smokes.
    virtual void OnTrail(const SVec3& at, bool rocket) = 0;
    virtual void OnTowerDamage(std::uint8_t column, std::uint8_t row, float percent) = 0;

protected:
    ~IBallEvents() = default;
};

class CBulletArray {
public:
    static constexpr std::uint16_t FIRST_CAPACITY = 96;
    static constexpr std::uint16_t GROWTH = 32;
    static constexpr std::uint16_t MOST = 8192;
    static constexpr std::int32_t MOST_FLIGHT = 1 << 16;  // ticks a ball is aimed to fly at most

    void Launch(std::uint8_t munition, std::uint8_t side, std::uint8_t spread, SVec3 from, SVec3 to);
    // Moves every ball and hands the hits to the ships of the 15 slots.
    void StepBalls(CShipLocal* const* slots);
    std::uint32_t GetCount() const { return std::uint32_t(m_balls.size()); }
    const CCannonBall* GetBalls() const { return m_balls.data(); }
    CCannonBall& Ball(std::uint32_t index) { return m_balls[index]; }
    void SpawnSplinters(std::size_t index);
    // The battle's ear, which every shot, splash and strike is played through.
    CSeaBattleSound& Sound() { return m_sound; }
    const CSeaBattleSound& Sound() const { return m_sound; }
    // The view that shows the balls, null for none.
    void SetEvents(IBallEvents* events) { m_events = events; }
    IBallEvents* Events() const { return m_events; }
    // The battle's coast, which tells whether a ball fell onto land; none at sea.
    void SetCoast(const CCoastHolder* coast) { m_coast = coast; }

    template <class V>
    void BallFields(V& v)
    {
        std::uint16_t count = std::uint16_t(m_balls.size());
        v.U16(count);
        v.U8(m_nextNumber);
        if constexpr (V::IS_READER) {
            v.AtMost(count, MOST, CCannonBall::BALL_MODULE, BAD_COUNT);
            v.Room(std::uint64_t(count) * 35, CCannonBall::BALL_MODULE, BAD_COUNT);
            m_balls.assign(count, CCannonBall());
        }
        for (CCannonBall& b : m_balls)
            b.Fields(v);
    }

private:
    void Remove(std::size_t i);
    void Trail(const CCannonBall& b, bool rocket);

    std::vector<CCannonBall> m_balls;
    CSeaBattleSound m_sound;
    IBallEvents* m_events = nullptr;
    const CCoastHolder* m_coast = nullptr;
    std::uint8_t m_nextNumber = 0;
};

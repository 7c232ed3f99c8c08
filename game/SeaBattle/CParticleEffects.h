// The particle effects of the 3D sea: muzzle smoke, splashes, explosions, coast hits, sail
// shreds, trails, the sinking splash and the firing-range ring. One manager at a time, made when
// a 3D scene opens (the sea-battle view, or a harbour scene without a battle) and released when
// it closes; the effects are the engine extension's emitters, made from the description files
// "TM2Particle/<name>.txt", stepped every 40 ms and drawn through the camera of the scene. Which
// of an effect's variants shows is drawn from the manager's own generator: a battle shown plays
// the same as one not shown.
#pragma once

#include "SeaBattle/CBulletArray.h"
#include "Simulation/CRandom.h"

#include <array>
#include <cstdint>
#include <string>

class CSeaBattle;
class CParticleFeature;
class CEffectsFeature;

class CParticleEffects {
public:
    enum : int {
        EXPLOSION = 0,
        SPLASH = 1,
        COAST_HIT = 2,
        SAIL_SHRED = 3,
        SMOKE = 4,
        TRAIL = 5,
        CHIMNEY = 6,
        ROCKET_SMOKE = 7,
        SINK_SPLASH = 8,
    };
    // The emitter slots 2-19 (0 the particle system, 1 the cannon-ball renderer).
    static constexpr int SLOTS = 20;
    static constexpr int FIRES = 32;

    // Releases a previous manager and makes a new one, current from then on.
    static void Create(CSeaBattle* battle);
    static void Destroy();
    // The current manager, null while no scene is open.
    static CParticleEffects* Current();

    // One effect of the type at the position; nothing without a manager, for a type above 8 or
    // when its emitter was not made.
    static void Spawn(const SVec3& at, int type, float scale);
    // A ball's strike: in the hull an explosion in smoke, in the rigging shreds of sail.
    static void SpawnStrike(const SVec3& at, bool hull);
    // A point of a ball's path: a trail, or the smoke of a tower's rocket.
    static void SpawnTrail(const SVec3& at, bool rocket);
    // A shot's smoke: four puffs growing along the ball's first steps from the muzzle (at 0, 0.75,
    // 1.5 and 2.25 of its velocity, scales 0.25 to 1). Gives the last puff's point, where the shot
    // sends its wave into the water.
    static SVec3 SpawnMuzzleSmoke(const SVec3& muzzle, const SVec3& velocity);
    static void Tick();
    static void Draw();
    static void ShowRange(float cx, float cz, float radius);

    // The effect file of an emitter slot (2-19), empty for the others.
    static std::string SlotFile(int slot);
    int Effect(int slot) const { return slot >= 0 && slot < SLOTS ? m_effect[std::size_t(slot)] : 0; }
    bool HasParticles() const { return m_particles != nullptr; }

    ~CParticleEffects();

private:
    CParticleEffects() { m_fires.fill(-1); }
    void Release();
    void Emit(int slot, float x, float y, float z, float scale);

    CParticleFeature* m_particles = nullptr;
    CEffectsFeature* m_effects = nullptr;
    std::array<int, SLOTS> m_effect{};
    std::array<int, FIRES> m_fires{};
    // The variants' draws, apart from the world's generator, which the battle itself draws from.
    CRandom m_random;
};

/*
 * Turns events of the 3D scene into bursts of the engine's particle emitters. Create fetches two
 * features of the engine extension and loads one effect for each emitter slot; Spawn then picks
 * the slot for an effect type and Emit sends a burst to it. Spawn, Tick, Draw and ShowRange work
 * through the one manager held in g_current and do nothing while there is none. Destroy, or the
 * next Create, gives the effects back and then stops the particle feature.
 */
#include "SeaBattle/CParticleEffects.h"

#include "services/CTM2ExtLoader.h"

#include <cmath>
#include <cstdlib>

namespace {

CParticleEffects* g_current = nullptr;

// Three of these are the first slot of a run: explosions fill 2-6, splashes 7-9 and sail shreds
// 11-12. Spawn adds a random offset to reach a variant, so the runs must stay contiguous.
enum : int {
    SLOT_EXPLOSION = 2,
    SLOT_SPLASH = 7,
    SLOT_COAST_HIT = 10,
    SLOT_SAIL_SHRED = 11,
    SLOT_SMOKE = 13,
    SLOT_TRAIL = 14,
    SLOT_RANGE = 15,
    SLOT_CHIMNEY = 16,
    SLOT_SINK_SPLASH = 17,
    SLOT_FIRE = 18,
    SLOT_ROCKET_SMOKE = 19,
};

// The order in which the emitters are made.
constexpr int MAKE_ORDER[] = {2,
                              3,
                              4,
                              5,
                              6,
                              7,
                              8,
                              9,
                              SLOT_COAST_HIT,
                              11,
                              12,
                              SLOT_SMOKE,
                              SLOT_TRAIL,
                              SLOT_RANGE,
                              SLOT_CHIMNEY,
                              SLOT_ROCKET_SMOKE,
                              SLOT_SINK_SPLASH,
                              SLOT_FIRE};

// Gives null when there is no loader, and also when feature n is not a T: dynamic_cast answers a
// wrong type and a null pointer alike with null.
template <class T>
T* Feature(int n)
{
    CTM2ExtLoader* loader = ExistingExtLoader();
    return loader != nullptr ? dynamic_cast<T*>(loader->CallFeature(n)) : nullptr;
}

}  // namespace

// Variants are numbered from 1 within their run: slot 4 gives "Explosion3.txt", slot 8
// "Splash2.txt" and slot 12 "SailShred2.txt".
std::string CParticleEffects::SlotFile(int slot)
{
    const std::string dir = "TM2Particle/";
    if (slot >= 2 && slot <= 6)
        return dir + "Explosion" + std::to_string(slot - 1) + ".txt";
    if (slot >= 7 && slot <= 9)
        return dir + "Splash" + std::to_string(slot - 6) + ".txt";
    if (slot == 11 || slot == 12)
        return dir + "SailShred" + std::to_string(slot - 10) + ".txt";
    switch (slot) {
    case SLOT_COAST_HIT:
        return dir + "CoastHit.txt";
    case SLOT_SMOKE:
        return dir + "Smoke.txt";
    case SLOT_TRAIL:
        return dir + "Tail.txt";
    case SLOT_RANGE:
        return dir + "Range.txt";
    case SLOT_CHIMNEY:
        return dir + "Chimney.txt";
    case SLOT_SINK_SPLASH:
        return dir + "SinkSplash.txt";
    case SLOT_FIRE:
        return dir + "Fire.txt";
    case SLOT_ROCKET_SMOKE:
        return dir + "RocketSmoke.txt";
    default:
        return {};
    }
}

CParticleEffects* CParticleEffects::Current()
{
    return g_current;
}

void CParticleEffects::Create(CSeaBattle* battle)
{
    // The balls themselves are drawn by the battle renderer: the engine has no renderer of its own
    // for them, so the cannon-ball slot stays empty with or without a battle.
    (void)battle;
    Destroy();
    // The manager is current before the features are looked up. If one is missing, the early
    // return leaves a manager whose effects are all 0, on which Spawn does nothing.
    g_current = new CParticleEffects;
    CParticleFeature* particles = Feature<CParticleFeature>(8);
    if (particles == nullptr)
        return;
    g_current->m_particles = particles;
    particles->Start();
    CEffectsFeature* effects = Feature<CEffectsFeature>(11);
    if (effects == nullptr)
        return;
    g_current->m_effects = effects;
    for (int slot : MAKE_ORDER)
        g_current->m_effect[std::size_t(slot)] = effects->Load(SlotFile(slot));
}

void CParticleEffects::Release()
{
    if (m_effects != nullptr) {
        for (int slot = 2; slot < SLOTS; ++slot) {
            if (slot == SLOT_FIRE) {
                // The fires are emitters of the SLOT_FIRE effect, so they are removed before that
                // effect is released below. -1 marks an unused entry.
                for (int& fire : m_fires) {
                    if (fire != -1 && m_effects->HasEmitter(m_effect[SLOT_FIRE], fire))
                        m_effects->RemoveEmitter(fire);
                    fire = -1;
                }
            }
            if (m_effect[std::size_t(slot)] != 0)
                m_effects->Release(m_effect[std::size_t(slot)]);
            m_effect[std::size_t(slot)] = 0;
        }
    }
    if (m_particles != nullptr)
        m_particles->Stop();
    // With both pointers cleared, a second Release finds nothing left to do.
    m_particles = nullptr;
    m_effects = nullptr;
}

CParticleEffects::~CParticleEffects()
{
    Release();
    if (g_current == this)
        g_current = nullptr;
}

void CParticleEffects::Destroy()
{
    // g_current is cleared before the delete, so Current already gives null while the destructor
    // runs.
    CParticleEffects* current = g_current;
    g_current = nullptr;
    delete current;
}

void CParticleEffects::Emit(int slot, float x, float y, float z, float scale)
{
    // The slot is used as an index before any test, so callers must pass 0-19. An effect of 0 was
    // not made, and a scale that is not finite has no meaningful result from lround.
    const int effect = m_effect[std::size_t(slot)];
    if (m_effects == nullptr || effect == 0 || !std::isfinite(scale))
        return;
    // An emit gives a puff of the effect's kinds; the scale makes it fuller.
    const int count = int(std::fmin(std::fmax(std::lround(scale * 6.0f), 1L), 60L));
    m_effects->Burst(effect, x, y, z, count);
}

void CParticleEffects::SpawnStrike(const SVec3& at, bool hull)
{
    if (hull) {
        Spawn(at, EXPLOSION, 1.0f);
        Spawn(at, SMOKE, 2.0f);
    } else {
        Spawn(at, SAIL_SHRED, 1.0f);
    }
}

void CParticleEffects::SpawnTrail(const SVec3& at, bool rocket)
{
    if (rocket)
        Spawn(at, ROCKET_SMOKE, 0.25f);
    else
        Spawn(at, TRAIL, 1.0f);
}

SVec3 CParticleEffects::SpawnMuzzleSmoke(const SVec3& muzzle, const SVec3& velocity)
{
    SVec3 at = muzzle;
    for (int puff = 0; puff < 4; ++puff) {
        const float along = 0.75f * float(puff);
        at = {muzzle.x + velocity.x * along, muzzle.y + velocity.y * along, muzzle.z + velocity.z * along};
        Spawn(at, SMOKE, 0.25f * float(puff + 1));
    }
    return at;
}

// The caller's scale counts for SMOKE alone; the other types are emitted at 1.0.
void CParticleEffects::Spawn(const SVec3& at, int type, float scale)
{
    CParticleEffects* m = g_current;
    if (m == nullptr || type < 0 || type > SINK_SPLASH)
        return;
    switch (type) {
    case EXPLOSION:
        m->Emit(SLOT_EXPLOSION + int(m->m_random.Next() % 5), at.x, at.y, at.z, 1.0f);
        break;
    case SPLASH:
        m->Emit(SLOT_SPLASH + int(m->m_random.Next() % 3), at.x, at.y, at.z, 1.0f);
        break;
    case COAST_HIT:
        m->Emit(SLOT_COAST_HIT, at.x, at.y, at.z, 1.0f);
        break;
    case SAIL_SHRED:
        m->Emit(SLOT_SAIL_SHRED + int(m->m_random.Next() & 1), at.x, at.y, at.z, 1.0f);
        break;
    case SMOKE:
        m->Emit(SLOT_SMOKE, at.x, at.y, at.z, scale);
        break;
    case TRAIL:
        m->Emit(SLOT_TRAIL, at.x, at.y, at.z, 1.0f);
        break;
    case CHIMNEY:
        m->Emit(SLOT_CHIMNEY, at.x, at.y, at.z, 1.0f);
        break;
    case ROCKET_SMOKE:
        m->Emit(SLOT_ROCKET_SMOKE, at.x, at.y, at.z, 1.0f);
        break;
    // SINK_SPLASH is the one type that gets here, as the test above lets through 0-8 and the cases
    // cover 0-7.
    default:
        // The sinking splash lies on the water; its spray is the effect's own.
        m->Emit(SLOT_SINK_SPLASH, at.x, 0.0f, at.z, 1.0f);
        break;
    }
}

void CParticleEffects::Tick()
{
    if (g_current != nullptr && g_current->m_particles != nullptr)
        g_current->m_particles->Step();
}

void CParticleEffects::Draw()
{
    if (g_current != nullptr && g_current->m_particles != nullptr)
        g_current->m_particles->Draw();
}

void CParticleEffects::ShowRange(float cx, float cz, float radius)
{
    CParticleEffects* m = g_current;
    if (m == nullptr)
        return;
    float s[12];
    // Sines in steps of 7.5 degrees. Read forwards the table gives the x offsets and read
    // backwards the z offsets, so one quarter of the ring needs no cosines; the four emits below
    // mirror it into the other quarters.
    for (int k = 0; k < 12; ++k)
        s[k] = std::sin(float(k) * 0.1308997f);
    for (int i = 0; i < 12; ++i) {
        const float a = radius * s[i], b = radius * s[11 - i];
        m->Emit(SLOT_RANGE, cx + a, 1.0f, cz + b, 1.0f);
        m->Emit(SLOT_RANGE, cx + a, 1.0f, cz - b, 1.0f);
        m->Emit(SLOT_RANGE, cx - a, 1.0f, cz - b, 1.0f);
        m->Emit(SLOT_RANGE, cx - a, 1.0f, cz + b, 1.0f);
    }
}

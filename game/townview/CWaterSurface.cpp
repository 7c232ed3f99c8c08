/*
 * Drives the extension's water feature through the single surface in g_pWaterSurface. Create and
 * Release manage that surface, AddImpulse fills its impulse slots, and Tick weakens them and
 * passes each change to the feature under the slot's number. Calls made without a surface do
 * nothing, apart from Create and Settings.
 */
#include "townview/CWaterSurface.h"

#include "Simulation/CBattleConst.h"
#include "services/CTM2ExtLoader.h"

namespace {

CWaterFeature* WaterFeature()
{
    // Null when there is no loader or when feature 2 is not a CWaterFeature.
    CTM2ExtLoader* loader = ExistingExtLoader();
    return loader != nullptr ? dynamic_cast<CWaterFeature*>(loader->CallFeature(2)) : nullptr;
}

}  // namespace

CWaterSurface* g_pWaterSurface = nullptr;

CWaterSurface::SSettings& CWaterSurface::Settings()
{
    static SSettings settings;
    return settings;
}

void CWaterSurface::Create(bool seaBattleView, bool hasBattle, bool detailed)
{
    // The settings of the battle constants as they were read last ("WaterWrapper").
    const float* w = CBattleConst::Battle().water;
    Settings() = SSettings{w[0], w[1], w[2], w[3], w[4]};
    Release();
    g_pWaterSurface = new CWaterSurface;
    CWaterFeature* water = WaterFeature();
    g_pWaterSurface->m_water = water;
    if (water == nullptr)
        return;
    const int n = detailed ? 128 : 8;
    const char* file = seaBattleView ? "TM2Water/SeaBattleView.dat" : "TM2Water/TownView.dat";
    water->Init(Size, n, n, file, 0);
    water->SetDynamic(detailed && hasBattle);
    const SSettings& s = Settings();
    water->SetColour(s.red, s.green, s.blue);
    // The engine's surface lies over the whole town, its map in the middle.
    if (!seaBattleView)
        water->Place(2176.0f, 1921.0f, Size);
}

void CWaterSurface::Release()
{
    if (g_pWaterSurface == nullptr)
        return;
    // The feature is switched off and released but not deleted; only the surface object is deleted
    // here.
    if (CWaterFeature* water = g_pWaterSurface->m_water) {
        water->SetDynamic(false);
        water->Release();
    }
    delete g_pWaterSurface;
    g_pWaterSurface = nullptr;
}

void CWaterSurface::Step()
{
    if (g_pWaterSurface != nullptr && g_pWaterSurface->m_water != nullptr)
        g_pWaterSurface->m_water->Animate();
}

void CWaterSurface::AddImpulse(float x, float y, float z)
{
    CWaterSurface* s = g_pWaterSurface;
    if (s == nullptr)
        return;
    // The first slot whose strength is 0 or below is taken, so spent impulses make room for new
    // ones.
    int i = 0;
    while (i < MaxImpulses && s->m_impulses[std::size_t(i)].strength > 0.0f)
        ++i;
    if (i == MaxImpulses)
        return;  // all slots are busy: the impulse is dropped
    const float strength = Settings().init;
    s->m_impulses[std::size_t(i)] = SImpulse{x, y, z, strength};
    // m_count is one past the highest slot in use, not the number of live impulses, because free
    // slots may lie between them.
    if (i >= s->m_count)
        s->m_count = static_cast<std::uint8_t>(i + 1);
    if (s->m_water != nullptr)
        s->m_water->SetImpulse(i, x, y, z, strength);
}

void CWaterSurface::Tick()
{
    CWaterSurface* s = g_pWaterSurface;
    if (s == nullptr || s->m_count == 0 || s->m_water == nullptr)
        return;
    int last = 0;
    for (int i = 0; i < s->m_count; ++i) {
        SImpulse& p = s->m_impulses[std::size_t(i)];
        if (!(p.strength > 0.0f))
            continue;
        // With the defaults an impulse goes from 1 to 0.48 to -0.04, so it lasts two ticks.
        p.strength -= Settings().delta;
        // The engine hears the last value too, also when it is 0 or below.
        s->m_water->SetImpulse(i, p.x, p.y, p.z, p.strength);
        // Set even if the impulse has just run out, so the count shrinks one tick later. With
        // slots 0 and 2 live and 2 running out, it stays 3 now and becomes 1 next time if slot 0
        // still lives.
        last = i + 1;
    }
    s->m_count = static_cast<std::uint8_t>(last);
}

void CWaterSurface::Draw(const CMirrorFeature* mirror)
{
    CWaterSurface* s = g_pWaterSurface;
    if (s == nullptr || s->m_water == nullptr)
        return;
    if (mirror != nullptr)
        s->m_water->SetMirrorTexture(mirror->Texture());
    s->m_water->Draw(0);
    s->m_water->Draw(1);
}

void CWaterSurface::DrawMirrorPass()
{
    if (g_pWaterSurface != nullptr && g_pWaterSurface->m_water != nullptr)
        g_pWaterSurface->m_water->Draw(3);
}

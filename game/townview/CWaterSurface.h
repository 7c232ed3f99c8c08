// The animated water of the town view and of the sea-battle view (the engine extension's water
// feature) with the short-lived wave impulses that cannon balls send into it. At most one
// exists; g_pWaterSurface holds it. Without the feature the surface exists and draws nothing.
#pragma once

#include <array>
#include <cstdint>

class CWaterFeature;
class CMirrorFeature;

class CWaterSurface {
public:
    static constexpr int MaxImpulses = 21;
    static constexpr float Size = 8192.0f;

    // The water's settings of the sea battle's constants ("WaterWrapper"); the defaults until
    // the sea battle reads its file.
    struct SSettings {
        float init = 1.0f;
        float delta = 0.52f;
        float red = 1.0f, green = 1.0f, blue = 1.0f;
    };
    static SSettings& Settings();

    struct SImpulse {
        float x = 0, y = 0, z = 0, strength = 0;
    };

    // Releases the current surface, makes a new one in g_pWaterSurface and sets it up.
    static void Create(bool seaBattleView, bool hasBattle, bool detailed);
    static void Release();
    // One 40 ms step of the waves.
    static void Step();
    static void AddImpulse(float x, float y, float z);
    // One battle step: the impulses lose their strength.
    static void Tick();
    // Passes 0 and 1, with the mirror target's image when there is one.
    static void Draw(const CMirrorFeature* mirror);
    static void DrawMirrorPass();

    CWaterFeature* Water() const { return m_water; }
    const std::array<SImpulse, MaxImpulses>& Impulses() const { return m_impulses; }
    std::uint8_t Count() const { return m_count; }

private:
    CWaterFeature* m_water = nullptr;
    std::array<SImpulse, MaxImpulses> m_impulses{};
    std::uint8_t m_count = 0;
};

// The one water surface while a view that shows water exists; null otherwise.
extern CWaterSurface* g_pWaterSurface;

// The fire and smoke of the town view: burning buildings' fires with the smoke they give, the
// smoke over damaged cannon towers and the bursts of cannon shots, drawn as depth sprites among
// the town's objects and 3D models. The town view owns one (`CLightningView::Effects`).
#pragma once

#include "Vantorra.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

class CTownEffects {
public:
    static constexpr std::size_t MaxFires = 1000;
    // Smoke is bounded too: the oldest puffs go first beyond this many.
    static constexpr std::size_t MaxPuffs = 20000;
    // A frame longer than this counts as this long for the effects.
    static constexpr float MaxFrameTime = 4.0f;

    struct SFire {
        std::int32_t id = 0;
        float x = 0, y = 0, height = 0, groundY = 0;
    };
    struct SPuff {
        float life = 0, totalLife = 0;
        float x = 0, y = 0, height = 0;
        float vx = 0, vy = 0, vHeight = 0;
        float width = 0, spriteHeight = 0, growWidth = 0, growHeight = 0;
        float groundY = 0;
        std::uint32_t colour = 0, endColour = 0, startColour = 0;
    };
    // Where the sprites go: the view's zoom (map units a pixel), its place on the screen, its
    // harbour-battle pixel offsets, the visible top-left map corner and its size in pixels.
    struct SViewPlace {
        float zoom = 1;
        float screenX = 0, screenY = 0;
        float offsetX = 0, offsetY = 0;
        float left = 0, top = 0;
        int width = 0, height = 0;
    };

    CTownEffects() = default;
    ~CTownEffects();
    CTownEffects(const CTownEffects&) = delete;
    CTownEffects& operator=(const CTownEffects&) = delete;

    void LoadTextures();
    void Clear();
    void AddFire(std::int32_t id, float x, float y, float height, float groundY);
    void AddSmoke(float x, float y, float height, std::uint32_t startColour, std::uint32_t endColour);
    void AddBurst(float x, float y);
    // One frame of dt seconds drawn on the renderer at the view's place.
    void UpdateAndDraw(float dt, NVantorra::IRenderer2D* renderer, const SViewPlace& place);

    const std::vector<SFire>& Fires() const { return m_fires; }
    const std::deque<SPuff>& Puffs() const { return m_puffs; }
    float SpawnTimer() const { return m_spawnTimer; }
    int FireFrame() const { return m_fireFrame; }
    NVantorra::IResrcTexture* Texture(int i) const { return i >= 0 && i < 11 ? m_textures[std::size_t(i)] : nullptr; }
    // Tests draw the C library's numbers of their own.
    void SetRandom(int (*random)()) { m_random = random; }

private:
    void AddPuff(float x, float y, float height, float groundY, std::uint32_t start, std::uint32_t end);
    void DrawSprite(NVantorra::IRenderer2D* r, const SViewPlace& p, float left, float top, float foot, float w, float h,
                    int sw, int sh);

    float m_spawnTimer = 0;
    int m_fireFrame = 0;
    std::deque<SPuff> m_puffs;
    std::vector<SFire> m_fires;
    std::array<NVantorra::IResrcTexture*, 11> m_textures{};
    int (*m_random)() = nullptr;
};

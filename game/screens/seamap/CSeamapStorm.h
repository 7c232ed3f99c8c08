// One storm on the sea map: a disc of cloud animations with rain under every cloud, lightning
// from a random cloud at random times with a glow and thunder, and the looped storm sound aimed
// at the storm's place on the screen. Clicks pass through it.
#pragma once

#include "Frontend2D/CRuntimeRand.h"

#include "Frontend2D/Drawables/SeaMapParts.h"

#include "Src/CDrawable.h"
#include "Support/CAnimation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The storm's own generator, of the C runtime's rand() form (values 0 to 32767), so that a storm
// never reseeds anyone else's draws.
using CStormRand = CRuntimeRand;

struct CStormCloud {
    std::int32_t kind = 0;
    NVelLib::CRect core;
};

class CSeamapStorm : public NVelLib::CDrawable {
public:
    static constexpr const char* CLOUD_ANIMATIONS[3] = {
        "scripts/Tm2_Seekarte_Wolke03.anim", "scripts/Tm2_Seekarte_Wolke02.anim", "scripts/Tm2_Seekarte_Wolke01.anim"};
    static constexpr const char* RAIN_ANIMATION = "scripts/Tm2_Anim_Regen_0015.anim";
    static constexpr const char* LIGHTNING_ANIMATION = "scripts/Tm2_Anim_Blitz_0004.anim";
    static constexpr const char* GLOW_TEXTURE = "images/Tm2_Anim_Blitz_Glow.aim";
    static constexpr int THUNDER_SOUND = 89;

    CSeamapStorm(const std::string& name, NVelLib::CObject* parent, int id);
    ~CSeamapStorm() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // The drawable becomes a square of 2r; the storm's centre is (r, r).
    void SetRadius(int r);
    int Radius() const { return m_radius; }
    // Places the clouds: a ring first, then random ones inside the disc up to the cloud count.
    void GenerateClouds();
    void OnLightningFinished() { m_lightningActive = false; }

    // Written by the owner before GenerateClouds.
    int cloudCount = 0;
    // When set, GenerateClouds seeds with this instead of the time in seconds.
    std::optional<std::uint32_t> fixedSeed;

    const std::vector<CStormCloud>& Clouds() const { return m_clouds; }
    std::uint32_t NextLightningTime() const { return m_nextLightning; }
    bool LightningActive() const { return m_lightningActive; }
    NVelLib::CPoint LightningPos() const { return m_lightningPos; }
    bool SoundStarted() const { return m_soundStarted; }
    // The cloud picture sizes (kind 0-2), the rain's and the lightning's, as created.
    NVelLib::CRect CloudSize(int kind) const { return m_cloudSize[std::size_t(kind)]; }
    // For tests: the sizes a missing animation would give.
    void SetSizes(const std::array<NVelLib::CRect, 3>& clouds, NVelLib::CRect rain, NVelLib::CRect lightning);

    static bool CoresOverlap(const NVelLib::CRect& a, const NVelLib::CRect& b);
    bool IsCoreInsideCircle(const NVelLib::CRect& core) const;
    static bool IsInAnyCore(const std::vector<CStormCloud>& clouds, NVelLib::CPoint p);

protected:
    void OnClip(NVelLib::CClipEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnDestroy(NVelLib::CDestroyEvent* event) override;
    void OnShow(NVelLib::CShowEvent* event) override;
    void OnHide(NVelLib::CShowEvent* event) override;
    void OnHit(NVelLib::CHitEvent* event) override;

private:
    CStormCloud CloudAt(int kind, NVelLib::CPoint p) const;
    void PlaceRing();
    // Top-left of the picture of a cloud (centred on the cloud's place).
    NVelLib::CPoint PictureCorner(const CStormCloud& cloud) const;

    std::array<NVelLib::CAnimation, 3> m_cloudAnims;
    std::array<NVelLib::CRect, 3> m_cloudSize;
    NVelLib::CAnimation m_rain;
    NVelLib::CAnimation m_lightning;
    NVelLib::CRect m_rainSize;
    NVelLib::CRect m_lightningSize;
    int m_radius = 0;
    std::uint32_t m_nextLightning = 0;
    NVelLib::CPoint m_lightningPos;
    bool m_lightningActive = false;
    NVelLib::CPoint m_soundPos;
    bool m_soundStarted = false;
    NSeaMap::PicturePtr m_glow;
    std::vector<CStormCloud> m_clouds;
    CStormRand m_rand;
};

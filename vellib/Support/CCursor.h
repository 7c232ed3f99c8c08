// A mouse cursor the library draws itself: the resource of type 4, an animation with a hot
// spot, described by a cursor file (the 288-byte SH_CURSR record: animation name, hot spot).
#pragma once

#include "Support/CAnimation.h"
#include "Support/CManagedRes.h"

#include "Src/CPoint.h"

#include <cstdint>
#include <string>

namespace NVelLib {

class CRenderData;

class CCursor : public CManagedRes {
public:
    static constexpr std::uint32_t RecordSize = 288;
    static constexpr std::size_t NameFieldSize = 256;
    // A hot spot lies within a picture's reach, at most this far from the origin either way
    // (no picture is larger); a file with one farther off is refused.
    static constexpr std::int32_t MaxHotSpot = 4096;

    CCursor();
    ~CCursor() override;

    // Reads the cursor file; data is not used. False for a missing file, another tag or an
    // animation that does not load; a short file throws the file's exception.
    bool LoadRes(const char* fileName, const void* data) override;
    // Writes the cursor file; false when it cannot be made.
    bool SaveRes(const char* fileName) override;
    void Unload() override { m_animation.Reset(); }

    void Start() { m_animation.Start(true); }
    void Stop() { m_animation.Stop(); }
    const CPoint& HotSpot() const { return m_hotSpot; }
    void HotSpot(const CPoint& p) { m_hotSpot = p; }
    const std::string& AnimationName() const { return m_animationName; }
    void AnimationName(const std::string& name) { m_animationName = name; }
    CAnimation& Animation() { return m_animation; }

    // Draws with the hot spot on the render data's origin (white, colour operation 6).
    void Draw(CRenderData* rd);
    // Draws with the picture's own origin on the render data's origin, colours untouched.
    void DrawAbs(CRenderData* rd);

private:
    CAnimation m_animation;
    std::string m_animationName;
    CPoint m_hotSpot;
};

}  // namespace NVelLib

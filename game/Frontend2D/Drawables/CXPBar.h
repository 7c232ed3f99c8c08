// The experience bar: its animation scaled to value / maximum of the drawable's width, and a
// flash that dips the bar's alpha a number of times over an overlay animation, each dip
// shallower than the one before.
#pragma once

#include "Drawables/CStatic.h"
#include "Support/CAnimation.h"

#include <cstdint>
#include <string>

class CXPBar : public NVelLib::CStatic {
public:
    CXPBar(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    // "CXpBar", as the screens compare it.
    const std::string& ClassName() const override;
    // Its factory type is "CXPBar".
    const std::string& SaveTypeName() const override;
    using NVelLib::CDrawable::Initialized;
    void OnDraw(NVelLib::CDrawEvent* event) override;

    // A maximum of 0 shows an empty bar (the animation's least width).
    void SetValue(std::uint32_t value);
    void SetMaximum(std::uint32_t maximum);
    void Flash(std::uint32_t halfFlashes);
    void StopFlash();
    bool SetOverlayAnimation(const std::string& name);
    // One step of the flash at the current time (the draw takes one).
    void FlashStep();

    std::uint32_t Maximum() const { return m_max; }
    std::uint32_t Value() const { return m_value; }
    std::uint32_t BarWidth() const { return m_width; }
    bool IsFlashing() const { return m_flashing; }
    std::int16_t Level() const { return m_level; }
    std::uint32_t Bounces() const { return m_bounces; }
    std::uint8_t Floor() const { return m_floor; }
    std::uint32_t FlashColour() const { return m_flashColour; }
    std::uint32_t period = 1000;

private:
    std::uint32_t m_max = 0;
    std::uint32_t m_value = 0;
    std::uint32_t m_width = 0;
    bool m_flashing = false;
    bool m_falling = false;
    std::uint32_t m_bounces = 0;
    std::int16_t m_level = 0;
    std::uint32_t m_flashColour = 0xFFFFFFFFu;
    std::uint32_t m_wanted = 0;
    std::uint32_t m_lastStep = 0;
    std::uint8_t m_floor = 255;
    NVelLib::CAnimation m_overlay;
};

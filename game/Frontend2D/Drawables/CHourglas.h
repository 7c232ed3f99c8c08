// The hourglass of the progress screen: a value below a maximum, shown as the sand level. In
// smooth mode the shown level follows the value step by step, one step per draw, and the glass
// is "catching up" until it shows the value. Its file record is the plain drawable's. It draws
// no sand yet (a least form of the glass: its pictures and fill curve come with the game's
// progress displays).
#pragma once

#include "Src/CDrawable.h"

#include <cstdint>
#include <string>

class CHourglas : public NVelLib::CDrawable {
public:
    // Draws that a smooth glass takes at most to reach a new value from the old one.
    static constexpr std::uint32_t STEPS_TO_CATCH_UP = 8;

    CHourglas(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent, NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;

    // A maximum of 0 shows an empty glass.
    void SetMax(std::uint32_t max);
    // Clamped to the maximum.
    void SetValue(std::uint32_t value);
    void SetSmooth(bool smooth);
    // Linear fill, or the curved (squared) one.
    void SetLinear(bool linear) { m_linear = linear; }
    void StartAnimation() { m_animating = true; }
    void StopAnimation() { m_animating = false; }

    std::uint32_t Max() const { return m_max; }
    std::uint32_t Value() const { return m_value; }
    std::uint32_t Shown() const { return m_shown; }
    bool IsSmooth() const { return m_smooth; }
    bool IsLinear() const { return m_linear; }
    bool IsAnimating() const { return m_animating; }
    bool IsCatchingUp() const { return m_smooth && m_shown < m_value; }
    // One step of the shown level towards the value (every draw takes one).
    void Advance();
    // The filled part of the glass's height in pixels, by the fill mode.
    std::int32_t FilledHeight() const;

    void OnDraw(NVelLib::CDrawEvent* event) override;

private:
    std::uint32_t m_max = 100;
    std::uint32_t m_value = 0;
    std::uint32_t m_shown = 0;
    std::uint32_t m_step = 1;
    bool m_smooth = false;
    bool m_linear = true;
    bool m_animating = false;
};

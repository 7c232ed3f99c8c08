// The hourglass: its glass is the static's animation; the upper sand empties and the lower sand
// fills as the value approaches the maximum (a squared fill by default), and a sand stream runs
// while the sand is started. In smooth mode the shown value follows the value at 5 units a second.
#pragma once

#include "Drawables/CStatic.h"
#include "Src/CPoint.h"
#include "Src/CRect.h"
#include "Support/CAnimation.h"

#include <cstdint>
#include <string>

class CHourglas : public NVelLib::CStatic {
public:
    static constexpr const char* STREAM = "scripts/Tm2_Anim_Sand_0014.anim";
    static constexpr const char* UPPER = "scripts/Tm2_Sand_oben.anim";
    static constexpr const char* LOWER = "scripts/Tm2_Sand_unten.anim";
    // Units a second of the smooth mode.
    static constexpr double UNITS_PER_SECOND = 5.0;

    CHourglas(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    void SetMaximum(std::uint32_t maximum);
    // Clamped to the maximum; in smooth mode the shown value starts from the old value.
    void SetValue(std::uint32_t value);
    void SetSmooth(bool smooth);
    // The squared fill (default) or the linear one.
    void SetSquaredFill(bool squared) { m_squared = squared; }
    void StartSand();
    void StopSand();

    std::uint32_t Maximum() const { return m_max; }
    std::uint32_t Value() const { return m_value; }
    std::uint32_t Displayed() const { return m_smooth ? m_displayed : m_value; }
    bool IsSmooth() const { return m_smooth; }
    bool IsSquaredFill() const { return m_squared; }
    bool IsRunning() const { return m_running; }
    bool IsCatchingUp() const { return m_smooth && m_displayed != m_value; }
    // One smooth step at the current time (every draw takes one).
    void Advance();
    // The fill f (0-1) of the shown value.
    double Fill() const;

    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnCreate(NVelLib::CCreateEvent* event) override;

    // The sand animations' positions inside the drawable and their sizes (loaded in OnCreate).
    struct SSand {
        NVelLib::CPoint pos;
        NVelLib::CRect size;
    };
    const SSand& Stream() const { return m_sand[0]; }
    const SSand& Upper() const { return m_sand[1]; }
    const SSand& Lower() const { return m_sand[2]; }

private:
    std::uint32_t m_value = 0;
    std::uint32_t m_max = 0;
    bool m_running = false;
    NVelLib::CAnimation m_anims[3];
    SSand m_sand[3];
    bool m_smooth = false;
    std::uint32_t m_displayed = 0;
    std::uint32_t m_lastStep = 0;
    bool m_squared = true;
};

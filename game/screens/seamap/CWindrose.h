// The wind rose: the rose picture (the static's animation), a ball that runs round it to the
// wind's compass direction at 45 degrees a second along the shorter way, and a needle picture
// drawn turned about the drawable's centre.
#pragma once

#include "Frontend2D/Drawables/SeaMapParts.h"

#include "Drawables/CStatic.h"
#include "Support/CAnimation.h"

#include <cstdint>
#include <string>

class CWindrose : public NVelLib::CStatic {
public:
    static constexpr const char* BALL_ANIMATION = "scripts/Tm2_Windrose_Kugel.anim";
    static constexpr const char* NEEDLE_TEXTURE = "images/interface/windrosenzeiger.aim";
    static constexpr float DEGREES_PER_MS = 45.0f * 0.001f;

    CWindrose(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // Compass degrees (0 up, 90 right). Animated: ignored while a turn is under way; otherwise
    // the ball turns there. Not animated: the target changes at once, the ball follows.
    void SetAngle(float angle, bool animate);
    float CurrentAngle() const { return m_current; }
    float TargetAngle() const { return m_target; }
    bool TurningUp() const { return m_turningUp; }
    // The ball's top-left corner for the current angle.
    NVelLib::CPoint BallCorner() const;

    // Written by the owner.
    float needleAngle = 0.0f;
    std::uint8_t alpha = 255;

protected:
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnCreate(NVelLib::CCreateEvent* event) override;

private:
    void Step(std::uint32_t now);
    void DrawNeedle(NVelLib::CRenderData* data, std::uint32_t colour);

    NVelLib::CPoint m_ballCentre;
    int m_ballRadius = 0;
    NVelLib::CAnimation m_ball;
    float m_target = 0.0f;
    float m_current = 0.0f;
    bool m_turningUp = false;
    // Set while a turn has still to cross the 180-degree line: until it has wrapped round, the
    // target lies behind the ball and does not stop it.
    bool m_crossing = false;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TRITEXTURE, 0> m_needle;
    float m_needleScale = 1.0f;
    NVelLib::CPoint m_pivot;
    std::uint32_t m_lastStep = 0;
};

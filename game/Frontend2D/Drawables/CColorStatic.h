// A static picture drawn with a tint colour, with press signals for the left and the other
// mouse buttons, and a switch that makes it transparent to the mouse.
#pragma once

#include "Drawables/CStatic.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <string>

class CColorStatic : public NVelLib::CStatic {
public:
    CColorStatic(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;
    void Copy(NVelLib::CDrawable* target) const override;
    void OnMouseDown(NVelLib::CMouseEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnHit(NVelLib::CHitEvent* event) override;

    std::uint32_t tint = 0xFFFFFFFFu;
    // False: the mouse passes through to what lies beneath.
    bool hitTest = true;
    sigc::signal<void()> pressed;
    sigc::signal<void()> rightPressed;
};

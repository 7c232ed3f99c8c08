// A flat bar of how far an amount (a ship's loading) has come: a half-transparent red bar over
// a half-transparent black ground, filled from the left or, reversed, from the right. It keeps
// the plain drawable's class name.
#pragma once

#include "Src/CDrawable.h"

#include <cstdint>
#include <string>

class CShipLoadProgress : public NVelLib::CDrawable {
public:
    CShipLoadProgress(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    using NVelLib::CDrawable::Initialized;
    // The amounts and colours; the reversed flag stays the target's own.
    void Copy(NVelLib::CDrawable* target) const override;
    void OnDraw(NVelLib::CDrawEvent* event) override;

    std::int32_t total = 0;
    std::int32_t current = 0;
    std::uint32_t background = 0xA0000000u;
    std::uint32_t bar = 0xA0C80000u;
    bool reversed = false;
};

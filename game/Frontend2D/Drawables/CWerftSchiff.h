// The shipyard's ship picture (drawable type 115): the ship type the player looks at, drawn by
// the engine extension's ship feature, under a flat picture of the shipyard that fades away while
// a ship is shown and comes back when it is hidden. The cross-fade runs 0 to 255 (or back) over
// 600 ms; FadeEnded tells its end (1 after a fade-in, 0 after a fade-out), and its handler may
// change the ship or delete the drawable.
#pragma once

#include "Frontend2D/CTimedValue.h"
#include "Frontend2D/Drawables/SeaMapParts.h"

#include "Src/CDrawable.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <string>

class CWerftSchiff : public NVelLib::CDrawable {
public:
    static constexpr const char* PICTURE = "images/interface/werft_ausschnitt.aim";
    static constexpr std::uint32_t FADE_MS = 600;
    static constexpr std::uint8_t NO_SHIP = 255;
    // The ship of a type seen from the side (the harbour ships' pictures).
    static constexpr const char* SIDE_VIEW = "Images/Hafenschiffe/%02u.aim";

    CWerftSchiff(const std::string& name, NVelLib::CObject* parent, int id);
    ~CWerftSchiff() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    void SetShipType(std::uint8_t type) { m_shipType = type; }
    std::uint8_t GetShipType() const { return m_shipType; }
    void SetFlag(std::uint8_t flag) { m_flag = flag; }
    // Nothing while the fade already runs that way; against the other way it starts anew from
    // its own start value.
    void StartFadeIn();
    void StartFade();

    // How far the ship is shown (0-255).
    std::int32_t FadeValue() const { return m_fade.Value(); }
    bool HasPicture() const { return m_picture.Get() != nullptr; }

    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnBeginDraw(NVelLib::CDrawEvent*) override {}
    void OnDraw(NVelLib::CDrawEvent* event) override;

    sigc::signal<void(int)> FadeEnded;

private:
    NSeaMap::PicturePtr m_picture;
    NSeaMap::PicturePtr m_side;
    std::uint8_t m_sideType = NO_SHIP;
    std::uint8_t m_shipType = NO_SHIP;
    std::uint8_t m_flag = 0;
    CTimedValue m_fade;
};

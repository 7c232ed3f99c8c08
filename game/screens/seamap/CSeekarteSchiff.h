// A convoy on the sea map: its ship symbol turned to its heading and above it a small info box
// with a flag icon and a number (blue with the player's logo for the player's convoys). It can
// blink and fade out, reports left and right presses, and takes the mouse only on its info box
// and on the opaque pixels of its symbol, and only while fully visible.
#pragma once

#include "Frontend2D/CTimedValue.h"
#include "Frontend2D/Drawables/SeaMapParts.h"

#include "Src/CDrawable.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <string>

// The ship symbols the marker draws: per ship type (0-16) and heading (0-15) a picture, its
// highlight and its pixel mask. The in-game screen hands the marker its set.
class IShipSymbols {
public:
    virtual ~IShipSymbols() = default;
    // The picture's rectangle, origin (0, 0).
    virtual NVelLib::CRect SymbolRect(int type, int heading) const = 0;
    // Draws the picture (or its highlight) centred on the point, relative to the origin.
    virtual void Draw(NVelLib::CRenderData* data, int type, int heading, NVelLib::CPoint centre,
                      bool highlight) const = 0;
    // Whether the picture's pixel at (x, y) of its rectangle is opaque.
    virtual bool HitTest(int type, int heading, int x, int y) const = 0;
};

class CSeekarteSchiff : public NVelLib::CDrawable {
public:
    static constexpr int SHIP_TYPES = 17;
    static constexpr int HEADINGS = 16;
    static constexpr const char* NUMBER_FONT = "fonts/Tiepolo_bold13x13aaFHk.res";
    static constexpr int EXTRA_HEIGHT[SHIP_TYPES] = {50, 75, 60, 60, 65, 70, 75, 80, 70,
                                                     80, 80, 85, 80, 70, 70, 80, 80};
    enum : int { FLAG_NONE = -1, FLAG_PIRATE = 4, FLAG_PLAYER = 5 };

    // The set every marker draws with (none: the markers draw and hit nothing of a symbol).
    static IShipSymbols* symbols;

    CSeekarteSchiff(const std::string& name, NVelLib::CObject* parent, int id);
    ~CSeekarteSchiff() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    void SetShipType(int type);
    // Headings are taken modulo 16.
    void SetHeading(int heading);
    void SetNumber(int number) { m_number = number; }
    void SetAlpha(std::uint8_t alpha) { m_colour = std::uint32_t(alpha) << 24; }
    void SetBlink(std::uint16_t ms);
    void SetFlag(int kind);
    // The ship point, or (0, 0) for a ship type outside 0-16.
    void GetShipPoint(NVelLib::CPoint& out) const;
    void FadeOut();
    sigc::connection ConnectClicked(const sigc::slot<void()>& slot) { return ShipClicked.connect(slot); }
    sigc::connection ConnectRightClicked(const sigc::slot<void()>& slot) { return ShipRightClicked.connect(slot); }

    int ShipType() const { return m_type; }
    int Heading() const { return m_heading; }
    int FlagKind() const { return m_flag; }
    std::uint8_t Alpha() const { return std::uint8_t(m_colour >> 24); }
    std::uint16_t BlinkTime() const { return m_blinkTime; }
    std::uint16_t BlinkBrightness() const { return m_blink; }
    bool PlayerLogoShown() const { return m_logoShown; }
    int Layouts() const { return m_layouts; }
    NVelLib::CPoint InfoPos() const { return m_infoPos; }
    NVelLib::CPoint SymbolCorner() const { return m_symbolCorner; }
    NVelLib::CRect InfoRect() const { return m_infoRect; }
    // Whether a point relative to the marker takes the mouse.
    bool HitsAt(NVelLib::CPoint p) const;

    // Set by the sea-map screen for convoys that are not the player's.
    bool hostile = false;
    bool special = false;
    bool onAutoRoute = false;

    sigc::signal<void()> ShipClicked;
    sigc::signal<void()> ShipRightClicked;
    sigc::signal<void()> FadedOut;

protected:
    void OnMouseDown(NVelLib::CMouseEvent* event) override;
    void OnMouseUp(NVelLib::CMouseEvent* event) override;
    void OnEnter(NVelLib::CMouseEvent* event) override;
    void OnLeave(NVelLib::CMouseEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnDestroy(NVelLib::CDestroyEvent* event) override;
    void OnHit(NVelLib::CHitEvent* event) override;

private:
    void Layout();
    bool LoadPlayerLogo(const std::string& file);
    void StepBlink(std::uint32_t frameMs);

    std::uint32_t m_colour = 0xFF000000u;
    int m_flag = FLAG_NONE;
    NSeaMap::SPagePart m_flagIcon;
    NSeaMap::SPagePart m_infoBg;
    NSeaMap::SPagePart m_hostilePic;
    NSeaMap::SPagePart m_specialPic;
    NVelLib::CRect m_infoRect;
    NSeaMap::FontPtr m_font;
    NVelLib::CPoint m_shipPoint, m_infoPos, m_symbolCorner;
    int m_type = 0;
    int m_heading = 5;
    int m_number = 1;
    std::uint16_t m_blinkTime = 0;
    std::uint16_t m_blink = 0;
    CTimedValue m_fade;
    std::unique_ptr<NSeaMap::TexturePtr> m_logo;
    bool m_logoShown = false;
    bool m_logoLoaded = false;
    bool m_over = false;
    int m_layouts = 0;
};

// A town on the sea map: the town's logo picture (its kind and size), its name outlined in black,
// a nation flag or the player's logo beside the name, an anchor box with the number of the
// player's ships there, and a row of status icons (missing good, settlers, town event, mission).
// Logo, anchor box and name react to the mouse like buttons; the icons give tool tips. All
// markers share one set of pictures (CSeekarteStadtGfx).
#pragma once

#include "Frontend2D/Drawables/SeaMapParts.h"
#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CDrawable.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CSeekarteStadtGfx {
public:
    static constexpr const char* LOGO_TEXTURE = "seekartestadt_logo_%i";
    static constexpr int PLAYER_LOGO = 4;

    // Makes the shared pictures once (a second call does nothing) and loads them.
    static void Create();
    // Releases every picture and texture and forgets the object.
    static void Destroy();
    static CSeekarteStadtGfx* Get() { return s_gfx.get(); }

    void Load();
    // Makes flag texture index (0-3 nations, 4 the player's logo) from a picture file; false on
    // an engine failure. A missing file leaves the slot as it was.
    bool LoadLogoTexture(int index, const std::string& file);

    std::array<std::array<NSeaMap::SPagePart, 4>, 7> logos;
    std::array<NSeaMap::SPagePart, 19> goods;
    std::array<NSeaMap::SPagePart, 9> events;
    std::array<NSeaMap::SPagePart, 3> settlers;
    NSeaMap::SPagePart mission;
    std::array<NSeaMap::SPagePart, 4> anchor;
    NSeaMap::SPagePart flagFrame;
    std::array<NSeaMap::TexturePtr, 4> flags;
    std::unique_ptr<NSeaMap::TexturePtr> playerLogo;

private:
    static std::unique_ptr<CSeekarteStadtGfx> s_gfx;
};

class CSeekarteStadt : public NVelLib::CDrawable {
public:
    static constexpr const char* NAME_FONT = "fonts/Tiepolo_black1616aaah.res";
    static constexpr const char* COUNT_FONT = "fonts/Tiepolo_black13x13aaFHk.res";
    // State flags.
    enum : std::uint32_t {
        LOGO_LOOK = 0x3,
        LOGO_OVER = 1u << 2,
        LOGO_PRESSED = 1u << 3,
        ANCHOR_LOOK = 0x3u << 5,
        ANCHOR_OVER = 1u << 7,
        ANCHOR_PRESSED = 1u << 8,
        NAME_LOOK = 0x3u << 9,
        NAME_OVER = 1u << 11,
        NAME_PRESSED = 1u << 12,
        MOUSE_INSIDE = 1u << 13,
        HIGHLIGHT = 1u << 14,
    };
    enum : int { LOOK_DISABLED = 0, LOOK_NORMAL = 1, LOOK_HOVER = 2, LOOK_PRESSED = 3 };
    // Tool-tip modes.
    enum : int {
        TIP_NONE = 0,
        TIP_LOGO = 1,
        TIP_ANCHOR = 2,
        TIP_EVENT = 3,
        TIP_SETTLERS = 4,
        TIP_GOOD = 5,
        TIP_NAME = 7
    };

    // The text of a town's current event for the event icon's tool tip; given by the in-game
    // screen (none: the event icon shows no tip).
    using EventTextFn = std::u16string (*)(CStadtHandle town, int event);
    static EventTextFn eventText;

    CSeekarteStadt(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    int SetLogo(int kind);
    void SetName(const std::u16string& name);
    void SetCount(std::uint8_t count);
    void SetMissingGood(std::uint8_t good);
    void SetSettlers(int state);
    void SetEvent(int event);
    void SetMissionMarker(bool shown) { m_mission = shown; }
    void SetHighlight(bool on);
    void SetFlag(std::uint8_t kind);
    void SetLayoutValue(int value);
    // A handle of another type stores the empty town handle.
    void SetTown(CObjectHandle town) { m_town = CStadtHandle(town); }

    int Logo() const { return m_logo; }
    int Flag() const { return m_flag; }
    int Event() const { return m_event; }
    int Settlers() const { return m_settlers; }
    std::uint8_t MissingGood() const { return m_good; }
    std::uint32_t State() const { return m_state; }
    int LogoLook() const { return int(m_state & LOGO_LOOK); }
    int AnchorLook() const { return int((m_state >> 5) & 3u); }
    int NameLook() const { return int((m_state >> 9) & 3u); }
    int ToolTipMode() const { return m_tipMode; }
    const std::u16string& Name() const { return m_name; }
    const std::u16string& CountText() const { return m_countText; }
    CStadtHandle Town() const { return m_town; }
    // Layout results, relative to the marker.
    NVelLib::CPoint LogoPos() const { return m_logoPos; }
    NVelLib::CPoint NamePos() const { return m_namePos; }
    NVelLib::CPoint CountPos() const { return m_countPos; }
    NVelLib::CPoint AnchorPos() const { return m_anchorPos; }
    NVelLib::CPoint FlagPos() const { return m_flagPos; }
    NVelLib::CPoint GoodPos() const { return m_goodPos; }
    NVelLib::CPoint SettlersPos() const { return m_settlersPos; }
    NVelLib::CPoint EventPos() const { return m_eventPos; }
    // Where the logo and the convoy count's anchor take the mouse, relative to the marker
    // (empty when not shown).
    NVelLib::CRect LogoRect() const;
    NVelLib::CRect AnchorRect() const;
    // Where the status icons were last drawn, relative to the marker (empty when not shown).
    NVelLib::CRect GoodRect() const;
    NVelLib::CRect SettlersRect() const;
    NVelLib::CRect EventRect() const;
    // Whether a point relative to the marker takes the mouse.
    bool HitsAt(NVelLib::CPoint p);

    sigc::signal<void()> LogoClicked;
    sigc::signal<void()> LogoRightClicked;
    sigc::signal<void()> AnchorPressed;
    sigc::signal<void()> NameClicked;

protected:
    void OnMouseMove(NVelLib::CMouseEvent* event) override;
    void OnMouseDown(NVelLib::CMouseEvent* event) override;
    void OnMouseUp(NVelLib::CMouseEvent* event) override;
    void OnEnter(NVelLib::CMouseEvent* event) override;
    void OnLeave(NVelLib::CMouseEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnEnable(NVelLib::CShowEvent* event) override;
    void OnDisable(NVelLib::CShowEvent* event) override;
    void OnToolTip(NVelLib::CToolTipEvent* event) override;
    void OnHit(NVelLib::CHitEvent* event) override;

private:
    void Layout();
    const NSeaMap::SPagePart* LogoPart() const;
    const NSeaMap::SPagePart* AnchorPart(int look) const;
    void SetLook(int shift, int look);
    bool OnLogo(NVelLib::CPoint p) const;
    bool OnAnchor(NVelLib::CPoint p) const;
    bool OnName(NVelLib::CPoint p) const;
    bool OnIcon(const NSeaMap::SPagePart* part, NVelLib::CPoint at, NVelLib::CPoint p) const;
    NVelLib::CPoint Local(const NVelLib::CPoint& absolute);
    const NSeaMap::SPagePart* GoodPart() const;
    const NSeaMap::SPagePart* SettlersPart() const;
    const NSeaMap::SPagePart* EventPart() const;
    void RefreshTip(int mode);

    NSeaMap::FontPtr m_nameFont;
    NSeaMap::FontPtr m_countFont;
    NVelLib::CPoint m_logoPos, m_namePos, m_countPos, m_anchorPos, m_flagPos, m_settlersPos, m_goodPos, m_eventPos;
    int m_logo = -1;
    bool m_mission = false;
    std::uint8_t m_good = 255;
    int m_settlers = -1;
    int m_event = -1;
    std::u16string m_countText;
    std::uint8_t m_count = 0;
    std::u16string m_name;
    int m_tipMode = TIP_NONE;
    CStadtHandle m_town;
    std::uint32_t m_state = (1u << 0) | (1u << 5) | (1u << 9);
    int m_flag = -1;
    int m_layoutValue = 0;
    NVelLib::CRect m_nameSize;
};

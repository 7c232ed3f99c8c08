// A static for clickable pictures: press, double-click, enter and leave signals, a hover picture
// from a texture page shown while the pointer is over it, a hover cursor, a fade of its
// animation, a coloured overlay copy, a pause between runs of its animation, and a switch that
// makes it transparent to the mouse.
#pragma once

#include "Frontend2D/CTimedValue.h"

#include "Drawables/CStatic.h"
#include "Src/CRect.h"
#include "Support/CResPtr.h"
#include "Support/CTexturePage.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <string>

class CStaticEx : public NVelLib::CStatic {
public:
    CStaticEx(const std::string& name, NVelLib::CObject* parent, int id);
    ~CStaticEx() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    void OnMouseDown(NVelLib::CMouseEvent* event) override;
    void OnMouseDblClick(NVelLib::CMouseEvent* event) override;
    void OnEnter(NVelLib::CMouseEvent* event) override;
    void OnLeave(NVelLib::CMouseEvent* event) override;
    void OnClip(NVelLib::CClipEvent* event) override;
    void OnBeginDraw(NVelLib::CDrawEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnHit(NVelLib::CHitEvent* event) override;

    // An unknown part throws the part map's exception with this drawable's context added.
    void SetHoverImage(const std::string& partName);
    void SetHoverCursor(int cursor) { m_hoverCursor = cursor; }
    // Below 0 the animation loops by itself; 0 restarts it at the next draw; above 0 pauses that
    // many milliseconds between runs.
    void SetRepeatDelay(int ms);
    void SetOverlay(bool on, std::uint32_t colour);
    // Forgets the pointer over it, so that its hover picture is gone until the pointer comes again.
    void ClearHover() { m_hovered = false; }

    int HoverCursor() const { return m_hoverCursor; }
    int CurrentCursor() const { return m_currentCursor; }
    bool IsHovered() const { return m_hovered; }
    int HoverIndex() const { return m_hoverIndex; }
    const NVelLib::CRect& HoverRect() const { return m_hoverRect; }
    std::uint32_t Colour() const { return m_colour; }
    // The colour word the picture is drawn with (0xffffffff full colour); a fade takes it over.
    void SetColour(std::uint32_t colour) { m_colour = colour; }
    std::uint32_t RestartTime() const { return m_restart; }

    sigc::signal<void()> pressed;
    sigc::signal<void()> doubleClicked;
    sigc::signal<void()> entered;
    sigc::signal<void()> left;
    bool clickable = true;
    CTimedValue fade;

private:
    void OnAnimationFinished();

    int m_hoverCursor = 0;
    int m_currentCursor = 0;
    NVelLib::CResPtr<NVelLib::RT_TEXTUREPAGE, NVelLib::CTexturePage> m_hoverPage;
    NVelLib::CRect m_hoverRect;
    bool m_hovered = false;
    int m_hoverIndex = -1;
    std::uint32_t m_colour = 0xFFFFFFFFu;
    int m_repeatDelay = 0;
    std::uint32_t m_restart = 0;
    bool m_overlay = false;
    std::uint32_t m_overlayColour = 0xFFFFFFFFu;
    sigc::connection m_finished;
};

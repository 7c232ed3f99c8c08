// Holds CSpecialTextBox (type 120), named here for what it does: it reveals its text.
// A rich text box that writes its text out like a typewriter: the laid-out parts (text runs and
// pictures) appear one after the other, each growing from the left at a fixed speed, with an
// optional pen animation at the writing point. Parts in another colour than the box's own text
// colour are links while links are on: hovering colours them, clicks are signalled.
#pragma once

#include "Drawables/CTextBoxEx.h"
#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NVelLib {
class CAnimation;
}

class CSpecialTextBox : public NVelLib::CTextBoxEx {
public:
    static constexpr std::uint32_t kDefaultSpeed = 25;
    static constexpr std::uint32_t kLinkHover = 0xFF0000FFu;
    static constexpr std::uint32_t kLinkNormal = 0xFF000078u;

    CSpecialTextBox(const std::string& name, NVelLib::CObject* parent, int id);
    ~CSpecialTextBox() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);

    sigc::signal<void()> sig_reveal_finished;
    sigc::signal<void()> sig_link_pressed;
    sigc::signal<void()> sig_link_double_clicked;
    // The writing point in screen coordinates, each frame it moved.
    sigc::signal<void(NVelLib::CPoint)> sig_pen_moved;

    const std::string& ClassName() const override;

    // Sets the text, lays it out and starts writing it out from its first part.
    void StartReveal(const std::u16string& text);

    void RevealSpeed(std::uint32_t pixelsPerSecond) { m_speed = pixelsPerSecond; }
    std::uint32_t RevealSpeed() const { return m_speed; }
    void LinksOn(bool on) { m_linksOn = on; }
    bool LinksOn() const { return m_linksOn; }
    void PenOffset(const NVelLib::CPoint& offset) { m_penOffset = offset; }
    // The animation drawn at the writing point; null for none.
    void PenAnimation(std::unique_ptr<NVelLib::CAnimation> animation);
    NVelLib::CAnimation* PenAnimation() const { return m_pen.get(); }

    bool RevealDone() const { return m_done; }
    std::size_t PartCount() const { return m_parts.size(); }
    // The part being written, or null at the end.
    NVelLib::CDrawable* CurrentPart() const;
    const NVelLib::CPoint& PenPosition() const { return m_penPos; }
    // The middle of the first link part in screen coordinates; false without a link part.
    bool FirstLinkMiddle(NVelLib::CPoint& at) const;

    // Keeps the hit test off the laid-out parts, so that the mouse always reaches the box.
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    void OnMouseMove(NVelLib::CMouseEvent* event) override;
    void OnMouseDown(NVelLib::CMouseEvent* event) override;
    void OnMouseDblClick(NVelLib::CMouseEvent* event) override;
    void OnLeave(NVelLib::CMouseEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnFinishDraw(NVelLib::CDrawEvent* event) override;
    void OnHit(NVelLib::CHitEvent* event) override;

private:
    using CPart = std::pair<NVelLib::CDrawable*, std::weak_ptr<void>>;

    // Starts the part at the current position: remembered width, shown at width 0.
    void BeginPart();
    void KeepMouseOffParts();
    // The drawable children in child order.
    std::vector<NVelLib::CDrawable*> Parts() const;
    void Advance(NVelLib::CRenderData* data);
    // The text parts whose colour differs from the box's own text colour.
    std::vector<NVelLib::CTextBox*> LinkParts() const;
    void ColourLinks(std::uint32_t colour) const;
    // Emits the signal once for each link part under the point; false when the box died.
    bool SignalLinksAt(const NVelLib::CPoint& p, sigc::signal<void()>& signal);

    std::uint32_t m_speed = kDefaultSpeed;
    std::uint32_t m_partStart = 0;
    bool m_advance = false;
    bool m_done = false;
    bool m_linksOn = false;
    std::uint32_t m_partWidth = 0;
    std::vector<CPart> m_parts;
    std::size_t m_current = 0;
    NVelLib::CPoint m_penPos;
    NVelLib::CPoint m_lastPenPos;
    NVelLib::CPoint m_penOffset;
    std::unique_ptr<NVelLib::CAnimation> m_pen;
};

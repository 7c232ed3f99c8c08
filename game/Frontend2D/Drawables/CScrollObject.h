// The scroll area of the list screens and scrolling panels. It draws nothing itself: it places
// each remembered child at its base position plus one scroll offset along one axis, shows only
// the children that overlap its own area, and moves at a speed in pixels per second on the
// draw loop's clock.
#pragma once

#include "Src/CDrawable.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CScrollObject : public NVelLib::CDrawable {
public:
    static constexpr std::int32_t MOTION_REST = -1;
    static constexpr std::int32_t MOTION_UP = 0;
    static constexpr std::int32_t MOTION_DOWN = 1;
    static constexpr std::int32_t MOTION_LEFT = 2;
    static constexpr std::int32_t MOTION_RIGHT = 3;
    static constexpr std::int32_t ORIENT_VERTICAL = 1;
    static constexpr std::int32_t ORIENT_HORIZONTAL = 2;

    CScrollObject(const std::string& name, NVelLib::CObject* parent, int id);
    ~CScrollObject() override;

    // The factory's functions: from a screen file (null when its properties fail) and raw.
    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);

    void OnTimer(NVelLib::CTimerEvent* event) override;
    const std::string& ClassName() const override;
    bool SaveProperties(NVelLib::CVelFile& file) override;
    void OnEnter(NVelLib::CMouseEvent* event) override;
    void OnLeave(NVelLib::CMouseEvent* event) override;
    void OnBeginDraw(NVelLib::CDrawEvent* event) override;
    // Moves by the whole pixels the elapsed time gives; the rest of the time is kept.
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnFinishDraw(NVelLib::CDrawEvent* event) override;

    // Sets the fields and rests; the children are not moved.
    void Setup(std::int32_t orientation, std::int32_t limit, std::int32_t position, std::uint32_t speed);
    // 0 up, 1 down, 2 left, 3 right; -1 is ignored.
    void StartMove(std::int32_t direction);
    void Stop();
    void SetPosition(std::int32_t position);
    void ScrollBy(std::int32_t step);
    // From the children's current positions: all of them, or the visible ones only.
    void RememberChildPositions(bool all);
    void SetChildPositions(const std::vector<NVelLib::CDrawable*>& drawables);
    sigc::connection ConnectStopped(const sigc::slot<void()>& slot) { return signalStopped.connect(slot); }

    std::int32_t Limit() const { return m_limit; }
    std::int32_t Position() const { return m_position; }
    std::int32_t Motion() const { return m_motion; }
    std::uint32_t Speed() const { return m_speed; }
    std::int32_t Orientation() const { return m_orientation; }

    sigc::signal<void()> signalStopped;
    sigc::signal<void()> signalScrolled;

private:
    // The offsets' range: 0 to L - 1 for a limit above 0, L + 1 to 0 below 0, only 0 for 0.
    std::int32_t Clamp(std::int32_t offset) const;
    std::vector<std::pair<NVelLib::CDrawable*, std::weak_ptr<void>>> TakenChildren() const;

    std::int32_t m_limit = 0;
    std::int32_t m_position = 0;
    std::int32_t m_motion = MOTION_REST;
    std::uint32_t m_speed = 0;
    std::map<std::string, NVelLib::CPoint> m_basePositions;
    std::int32_t m_orientation = ORIENT_VERTICAL;
    std::uint32_t m_lastStep = 0;
};

// The creatures of the town view: walkers, animals, birds and soldiers. A creature is a 2D
// figure on the town map with a position in 16.16 fixed point map pixels, an altitude, a facing
// in 256 steps (0 up, growing clockwise), the current frame of its template's animation and,
// while it walks, a target with a velocity and a travel time. The animation player plays the
// template's actions by their play mode; the drawing puts the body, the shadow and the tint
// layer of the current frame on the screen, depth-sorted by the foot line.
#pragma once

#include "Frontend2D/Drawables/CInterfaceCreature.h"
#include "townview/CCreatureTemplate.h"

#include <cstdint>

class CWalkerRoute;

// The frame clock of the town view's creatures (milliseconds): the view's client's frame clock
// total, the multimedia clock without one. Tests install their own.
std::uint32_t CreatureClockNow();
void SetCreatureClock(std::uint32_t (*clock)());

// The direction of a model with n directions (a power of two) that shows the facing.
inline std::uint32_t DirectionIndex(std::uint32_t n, std::uint8_t facing)
{
    return n == 0 ? 0 : ((n * facing + 128) / 256) & (n - 1);
}

class CMovingSprite {
public:
    CMovingSprite() = default;
    virtual ~CMovingSprite() = default;

    std::int32_t m_x = 0, m_y = 0;
    float m_fx = 0, m_fy = 0;
    std::int16_t m_altitude = 0;
    std::uint8_t m_facing = 96;
    std::uint8_t m_frame = 0;
    std::uint16_t m_listIndex = 0;
    std::int32_t m_travelLeft = 0;
    float m_vx = 0, m_vy = 0;
    std::int32_t m_targetX = -1, m_targetY = -1;
    CWalkerRoute* m_route = nullptr;
};

class CCreature;

// Plays a template's actions: the low five bits of an action byte name the action, the high
// three its play mode (loop forward or backward, ping-pong either way, once then hold, hold).
class CCreatureAnimation {
public:
    CCreatureAnimation() = default;
    virtual ~CCreatureAnimation() = default;

    // The next frame of the creature; the caller stores it.
    virtual std::uint8_t Advance(const CCreatureTemplate* t, const CCreature& creature, std::uint8_t* countdown);
    // Called when a run of the current action has ended, before the next action is chosen.
    virtual void OnRunEnd(const CCreatureTemplate* t) = 0;

    // The first frame of the action's mode, or 255 when the template has no such action.
    std::uint8_t SetAction(const CCreatureTemplate* t, std::uint8_t action);
    void SetNextAction(std::uint8_t action) { m_nextAction = action; }
    std::uint8_t NextAction(const CCreatureTemplate* t);
    static std::uint8_t FindAction(const CCreatureTemplate* t, std::uint8_t number);

    std::uint32_t m_nextFrameTime = 0;
    std::uint8_t m_currentAction = 0;
    std::uint8_t m_nextAction = 0;
};

class CCreature : public CMovingSprite, public CCreatureReader, public IInterfaceDrawn {
public:
    CCreature() = default;
    ~CCreature() override = default;
    CCreature(const CCreature&) = delete;
    CCreature& operator=(const CCreature&) = delete;

    virtual void UnloadTemplates() {}
    // The arguments a and b have no effect.
    virtual void DrawBody(int a, int b, bool highlight);
    virtual void DrawShadow();
    virtual void DrawTint();
    virtual bool LoadTemplate(const char* fileName);
    // One step by the creature list's elapsed time; false ends the creature's life.
    virtual bool Step() = 0;
    virtual std::uint8_t GetTypeCode() const;
    // A new reference to the template's main texture (the caller releases it), or null.
    virtual NVantorra::IResrcTexture* GetMainTexture() const;
    virtual void GetPixelPosition(int& x, int& y) const
    {
        x = m_x >> 16;
        y = m_y >> 16;
    }
    virtual bool DeleteWithList() const { return true; }
    virtual bool IsStationary() const { return true; }
    virtual void Spawn(std::int32_t x, std::int32_t y, std::int16_t altitude, std::uint8_t facing,
                       std::uint16_t listIndex, std::uint8_t templateIndex) = 0;
    virtual void OnRemove() {}
    virtual const CCreatureTemplate* GetTemplate() const = 0;
    // The pool of the creature's class (null for a class without one).
    virtual CreatureTemplatePool* Pool() const { return nullptr; }

    // Points the creature at a target (16.16 map pixels) with the template's speed; a target
    // off the map changes nothing.
    void HeadFor(const CCreatureTemplate* t, std::int32_t x, std::int32_t y);
    void SetPickable(bool on) { m_pickable = on ? 1 : 0; }
    bool IsPickable() const { return m_pickable == 1; }
    std::uint16_t GetListIndex() const { return m_listIndex; }
    virtual std::uint8_t GetTemplateIndex() const { return 0; }
    int PixelX() const { return m_x >> 16; }
    int PixelY() const { return m_y >> 16; }
    // The current frame record of the main image, or null.
    const SCreatureFrame* CurrentFrame() const;
    // Draws the current frame inside an interface drawable (only while the view shows a land
    // battle).
    void DrawInInterface(int x, int y);
    void DrawInInterface(NVelLib::CRenderData* data, const NVelLib::CPoint& at) override;

    std::uint32_t m_selected = 0;
    std::uint8_t m_pickable = 0;

protected:
    void SetPosition(std::int32_t x, std::int32_t y)
    {
        m_x = x;
        m_y = y;
        m_fx = static_cast<float>(x);
        m_fy = static_cast<float>(y);
    }
};

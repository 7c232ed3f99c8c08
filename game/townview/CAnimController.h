// The animations of the town's buildings: each animation group of a building's graphics is
// played per placed building by a controller that picks the sequence to show, advances its
// frames by the animation clock and says which frame is drawn. The type of controller follows
// from how many parameters the group's first sequence has: a plain loop (2), a chain (4), a
// random choice (5), a choice within a group (7) and the same with repeats (9).
#pragma once

#include "townview/CTownObjectGfx.h"

#include <cstdint>
#include <memory>
#include <vector>

using TFrameSets = std::vector<std::unique_ptr<CFrameSet>>;

// Milliseconds of the animation clock: the running total of the town view's frame clock, or
// the clock a test installs (null: the frame clock again).
using AnimationClock = std::uint32_t (*)();
void SetAnimationClock(AnimationClock clock);
std::uint32_t AnimationNow();

class CAnimPlayer {
public:
    // Play states; bit 7 marks playing backwards.
    static constexpr std::uint8_t WAITING = 0, ADVANCED = 1, FINISHED = 2, STARTED = 3, BACKWARDS = 0x80;

    virtual ~CAnimPlayer() = default;
    void Start(const CFrameSet& sequence);
    std::uint8_t Advance(const CFrameSet& sequence);
    void SetNextTime(std::uint32_t time) { m_nextTime = time; }
    std::uint8_t Frame() const { return m_frame; }
    std::uint32_t NextTime() const { return m_nextTime; }
    std::uint8_t PlayState() const { return m_state; }

protected:
    std::uint8_t m_frame = 0;
    std::uint32_t m_nextTime = 0;
    std::uint8_t m_state = 0;
};

// The loop: sequence 0 plays again as soon as it has ended.
class CAnimController : public CAnimPlayer {
public:
    static constexpr std::uint8_t HIDDEN = 0x40, IDLE = 0x80, SEQUENCE = 0x3f;

    CAnimController() { CAnimController::Reset(); }
    // Frame 0, idle and hidden.
    virtual void Reset();
    virtual void Stop() { m_flags |= IDLE | HIDDEN; }
    void Step(const TFrameSets& sequences, int col, int row, CTownObjectGfx& gfx, bool enabled);
    int Sequence() const { return m_flags & SEQUENCE; }
    bool IsHidden() const { return (m_flags & HIDDEN) != 0; }
    bool IsIdle() const { return (m_flags & IDLE) != 0; }

protected:
    // What the type does when its sequence has finished, and when it is idle.
    virtual void OnEnd(const TFrameSets& sequences, const CFrameSet& finished);
    virtual void OnIdle(const TFrameSets& sequences, const CFrameSet& current);
    void Choose(const TFrameSets& sequences, std::size_t index);

    std::uint8_t m_flags = IDLE | HIDDEN;
};

// A chain: after a sequence comes the one it names, or now and then a random one.
class CChainAnimController : public CAnimController {
protected:
    void OnIdle(const TFrameSets& sequences, const CFrameSet& current) override;
};

// A random choice: after a pause, a sequence now and then; the last frame stays meanwhile.
class CRandomAnimController : public CAnimController {
protected:
    void OnEnd(const TFrameSets& sequences, const CFrameSet& finished) override;
    void OnIdle(const TFrameSets& sequences, const CFrameSet& current) override;
};

// A choice among the sequences of the current group; a sequence names the group after it.
class CGroupAnimController : public CAnimController {
public:
    void Reset() override;
    int Group() const { return m_group; }

protected:
    void OnEnd(const TFrameSets& sequences, const CFrameSet& finished) override;
    void OnIdle(const TFrameSets& sequences, const CFrameSet& current) override;
    // Called with the chosen sequence.
    virtual void Chosen(const CFrameSet& /*sequence*/) {}

    std::uint8_t m_group = 0;
};

// The group choice, each chosen sequence played a number of times.
class CRepeatAnimController : public CGroupAnimController {
public:
    void Reset() override;
    int RepeatsLeft() const { return m_repeats; }

protected:
    void OnEnd(const TFrameSets& sequences, const CFrameSet& finished) override;
    void Chosen(const CFrameSet& sequence) override;

    std::uint8_t m_repeats = 1;
};

// The controller of a group by its first sequence's parameter count; null for other counts.
std::unique_ptr<CAnimController> CreateAnimController(const CFrameSet& first);

/*
 * Town animations are played by time, and the controllers decide which frame sequence of a group
 * runs next. Step is called again and again: while a sequence runs it goes through Advance and, at
 * its end, OnEnd; while idle and enabled it goes to OnIdle, which starts a sequence or waits. The
 * kinds of controller differ in these two hooks and read their chances, waits and successors from
 * the sequence's parameters. m_nextTime serves as the time of the next frame while playing and as
 * the end of the wait while idle.
 */
#include "townview/CAnimController.h"

#include "Src/CFrameClock.h"
#include "Src/CVantorraClient.h"
#include "townview/CLightningView.h"

#include <algorithm>
#include <cstdlib>

namespace {

// While this is null the time comes from the frame clock of the town view's client.
AnimationClock g_clock = nullptr;

// A sequence parameter; missing ones read 0.
std::uint32_t P(const CFrameSet& s, std::size_t i)
{
    return i < s.parameters.size() ? s.parameters[i] : 0;
}

// Milliseconds per frame and the chance divisor are at least 1: a file that says 0 neither
// divides by zero nor stands still for ever.
std::uint32_t FrameTime(const CFrameSet& s)
{
    return std::max<std::uint32_t>(P(s, 0), 1);
}

std::uint32_t Divisor(const CFrameSet& s)
{
    return std::max<std::uint32_t>(P(s, 3), 1);
}

std::uint32_t Rand()
{
    return static_cast<std::uint32_t>(std::rand());
}

}  // namespace

void SetAnimationClock(AnimationClock clock)
{
    g_clock = clock;
}

std::uint32_t AnimationNow()
{
    if (g_clock != nullptr)
        return g_clock();
    const CLightningView* view = CLightningView::Get();
    NVelLib::CVantorraClient* client = view != nullptr ? view->Context().Get() : nullptr;
    // Without a view, a client or a clock the time reads 0.
    if (client == nullptr || client->FrameClock() == nullptr)
        return 0;
    return client->FrameClock()->TotalTime();
}

// ---- the player ------------------------------------------------------------------------------

void CAnimPlayer::Start(const CFrameSet& sequence)
{
    m_frame = 0;
    m_nextTime = AnimationNow() + FrameTime(sequence);
    m_state = STARTED;
}

// Moves on by the time that has passed and returns the new state. A result of 0 means that nothing
// changed in forward play; in backward play an unchanged frame still gives BACKWARDS.
std::uint8_t CAnimPlayer::Advance(const CFrameSet& sequence)
{
    // The first call after Start reports frame 0 and moves nothing, so that the first frame is
    // seen.
    if (m_state == STARTED) {
        m_state = ADVANCED;
        return m_state;
    }
    const std::uint32_t now = AnimationNow();
    if (now < m_nextTime) {
        m_state &= BACKWARDS;
        return m_state;
    }
    const std::uint32_t p0 = FrameTime(sequence);
    // Late calls skip frames: with 100 ms a frame, a change due at 1000 and the time 1250, this
    // gives 250 / 100 + 1 = 3 steps. The next change is then due at 1350, counted from now.
    const std::uint64_t steps = (now - m_nextTime) / p0 + 1;
    m_nextTime = now + p0;
    // The frame number is a byte, so frames past the first 256 are not played.
    const std::uint64_t count = std::min<std::size_t>(sequence.frames.size(), 256);
    if ((m_state & BACKWARDS) != 0) {
        // Landing exactly on frame 0 is still a step: from frame 2, two steps give frame 0 and the
        // sequence ends on a later call.
        if (steps > m_frame) {
            m_frame = 0;
            m_state = FINISHED;
        } else {
            m_frame = static_cast<std::uint8_t>(m_frame - steps);
            m_state = BACKWARDS | ADVANCED;
        }
    } else if (m_frame + steps < count) {
        m_frame = static_cast<std::uint8_t>(m_frame + steps);
        m_state = ADVANCED;
    } else {
        // A sequence without frames ends on frame 0.
        m_frame = static_cast<std::uint8_t>(count > 0 ? count - 1 : 0);
        // With parameter 1 set the sequence turns round at its last frame and plays back to frame
        // 0. Steps beyond the end are dropped: frame 3 of 5 with 4 steps stops at frame 4.
        m_state = P(sequence, 1) != 0 ? BACKWARDS | ADVANCED : FINISHED;
    }
    return m_state;
}

// ---- the loop --------------------------------------------------------------------------------

void CAnimController::Reset()
{
    m_frame = 0;
    m_nextTime = 0;
    m_state = WAITING;
    // Idle with the time at 0, the next enabled Step can choose a sequence at once.
    m_flags = IDLE | HIDDEN;
}

void CAnimController::Step(const TFrameSets& sequences, int /*col*/, int /*row*/, CTownObjectGfx& /*gfx*/, bool enabled)
{
    if (sequences.empty())
        return;
    // A current sequence past the group (the group was read anew) starts from the first.
    if (static_cast<std::size_t>(Sequence()) >= sequences.size())
        m_flags = static_cast<std::uint8_t>(m_flags & ~SEQUENCE);
    const CFrameSet& s = *sequences[std::size_t(Sequence())];
    if (!IsIdle()) {
        const std::uint8_t r = Advance(s);
        if (r == 0)
            return;
        // A disabled animation stops here at its next frame change, not in the middle of a frame;
        // once idle it is not started again.
        if (!enabled) {
            Stop();
            return;
        }
        if ((r & ~BACKWARDS) == FINISHED)
            OnEnd(sequences, s);
    } else if (enabled) {
        OnIdle(sequences, s);
    }
}

void CAnimController::OnEnd(const TFrameSets& /*sequences*/, const CFrameSet& /*finished*/)
{
    // The sequence number stays in the flags, so the idle step that follows starts the same
    // sequence again and it loops.
    m_flags |= IDLE;
}

void CAnimController::OnIdle(const TFrameSets& /*sequences*/, const CFrameSet& current)
{
    // Keeping only the sequence bits clears IDLE and HIDDEN together.
    m_flags = static_cast<std::uint8_t>(m_flags & SEQUENCE);
    Start(current);
}

void CAnimController::Choose(const TFrameSets& sequences, std::size_t index)
{
    // The index lives in the flags' SEQUENCE bits, so this one assignment also ends the idle and
    // hidden states. The index must be within the group, as it is used unchecked below.
    m_flags = static_cast<std::uint8_t>(index & SEQUENCE);
    Start(*sequences[index]);
}

// ---- chain -----------------------------------------------------------------------------------

void CChainAnimController::OnIdle(const TFrameSets& sequences, const CFrameSet& current)
{
    // A parameter 3 of 0 rules out chance; otherwise one roll in that many picks from the whole
    // group, and the rest follow parameter 2. After a Reset the first sequence counts as the
    // current one, so its parameters decide which one plays first.
    const std::uint32_t p3 = P(current, 3);
    std::size_t next = 0;
    if (p3 != 0 && Rand() % p3 == 0)
        next = Rand() % sequences.size();
    else
        next = P(current, 2) & 0xff;
    // A next sequence the group does not hold starts the first.
    Choose(sequences, next < sequences.size() ? next : 0);
}

// ---- random ----------------------------------------------------------------------------------

void CRandomAnimController::OnEnd(const TFrameSets& /*sequences*/, const CFrameSet& finished)
{
    m_flags |= IDLE;
    // Parameter 4 of the finished sequence is the pause in milliseconds before the next roll.
    m_nextTime = AnimationNow() + P(finished, 4);
}

void CRandomAnimController::OnIdle(const TFrameSets& sequences, const CFrameSet& current)
{
    const std::uint32_t now = AnimationNow();
    if (m_nextTime > now)
        return;
    if (Rand() % Divisor(current) == 0) {
        Choose(sequences, Rand() % sequences.size());
    } else {
        // After a failed roll the object loses HIDDEN but stays idle, and parameter 2 gives the
        // time until the next roll.
        m_flags = static_cast<std::uint8_t>(m_flags & ~HIDDEN);
        m_nextTime = now + P(current, 2);
    }
}

// ---- group -----------------------------------------------------------------------------------

void CGroupAnimController::Reset()
{
    CAnimController::Reset();
    m_group = 0;
}

void CGroupAnimController::OnEnd(const TFrameSets& /*sequences*/, const CFrameSet& finished)
{
    m_flags |= IDLE;
    // The finished sequence names the group to choose from next, so the sequences lead from one
    // group to another.
    m_group = static_cast<std::uint8_t>(P(finished, 6));
    m_nextTime = AnimationNow() + P(finished, 4);
}

void CGroupAnimController::OnIdle(const TFrameSets& sequences, const CFrameSet& current)
{
    const std::uint32_t now = AnimationNow();
    if (m_nextTime > now)
        return;
    const std::uint32_t c = Rand();
    std::uint32_t n = 0;
    for (const auto& s : sequences)
        n += P(*s, 5) == m_group ? 1 : 0;
    // A group that no sequence belongs to waits as a failed roll does.
    if (c % Divisor(current) != 0 || n == 0) {
        m_flags = static_cast<std::uint8_t>(m_flags & ~HIDDEN);
        m_nextTime = now + P(current, 2);
        return;
    }
    std::uint32_t k = c % n;
    // k counts down over the group's members alone: with members 0, 2 and 3 and k at 1, sequence 2
    // is chosen.
    for (std::size_t i = 0; i < sequences.size(); ++i)
        if (P(*sequences[i], 5) == m_group && k-- == 0) {
            Choose(sequences, i);
            // Called after the start, so that a derived controller can set up its own count for
            // this sequence.
            Chosen(*sequences[i]);
            return;
        }
}

// ---- repeat ----------------------------------------------------------------------------------

void CRepeatAnimController::Reset()
{
    CGroupAnimController::Reset();
    m_repeats = 1;
}

void CRepeatAnimController::Chosen(const CFrameSet& sequence)
{
    // The count is the number of plays in all: parameters 7 and 8 of 2 and 3 give 2 to 4 plays. It
    // is capped at 255 to fit its byte.
    std::uint32_t repeats = P(sequence, 7) & 0xff;
    if (const std::uint32_t extra = P(sequence, 8); extra != 0)
        repeats += Rand() % extra;
    m_repeats = static_cast<std::uint8_t>(std::min<std::uint32_t>(repeats, 255));
}

void CRepeatAnimController::OnEnd(const TFrameSets& sequences, const CFrameSet& finished)
{
    // No repeats left (also a count of 0) ends the sequence as the group does.
    if (m_repeats <= 1) {
        m_repeats = 0;
        CGroupAnimController::OnEnd(sequences, finished);
        return;
    }
    --m_repeats;
    // The repeat starts at once, without going idle, so there is no pause and no new roll between
    // two plays.
    Start(finished);
}

// The number of parameters of the first sequence picks the kind of controller, each reading
// parameters up to its own count: nine are needed for parameter 8 of the repeats. Any other number
// gives null, which the caller has to expect.
std::unique_ptr<CAnimController> CreateAnimController(const CFrameSet& first)
{
    switch (first.parameters.size()) {
    case 2:
        return std::make_unique<CAnimController>();
    case 4:
        return std::make_unique<CChainAnimController>();
    case 5:
        return std::make_unique<CRandomAnimController>();
    case 7:
        return std::make_unique<CGroupAnimController>();
    case 9:
        return std::make_unique<CRepeatAnimController>();
    default:
        return nullptr;
    }
}

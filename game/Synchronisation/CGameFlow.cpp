#include "Synchronisation/CGameFlow.h"

#include "Simulation/Battles/CBattleArray.h"
#include "app/CQuestionStore.h"

#include "Win32Compat.h"

CGameFlow g_GameFlow;
std::uint32_t g_FrameTime = 0;
std::uint32_t g_SubTickFraction = 0;

std::uint32_t FixedDiv16(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(a) << 16) / b);
}

CGameFlow::CGameFlow() = default;

void CGameFlow::SetTimeSource(TimeSource source)
{
    m_time = std::move(source);
}

std::uint32_t CGameFlow::Now() const
{
    return m_time ? m_time() : timeGetTime();
}

void CGameFlow::Start()
{
    if (GetQuestionStore().Count() != 0)
        return;
    m_running = true;
    m_lastTickTime = Now();
}

void CGameFlow::Stop()
{
    m_running = false;
}

std::uint8_t CGameFlow::SetSpeed(std::uint8_t speed)
{
    if (speed >= 5)
        speed = 1;
    m_tickPeriod = SPEED_PERIODS[speed];
    return speed;
}

void CGameFlow::IncreaseSpeed()
{
    for (std::uint8_t i = 0; i < 5; ++i)
        if (SPEED_PERIODS[i] < m_tickPeriod) {
            SetSpeed(i);
            return;
        }
}

void CGameFlow::DecreaseSpeed()
{
    for (int i = 4; i >= 0; --i)
        if (SPEED_PERIODS[i] > m_tickPeriod) {
            SetSpeed(static_cast<std::uint8_t>(i));
            return;
        }
}

void CGameFlow::SetFastForward(bool on)
{
    m_fastForward = on;
    if (on) {
        if (m_tickPeriod != FAST_FORWARD_PERIOD) {
            m_savedPeriod = m_tickPeriod;
            m_tickPeriod = FAST_FORWARD_PERIOD;
        }
    } else if (m_savedPeriod != 0 && m_tickPeriod == FAST_FORWARD_PERIOD) {
        m_tickPeriod = m_savedPeriod;
    }
}

std::uint32_t CGameFlow::GetSavedTickPeriod() const
{
    return m_fastForward && m_savedPeriod != 0 ? m_savedPeriod : m_tickPeriod;
}

void CGameFlow::Frame()
{
    g_FrameTime = Now();
    if (m_running) {
        if (battleTiming)
            RunBattleTicks();
        else
            RunTicks();
    }
    const std::uint32_t sample = Now();
    if (m_running && sample >= m_lastPlaySample)
        m_playTime += sample - m_lastPlaySample;
    m_lastPlaySample = sample;

    m_actions.ForEach([](const CAction& a) {
        if (a.type < 0x10000)
            a.Execute();
    });
    m_actions.Clear();
}

void CGameFlow::RunTickBurst(std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i)
        Tick(i + 1 == n);
}

void CGameFlow::RunTicks()
{
    const std::uint32_t elapsed = g_FrameTime > m_lastTickTime ? g_FrameTime - m_lastTickTime : 0;
    std::uint32_t n = elapsed / m_tickPeriod;
    const std::uint32_t rem = elapsed % m_tickPeriod;
    if (n > MAX_TICKS_PER_FRAME) {
        n = MAX_TICKS_PER_FRAME;
        g_SubTickFraction = 0;
    } else {
        g_SubTickFraction = FixedDiv16(rem, m_tickPeriod);
    }
    m_lastTickTime = g_FrameTime - rem;
    RunTickBurst(n);

    if (g_FrameTime < lastAutoSaveTime)
        lastAutoSaveTime = g_FrameTime;
}

void CGameFlow::RunBattleTicks()
{
    const std::uint32_t elapsed = g_FrameTime > m_lastTickTime ? g_FrameTime - m_lastTickTime : 0;
    std::uint32_t n = elapsed / battleStepPeriod;
    const std::uint32_t rem = elapsed % battleStepPeriod;
    if (m_fastForward)
        n = n >= 3 ? 24 : n * 8;
    else if (n > MAX_BATTLE_TICKS_PER_FRAME)
        n = MAX_BATTLE_TICKS_PER_FRAME;
    m_lastTickTime = g_FrameTime - rem;
    RunTickBurst(n);
    g_SubTickFraction = 0;
}

bool CGameFlow::StepBattles()
{
    for (CBattle* battle = g_BattleArray.First(); battle != nullptr;) {
        // The next battle is looked up first: a battle may remove itself while it steps.
        const CBattle* next = g_BattleArray.Next(battle->GetHandle());
        const CBattleHandle nextHandle = next ? next->GetHandle() : CBattleHandle();
        if (battle->Step())
            return true;
        battle = g_BattleArray.GetBattle(nextHandle);
    }
    return false;
}

void CGameFlow::Tick(bool last)
{
    m_inTick = true;
    if (StepBattles()) {
        m_inTick = false;
        return;
    }
    battleTiming = false;
    if (last && hooks.updateVisibility)
        hooks.updateVisibility();
    if (hooks.worldTimeStep)
        hooks.worldTimeStep();
    m_inTick = false;
}

void CGameFlow::ResetClock()
{
    m_playTime = 0;
    m_lastPlaySample = Now();
    SetFastForward(false);
    Stop();
    battleTiming = false;
}

/*
 * Changes a convoy's crew morale and turns it into a battle factor. Most changes compute in 64
 * bits and pass through Clamp before narrowing, so large intermediates cannot wrap.
 */
#include "Simulation/Convoys/CConvoyMorale.h"

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/SaveFields.h"

#include <algorithm>

namespace {
std::int32_t Clamp(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, 0, CConvoyMorale::MAX));
}
}  // namespace

void CConvoyMorale::AddOne()
{
    m_morale = Clamp(std::int64_t(m_morale) + ONE);
}

void CConvoyMorale::SubtractTwo()
{
    // No upper clamp: from 5.5 this leaves 3.5.
    m_morale = std::max(m_morale - 2 * ONE, 0);
}

void CConvoyMorale::Set(std::int32_t v)
{
    m_morale = Clamp(v);
}

std::int32_t CConvoyMorale::ReduceByLosses(std::int32_t a, std::int32_t b)
{
    // Past this check b is at least 2, so neither division below meets zero.
    if (a <= 0 || a >= b)
        return 0;
    // A total below 5 has no whole fifth; the fall is then taken as the same share of 5.0.
    const std::int64_t fifth = b / 5;
    // Losing 2 of 20 gives 2 / 4, a fall of 0.5; 1 of 4 gives 5 / 4, or 1.25.
    const std::int64_t fall = fifth != 0 ? std::int64_t(a) * ONE / fifth : std::int64_t(a) * 5 * ONE / b;
    m_morale = Clamp(std::int64_t(m_morale) - fall);
    // May exceed the morale that was left to lose.
    return std::int32_t(std::min<std::int64_t>(fall, 0x7fffffff));
}

void CConvoyMorale::ReduceByDismissal(std::int32_t n, std::int32_t crew)
{
    if (crew == 0)
        return;
    // Dismissing 5 of 100 costs 0.5; half the crew costs 5.0.
    const std::int64_t fall = std::int64_t(10) * n * ONE / crew;
    m_morale = Clamp(std::int64_t(m_morale) - fall);
}

void CConvoyMorale::MixIn(std::int32_t myCrew, std::int32_t otherMorale, std::int32_t movedCrew)
{
    const std::int64_t total = std::int64_t(myCrew) + movedCrew;
    if (total <= 0)
        return;
    // 30 sailors at 5.0 joined by 10 at 1.0 give 4.0.
    m_morale = Clamp((std::int64_t(m_morale) * myCrew + std::int64_t(otherMorale) * movedCrew) / total);
}

float CConvoyMorale::GetFactor() const
{
    // Scales 0..5.0 to 0..1, so morale 1.0 yields 1.3.
    const float x = float(m_morale) / 65536.0f * 0.2f;
    if (x >= 0.5f)
        return 1.0f;
    if (x <= 0.0f)
        return 1.5f;
    return 1.5f - x;
}

void CConvoyMorale::Write(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CConvoyMorale::Read(CMemStream& stream)
{
    ReadFields(stream, 0, *this);
}

// A convoy's crew morale: a 16.16 value from 0 to 5.0 that starts at 5.0. It rises in town,
// in repair and on guard, falls at sea, and changes with fights, losses and dismissals. Only
// FillUp sets it above 5.0 (5.5); the next rise cuts it back to 5.0.
#pragma once

#include <algorithm>
#include <cstdint>

class CMemStream;

class CConvoyMorale {
public:
    static constexpr std::int32_t ONE = 0x10000;
    static constexpr std::int32_t MAX = 5 * ONE;
    static constexpr std::int32_t FILLED = 5 * ONE + ONE / 2;

    std::int32_t Get() const { return m_morale; }

    // + 1/256 per tick in town, repair and guard states (inline: every convoy in a town takes
    // it each tick).
    void RecoverTick() { m_morale = std::int32_t(std::clamp<std::int64_t>(std::int64_t(m_morale) + 256, 0, MAX)); }
    // - 9/65536 per tick at sea.
    void DecayTick() { m_morale = std::max(m_morale - 9, 0); }
    // + 1.0 after a won fight.
    void AddOne();
    void SubtractTwo();
    // 5.5, unclamped.
    void FillUp() { m_morale = FILLED; }
    // v within 0..5.0.
    void Set(std::int32_t v);
    // Losses a out of a total b, for 0 < a < b: the morale falls by a x 65536 / (b / 5), not
    // below 0. Returns the fall.
    std::int32_t ReduceByLosses(std::int32_t a, std::int32_t b);
    // Dismissing n sailors of a crew: the morale falls by 10 x n x 65536 / crew.
    void ReduceByDismissal(std::int32_t n, std::int32_t crew);
    // movedCrew sailors of otherMorale join myCrew sailors: the crew-weighted average.
    void MixIn(std::int32_t myCrew, std::int32_t otherMorale, std::int32_t movedCrew);
    // The sea battle's factor: 1.0 from half the maximum up, 1.5 at 0, linear between.
    float GetFactor() const;

    // One u32 in the convoy's block.
    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v)
    {
        v.U32(m_morale);
    }

private:
    std::int32_t m_morale = MAX;
};

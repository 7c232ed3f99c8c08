/*
 * Keeps a store's goods in units, its weapons and ammunition by kind, two daily tables and a
 * running total. The barrel calls convert with FASS, the units in a barrel, and change stock
 * through MoveUnits, which limits the result and moves the total by what really changed. Each
 * cannon counts in the total as three barrels, so the weapon calls adjust it too; RecalcTotal
 * builds it anew from the stock.
 */
#include "Simulation/CGoods.h"
#include "Simulation/Templates/SaveFields.h"

#include <algorithm>

std::int32_t FASS = BUILTIN_FASS;

void SetFASS(std::int32_t fass)
{
    // At least 1, because the barrel methods divide by FASS.
    FASS = std::max<std::int32_t>(fass, 1);
}

void CGoods::Clear()
{
    std::fill(std::begin(m_units), std::end(m_units), 0);
    std::fill(std::begin(m_dailyRawMaterials), std::end(m_dailyRawMaterials), 0);
    std::fill(std::begin(m_dailyProduction), std::end(m_dailyProduction), 0);
    m_total = 0;
}

// With FASS 10, 25 units give 2 barrels and a rest of 5; rest may be null.
std::uint16_t CGoods::GetBarrels(std::uint8_t good, std::int32_t* rest) const
{
    const std::int32_t units = GetUnits(good);
    if (rest != nullptr)
        *rest = units % FASS;
    return std::uint16_t(units / FASS);
}

void CGoods::AddToTotal(std::int64_t delta)
{
    m_total += delta;
    if (m_total < 0)
        m_total = 0;
}

// Returns the change made, not the one asked for: 30 units with an amount of -50 give -30, and the
// total drops by 30. The index is not checked here, so callers test good first.
std::int32_t CGoods::MoveUnits(std::uint8_t good, std::int64_t amount)
{
    const std::int64_t now = m_units[good];
    const std::int64_t next = std::clamp<std::int64_t>(now + amount, 0, StoreCap());
    m_units[good] = std::int32_t(next);
    AddToTotal(next - now);
    return std::int32_t(next - now);
}

void CGoods::SetBarrels(std::uint8_t good, std::int16_t barrels)
{
    if (good >= GOODS_COUNT)
        return;
    // Passes the difference to the target rather than writing it, so the total follows; a negative
    // target ends at 0.
    MoveUnits(good, std::int64_t(barrels) * FASS - m_units[good]);
}

std::int16_t CGoods::AlterBarrels(std::uint8_t good, std::int16_t barrels)
{
    if (good >= GOODS_COUNT)
        return 0;
    // Only room for whole barrels counts when adding. Removing can take a broken barrel: with FASS
    // 10 and 25 units, -3 barrels empties the good and returns -2, as the division truncates.
    const std::int32_t room = (StoreCap() - m_units[good]) / FASS;
    const std::int64_t amount = std::int64_t(FASS) * std::min<std::int32_t>(room, barrels);
    return std::int16_t(MoveUnits(good, amount) / FASS);
}

std::int32_t CGoods::AlterUnits(std::uint8_t good, std::int32_t units)
{
    if (good >= GOODS_COUNT)
        return 0;
    return MoveUnits(good, std::min<std::int32_t>(units, StoreCap() - m_units[good]));
}

std::int16_t CGoods::GetRoomBarrels(std::uint8_t good, std::int16_t n) const
{
    if (good >= GOODS_COUNT)
        return 0;
    return std::int16_t(std::min<std::int32_t>(n, (StoreCap() - m_units[good]) / FASS));
}

void CGoods::MoveAllTo(CGoods& other)
{
    for (unsigned g = 0; g < GOODS_COUNT; ++g) {
        other.m_units[g] =
            std::int32_t(std::min<std::int64_t>(std::int64_t(other.m_units[g]) + m_units[g], StoreCap()));
        other.m_total += m_units[g];
        m_units[g] = 0;
    }
}

void CGoods::RecalcTotal()
{
    std::int64_t total = 0;
    for (std::int32_t u : m_units)
        total += u;
    // The rate of three barrels per cannon must match SetWeapAmmo and AlterWeapAmmo, or the total
    // would jump on a recount. With FASS 10, two cannons add 60.
    m_total = total + std::int64_t(m_weapAmmo[WEAPAMMO_CANNONS]) * FASS * 3;
}

std::int32_t CGoods::AlterDaily(std::int32_t (&table)[GOODS_COUNT], std::uint8_t good, std::int32_t delta)
{
    if (good >= GOODS_COUNT)
        return 0;
    table[good] = std::int32_t(std::max<std::int64_t>(std::int64_t(table[good]) + delta, 0));
    return table[good];
}

void CGoods::SetDaily(std::int32_t (&table)[GOODS_COUNT], std::uint8_t good, std::int32_t v)
{
    // Clears the sign bit, so the entry can never be negative, as Fields demands; -1 is stored as
    // 2147483647.
    if (good < GOODS_COUNT)
        table[good] = std::int32_t(std::uint32_t(v) & 0x7fffffffu);
}

std::int16_t CGoods::GetRoomWeapAmmo(std::uint8_t kind, std::int16_t n) const
{
    if (kind >= WEAPAMMO_COUNT)
        return 0;
    std::int32_t room = 32767 - m_weapAmmo[kind];
    // For kinds 2 to 4 the room is rounded down to tens: 32745 held leaves 22, so 20 is offered. A
    // smaller n is returned unrounded, and a negative one passes through.
    if (kind >= 2 && kind <= 4)
        room = (room / 10) * 10;
    return std::int16_t(std::min<std::int32_t>(n, room));
}

void CGoods::SetWeapAmmo(std::uint8_t kind, std::int16_t n)
{
    if (kind >= WEAPAMMO_COUNT)
        return;
    const std::int16_t old = m_weapAmmo[kind];
    // The mask keeps the count within 0-32767; the total then moves by the difference from the old
    // count.
    m_weapAmmo[kind] = std::int16_t(std::uint16_t(n) & 0x7fff);
    if (kind == WEAPAMMO_CANNONS)
        AddToTotal((std::int64_t(m_weapAmmo[kind]) - old) * FASS * 3);
}

std::int16_t CGoods::AlterWeapAmmo(std::uint8_t kind, std::int16_t n)
{
    if (kind >= WEAPAMMO_COUNT)
        return 0;
    std::int32_t change = GetRoomWeapAmmo(kind, n);
    // Stops a removal at zero: with 5 held, -8 becomes -5, which is also the result returned.
    if (m_weapAmmo[kind] + change < 0)
        change = -m_weapAmmo[kind];
    m_weapAmmo[kind] = std::int16_t(m_weapAmmo[kind] + change);
    if (kind == WEAPAMMO_CANNONS)
        AddToTotal(std::int64_t(change) * FASS * 3);
    return std::int16_t(change);
}

// The same list serves writing and reading, so the order of these calls is the layout of the saved
// block.
template <class V>
void CGoods::Fields(V& v)
{
    v.S32(m_units);
    v.S32(m_dailyRawMaterials);
    v.S32(m_dailyProduction);
    v.S16(m_weapAmmo);
    v.S64(m_total);
    // Every value is held within the range that the store's operations keep it in, since their
    // arithmetic relies on it (room = cap - units, counts below 32768, a total that only grows
    // by amounts of the store).
    for (unsigned g = 0; g < GOODS_COUNT; ++g) {
        v.Check(m_units[g] >= 0 && m_units[g] <= StoreCap(), MODULE, LINE_UNITS);
        v.Check(m_dailyRawMaterials[g] >= 0 && m_dailyProduction[g] >= 0, MODULE, LINE_DAILY);
    }
    for (const std::int16_t n : m_weapAmmo)
        v.Check(n >= 0, MODULE, LINE_WEAPAMMO);
    v.Check(m_total >= 0 && m_total <= MAX_TOTAL, MODULE, LINE_TOTAL);
}

void CGoods::MemoryWrite(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CGoods::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    // Read into a store of its own: a refused block leaves this one as it was.
    CGoods read;
    ReadFields(stream, version, read);
    *this = read;
}

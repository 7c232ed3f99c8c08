// The goods store that towns, trading offices and convoys carry: units of the 20 goods, their
// daily raw-material need and production, the six weapon and ammunition kinds, and the total
// load. Amounts cross the interface in barrels of FASS units.
#pragma once

#include "Simulation/Templates/CMemStream.h"

#include <cstdint>

// Goods 0-19; good 19 (settlers) has no trade price.
constexpr unsigned GOODS_COUNT = 20;
constexpr std::uint8_t GOOD_SETTLERS = 19;
// Weapon and ammunition kinds 0-5: cutlasses, muskets, solid shot, grape shot, chain shot,
// cannons. Kinds 2-4 are traded in tens; a cannon weighs three barrels.
constexpr unsigned WEAPAMMO_COUNT = 6;
constexpr std::uint8_t WEAPAMMO_CANNONS = 5;

// Units per barrel: 19200 until the goods data are read.
extern std::int32_t FASS;

constexpr std::int32_t BUILTIN_FASS = 19200;
// The store cap in barrels: 32750 barrels of the built-in size make the built-in cap.
constexpr std::int32_t STORE_CAP_BARRELS = 32750;

// Sets the barrel size (values below 1 become 1), and with it the store cap.
void SetFASS(std::int32_t fass);
// Each good's amount in a store is limited to this many units: 32750 barrels of the barrel size
// (at most the largest 32-bit count), so that a full store still counts its barrels in 16 bits.
inline std::int32_t StoreCap()
{
    const std::int64_t cap = std::int64_t(STORE_CAP_BARRELS) * FASS;
    return cap < 0x7fffffff ? std::int32_t(cap) : 0x7fffffff;
}

class CGoods {
public:
    static constexpr std::uint32_t BLOCK_SIZE = 260;
    static constexpr const char* MODULE = "goods";
    // The load checks: units outside 0 .. store cap, a negative daily figure, a negative arms
    // count, a total outside 0 .. MAX_TOTAL.
    enum : std::int32_t { LINE_UNITS = 1, LINE_DAILY = 2, LINE_WEAPAMMO = 3, LINE_TOTAL = 4 };
    // Every good at the largest cap and every cannon: no store holds more.
    static constexpr std::int64_t MAX_TOTAL =
        std::int64_t(GOODS_COUNT) * 0x7fffffff + std::int64_t(32767) * 3 * 0x7fffffff;

    CGoods() = default;

    // Units, daily needs, daily production and total become 0; the arms stay.
    void Clear();

    std::int32_t GetUnits(std::uint8_t good) const { return good < GOODS_COUNT ? m_units[good] : 0; }
    // Whole barrels and the rest in units.
    std::uint16_t GetBarrels(std::uint8_t good, std::int32_t* rest = nullptr) const;
    void SetBarrels(std::uint8_t good, std::int16_t barrels);
    // Returns the barrels actually moved.
    std::int16_t AlterBarrels(std::uint8_t good, std::int16_t barrels);
    // Returns the units actually moved.
    std::int32_t AlterUnits(std::uint8_t good, std::int32_t units);
    std::int16_t GetRoomBarrels(std::uint8_t good, std::int16_t n) const;
    // Moves every good's units into the other store; arms stay, this store's total is left.
    void MoveAllTo(CGoods& other);
    void RecalcTotal();
    std::int64_t GetTotal() const { return m_total; }

    std::int32_t GetDailyRawMaterials(std::uint8_t good) const
    {
        return good < GOODS_COUNT ? m_dailyRawMaterials[good] : 0;
    }
    std::int32_t GetDailyProduction(std::uint8_t good) const
    {
        return good < GOODS_COUNT ? m_dailyProduction[good] : 0;
    }
    std::int32_t AlterDailyRawMaterials(std::uint8_t good, std::int32_t delta)
    {
        return AlterDaily(m_dailyRawMaterials, good, delta);
    }
    std::int32_t AlterDailyProduction(std::uint8_t good, std::int32_t delta)
    {
        return AlterDaily(m_dailyProduction, good, delta);
    }
    void SetDailyRawMaterials(std::uint8_t good, std::int32_t v) { SetDaily(m_dailyRawMaterials, good, v); }
    void SetDailyProduction(std::uint8_t good, std::int32_t v) { SetDaily(m_dailyProduction, good, v); }

    std::int16_t GetWeapAmmo(std::uint8_t kind) const { return kind < WEAPAMMO_COUNT ? m_weapAmmo[kind] : 0; }
    std::int16_t GetRoomWeapAmmo(std::uint8_t kind, std::int16_t n) const;
    void SetWeapAmmo(std::uint8_t kind, std::int16_t n);
    std::int16_t AlterWeapAmmo(std::uint8_t kind, std::int16_t n);

    void MemoryWrite(CMemStream& stream) const;
    // Throws CLoadExeption (module "goods") for a value outside its range; the store is then
    // unchanged.
    void MemoryRead(CMemStream& stream, std::uint32_t version);

    template <class V>
    void Fields(V& v);

private:
    static std::int32_t AlterDaily(std::int32_t (&table)[GOODS_COUNT], std::uint8_t good, std::int32_t delta);
    static void SetDaily(std::int32_t (&table)[GOODS_COUNT], std::uint8_t good, std::int32_t v);
    // Moves the units by the amount, kept within 0 and the cap; the total follows. Returns the
    // units moved.
    std::int32_t MoveUnits(std::uint8_t good, std::int64_t amount);
    void AddToTotal(std::int64_t delta);

    std::int32_t m_units[GOODS_COUNT] = {};
    std::int32_t m_dailyRawMaterials[GOODS_COUNT] = {};
    std::int32_t m_dailyProduction[GOODS_COUNT] = {};
    std::int16_t m_weapAmmo[WEAPAMMO_COUNT] = {};
    std::int64_t m_total = 0;
};

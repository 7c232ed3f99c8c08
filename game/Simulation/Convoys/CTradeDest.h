// The plan of a computer trader's voyage beside its main destination: the town of an
// intermediate stop and the barrels per good bought for it. The convoy owns it.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CTradeDest {
public:
    static constexpr std::uint8_t GOODS = 20;
    static constexpr std::uint8_t RESET_MARKER = 255;

    CTradeDest() { Reset(); }

    // Amounts 0, no town, marker 255.
    void Reset();
    // The amount of a good 0-19; 0 for any other good.
    std::int16_t GetAmount(std::uint8_t good) const { return good < GOODS ? m_amounts[good] : 0; }
    // Other goods change nothing.
    void SetAmount(std::uint8_t good, std::int16_t amount)
    {
        if (good < GOODS)
            m_amounts[good] = amount;
    }
    CStadtHandle GetTown() const { return m_town; }
    // Only a valid, existing town is taken.
    void SetTown(CStadtHandle town);
    // Whether the record names a town that still exists.
    bool NamesTown() const;
    std::uint8_t GetMarker() const { return m_marker; }

    // u32 town, 20 x i16 amounts, u8 marker.
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_town);
        v.S16(m_amounts);
        v.U8(m_marker);
    }

private:
    CStadtHandle m_town;
    std::int16_t m_amounts[GOODS] = {};
    std::uint8_t m_marker = RESET_MARKER;
};

// One stop of an automatic trade route: a town and what the convoy does with each good there:
// nothing, trade it automatically, or follow the stop's own buy and sell orders (amounts and
// price limits; a negative limit means the owner's trading office instead of the market).
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CAutoTradeStop {
public:
    static constexpr std::uint8_t GOODS = 20;
    static constexpr std::uint32_t KIND_NONE = 0, KIND_AUTO = 1, KIND_MANUAL = 2;
    // Sides of GetLimits and what they answer.
    static constexpr std::uint8_t SIDE_BUY = 1, SIDE_SELL = 2;
    static constexpr std::uint8_t LIMIT_NONE = 0, LIMIT_BUY_MARKET = 1, LIMIT_SELL_MARKET = 2, LIMIT_LOAD_OFFICE = 3,
                                  LIMIT_STORE_OFFICE = 4;
    static constexpr std::uint32_t STREAM_SIZE = 426;

    struct SOrder {
        std::int32_t buyLimit = 0;
        std::int16_t buyAmount = 0;
        std::int32_t sellLimit = 0;
        std::int16_t sellAmount = 0;
    };

    // Goods order 0..19, every kind automatic, no orders, no town, no actions.
    CAutoTradeStop();

    std::uint32_t GetOrderKind(std::uint8_t good) const { return good < GOODS ? m_kinds[good] : KIND_NONE; }
    void SetOrderKind(std::uint8_t good, std::uint32_t kind, std::uint32_t goodsMask);
    std::uint8_t GetOrderPosition(std::uint8_t good) const;
    std::uint8_t GetGoodAt(std::uint8_t place) const { return place < GOODS ? m_order[place] : GOODS; }
    // Moves a good of manual kind to a place within the manual group (cut to its last place);
    // 20 for any other good.
    std::uint8_t MoveInOrder(std::uint8_t good, std::uint8_t place);
    void SetBuyOrder(std::uint8_t good, std::int16_t amount, std::int32_t limit);
    void SetSellOrder(std::uint8_t good, std::int16_t amount, std::int32_t limit);
    void SetOfficeLoadOrder(std::uint8_t good, std::int16_t amount) { SetBuyOrder(good, amount, -1); }
    void SetOfficeStoreOrder(std::uint8_t good, std::int16_t amount) { SetSellOrder(good, amount, -1); }
    const SOrder& GetOrder(std::uint8_t good) const { return m_orders[good < GOODS ? good : 0]; }
    std::uint8_t GetLimits(std::uint8_t good, std::uint8_t side, std::int16_t& amount, std::int32_t& limit) const;
    std::uint8_t GetLimitsAt(std::uint8_t place, std::uint8_t side, std::uint8_t& good, std::int16_t& amount,
                             std::int32_t& limit) const;
    std::uint8_t CountManual() const;

    CStadtHandle GetTown() const { return m_town; }
    // Only while the stop has no town, and only to a valid existing town.
    void SetTown(CStadtHandle town);
    // Action 1 repair, 2 skip, 0 neither.
    void SetAction(std::uint8_t action);
    bool IsRepair() const { return m_repair != 0; }
    bool IsSkipped() const { return m_skip != 0; }

    void MemoryWrite(CMemStream& stream) const;
    // The town is kept only when the value names a town handle; the goods order must be a
    // permutation of 0-19 and every kind 0-2, else CLoadExeption.
    void MemoryRead(CMemStream& stream);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

private:
    void MakeManual(std::uint8_t good);

    std::uint8_t m_order[GOODS];
    std::uint32_t m_kinds[GOODS];
    SOrder m_orders[GOODS];
    CStadtHandle m_town;
    std::uint8_t m_repair = 0;
    std::uint8_t m_skip = 0;
};

// The nations' monthly statistic (event class 20, a singleton): for each nation its number of
// towns, their inhabitants and the price of each good, kept in blocks of twelve months.
#pragma once

#include "Simulation/Events/CEventBase.h"

#include <memory>

class CEventNationStatistic : public TSingletonEvent<CEventNationStatistic, EVENT_NATION_STATISTIC> {
public:
    static constexpr const char* MODULE = "Simulation\\Events\\EventNationStatistic";
    static constexpr int MONTHS = 12;
    static constexpr int GOODS = 19;
    static constexpr int NATIONS = 4;
    // towns, inhabitants, prices, first month, month count.
    static constexpr std::uint32_t BLOCK_BYTES =
        MONTHS * NATIONS + MONTHS * NATIONS * 4 + MONTHS * GOODS * NATIONS * 2 + 2 + 1;

    struct SBlock {
        std::unique_ptr<SBlock> older;
        std::uint8_t towns[MONTHS][NATIONS] = {};
        std::uint32_t inhabitants[MONTHS][NATIONS] = {};
        std::uint16_t prices[MONTHS][GOODS][NATIONS] = {};
        std::uint16_t firstMonth = 0;
        std::uint8_t monthCount = 0;

        template <class V>
        void Fields(V& v)
        {
            v.U8(towns);
            v.U32(inhabitants);
            v.U16(prices);
            v.U16(firstMonth);
            v.U8(monthCount);
        }
    };

    ~CEventNationStatistic() override;
    // A byte 1 per block, a 0, the blocks oldest first, the start time. The chain is written and
    // read by hand; each block through its fields.
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    std::uint32_t Work() override;

    // GetInstance's failure text.
    static constexpr const char* CANNOT_CREATE = "CEventNationStatistic: cannot create event";

    // The ticks from now to the start of the next month (1 when none fits).
    static std::uint32_t TimeToNextMonth(std::uint32_t now);

    std::uint32_t GetMonthCount() const;
    std::uint32_t GetInhabitants(std::uint32_t month, std::uint8_t nation) const;
    std::uint32_t GetTownCount(std::uint32_t month, std::uint8_t nation) const;
    std::uint32_t GetPrice(std::uint32_t month, std::uint8_t good, std::uint8_t nation) const;
    std::uint32_t GetYearInhabitants(std::uint32_t year, std::uint8_t nation) const;
    std::uint32_t GetYearPrice(std::uint32_t year, std::uint8_t good, std::uint8_t nation) const;
    // The nation's average number of towns over the year, the four nations rounded so that their
    // sum is 60 (largest fractions first).
    std::uint32_t GetYearTownCount(std::uint32_t year, std::uint8_t nation) const;

    const SBlock* GetNewest() const { return m_newest.get(); }
    std::uint32_t startTime = 0;

private:
    const SBlock* FindBlock(std::uint32_t month) const;
    template <class F>
    std::uint32_t YearAverage(std::uint32_t year, F value) const;

    std::unique_ptr<SBlock> m_newest;
};

// The new game's statistic: the old one goes, the new one pre-records up to the world's month
// plus 11 months and starts at the next month.
void CreateNationStatistic();

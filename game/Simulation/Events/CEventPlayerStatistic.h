// The player's daily statistic (event class 21, a singleton): each day the player's wealth,
// office counters, ship value and towns; older days are merged so that at most 41 history
// records are kept beside the current day's record.
#pragma once

#include "Simulation/Events/CEventBase.h"

#include <algorithm>
#include <memory>
#include <new>

class CEventPlayerStatistic : public TSingletonEvent<CEventPlayerStatistic, EVENT_PLAYER_STATISTIC> {
public:
    static constexpr const char* MODULE = "Simulation\\Events\\EventPlayerStatistic";
    static constexpr int RECORDS = 42;
    static constexpr int CURRENT = 41;
    static constexpr std::uint16_t MAX_HISTORY = 41;
    static constexpr std::int32_t LINE_RECORDS = 226;

    struct SRecord {
        std::int64_t wealth = 0;
        std::uint32_t officeSumA = 0;
        std::uint32_t officeSumB = 0;
        std::uint16_t shipValue = 0;
        std::uint8_t towns = 0;

        template <class V>
        void Fields(V& v)
        {
            v.S64(wealth);
            v.U32(officeSumA);
            v.U32(officeSumB);
            v.U16(shipValue);
            v.U8(towns);
        }
    };

    // count, interval, days in record, a flag byte, then the history records and record 41.
    // More history records than the array holds would be read past its end. The reader makes
    // the records whether or not the save holds them.
    template <class V>
    void Fields(V& v)
    {
        std::uint16_t saved = std::min(count, MAX_HISTORY);
        v.U16(saved);
        v.U16(interval);
        v.U16(daysInRecord);
        v.AtMost(saved, MAX_HISTORY, MODULE, LINE_RECORDS);
        const bool present = v.Presence(m_records != nullptr);
        if constexpr (V::IS_READER) {
            count = saved;
            m_records.reset(new (std::nothrow) SRecord[RECORDS]());
            v.Check(m_records != nullptr, MODULE, LINE_RECORDS);
        }
        if (!present)
            return;
        for (std::uint16_t i = 0; i < saved; ++i)
            v.Object(m_records[i]);
        v.Object(m_records[CURRENT]);
    }
    std::uint32_t Work() override;

    // GetInstance's failure text.
    static constexpr const char* CANNOT_CREATE = "CEventPlayerStatistic: cannot create statistic";
    // Field by field the larger value.
    static SRecord Merge(const SRecord& a, const SRecord& b);
    // The player's values now; false without a player.
    static bool ReadPlayer(SRecord& out);

    void UpdateWealth();
    // Allocates the records (zeroed); throws "CEventPlayerStatistic: cannot create statistic data".
    void AllocateRecords();

    std::int64_t GetWealth(std::uint32_t i) const { return Record(i).wealth; }
    std::uint32_t GetOfficeSumA(std::uint32_t i) const { return Record(i).officeSumA; }
    std::uint32_t GetOfficeSumB(std::uint32_t i) const { return Record(i).officeSumB; }
    std::uint16_t GetShipValue(std::uint32_t i) const { return Record(i).shipValue; }
    std::uint8_t GetTowns(std::uint32_t i) const { return Record(i).towns; }
    bool HasRecords() const { return m_records != nullptr; }
    const SRecord& Record(std::uint32_t i) const;
    SRecord& RecordAt(std::uint32_t i) { return m_records[i]; }

    std::uint16_t count = 0;
    std::uint16_t interval = 1;
    std::uint16_t daysInRecord = 0;

private:
    std::unique_ptr<SRecord[]> m_records;
};

// The end of a new game: a fresh statistic with the player's values of today, started at the
// first tick of the next day.
void CreatePlayerStatistic();
// The game flow's reset: the singleton goes.
void DestroyPlayerStatistic();

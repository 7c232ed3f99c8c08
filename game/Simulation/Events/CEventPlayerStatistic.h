// The player's daily statistic (event class 21, a singleton): each day the player's wealth,
// office counters, ship value and towns; older days are merged so that at most 41 history
// records are kept beside the current day's record.
#pragma once

#include "Simulation/Events/CEventBase.h"

#include <memory>

class CEventPlayerStatistic : public CEventBase {
public:
    static constexpr std::uint8_t CLASS_ID = 21;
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
    };

    CEventPlayerStatistic();
    ~CEventPlayerStatistic() override;
    std::uint8_t GetClassId() const override { return CLASS_ID; }
    // count, interval, days in record, a flag byte, then the history records and record 41.
    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    std::uint32_t Work() override;

    // The singleton, created on first use; throws "CEventPlayerStatistic: cannot create statistic".
    static CEventPlayerStatistic& GetInstance();
    static CEventPlayerStatistic* GetExisting();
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

// An enterprise node: one workshop kind of a trading office's enterprise list in one town, with
// its jobs and workers, turning workers and raw material into goods. The nodes form a singly
// linked list that owns its following nodes.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CKontor;
class CStadt;

class CGewerbe {
public:
    static constexpr uint8_t KIND_UNREAD = 16;
    static constexpr const char* MODULE = "menschen";

    CGewerbe(CStadtHandle town, CGewerbe* next, uint8_t kind);
    // Deletes this node and every node after it.
    ~CGewerbe();
    CGewerbe(const CGewerbe&) = delete;
    CGewerbe& operator=(const CGewerbe&) = delete;

    void Update(uint16_t finished, uint8_t unfinished);
    int32_t Hire(int32_t n);
    int32_t Dismiss(int32_t n);
    // Percent of the jobs filled; true while the node lacks workers or raw material.
    bool GetLevel(int32_t& percent) const;
    // Caps at 100; workers above the new limit go back to the town as settlers.
    void SetProductivity(uint8_t p);
    int32_t GetOutput(bool planned, bool full, bool withUnfinished) const;
    int32_t GetDailyAmount(uint8_t& rawGood, int32_t& rawUnits, bool planned, bool full, bool withUnfinished) const;
    void GetRawNeed(int32_t units, uint8_t& rawGood, int32_t& rawUnits) const;
    // The day's production into the office's store: output from the workers and the town's
    // state, raw material taken from the office, the production cost per barrel recorded.
    void Produce(CKontor& office);

    // Removes every node of kind 16 or more or without jobs and unfinished workshops.
    static void PurgeList(CGewerbe*& head);

    // The fields of a list of at least one node, which the writer walks and the reader makes: the
    // nodes in list order, each followed by 1 when another follows, 0 after the last. The reader
    // reads a list for the office's town and throws CLoadExeption on a foreign town or a bad link.
    template <class V>
    static void ListFields(V& v, CGewerbe*& head, CStadtHandle town);

    CStadtHandle GetTown() const { return m_town; }
    CGewerbe* GetNext() const { return m_next; }
    CGewerbe*& NextLink() { return m_next; }
    uint16_t GetJobs() const { return m_jobs; }
    // The finished workshops of the node: its jobs by the workers one workshop takes.
    uint16_t GetWorkshops() const { return Workers() != 0 ? uint16_t(m_jobs / Workers()) : 0; }
    int16_t GetWorkers() const { return m_workers; }
    uint8_t GetUnfinished() const { return m_unfinished; }
    uint8_t GetProductivity() const { return m_productivity; }
    uint8_t GetKind() const { return m_kind; }
    uint8_t GetShortage() const { return m_shortage; }
    void SetShortage(uint8_t s) { m_shortage = s; }

private:
    int32_t WorkerCap() const { return static_cast<int32_t>(m_jobs) * m_productivity / 100; }
    uint8_t Workers() const;

    CStadtHandle m_town;
    CGewerbe* m_next;
    uint16_t m_jobs = 0;
    int16_t m_workers = 0;
    uint8_t m_unfinished = 0;
    uint8_t m_productivity = 100;
    uint8_t m_kind;
    uint8_t m_shortage = 0;
};

// The wage factor of a town in 8.8: 5 gold a worker and day, less in wealthy towns (the full
// factor for no town).
int32_t GetDayFactor(CStadtHandle town);
int32_t GetDayFactor(const CStadt* town);

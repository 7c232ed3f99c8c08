// The enterprise list of a trading office: one node (CGewerbe) per workshop kind the office has,
// newest first, with the office's town, the free jobs and workers summed over the nodes, and
// whether the office is the player's. Workers are the town's settlers: hiring takes them from
// the town and dismissing gives them back to its store.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CGewerbe;
class CKontor;

class CKontorGewerbe {
public:
    static constexpr const char* MODULE = "kontorgewerbe";
    static constexpr unsigned KINDS = 16;

    CKontorGewerbe() = default;
    ~CKontorGewerbe();
    CKontorGewerbe(const CKontorGewerbe&) = delete;
    CKontorGewerbe& operator=(const CKontorGewerbe&) = delete;

    // Frees the nodes; town and player flag set, totals 0.
    void Init(CStadtHandle town, bool player);
    // Brings the nodes in line with the office's finished and unfinished workshops per kind.
    // Workers of vanished jobs go first into new nodes, the rest back to the town.
    void Rebuild(const std::uint8_t (&finished)[KINDS], const std::uint8_t (&unfinished)[KINDS]);
    // The town's daily hiring offers people; the office takes its share of them.
    void Hire(std::int32_t& people, std::int32_t share, std::int32_t total);
    // Gives up the fraction (16.16) of the workers, at most count; returns 1 when a node fell
    // below 90 % of its jobs filled.
    std::uint8_t Dismiss(std::int32_t fraction, std::int32_t& count);
    // The other list takes these workers as far as its free jobs go; the workers it has no room
    // for go back to the town. This list ends empty.
    void MoveWorkersTo(CKontorGewerbe& other);
    // Per kind: 0 short of raw material, else the share of the jobs filled; true when any is
    // below 100.
    bool GetLevels(std::uint8_t (&levels)[KINDS]) const;
    // The day's production; returns the manned workshops.
    std::int32_t ProduceDaily(CKontor& office);
    // Free jobs and workers summed over the nodes.
    void Recount();

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
    template <class V>
    void Fields(V& v);

    CGewerbe* GetFirst() const { return m_first; }
    CStadtHandle GetTown() const { return m_town; }
    std::uint16_t GetFreeJobs() const { return m_freeJobs; }
    std::uint16_t GetWorkers() const { return m_workers; }
    bool IsPlayer() const { return m_player != 0; }

private:
    void FreeNodes();
    // Settlers back to the town's store.
    void ReturnToTown(std::int32_t people) const;

    CGewerbe* m_first = nullptr;
    CStadtHandle m_town;
    std::uint16_t m_freeJobs = 0;
    std::uint16_t m_workers = 0;
    std::uint8_t m_player = 0;
};

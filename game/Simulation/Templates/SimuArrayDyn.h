// A slot array of records kept inline in one block (traders, ships, captains). A record carries
// an in-use mark: IsInUse(), SetInUse(handle) when its slot is taken, ClearInUse() when freed.
// Every record writes and reads at least its in-use mark.
#pragma once

#include "Simulation/Templates/CSimuArrayBase.h"

#include <cstdint>
#include <memory>
#include <new>
#include <span>

template <class T, class H>
class SimuArrayDyn : public CSimuArrayBase {
public:
    static constexpr const char* MODULE = "SimuArrayDyn";

    SimuArrayDyn() = default;
    virtual ~SimuArrayDyn() { Clear(); }
    SimuArrayDyn(const SimuArrayDyn&) = delete;
    SimuArrayDyn& operator=(const SimuArrayDyn&) = delete;

    // At 65534 slots with none free the allocation fails and the empty handle comes back.
    H Alloc()
    {
        if (m_freeHead >= m_count) {
            const std::uint16_t newCount = NextCount();
            if (newCount == 0)
                return H();
            std::unique_ptr<T[]> records(new T[newCount]);
            for (std::uint32_t i = 0; i < m_count; ++i)
                records[i] = std::move(m_records[i]);
            GrowSlots(newCount);
            m_records = std::move(records);
        }
        const std::uint16_t b = Take();
        const H handle(CObjectHandle::Make(b, H::TYPE_ID, GetSerial(b)).GetValue());
        m_records[b].SetInUse(handle);
        Changed();
        return handle;
    }

    T* Get(H handle) const
    {
        if (!Matches(handle))
            return nullptr;
        T* record = &m_records[handle.GetSlotIndex()];
        return record->IsInUse() ? record : nullptr;
    }

    void Free(H handle)
    {
        if (!Matches(handle))
            return;
        const std::uint16_t slot = handle.GetSlotIndex();
        if (!Unlink(slot))
            return;
        m_records[slot].ClearInUse();
        PushFree(slot);
    }

    T* GetFirst() const { return At(m_firstUsed); }
    T* GetNext(H handle) const
    {
        const std::uint16_t slot = handle.GetSlotIndex();
        return slot < m_count ? At(GetLink(slot)) : nullptr;
    }

    void Clear()
    {
        m_records.reset();
        ResetSlots();
    }

    void MemoryWrite(CMemStream& stream)
    {
        if (m_count == 0 || m_records == nullptr || m_slots == nullptr)
            Clear();
        WriteFields(stream, *this);
    }

    // A block that fails leaves an empty array: its chains came from the file and are checked
    // only at the end, so nobody may walk them before.
    void MemoryRead(CMemStream& stream, std::uint32_t version)
    {
        try {
            Clear();
            ReadFields(stream, version, *this);
            CheckChains([this](std::uint16_t s) { return m_records[s].IsInUse(); }, MODULE, CHAINS);
            // The walks go on from a record's own handle: one that names another slot would lead
            // them round in a loop.
            for (std::uint32_t i = 0; i < m_count; ++i) {
                const std::uint16_t named = m_records[i].GetHandle().GetSlotIndex();
                if (m_records[i].IsInUse() && named < m_count && named != i)
                    throw CLoadExeption(MODULE, WRONG_SLOT);
            }
            Changed();
        } catch (...) {
            Clear();
            throw;
        }
    }

    // The header and the slot words, the block of every record (each writes at least its in-use
    // mark), then the end marker.
    template <class V>
    void Fields(V& v)
    {
        HeaderFields(v, MODULE, CHAINS, 75);
        if constexpr (V::IS_READER) {
            try {
                m_records.reset(m_count != 0 ? new T[m_count] : nullptr);
            } catch (const std::bad_alloc&) {
                ResetSlots();
                throw CLoadExeption(MODULE, 83);
            }
        }
        v.Records(std::span<T>(m_records.get(), m_count));
        v.Marker(MARKER_ARRAY_END, MODULE, 93);
    }

    static constexpr std::int32_t CHAINS = 97;
    static constexpr std::int32_t WRONG_SLOT = 98;

private:
    T* At(std::uint16_t slot) const
    {
        if (slot >= m_count)
            return nullptr;
        T* record = &m_records[slot];
        return record->IsInUse() ? record : nullptr;
    }

    std::unique_ptr<T[]> m_records;
};

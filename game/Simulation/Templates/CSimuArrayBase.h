// The slot bookkeeping that every slot array shares: the header, one slot word per slot (link in
// the low 16 bits, the serial word in the high 16, of which 11 bits are the serial), a used chain
// and a free chain. The object storage belongs to the templates built on it.
#pragma once

#include "Simulation/Templates/SaveFields.h"

#include <cstdint>
#include <memory>
#include <new>
#include <span>

class CSimuArrayBase {
public:
    static constexpr std::uint16_t MAX_SLOTS = 0xfffe;
    static constexpr std::uint16_t NONE = 0xffff;
    // The slots an array grows by unless it is told otherwise (a savegame carries each array's own).
    static constexpr std::uint16_t DEFAULT_GROW_STEP = 32;

    std::uint16_t GetCount() const { return m_count; }
    std::uint16_t GetFreeHead() const { return m_freeHead; }
    std::uint16_t GetFirstUsed() const { return m_firstUsed; }
    std::uint16_t GetGrowStep() const { return m_growStep; }
    void SetGrowStep(std::uint16_t step) { m_growStep = step; }

    std::uint16_t GetLink(std::uint16_t slot) const { return std::uint16_t(m_slots[slot] & 0xffff); }
    std::uint32_t GetSerial(std::uint16_t slot) const { return (m_slots[slot] >> 16) & CObjectHandle::SERIAL_MASK; }

    // Changes with every change of the slots (chains, serials, count) and of which slots hold an
    // object, and never goes back: a list of handles collected at one version is still the walk
    // of the array while the version stays.
    std::uint32_t GetVersion() const { return m_version; }

protected:
    CSimuArrayBase() = default;
    ~CSimuArrayBase() = default;

    void SetLink(std::uint16_t slot, std::uint16_t link)
    {
        m_slots[slot] = (m_slots[slot] & 0xffff0000u) | link;
        Changed();
    }
    void Changed() { ++m_version; }

    // The slot count after growing, or 0 when the array is full at MAX_SLOTS.
    std::uint16_t NextCount();
    // Replaces the slot table by one of the new count; new slots form the free chain.
    void GrowSlots(std::uint16_t newCount);
    // Takes the first free slot onto the used chain and advances its serial.
    std::uint16_t Take();
    // Whether a handle's slot is in range and carries its serial.
    bool Matches(CObjectHandle h) const
    {
        return h.GetSlotIndex() < m_count && h.GetSerial() == GetSerial(h.GetSlotIndex());
    }
    // Unlinks the slot from the used chain; false when the walk does not reach it.
    bool Unlink(std::uint16_t slot);
    void PushFree(std::uint16_t slot);
    void ResetSlots();

    // The header (count, free head, first used slot, grow step) and the slot words. The reader
    // refuses a count above MAX_SLOTS with `badHeader` and a slot table it cannot have with
    // `noMemory`.
    template <class V>
    void HeaderFields(V& v, const char* module, std::int32_t badHeader, std::int32_t noMemory);
    // Checks that every slot is on exactly one chain, that the used chain holds exactly the
    // occupied slots and that no chain loops.
    template <class Occupied>
    void CheckChains(Occupied&& occupied, const char* module, std::int32_t number) const;

    std::unique_ptr<std::uint32_t[]> m_slots;
    std::uint16_t m_count = 0;
    std::uint16_t m_freeHead = 0;
    std::uint16_t m_firstUsed = NONE;
    std::uint16_t m_growStep = DEFAULT_GROW_STEP;
    std::uint32_t m_version = 0;
};

template <class V>
void CSimuArrayBase::HeaderFields(V& v, const char* module, std::int32_t badHeader, std::int32_t noMemory)
{
    v.U16(m_count);
    v.U16(m_freeHead);
    v.U16(m_firstUsed);
    v.U16(m_growStep);
    v.AtMost(m_count, MAX_SLOTS, module, badHeader);
    if constexpr (V::IS_READER) {
        // The slot words and at least one byte per slot (its flag or record) must be there before
        // anything is allocated for them.
        v.GetStream().CheckRead(std::uint32_t(m_count) * 5);
        try {
            m_slots.reset(m_count != 0 ? new std::uint32_t[m_count] : nullptr);
        } catch (const std::bad_alloc&) {
            throw CLoadExeption(module, noMemory);
        }
    }
    std::span<std::uint32_t> words(m_slots.get(), m_count);
    v.U32(words);
    if constexpr (V::IS_READER)
        Changed();
}

template <class Occupied>
void CSimuArrayBase::CheckChains(Occupied&& occupied, const char* module, std::int32_t number) const
{
    std::unique_ptr<std::uint8_t[]> marks(new std::uint8_t[m_count]());
    for (std::uint16_t s = m_firstUsed; s < m_count; s = GetLink(s)) {
        if (marks[s] != 0 || !occupied(s))
            throw CLoadExeption(module, number);
        marks[s] = 1;
    }
    for (std::uint16_t s = m_freeHead; s < m_count; s = GetLink(s)) {
        if (marks[s] != 0 || occupied(s))
            throw CLoadExeption(module, number);
        marks[s] = 2;
    }
    for (std::uint32_t s = 0; s < m_count; ++s)
        if (marks[s] == 0)
            throw CLoadExeption(module, number);
}

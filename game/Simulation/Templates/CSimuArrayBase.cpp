/*
 * Moves slots between a free chain and a used chain, both threaded through the low halves of the
 * slot words. A chain ends at the first link that is not below the slot count. Taking a slot
 * advances its serial, which makes handles to its former object stop matching.
 */
#include "Simulation/Templates/CSimuArrayBase.h"

std::uint16_t CSimuArrayBase::NextCount()
{
    if (m_count >= MAX_SLOTS)
        return 0;
    if (m_growStep == 0)
        m_growStep = 16;
    // Added in 32 bits so the sum cannot wrap: 65530 + 32 = 65562 is capped to 65534.
    const std::uint32_t wanted = std::uint32_t(m_count) + m_growStep;
    return std::uint16_t(wanted > MAX_SLOTS ? MAX_SLOTS : wanted);
}

void CSimuArrayBase::GrowSlots(std::uint16_t newCount)
{
    std::unique_ptr<std::uint32_t[]> slots(new std::uint32_t[newCount]);
    for (std::uint32_t i = 0; i < m_count; ++i)
        slots[i] = m_slots[i];
    // Growing from 32 to 64 links 32 to 33 and so on; the last new slot links to 64, out of range,
    // which ends the chain.
    for (std::uint32_t i = m_count; i < newCount; ++i)
        slots[i] = i + 1;
    // Overwrites the old free head, so the free chain must be used up before growing, or its
    // remaining slots would be on no chain.
    m_freeHead = m_count;
    m_slots = std::move(slots);
    m_count = newCount;
    Changed();
}

// Needs a free slot: the head is used as an index unchecked.
std::uint16_t CSimuArrayBase::Take()
{
    const std::uint16_t b = m_freeHead;
    // The free link must be read before SetLink overwrites it with the used one.
    m_freeHead = GetLink(b);
    SetLink(b, m_firstUsed);
    m_firstUsed = b;
    const std::uint32_t word = m_slots[b];
    // The serial wraps from 2047 to 0; the mask below keeps the link and the top five bits.
    const std::uint32_t serial = (((word >> 16) & CObjectHandle::SERIAL_MASK) + 1) & CObjectHandle::SERIAL_MASK;
    m_slots[b] = (word & 0xf800ffffu) | (serial << 16);
    Changed();
    return b;
}

// Leaves the slot's own link as it was, so this must run before PushFree, which overwrites that
// link.
bool CSimuArrayBase::Unlink(std::uint16_t slot)
{
    if (m_firstUsed == slot) {
        m_firstUsed = GetLink(slot);
        Changed();
        return true;
    }
    // The used chain holds at most m_count slots; a longer walk would be a loop.
    std::uint32_t steps = 0;
    for (std::uint16_t s = m_firstUsed; s < m_count && steps <= m_count; s = GetLink(s), ++steps) {
        if (GetLink(s) == slot) {
            SetLink(s, GetLink(slot));
            return true;
        }
    }
    return false;
}

void CSimuArrayBase::PushFree(std::uint16_t slot)
{
    // Only the link changes; the serial still matches old handles until the slot is taken again.
    SetLink(slot, m_freeHead);
    m_freeHead = slot;
    Changed();
}

void CSimuArrayBase::ResetSlots()
{
    m_slots.reset();
    m_count = 0;
    m_freeHead = 0;
    m_firstUsed = NONE;
    // The version counts on through a reset, so lists collected earlier are seen as stale.
    Changed();
}

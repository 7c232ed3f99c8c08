#include "Simulation/Templates/CSimuArrayBase.h"

#include <new>

std::uint16_t CSimuArrayBase::NextCount()
{
    if (m_count >= MAX_SLOTS)
        return 0;
    if (m_growStep == 0)
        m_growStep = 16;
    const std::uint32_t wanted = std::uint32_t(m_count) + m_growStep;
    return std::uint16_t(wanted > MAX_SLOTS ? MAX_SLOTS : wanted);
}

void CSimuArrayBase::GrowSlots(std::uint16_t newCount)
{
    std::unique_ptr<std::uint32_t[]> slots(new std::uint32_t[newCount]);
    for (std::uint32_t i = 0; i < m_count; ++i)
        slots[i] = m_slots[i];
    for (std::uint32_t i = m_count; i < newCount; ++i)
        slots[i] = i + 1;
    m_freeHead = m_count;
    m_slots = std::move(slots);
    m_count = newCount;
    Changed();
}

std::uint16_t CSimuArrayBase::Take()
{
    const std::uint16_t b = m_freeHead;
    m_freeHead = GetLink(b);
    SetLink(b, m_firstUsed);
    m_firstUsed = b;
    const std::uint32_t word = m_slots[b];
    const std::uint32_t serial = (((word >> 16) & CObjectHandle::SERIAL_MASK) + 1) & CObjectHandle::SERIAL_MASK;
    m_slots[b] = (word & 0xf800ffffu) | (serial << 16);
    Changed();
    return b;
}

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
    Changed();
}

void CSimuArrayBase::WriteHeader(CMemStream& stream) const
{
    stream.WriteU16(m_count);
    stream.WriteU16(m_freeHead);
    stream.WriteU16(m_firstUsed);
    stream.WriteU16(m_growStep);
    for (std::uint32_t i = 0; i < m_count; ++i)
        stream.WriteU32(m_slots[i]);
}

void CSimuArrayBase::ReadHeader(CMemStream& stream, const char* module, std::int32_t badHeader, std::int32_t noMemory)
{
    const std::uint16_t count = stream.ReadU16();
    const std::uint16_t freeHead = stream.ReadU16();
    const std::uint16_t firstUsed = stream.ReadU16();
    const std::uint16_t growStep = stream.ReadU16();
    if (count > MAX_SLOTS)
        throw CLoadExeption(module, badHeader);
    // The slot words and at least one byte per slot (its flag or record) must be there before
    // anything is allocated for them.
    stream.CheckRead(std::uint32_t(count) * 5);
    try {
        m_slots.reset(count != 0 ? new std::uint32_t[count] : nullptr);
    } catch (const std::bad_alloc&) {
        throw CLoadExeption(module, noMemory);
    }
    m_count = count;
    m_freeHead = freeHead;
    m_firstUsed = firstUsed;
    m_growStep = growStep;
    for (std::uint32_t i = 0; i < count; ++i)
        m_slots[i] = stream.ReadU32();
    Changed();
}

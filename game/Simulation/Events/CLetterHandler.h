// The letters and chronicle entries of the players (type ids 1-60) and their manager. So far a
// letter is its handle and its type id; the kinds of letters join it here.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/THandler.h"

#include <cstdint>

class CLetterBase {
public:
    CLetterBase(CLetterHandle handle, std::uint32_t typeId) : m_handle(handle), m_typeId(typeId) {}
    virtual ~CLetterBase() = default;

    CLetterHandle GetHandle() const { return m_handle; }
    std::uint32_t GetTypeId() const { return m_typeId; }

    virtual void MemoryWrite(CMemStream& stream) const = 0;

protected:
    CLetterHandle m_handle;
    std::uint32_t m_typeId;
};

class CLetterHandler : public THandler<CLetterBase, CLetterHandle> {
public:
    // The daily step: the last step of the world's new day.
    void UpdateDaily();
};

// The letter handler, created on first use.
CLetterHandler& GetLetterHandler();

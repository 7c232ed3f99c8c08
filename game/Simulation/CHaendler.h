// A trader record (the player is a trader too). So far the record is its in-use byte and its
// handle in the traders' slot array, its name bytes and its letter list; account, reputation,
// offices and convoys join it here.
#pragma once

#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayDyn.h"
#include "Simulation/Templates/TSlotRecord.h"

#include <cstdint>
#include <memory>

class CHaendler : public TSlotRecord<CHaendlerHandle> {
public:
    // The trader's daily update with the weekday 0-6.
    void UpdateDaily(std::uint32_t weekday);

    // The in-use mark, and for a record in use its handle.
    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);

    // Indices into the name pools; 255 = none.
    std::uint8_t GetFirstNameId() const { return m_firstName; }
    std::uint8_t GetLastNameId() const { return m_lastName; }
    void SetNameIds(std::uint8_t first, std::uint8_t last)
    {
        m_firstName = first;
        m_lastName = last;
    }

    // The handles of the trader's letters, oldest first.
    CHandleList& GetLetters() { return *m_letters; }
    const CHandleList& GetLetters() const { return *m_letters; }

private:
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
    std::unique_ptr<CHandleList> m_letters = std::make_unique<CHandleList>(CLetterHandle::TYPE_ID);
};

// The traders of the world (handle type 9).
extern SimuArrayDyn<CHaendler, CHaendlerHandle> g_Traders;

// A trader: the player or a computer trader, a record of the traders' slot array. So far only
// what the letters use: the in-use mark, the own handle, the name bytes and the letter list; the
// money, convoys, offices and the save block join it here.
#pragma once

#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayDyn.h"

#include <cstdint>
#include <memory>

class CHaendler {
public:
    CHaendler() = default;

    bool IsInUse() const { return m_inUse != 0; }
    void SetInUse(CHaendlerHandle handle)
    {
        m_inUse = 1;
        m_handle = handle;
    }
    void ClearInUse() { m_inUse = 0; }
    CHaendlerHandle GetHandle() const { return m_handle; }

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
    CHaendlerHandle m_handle;
    std::uint8_t m_inUse = 0;
    std::unique_ptr<CHandleList> m_letters = std::make_unique<CHandleList>(CLetterHandle::TYPE_ID);
};

// The traders' slot array.
extern SimuArrayDyn<CHaendler, CHaendlerHandle> g_Haendler;

// The base of the battles and the battle array. A battle is created on loading by its kind byte
// (1 harbour battle, 2 land battle, 3 automatic battle, 4 battle choice, 5 coast battle) through
// the array's factory table, then reads its handle and its own block.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayPointer.h"

#include <cstdint>

class CBattle {
public:
    static constexpr std::uint8_t KIND_COUNT = 6;

    CBattle() = default;
    virtual ~CBattle() = default;

    virtual std::uint8_t GetKind() const = 0;
    virtual void MemoryWrite(CMemStream& stream) const = 0;
    virtual void MemoryRead(CMemStream& stream, std::uint32_t version) = 0;
    // Whether the game may be saved while this battle runs.
    virtual bool AllowsSaving() const = 0;

    CBattleHandle GetHandle() const { return m_handle; }
    void SetHandle(CBattleHandle handle) { m_handle = handle; }

private:
    CBattleHandle m_handle;
};

// The battles of the world (handle type 13). The battle kinds register their factories in the
// table by kind.
class CBattleArray : public SimuArrayPointer<CBattle, CBattleHandle> {
public:
    CBattleArray();
    // Registers the creator of an empty battle of a kind 1-5.
    static void RegisterKind(std::uint8_t kind, Factory factory);

    // The first used battle, or null.
    CBattle* GetCurrent() const { return GetFirst(); }
};

extern CBattleArray g_Battles;

// The base of every battle: its own handle and the save operations, and the registry of the ten
// factories by which a savegame recreates battles by their type id.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CBattle;
class CMemStream;

class CBaseElement {
public:
    static constexpr std::uint32_t TYPE_COUNT = 10;
    // Creates a battle of one kind in its empty initial state, or null.
    using Factory = CBattle* (*)();

    CBaseElement() = default;
    CBaseElement(const CBaseElement&) = delete;
    CBaseElement& operator=(const CBaseElement&) = delete;
    virtual ~CBaseElement() = default;

    virtual std::uint8_t GetType() const = 0;
    virtual bool IsFinished() const = 0;
    // The kind's own data; the handle and the type id are written by the battle array.
    virtual void Write(CMemStream& stream) = 0;
    virtual void Read(CMemStream& stream, std::uint32_t version) = 0;

    CBattleHandle GetHandle() const { return m_handle; }
    void SetHandle(CBattleHandle handle) { m_handle = handle; }

    // The names the slot array uses.
    std::uint8_t GetKind() const { return GetType(); }
    void MemoryWrite(CMemStream& stream) { Write(stream); }
    void MemoryRead(CMemStream& stream, std::uint32_t version) { Read(stream, version); }

    // Stores the factory of a type id; throws NOrvane::CException for a type of 10 or more and
    // for a type registered twice.
    static void Register(std::uint32_t type, Factory factory);
    // The table of the ten factories, indexed by type id (null where none is registered).
    static const Factory* Factories();

private:
    CBattleHandle m_handle;
};

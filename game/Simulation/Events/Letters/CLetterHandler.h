// The one manager of letters and chronicle entries (handle type 15): the slot table with the
// type registry, the chronicle list (oldest first), the daily expiry and the savegame block.
// Each trader keeps the list of its own letters; the letters themselves keep both in step.
#pragma once

#include "Simulation/Events/Letters/CLetterBase.h"
#include "Simulation/Templates/THandler.h"

#include <cstdint>
#include <list>
#include <memory>

class CLetterHandler : public THandler<CLetterBase, CLetterHandle> {
public:
    static constexpr const char* MODULE = "LetterHandler";
    // Numbers of the load checks of this block.
    static constexpr std::int32_t BAD_FREE_SLOTS = 10;
    static constexpr std::int32_t BAD_CHRONICLE_COUNT = 11;
    static constexpr std::int32_t BAD_RECORD_TYPE = 12;
    // A record's own field holds a value its class cannot use.
    static constexpr std::int32_t BAD_RECORD_VALUE = 13;

    CLetterHandler() = default;
    ~CLetterHandler();

    // Creates an object from its create data (the first 32-bit field is the type id) and returns
    // it; null when the new handle does not resolve.
    CLetterBase* CreateLetter(const void* createData);

    // Destroys every object and empties the chronicle list.
    void Clear();
    // The handler's exit: deletes the chronicle entries, then every other object.
    void DeleteAll();

    // The trader's daily step: deletes its ordinary letters (category 1) older than 90 days.
    void OnTrader(CHaendlerHandle trader);
    // Deletes the chronicle entries older than 365 days.
    void UpdateDaily();
    // Deletes every chronicle entry of another type than the one kept (the end of a new game's
    // pre-run).
    void DeleteChroniclesExcept(std::uint32_t keptType);

    // The letter block: the slot table with every object's record, then the chronicle list.
    void MemoryWrite(CMemStream& stream) const;
    // On any fault the handler is left empty and the exception passes on.
    void MemoryRead(CMemStream& stream, std::uint32_t version);

    // The load function of a class T constructed from its (empty) own handle: the object reads
    // its record; when that throws, the half-read object is destroyed.
    template <class T>
    static CLetterBase* LoadLetter(CMemStream& stream, std::uint32_t version)
    {
        std::unique_ptr<T> object(new T(CLetterHandle()));
        object->MemoryRead(stream, version);
        return object.release();
    }

    const std::list<CLetterHandle>& GetChronicleList() const { return m_chronicle; }
    bool IsInChronicle(CLetterHandle handle) const;
    void AppendToChronicle(CLetterHandle handle) { m_chronicle.push_back(handle); }
    // Removes the first entry holding the handle; false when there is none.
    bool RemoveFromChronicle(CLetterHandle handle);

    template <class V>
    void Fields(V& v);

private:
    std::list<CLetterHandle> m_chronicle;
};

// The process-wide handler, created on first use and destroyed by the module's exit.
CLetterHandler& GetLetterHandler();

// Walks a convoy's ships over a copy of its ten slots, skipping slots that no longer resolve;
// Sort orders the copy for the battles.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CSchiff;

class CSchiffIterator {
public:
    static constexpr int SLOTS = 10;
    static constexpr std::uint32_t CLEARED = 0x80001000u;

    CSchiffIterator() = default;
    explicit CSchiffIterator(CConvoyHandle convoy) { Reset(convoy); }

    void Reset(CConvoyHandle convoy);
    // Copies the slots again; without the convoy the iterator is exhausted.
    void Reload();
    // The next ship in use, or null after slot 9.
    CSchiff* Next(CSchiffHandle* handle = nullptr);
    // Orders the copy by key (0 speed, 1 hull x guns, 2 hull x agility, 3 capacity), largest
    // first; with fightingOnly only battle ships below state 10 stay.
    void Sort(std::uint32_t key, bool fightingOnly);

private:
    CConvoyHandle m_convoy;
    CSchiffHandle m_slots[SLOTS];
    int m_index = SLOTS;
};

// Walks a handle list node by node.
class CHandleList;
class CKonvoi;

class CHandleIterator {
public:
    CHandleIterator() = default;
    explicit CHandleIterator(CHandleList& list) { Init(list); }
    void Init(CHandleList& list);
    void Restart() { m_position = 0; }
    // The next convoy whose handle resolves; stale handles are passed (or erased by the purge).
    CKonvoi* NextConvoy(CConvoyHandle* handle = nullptr);
    CKonvoi* NextConvoyPurge(CConvoyHandle* handle = nullptr);
    CSchiff* NextSchiff(CSchiffHandle* handle = nullptr);

private:
    CHandleList* m_list = nullptr;
    int m_position = 0;
};

// A slot array of pointers to objects of one class (towns, convoys, islands, offices, sea markers,
// storms). An object is constructed with its handle, knows it (GetHandle) and reads and writes
// its own block (MemoryWrite, MemoryRead with the save version).
#pragma once

#include "Simulation/Templates/CSimuArrayBase.h"

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <vector>

// The handles of an array's objects in walk order and the objects they named, with the array's
// version they were collected at (see SimuArrayFixed::RefreshWalk). An empty list at version 0
// is the walk of an array that never changed.
template <class H>
struct SHandleWalk {
    std::vector<H> handles;
    std::vector<typename H::Object*> objects;
    std::uint32_t version = 0;
};

template <class T, class H>
class SimuArrayFixed : public CSimuArrayBase {
public:
    static constexpr const char* MODULE = "SimuArrayFixed";
    // How many places ahead of the stepping object StepWalk asks for a record.
    static constexpr std::size_t PREFETCH_AHEAD = 8;

    SimuArrayFixed() = default;
    ~SimuArrayFixed() { Clear(); }
    SimuArrayFixed(const SimuArrayFixed&) = delete;
    SimuArrayFixed& operator=(const SimuArrayFixed&) = delete;

    // Takes a slot and constructs a new object with its handle. At 65534 slots with none free the
    // allocation fails and the empty handle comes back.
    H Alloc()
    {
        std::uint16_t b = 0;
        if (!TakeSlot(b))
            return H();
        const H handle = HandleOf(b);
        delete m_objects[b];
        m_objects[b] = nullptr;
        try {
            m_objects[b] = new T(handle);
        } catch (...) {
            // No object, no slot: the slot goes back to the free chain.
            if (Unlink(b))
                PushFree(b);
            throw;
        }
        Changed();
        return handle;
    }

    T* Get(H handle) const
    {
        if (!Matches(handle))
            return nullptr;
        return m_objects[handle.GetSlotIndex()];
    }

    void Free(H handle)
    {
        if (!Matches(handle))
            return;
        const std::uint16_t slot = handle.GetSlotIndex();
        T* object = m_objects[slot];
        m_objects[slot] = nullptr;
        Changed();
        delete object;
        if (Unlink(slot))
            PushFree(slot);
    }

    T* GetFirst() const { return m_firstUsed < m_count ? m_objects[m_firstUsed] : nullptr; }
    T* GetNext(H handle) const
    {
        const std::uint16_t slot = handle.GetSlotIndex();
        if (slot >= m_count)
            return nullptr;
        const std::uint16_t next = GetLink(slot);
        return next < m_count ? m_objects[next] : nullptr;
    }

    // The first object in walk order for which found(object) answers true, or null. The walk
    // follows the slot table's links, so an object is read only for the question and the reads
    // of one object do not wait on the one before.
    template <class Found>
    T* FindFirst(Found&& found) const
    {
        for (std::uint16_t s = m_firstUsed; s < m_count && m_objects[s] != nullptr; s = GetLink(s))
            if (found(*m_objects[s]))
                return m_objects[s];
        return nullptr;
    }

    // The handles of the objects in walk order, read from the slot table alone: a walk that must
    // outlive deletions takes these first without touching the objects.
    template <class Container>
    void CollectHandles(Container& out) const
    {
        // One read of each slot word gives both the handle's serial and the next link.
        for (std::uint16_t s = m_firstUsed; s < m_count && m_objects[s] != nullptr;) {
            const std::uint32_t word = m_slots[s];
            out.push_back(H(CObjectHandle::Make(s, H::TYPE_ID, word >> 16).GetValue()));
            s = std::uint16_t(word & 0xffff);
        }
    }

    // The handles of CollectHandles, collected again only when the array changed since: a walk
    // repeated every tick mostly finds the same objects. The walk's objects are those the handles
    // name while the array stays at the walk's version.
    const std::vector<H>& RefreshWalk(SHandleWalk<H>& walk) const
    {
        if (walk.version != GetVersion()) {
            walk.handles.clear();
            CollectHandles(walk.handles);
            walk.objects.clear();
            for (const H handle : walk.handles)
                walk.objects.push_back(m_objects[handle.GetSlotIndex()]);
            walk.version = GetVersion();
        }
        return walk.handles;
    }
    // Calls step(object, handle) for each object of the walk as it was when the walk began that
    // still exists when its turn comes; a step may add and end objects. While the array is as
    // the walk found it, every handle of the walk still names the object it named then, which the
    // walk takes from its own list.
    // As one object steps, ahead(record) is asked of the record PREFETCH_AHEAD places on, while
    // the array is unchanged: the walk's records are read once a tick each, too far apart for the
    // cache to keep them, so the step can ask the next ones' fields into the cache beforehand
    // (the step of one record does not need the next).
    // Twice as far on, further(record) is asked beforehand, for what the step reads first.
    template <class Step, class Ahead, class Further>
    void StepWalk(SHandleWalk<H>& walk, Step&& step, Ahead&& ahead, Further&& further) const
    {
        RefreshWalk(walk);
        const std::size_t count = walk.handles.size();
        const std::uint32_t version = walk.version;
        const H* const handles = walk.handles.data();
        T* const* const objects = walk.objects.data();
        for (std::size_t i = 0; i < count; ++i) {
            const H handle = handles[i];
            const bool unchanged = GetVersion() == version;
            if (unchanged) {
                if (i + 2 * PREFETCH_AHEAD < count)
                    further(*objects[i + 2 * PREFETCH_AHEAD]);
                if (i + PREFETCH_AHEAD < count)
                    ahead(*objects[i + PREFETCH_AHEAD]);
            }
            // One call of the step: it is inlined into the walk.
            T* object = unchanged ? objects[i] : Get(handle);
            if (object != nullptr)
                step(*object, handle);
        }
    }
    template <class Step, class Ahead>
    void StepWalk(SHandleWalk<H>& walk, Step&& step, Ahead&& ahead) const
    {
        StepWalk(walk, step, ahead, [](const T&) {});
    }
    template <class Step>
    void StepWalk(SHandleWalk<H>& walk, Step&& step) const
    {
        StepWalk(walk, step, [](const T&) {});
    }

    void Clear()
    {
        if (m_objects != nullptr) {
            for (std::uint32_t i = 0; i < m_count; ++i) {
                T* object = m_objects[i];
                m_objects[i] = nullptr;
                delete object;
            }
        }
        m_objects.reset();
        ResetSlots();
    }

    // An array whose count is 0 or whose tables are missing is emptied first and written as
    // empty. A Pointer array seen as a Fixed one still writes and reads its kinds.
    virtual void MemoryWrite(CMemStream& stream) { WriteArray(stream, *this); }
    virtual void MemoryRead(CMemStream& stream, std::uint32_t version) { ReadArray(stream, version, *this, Numbers()); }

    // The header and the slot words, per slot 1 and the object's block or 0 for an empty slot,
    // then the end marker.
    template <class V>
    void Fields(V& v)
    {
        const SNumbers n = Numbers();
        ArrayFields(v, n, [&](T*& object, std::uint32_t slot) {
            if constexpr (V::IS_READER)
                object = MakeObject(std::uint16_t(slot), n);
            v.Block(*object);
        });
    }

protected:
    // The check numbers of one array kind's reader.
    struct SNumbers {
        const char* module;
        std::int32_t slotTable, pointerTable, object, wrongSlot, badFlag, endMarker, chains;
    };
    static constexpr SNumbers Numbers() { return {MODULE, 80, 89, 105, 110, 114, 121, 125}; }

    H HandleOf(std::uint16_t slot) const
    {
        return H(CObjectHandle::Make(slot, H::TYPE_ID, GetSerial(slot)).GetValue());
    }

    bool TakeSlot(std::uint16_t& b)
    {
        if (m_freeHead >= m_count) {
            const std::uint16_t newCount = NextCount();
            if (newCount == 0)
                return false;
            std::unique_ptr<T*[]> objects(new T*[newCount]());
            for (std::uint32_t i = 0; i < m_count; ++i)
                objects[i] = m_objects[i];
            GrowSlots(newCount);
            m_objects = std::move(objects);
        }
        b = Take();
        return true;
    }

    // Makes the object of an occupied slot being read.
    T* MakeObject(std::uint16_t slot, const SNumbers& n)
    {
        if constexpr (std::is_abstract_v<T>) {
            // Polymorphic objects come from their factories (SimuArrayPointer).
            (void)slot;
            throw CLoadExeption(n.module, n.object);
        } else {
            try {
                return new T(HandleOf(slot));
            } catch (const std::bad_alloc&) {
                throw CLoadExeption(n.module, n.object);
            }
        }
    }

    // The block of an array kind, `object(object, slot)` walking what an occupied slot holds
    // after its flag. The reader checks each object's own handle against its slot.
    template <class V, class Object>
    void ArrayFields(V& v, const SNumbers& n, Object&& object)
    {
        HeaderFields(v, n.module, n.chains, n.slotTable);
        if constexpr (V::IS_READER) {
            try {
                m_objects.reset(m_count != 0 ? new T*[m_count]() : nullptr);
            } catch (const std::bad_alloc&) {
                ResetSlots();
                throw CLoadExeption(n.module, n.pointerTable);
            }
        }
        v.Slots(
            std::span<T*>(m_objects.get(), m_count),
            [&](T*& slotObject, std::uint32_t slot) {
                object(slotObject, slot);
                v.Check(slotObject->GetHandle().GetSlotIndex() == slot, n.module, n.wrongSlot);
            },
            n.module, n.badFlag);
        v.Marker(MARKER_ARRAY_END, n.module, n.endMarker);
    }

    template <class A>
    void WriteArray(CMemStream& stream, A& array)
    {
        if (m_count == 0 || m_objects == nullptr || m_slots == nullptr)
            Clear();
        WriteFields(stream, array);
    }

    // A block that fails leaves an empty array: its chains came from the file and are checked
    // only at the end, so nobody may walk them before.
    template <class A>
    void ReadArray(CMemStream& stream, std::uint32_t version, A& array, const SNumbers& n)
    {
        try {
            Clear();
            ReadFields(stream, version, array);
            CheckChains([this](std::uint16_t s) { return m_objects[s] != nullptr; }, n.module, n.chains);
            Changed();
        } catch (...) {
            Clear();
            throw;
        }
    }

    std::unique_ptr<T*[]> m_objects;
};

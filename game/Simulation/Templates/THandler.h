// An object manager with a registry of object types (town characters, missions, letters and
// chronicle entries). Objects are made by the registered factories, know their own handle
// (GetHandle) and type id (GetTypeId), and write their own block. One serial counter serves all
// slots; freed slots are reused last in, first out.
#pragma once

#include "Simulation/Templates/SaveFields.h"

#include "OrvaneException.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <vector>

// TypeId is std::uint32_t for town characters and letters, std::uint8_t for missions.
template <class T, class H, class TypeId = std::uint32_t>
class THandler {
public:
    static constexpr const char* MODULE = "THandler";
    static constexpr std::uint16_t NONE = 0xffff;
    static constexpr std::uint16_t GROW = 10;

    // The create data record starts with the type id.
    using CreateNewFn = T* (*)(H handle, const void* createData);
    using CreateFromStreamFn = T* (*)(CMemStream& stream, std::uint32_t version);
    using Type = TypeId;

    THandler() = default;
    ~THandler() { Clear(); }
    THandler(const THandler&) = delete;
    THandler& operator=(const THandler&) = delete;

    bool RegisterType(TypeId typeId, CreateNewFn createNew, CreateFromStreamFn createFromStream)
    {
        if (m_registry.count(typeId) != 0)
            throw NOrvane::CException(0, "THandler::RegisterType : Trying to register duplicate typeid");
        m_registry[typeId] = {createNew, createFromStream};
        return true;
    }
    bool IsRegistered(TypeId typeId) const { return m_registry.count(typeId) != 0; }

    H CreateElement(const void* createData)
    {
        TypeId typeId{};
        std::memcpy(&typeId, createData, sizeof typeId);
        const auto entry = m_registry.find(typeId);
        if (entry == m_registry.end())
            throw NOrvane::CException(0, "THandler::CreateElement - Unknown object type. Creation failed.");
        const bool fromStack = !m_freeSlots.empty();
        const std::uint16_t slot = fromStack ? m_freeSlots.back() : m_liveCount;
        if (slot >= m_objects.size())
            Grow();
        const H handle(CObjectHandle::Make(slot, H::TYPE_ID, m_nextSerial).GetValue());
        m_nextSerial = std::uint16_t(m_nextSerial + 1 > 2047 ? 0 : m_nextSerial + 1);
        T* object = entry->second.createNew(handle, createData);
        if (object == nullptr)
            throw NOrvane::CException(0, "THandler::CreateElement - Create function returned null pointer");
        // Only an object that exists takes its slot, so a failed creation leaves no slot linked.
        if (fromStack)
            m_freeSlots.pop_back();
        m_links[slot] = m_usedHead;
        m_usedHead = slot;
        ++m_liveCount;
        m_objects[slot] = object;
        return handle;
    }

    T* CreateAndGet(const void* createData) { return Get(CreateElement(createData)); }

    T* Get(CObjectHandle handle) const
    {
        const H h(handle);
        const std::uint16_t slot = h.GetSlotIndex();
        if (slot >= m_objects.size() || m_objects[slot] == nullptr)
            return nullptr;
        return m_objects[slot]->GetHandle() == h ? m_objects[slot] : nullptr;
    }

    void Delete(CObjectHandle handle)
    {
        T* object = Get(handle);
        if (object == nullptr)
            return;
        const std::uint16_t slot = H(handle).GetSlotIndex();
        if (m_usedHead == slot) {
            m_usedHead = m_links[slot];
        } else {
            for (std::uint16_t s = m_usedHead; s < m_links.size(); s = m_links[s]) {
                if (m_links[s] == slot) {
                    m_links[s] = m_links[slot];
                    break;
                }
            }
        }
        m_links[slot] = NONE;
        m_freeSlots.push_back(slot);
        m_objects[slot] = nullptr;
        delete object;
        --m_liveCount;
        if (m_liveCount == 0) {
            m_objects.clear();
            m_links.clear();
            m_freeSlots.clear();
            m_usedHead = NONE;
        }
    }

    void Clear()
    {
        for (T*& object : m_objects) {
            T* doomed = object;
            object = nullptr;
            delete doomed;
        }
        m_objects.clear();
        m_links.clear();
        m_freeSlots.clear();
        m_liveCount = 0;
        m_nextSerial = 0;
        m_usedHead = NONE;
    }

    T* GetFirst() const { return m_usedHead < m_objects.size() ? m_objects[m_usedHead] : nullptr; }
    T* GetNext(const T* object) const
    {
        const std::uint16_t slot = object->GetHandle().GetSlotIndex();
        if (slot >= m_links.size())
            return nullptr;
        const std::uint16_t next = m_links[slot];
        return next < m_objects.size() ? m_objects[next] : nullptr;
    }

    std::uint16_t GetCount() const { return std::uint16_t(m_objects.size()); }
    std::uint16_t GetLiveCount() const { return m_liveCount; }
    std::uint16_t GetNextSerial() const { return m_nextSerial; }

    void MemoryWrite(CMemStream& stream) const { WriteFields(stream, *this); }

    // A block that fails leaves the manager empty, so no chain from the file is walked before it
    // has been checked.
    void MemoryRead(CMemStream& stream, std::uint32_t version)
    {
        try {
            Clear();
            ReadFields(stream, version, *this);
        } catch (...) {
            Clear();
            throw;
        }
    }

    // The header, the free slots, the links, then per slot 1, the type id and the object's block
    // or 0. Slots, free slots and links come from the file: every index is checked, the used chain
    // must hold exactly the slots with objects, and the live count must match them.
    template <class V>
    void Fields(V& v)
    {
        std::uint16_t count = GetCount();
        std::uint16_t liveCount = m_liveCount;
        std::uint16_t freeCount = std::uint16_t(m_freeSlots.size());
        v.U16(count);
        v.U16(liveCount);
        v.U16(m_usedHead);
        v.U16(m_nextSerial);
        v.U16(freeCount);
        // Which chain each slot is on, as the reader finds them: 2 free, 1 used.
        std::vector<std::uint8_t> marks;
        if constexpr (V::IS_READER) {
            m_nextSerial = std::uint16_t(m_nextSerial & 0x7ff);
            v.GetStream().CheckRead(std::uint32_t(freeCount) * 2);
            marks.assign(count, 0);
        }
        v.List(m_freeSlots, freeCount, [&](std::uint16_t& s) {
            v.U16(s);
            if constexpr (V::IS_READER) {
                v.Check(s < count && marks[s] == 0, MODULE, BAD_CHAINS);
                marks[s] = 2;
            }
        });
        if constexpr (V::IS_READER) {
            // The links and one flag byte per slot must be there before the tables are made.
            v.GetStream().CheckRead(std::uint32_t(count) * 3);
            m_objects.assign(count, nullptr);
            m_links.assign(count, NONE);
        }
        for (std::uint16_t& link : m_links) {
            v.U16(link);
            v.Check(link < count || link == NONE, MODULE, BAD_CHAINS);
        }
        v.Slots(std::span<T*>(m_objects), [&](T*& object, std::uint32_t slot) {
            TypeId typeId{};
            if constexpr (!V::IS_READER)
                typeId = TypeId(object->GetTypeId());
            if constexpr (sizeof(TypeId) == 1)
                v.U8(typeId);
            else
                v.U32(typeId);
            if constexpr (V::IS_READER)
                ReadObject(v, typeId, slot, object);
            else
                v.Block(*object);
        });
        if constexpr (V::IS_READER) {
            std::uint32_t onChain = 0;
            for (std::uint16_t s = m_usedHead; s != NONE; s = m_links[s]) {
                v.Check(s < count && marks[s] == 0 && m_objects[s] != nullptr, MODULE, BAD_CHAINS);
                marks[s] = 1;
                ++onChain;
            }
            v.Check(onChain == m_liveCount && liveCount == m_liveCount, MODULE, BAD_CHAINS);
        }
    }

    static constexpr std::int32_t BAD_CHAINS = 40;
    static constexpr std::int32_t BAD_OBJECT = 41;

    struct SFactories {
        CreateNewFn createNew = nullptr;
        CreateFromStreamFn createFromStream = nullptr;
    };
    // Puts the factories in place of those of the type (registering it when it is not) and
    // answers the ones it had, both null when none: a test's own kind stands in for the kind
    // of the game or of another test until it puts the old ones back. Null factories
    // unregister the type.
    SFactories ReplaceType(TypeId typeId, SFactories factories)
    {
        const auto entry = m_registry.find(typeId);
        const SFactories previous = entry == m_registry.end() ? SFactories{} : entry->second;
        if (factories.createNew == nullptr && factories.createFromStream == nullptr)
            m_registry.erase(typeId);
        else
            m_registry[typeId] = factories;
        return previous;
    }

private:
    void Grow()
    {
        if (m_objects.size() + GROW > 0xfffe)
            throw NOrvane::CException(0, "THandler::CreateElement - no free slot");
        m_objects.resize(m_objects.size() + GROW, nullptr);
        m_links.resize(m_links.size() + GROW, NONE);
    }
    // The object of an occupied slot, read by the create-from-stream function of its type and
    // stored in the slot before it is checked.
    template <class V>
    void ReadObject(V& v, TypeId typeId, std::uint32_t slot, T*& object)
    {
        const auto entry = m_registry.find(typeId);
        if (entry == m_registry.end())
            throw NOrvane::CException(0, "THandler::MemoryRead : Unknown type!");
        object = entry->second.createFromStream(v.GetStream(), v.GetVersion());
        v.Check(object != nullptr, MODULE, BAD_OBJECT);
        ++m_liveCount;
        const H handle = object->GetHandle();
        v.Check(handle.GetSlotIndex() == slot && handle.GetTypeId() == H::TYPE_ID, MODULE, BAD_OBJECT);
    }

    std::vector<T*> m_objects;
    std::vector<std::uint16_t> m_links;
    std::vector<std::uint16_t> m_freeSlots;
    std::uint16_t m_liveCount = 0;
    std::uint16_t m_usedHead = NONE;
    std::uint16_t m_nextSerial = 0;
    std::map<TypeId, SFactories> m_registry;
};

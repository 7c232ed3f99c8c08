// An object manager with a registry of object types (town characters, missions, letters and
// chronicle entries). Objects are made by the registered factories, know their own handle
// (GetHandle) and type id (GetTypeId), and write their own block. One serial counter serves all
// slots; freed slots are reused last in, first out.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include "OrvaneException.h"

#include <cstdint>
#include <cstring>
#include <map>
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
    struct SFactoryPair {
        CreateNewFn createNew = nullptr;
        CreateFromStreamFn createFromStream = nullptr;
    };
    // Puts another pair of factories in place of a type's (null functions take the type off the
    // registry) and gives back the pair it replaced; tests stand in their own kinds with it.
    SFactoryPair ReplaceType(TypeId typeId, CreateNewFn createNew, CreateFromStreamFn createFromStream)
    {
        SFactoryPair old;
        if (const auto entry = m_registry.find(typeId); entry != m_registry.end()) {
            old = {entry->second.createNew, entry->second.createFromStream};
            m_registry.erase(entry);
        }
        if (createNew != nullptr && createFromStream != nullptr)
            m_registry[typeId] = {createNew, createFromStream};
        return old;
    }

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

    void MemoryWrite(CMemStream& stream) const
    {
        stream.WriteU16(GetCount());
        stream.WriteU16(m_liveCount);
        stream.WriteU16(m_usedHead);
        stream.WriteU16(m_nextSerial);
        stream.WriteU16(std::uint16_t(m_freeSlots.size()));
        stream.WriteArray<std::uint16_t>(m_freeSlots);
        stream.WriteArray<std::uint16_t>(m_links);
        for (const T* object : m_objects) {
            if (object == nullptr) {
                stream.WriteU8(0);
                continue;
            }
            stream.WriteU8(1);
            WriteTypeId(stream, TypeId(object->GetTypeId()));
            object->MemoryWrite(stream);
        }
    }

    // Slots, free slots and links come from the file: every index is checked, the used chain
    // must hold exactly the slots with objects, and the live count must match them.
    void MemoryRead(CMemStream& stream, std::uint32_t version)
    {
        Clear();
        const std::uint16_t count = stream.ReadU16();
        const std::uint16_t liveCount = stream.ReadU16();
        const std::uint16_t usedHead = stream.ReadU16();
        m_nextSerial = std::uint16_t(stream.ReadU16() & 0x7ff);
        const std::uint16_t freeCount = stream.ReadU16();
        stream.CheckRead(std::uint32_t(freeCount) * 2);
        std::vector<std::uint8_t> marks(count, 0);
        for (std::uint32_t i = 0; i < freeCount; ++i) {
            const std::uint16_t s = stream.ReadU16();
            if (s >= count || marks[s] != 0)
                throw CLoadExeption(MODULE, BAD_CHAINS);
            marks[s] = 2;
            m_freeSlots.push_back(s);
        }
        // The links and one flag byte per slot must be there before the tables are made.
        stream.CheckRead(std::uint32_t(count) * 3);
        m_objects.assign(count, nullptr);
        m_links.assign(count, NONE);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint16_t link = stream.ReadU16();
            if (link >= count && link != NONE)
                throw CLoadExeption(MODULE, BAD_CHAINS);
            m_links[i] = link;
        }
        m_usedHead = usedHead;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (stream.ReadU8() == 0)
                continue;
            const TypeId typeId = ReadTypeId(stream);
            const auto entry = m_registry.find(typeId);
            if (entry == m_registry.end())
                throw NOrvane::CException(0, "THandler::MemoryRead : Unknown type!");
            T* object = entry->second.createFromStream(stream, version);
            if (object == nullptr)
                throw CLoadExeption(MODULE, BAD_OBJECT);
            m_objects[i] = object;
            ++m_liveCount;
            if (object->GetHandle().GetSlotIndex() != i || object->GetHandle().GetTypeId() != H::TYPE_ID)
                throw CLoadExeption(MODULE, BAD_OBJECT);
        }
        std::uint32_t onChain = 0;
        for (std::uint16_t s = usedHead; s != NONE; s = m_links[s]) {
            if (s >= count || marks[s] != 0 || m_objects[s] == nullptr)
                throw CLoadExeption(MODULE, BAD_CHAINS);
            marks[s] = 1;
            ++onChain;
        }
        if (onChain != m_liveCount || liveCount != m_liveCount)
            throw CLoadExeption(MODULE, BAD_CHAINS);
    }

    static constexpr std::int32_t BAD_CHAINS = 40;
    static constexpr std::int32_t BAD_OBJECT = 41;

private:
    struct SFactories {
        CreateNewFn createNew;
        CreateFromStreamFn createFromStream;
    };

    void Grow()
    {
        if (m_objects.size() + GROW > 0xfffe)
            throw NOrvane::CException(0, "THandler::CreateElement - no free slot");
        m_objects.resize(m_objects.size() + GROW, nullptr);
        m_links.resize(m_links.size() + GROW, NONE);
    }
    static void WriteTypeId(CMemStream& stream, TypeId id)
    {
        if constexpr (sizeof(TypeId) == 1)
            stream.WriteU8(std::uint8_t(id));
        else
            stream.WriteU32(std::uint32_t(id));
    }
    static TypeId ReadTypeId(CMemStream& stream)
    {
        if constexpr (sizeof(TypeId) == 1)
            return TypeId(stream.ReadU8());
        else
            return TypeId(stream.ReadU32());
    }

    std::vector<T*> m_objects;
    std::vector<std::uint16_t> m_links;
    std::vector<std::uint16_t> m_freeSlots;
    std::uint16_t m_liveCount = 0;
    std::uint16_t m_usedHead = NONE;
    std::uint16_t m_nextSerial = 0;
    std::map<TypeId, SFactories> m_registry;
};

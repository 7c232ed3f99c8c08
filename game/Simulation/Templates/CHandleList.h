// An ordered list of handles of one type, a doubly linked ring with a head node. Owners keep
// such lists for the convoys of a town, the towns of a nation and similar sets.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CHandleList {
public:
    struct SNode {
        SNode* next;
        SNode* prev;
        std::uint32_t value;
    };

    class CIterator {
    public:
        explicit CIterator(const SNode* node) : m_node(node) {}
        CObjectHandle operator*() const { return CObjectHandle(m_node->value); }
        CIterator& operator++()
        {
            m_node = m_node->next;
            return *this;
        }
        bool operator==(const CIterator& other) const { return m_node == other.m_node; }

    private:
        const SNode* m_node;
    };

    explicit CHandleList(std::uint8_t typeId);
    ~CHandleList();
    CHandleList(const CHandleList&) = delete;
    CHandleList& operator=(const CHandleList&) = delete;

    std::uint8_t GetTypeId() const { return m_typeId; }

    void Add(CObjectHandle handle);
    // Removes the first node holding the handle; false when there is none.
    bool Remove(CObjectHandle handle);
    // Empties the list (keeps it usable).
    void RemoveAll();
    // Frees every node, the head node too.
    void Destroy();

    std::int32_t GetCount() const;
    bool IsEmpty() const { return m_head == nullptr || m_head->next == m_head; }

    CIterator begin() const { return CIterator(m_head != nullptr ? m_head->next : nullptr); }
    CIterator end() const { return CIterator(m_head); }

    void MemoryWrite(CMemStream& stream) const;
    // Empties the list, then reads it; a handle of another type is kept as the list type's empty
    // handle.
    void MemoryRead(CMemStream& stream, std::uint32_t version);

    template <class V>
    void Fields(V& v);

private:
    SNode* Head();

    std::uint8_t m_typeId;
    SNode* m_head = nullptr;
};

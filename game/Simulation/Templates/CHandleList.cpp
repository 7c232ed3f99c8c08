/*
 * Keeps handles in a ring whose head node is allocated by the first Add. The head closes the ring
 * at both ends, so linking and unlinking need no special case for the first or last node. Until
 * that Add, and again after Destroy, the head is null and the other methods treat this as an empty
 * list.
 */
#include "Simulation/Templates/CHandleList.h"
#include "Simulation/Templates/HandleListFields.h"
#include "Simulation/Templates/SaveFields.h"

CHandleList::CHandleList(std::uint8_t typeId) : m_typeId(typeId)
{
}

CHandleList::~CHandleList()
{
    Destroy();
}

CHandleList::SNode* CHandleList::Head()
{
    if (m_head == nullptr) {
        // The head's value is the type's empty handle, but walks stop at the head before reading
        // it, so it is never found or counted.
        m_head = new SNode{nullptr, nullptr, CObjectHandle::EmptyValue(m_typeId)};
        m_head->next = m_head;
        m_head->prev = m_head;
    }
    return m_head;
}

void CHandleList::Add(CObjectHandle handle)
{
    SNode* head = Head();
    // Goes in between the last node and the head, so walks see the order of adding. Duplicates are
    // kept.
    SNode* node = new SNode{head, head->prev, handle.GetValue()};
    head->prev->next = node;
    head->prev = node;
}

bool CHandleList::Remove(CObjectHandle handle)
{
    if (m_head == nullptr)
        return false;
    for (SNode* node = m_head->next; node != m_head; node = node->next) {
        if (node->value == handle.GetValue()) {
            node->prev->next = node->next;
            node->next->prev = node->prev;
            delete node;
            return true;
        }
    }
    return false;
}

void CHandleList::RemoveAll()
{
    if (m_head == nullptr)
        return;
    SNode* node = m_head->next;
    while (node != m_head) {
        // The successor must be fetched before the node is freed.
        SNode* next = node->next;
        delete node;
        node = next;
    }
    m_head->next = m_head;
    m_head->prev = m_head;
}

void CHandleList::Destroy()
{
    RemoveAll();
    delete m_head;
    m_head = nullptr;
}

std::int32_t CHandleList::GetCount() const
{
    std::int32_t n = 0;
    // Walks the whole ring, so the cost grows with the length; without a head, begin and end are
    // both null and the result is 0.
    for (auto it = begin(); it != end(); ++it)
        ++n;
    return n;
}

template <class V>
void CHandleList::Fields(V& v)
{
    HandleListFields(*this, m_typeId, v);
}

template void CHandleList::Fields(CFieldWriter&);
template void CHandleList::Fields(CFieldReader&);

void CHandleList::MemoryWrite(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CHandleList::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}

// A shared handle to a cell that holds one pointer. Every copy shares the cell and a count; the
// last copy frees both. Changing the cell's content changes what every copy sees.
#pragma once

#include <utility>

namespace NVelLib {

template <class T>
class CSmartPtr {
public:
    CSmartPtr() = default;
    // A new cell holding the pointer, count 1.
    explicit CSmartPtr(T* pointer) : m_cell(new T*(pointer)), m_count(new unsigned(1)) {}
    CSmartPtr(const CSmartPtr& other) : m_cell(other.m_cell), m_count(other.m_count) { AddRef(); }
    CSmartPtr(CSmartPtr&& other) noexcept
        : m_cell(std::exchange(other.m_cell, nullptr)), m_count(std::exchange(other.m_count, nullptr))
    {
    }
    ~CSmartPtr() { Release(); }

    CSmartPtr& operator=(const CSmartPtr& other)
    {
        if (this != &other) {
            CSmartPtr copy(other);
            Swap(copy);
        }
        return *this;
    }
    CSmartPtr& operator=(CSmartPtr&& other) noexcept
    {
        CSmartPtr moved(std::move(other));
        Swap(moved);
        return *this;
    }

    // The pointer the cell holds; null for a null cell.
    T* Get() const { return m_cell ? *m_cell : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Changes the cell's content for every copy; nothing for a null cell.
    void Set(T* pointer)
    {
        if (m_cell)
            *m_cell = pointer;
    }

    bool SameCell(const CSmartPtr& other) const { return m_cell == other.m_cell; }
    unsigned UseCount() const { return m_count ? *m_count : 0; }

private:
    void AddRef()
    {
        if (m_count)
            ++*m_count;
    }
    void Release()
    {
        if (m_count && --*m_count == 0) {
            delete m_cell;
            delete m_count;
        }
        m_cell = nullptr;
        m_count = nullptr;
    }
    void Swap(CSmartPtr& other) noexcept
    {
        std::swap(m_cell, other.m_cell);
        std::swap(m_count, other.m_count);
    }

    T** m_cell = nullptr;
    unsigned* m_count = nullptr;
};

}  // namespace NVelLib

// A way on the sea map: a growable list of map positions, the form in which every route is
// stored, followed, drawn and saved. Lists grow in steps of 32 points; new storage is filled with
// the invalid position before points are copied in.
#pragma once

#include "Simulation/Map/MapPos.h"

#include <cstdint>
#include <memory>

class CMemStream;

class CPosList {
public:
    static constexpr std::uint16_t GROW_STEP = 32;
    static constexpr const char* MODULE = "PosList";
    static constexpr std::int32_t NO_STORAGE = 115;

    CPosList() = default;
    explicit CPosList(std::uint16_t capacity);
    CPosList(const MapPos* points, std::uint16_t n);
    CPosList(const CPosList& other);
    CPosList& operator=(const CPosList& other)
    {
        Assign(other);
        return *this;
    }
    ~CPosList() = default;

    void Add(const MapPos& p);
    void AddXY(std::int32_t x, std::int32_t y) { Add(MapPos(x, y)); }
    // length = min(n, capacity); answers the capacity.
    std::uint16_t SetLength(std::uint16_t n);
    void RemoveDuplicates();
    std::uint16_t ShrinkToFit();
    void Assign(const CPosList& other);
    // The length of the way: the sum of the segments' whole square roots.
    std::int32_t GetLength() const;
    // Takes distance map units off the end of the way, never going back before the point at
    // firstIndex. False (nothing done) when firstIndex is not below the last index or the
    // distance is not positive.
    bool Shorten(std::int32_t distance, std::uint16_t firstIndex);
    // Empties a list; its storage goes with it.
    void Clear() { Free(); }
    void Free();
    void Release() { Free(); }

    std::uint16_t Length() const { return m_length; }
    std::uint16_t Capacity() const { return m_capacity; }
    bool HasStorage() const { return m_points != nullptr; }
    const MapPos& operator[](std::uint16_t i) const { return m_points[i]; }
    MapPos& operator[](std::uint16_t i) { return m_points[i]; }
    const MapPos& Back() const { return m_points[m_length - 1]; }
    const MapPos* Data() const { return m_points.get(); }

    bool operator==(const CPosList& other) const;

    // Stream form: u16 length, then the points (4 bytes each).
    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream, std::uint32_t version);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

private:
    void Reallocate(std::uint16_t capacity);

    std::unique_ptr<MapPos[]> m_points;
    std::uint16_t m_length = 0;
    std::uint16_t m_capacity = 0;
};

// The whole square root (rounded down) of a non-negative 64-bit value.
std::uint64_t IntegerSqrt(std::uint64_t v);

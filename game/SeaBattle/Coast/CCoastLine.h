// The coast of a sea battle at a town or an island: the shore of the town's 3D coast as a chain
// of straight segments of at most 80 units, kept in the order of x and of z, so that the battle
// can ask whether a point is on land and which segments lie near a ship. The coast holder owns
// the line and keeps every ship's two search cursors; the open sea's holder has no line.
#pragma once

#include "SeaBattle/SeaBattleFields.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSeaBattleSound;
class CShipLocal;

struct SCoastSegment {
    float cx = 0, cz = 0, dirX = 0, dirZ = 0, halfLength = 0;
    std::uint16_t prevX = 0xffff, nextX = 0xffff, prevZ = 0xffff, nextZ = 0xffff;
};

class CCoastLine {
public:
    static constexpr std::uint16_t NONE = 0xffff;
    static constexpr std::uint16_t MOST = 65534;
    static constexpr const char* MODULE = "CoastLine";
    static constexpr std::int32_t BAD_END = 1;
    static constexpr std::int32_t BAD_LINK = 2;
    static constexpr float STEP = 80.0f;

    // Builds the line from the coast's point records (stride floats, x at 0, z at 2).
    void Build(const float* points, std::uint32_t stride, std::uint32_t count, std::int32_t offsetX,
               std::int32_t offsetY, std::uint8_t orientation);
    bool IsOnLand(float x, float z) const;
    std::uint8_t GetOrientation() const { return m_orientation; }
    std::uint32_t GetSegmentCount() const;
    const SCoastSegment* Segment(std::uint16_t i) const { return i < m_records.size() ? &m_records[i] : nullptr; }
    std::uint16_t First(bool byZ) const;

    template <class V>
    void Fields(V& v)
    {
        std::uint16_t capacity = std::uint16_t(m_records.size());
        v.U16(capacity);
        v.U16(m_freeHead);
        v.U16(m_usedHead);
        v.U16(m_growStep);
        if constexpr (V::IS_READER) {
            v.AtMost(capacity, MOST, MODULE, BAD_LINK);
            v.Room(std::uint64_t(capacity) * 30, MODULE, BAD_LINK);
            m_records.assign(capacity, SCoastSegment());
            m_freeList.assign(capacity, NONE);
        }
        for (std::uint16_t& f : m_freeList)
            v.U16(f);
        for (SCoastSegment& s : m_records) {
            F32Finite(v, s.cx, MODULE, BAD_LINK);
            F32Finite(v, s.cz, MODULE, BAD_LINK);
            F32Finite(v, s.dirX, MODULE, BAD_LINK);
            F32Finite(v, s.dirZ, MODULE, BAD_LINK);
            F32Finite(v, s.halfLength, MODULE, BAD_LINK);
            v.U16(s.prevX);
            v.U16(s.nextX);
            v.U16(s.prevZ);
            v.U16(s.nextZ);
        }
        v.Marker('a', MODULE, BAD_END);
        v.U16(m_midX);
        v.U16(m_midZ);
        v.U8(m_orientation);
        if constexpr (V::IS_READER)
            v.Check(LinksHold(), MODULE, BAD_LINK);
    }

private:
    std::uint16_t Take();
    void AddPiece(float ax, float az, float bx, float bz, int depth);
    void Relink();
    // Every link and start lies inside the pool and both orders are chains without loops.
    bool LinksHold() const;
    int Count(float x, float z, bool alongX, bool above) const;

    std::vector<SCoastSegment> m_records;
    std::vector<std::uint16_t> m_freeList;
    std::uint16_t m_freeHead = NONE;
    std::uint16_t m_usedHead = NONE;
    std::uint16_t m_growStep = 32;
    std::uint16_t m_midX = NONE, m_midZ = NONE;
    std::uint16_t m_last = NONE;
    std::uint8_t m_orientation = 0;
};

class CCoastHolder {
public:
    static constexpr int SLOTS = 15;

    bool HasCoast() const { return m_line != nullptr; }
    CCoastLine* GetLine() const { return m_line.get(); }
    CCoastLine& MakeLine();
    bool IsOnLand(float x, float z) const { return m_line != nullptr && m_line->IsOnLand(x, z); }
    std::uint8_t GetOrientation() const { return m_line ? m_line->GetOrientation() : 255; }
    // Coast contact of every sailing ship: the headings towards the coast near it are blocked, a
    // ship on the land is pushed back to the sea (the sandbank sound plays unless it already
    // scrapes a hull or rock), the others are slowed the nearer they are.
    void StepShips(CShipLocal* const* slots, const CSeaBattleSound* sound);
    std::uint16_t Cursor(int slot, bool byZ) const { return m_cursors[slot][byZ ? 1 : 0]; }

    template <class V>
    void Fields(V& v)
    {
        for (auto& pair : m_cursors)
            for (std::uint16_t& c : pair)
                v.U16(c);
        if constexpr (V::IS_READER) {
            const std::uint8_t presence = v.GetStream().ReadU8();
            v.Check(presence <= 1, CCoastLine::MODULE, CCoastLine::BAD_END);
            m_line.reset();
            if (presence == 1) {
                m_line = std::make_unique<CCoastLine>();
                m_line->Fields(v);
                // A ship's cursors name segments of the pool.
                for (const auto& pair : m_cursors)
                    for (const std::uint16_t c : pair)
                        v.Check(m_line->Segment(c) != nullptr, CCoastLine::MODULE, CCoastLine::BAD_LINK);
            }
        } else if (v.Presence(m_line != nullptr)) {
            m_line->Fields(v);
        }
    }

private:
    static constexpr std::size_t MARKS = 512;
    static constexpr int MAX_ARCS = 32;
    // What one ship's coast contact collects in a step.
    struct SContact {
        float strength = 0;
        bool sandbank = false;
        int arcCount = 0;
        std::uint8_t arcStart[MAX_ARCS] = {}, arcWidth[MAX_ARCS] = {};
        // Adds the arc between two directions that holds the direction towards the land, merged
        // with those it overlaps.
        void Add(std::uint8_t from, std::uint8_t to, std::uint8_t land);
    };
    // The segment whose cx (or cz) is nearest p, walking from the given one.
    std::uint16_t Nearest(std::uint16_t from, float p, bool byZ) const;
    void TestSegment(CShipLocal& ship, const SCoastSegment& s, float u, SContact& c) const;

    std::unique_ptr<CCoastLine> m_line;
    std::uint16_t m_cursors[SLOTS][2] = {};
    // The segments already tested for the ship in hand.
    std::vector<std::uint8_t> m_marks;
};

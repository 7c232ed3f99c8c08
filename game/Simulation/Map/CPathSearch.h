// Best-first (A*) search over an abstract grid graph, and the compression of the paths it finds.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A grid position; packed into 32 bits it is x in the low and y in the high half.
struct SGridPos {
    std::int16_t x = 0;
    std::int16_t y = 0;

    constexpr bool operator==(const SGridPos&) const = default;
    constexpr std::uint32_t Packed() const
    {
        return static_cast<std::uint16_t>(x) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16;
    }
};

// What a search needs of its graph, in the order of the original's virtual table.
class IPathGraph {
public:
    virtual ~IPathGraph() = default;
    virtual std::uint16_t GetDirectionCount() const = 0;
    virtual SGridPos GetDirectionOffset(int direction) const = 0;
    // 0 = no limit.
    virtual std::uint32_t GetNodeLimit() const = 0;
    // The nodes a search keeps room for at its start (when more than the node limit); the pool
    // grows past it as the search needs, so it bounds nothing.
    virtual std::uint32_t GetOpenListReserve() const { return 0; }
    // 0 = no limit.
    virtual std::uint32_t GetExpansionLimit(SGridPos start, SGridPos goal) const = 0;
    virtual bool IsGoalAllowed(SGridPos pos) const = 0;
    // Whether the step in the direction that arrives at pos is allowed.
    virtual bool IsStepAllowed(SGridPos pos, int direction) const = 0;
};

struct SPathNode {
    SGridPos pos;
    std::uint32_t g = 0;
    std::uint32_t h = 0;
    SPathNode* parent = nullptr;
};

class CPathSearch {
public:
    using StepCost = std::function<std::uint32_t(const SPathNode& from, SGridPos to)>;
    using Estimate = std::function<std::uint32_t(SGridPos from, SGridPos to)>;

    CPathSearch(const IPathGraph& graph, StepCost stepCost, Estimate estimate);

    // The total cost of the path found, 0 when there is none (also when start equals goal).
    // path receives the positions from the goal back to the first step; the start is not in it.
    std::uint32_t FindPath(SGridPos start, SGridPos goal, std::vector<SGridPos>& path) const;

private:
    const IPathGraph& m_graph;
    StepCost m_stepCost;
    Estimate m_estimate;
};

// Keeps the first position and every position where the direction changes; the last one only
// when the step from it to point does not go on in the current direction. False (and the path
// copied unchanged) when it has fewer than two positions.
bool CompressPath(SGridPos point, const std::vector<SGridPos>& in, std::vector<SGridPos>& out);

/*
 * Finds the cheapest route between two grid cells with an A* search and thins such a route to its
 * corner points. FindPath pops the open node with the lowest g + h, offers each permitted
 * neighbour a cost, and on reaching the goal follows parent pointers back to write the path. The
 * pool owns the nodes, while the index and the heap hold plain pointers into it, so all three are
 * cleared together before a search. They sit in one static state shared by all CPathSearch
 * objects, so one search must end before another begins.
 */
#include "app/CPathSearch.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A search node with what the open and closed sets keep of it: its place in the open heap and
// which set holds it.
struct SSearchNode : SPathNode {
    // NONE covers a node just created and the one popped for expansion, until Push marks it OPEN
    // or the end of its expansion marks it CLOSED.
    enum EState : std::uint8_t { NONE, OPEN, CLOSED };
    std::uint32_t heapIndex = 0;
    EState state = NONE;
};

// The process-wide node pool, emptied at the start of every search. Nodes live in blocks that
// are never moved or freed, so parent pointers stay valid while a search grows the pool, and
// a later search reuses the blocks without allocating.
class CNodePool {
public:
    static constexpr std::size_t BLOCK = 4096;

    void Clear() { m_used = 0; }
    std::size_t Size() const { return m_used; }
    void Reserve(std::size_t n)
    {
        while (m_blocks.size() * BLOCK < n)
            m_blocks.push_back(std::make_unique<SSearchNode[]>(BLOCK));
    }
    SSearchNode* New(SGridPos pos, std::uint32_t g, std::uint32_t h, SPathNode* parent)
    {
        // Grows by one block when the reserved ones are full: node 4096 goes to block 1, slot 0.
        // The pointers to earlier nodes stay good because only the vector of block pointers can
        // move.
        Reserve(m_used + 1);
        SSearchNode* n = &m_blocks[m_used / BLOCK][m_used % BLOCK];
        ++m_used;
        n->pos = pos;
        n->g = g;
        n->h = h;
        n->parent = parent;
        n->state = SSearchNode::NONE;
        return n;
    }

private:
    std::vector<std::unique_ptr<SSearchNode[]>> m_blocks;
    std::size_t m_used = 0;
};

// The nodes by position: a flat open-addressing table, emptied in constant time by a search
// stamp (an entry of an older search counts as free).
class CPositionIndex {
public:
    void Clear()
    {
        // Entries start with stamp 0, so the current stamp must not be 0. When the counter wraps,
        // old entries could match a reused stamp, so the table is wiped and counting restarts at
        // 1.
        if (++m_stamp == 0) {
            std::fill(m_entries.begin(), m_entries.end(), SEntry{});
            m_stamp = 1;
        }
        m_count = 0;
        if (m_entries.empty())
            m_entries.resize(1024);
    }
    // Needs a Clear before the first call, since an empty table has no valid mask. The probe ends
    // because Put keeps at least half of the slots free.
    SSearchNode* Find(std::uint32_t key) const
    {
        const std::size_t mask = m_entries.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            const SEntry& e = m_entries[i];
            if (e.stamp != m_stamp)
                return nullptr;
            if (e.key == key)
                return e.node;
        }
    }
    void Put(std::uint32_t key, SSearchNode* node)
    {
        // With 1024 slots, 512 entries fit and the next Put doubles the table. The size must stay
        // a power of two, or `& mask` would not reach every slot.
        if (2 * (m_count + 1) > m_entries.size())
            Grow();
        const std::size_t mask = m_entries.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            SEntry& e = m_entries[i];
            if (e.stamp != m_stamp) {
                e = {key, m_stamp, node};
                ++m_count;
                return;
            }
            if (e.key == key) {
                e.node = node;
                return;
            }
        }
    }

private:
    struct SEntry {
        std::uint32_t key = 0;
        std::uint32_t stamp = 0;
        SSearchNode* node = nullptr;
    };
    static std::size_t Hash(std::uint32_t key) { return std::size_t((key * 0x9E3779B1u) ^ (key >> 15)); }
    void Grow()
    {
        std::vector<SEntry> old(m_entries.size() * 2);
        old.swap(m_entries);
        // Only entries of the running search are carried over. Put counts them again, which is why
        // m_count is set to zero first.
        const std::uint32_t stamp = m_stamp;
        m_count = 0;
        for (const SEntry& e : old)
            if (e.stamp == stamp)
                Put(e.key, e.node);
    }

    std::vector<SEntry> m_entries;
    std::uint32_t m_stamp = 0;
    std::size_t m_count = 0;
};

// The open set: a binary min-heap of nodes ordered by g + h; every node knows its place, so a
// node found again by position moves up without a search of the heap.
class COpenHeap {
public:
    void Clear() { m_nodes.clear(); }
    bool Empty() const { return m_nodes.empty(); }

    void Push(SSearchNode* node)
    {
        node->state = SSearchNode::OPEN;
        m_nodes.push_back(node);
        node->heapIndex = std::uint32_t(m_nodes.size() - 1);
        SiftUp(m_nodes.size() - 1);
    }

    // The heap must not be empty. The last node takes the root's place and sinks; with a single
    // node it is placed on itself and then removed.
    SSearchNode* Pop()
    {
        SSearchNode* top = m_nodes.front();
        Place(0, m_nodes.back());
        m_nodes.pop_back();
        if (!m_nodes.empty())
            SiftDown(0);
        top->state = SSearchNode::NONE;
        return top;
    }

    // Call it only after g went down: the node can move towards the root, but not away from it.
    void Decreased(SSearchNode* node) { SiftUp(node->heapIndex); }

private:
    // Added in 64 bits, so a large g plus h cannot wrap round and pass for a cheap node.
    static std::uint64_t Key(const SSearchNode* n) { return static_cast<std::uint64_t>(n->g) + n->h; }
    void Place(std::size_t i, SSearchNode* n)
    {
        m_nodes[i] = n;
        n->heapIndex = std::uint32_t(i);
    }

    void SiftUp(std::size_t i)
    {
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            if (Key(m_nodes[parent]) <= Key(m_nodes[i]))
                break;
            SSearchNode* p = m_nodes[parent];
            Place(parent, m_nodes[i]);
            Place(i, p);
            i = parent;
        }
    }

    void SiftDown(std::size_t i)
    {
        for (;;) {
            const std::size_t l = 2 * i + 1, r = l + 1;
            std::size_t best = i;
            if (l < m_nodes.size() && Key(m_nodes[l]) < Key(m_nodes[best]))
                best = l;
            if (r < m_nodes.size() && Key(m_nodes[r]) < Key(m_nodes[best]))
                best = r;
            if (best == i)
                return;
            SSearchNode* b = m_nodes[best];
            Place(best, m_nodes[i]);
            Place(i, b);
            i = best;
        }
    }

    std::vector<SSearchNode*> m_nodes;
};

// Reused by every search, so a search allocates only while the pool, index or heap grow.
struct SSearchState {
    CNodePool pool;
    CPositionIndex index;
    COpenHeap open;
};

SSearchState& State()
{
    static SSearchState state;
    return state;
}

}  // namespace

CPathSearch::CPathSearch(const IPathGraph& graph, StepCost stepCost, Estimate estimate)
    : m_graph(graph), m_stepCost(std::move(stepCost)), m_estimate(std::move(estimate))
{
}

// Returns the cost of the route, and 0 when the goal is refused, no route is found or a limit is
// hit. A start equal to the goal also gives 0 with an empty path. The path runs from the goal back
// to the first step and leaves out the start.
std::uint32_t CPathSearch::FindPath(SGridPos start, SGridPos goal, std::vector<SGridPos>& path) const
{
    path.clear();
    if (!m_graph.IsGoalAllowed(goal))
        return 0;
    const std::uint16_t directions = m_graph.GetDirectionCount();
    const std::uint32_t nodeLimit = m_graph.GetNodeLimit();
    const std::uint32_t expansionLimit = m_graph.GetExpansionLimit(start, goal);
    SSearchState& s = State();
    s.pool.Clear();
    // The node limit is tested before an expansion, which adds at most one node per direction, so
    // with a limit set this reserve covers the whole search.
    s.pool.Reserve(std::size_t(directions) + nodeLimit);
    s.index.Clear();
    s.open.Clear();

    SSearchNode* first = s.pool.New(start, 0, m_estimate(start, goal), nullptr);
    s.index.Put(start.Packed(), first);
    s.open.Push(first);

    std::uint32_t result = 0;
    std::uint32_t expansions = 0;
    while (!s.open.Empty()) {
        SSearchNode* v = s.open.Pop();
        // Tested when the goal is popped, not when it is first reached, because a cheaper way to
        // it may still be open.
        if (v->pos == goal) {
            result = v->g;
            for (const SPathNode* n = v; n->parent; n = n->parent)
                path.push_back(n->pos);
            break;
        }
        ++expansions;
        // A limit of 0 means none. With an expansion limit of 3, two nodes are expanded and the
        // third popped one ends the search, unless it is the goal.
        if ((expansionLimit != 0 && expansions >= expansionLimit) || (nodeLimit != 0 && s.pool.Size() >= nodeLimit))
            break;
        for (int i = 0; i < directions; ++i) {
            const SGridPos d = m_graph.GetDirectionOffset(i);
            const SGridPos n{static_cast<std::int16_t>(v->pos.x + d.x), static_cast<std::int16_t>(v->pos.y + d.y)};
            if (!m_graph.IsStepAllowed(n, i))
                continue;
            const std::uint32_t cost = v->g + m_stepCost(*v, n);
            SSearchNode* known = s.index.Find(n.Packed());
            if (known != nullptr && known->state == SSearchNode::CLOSED) {
                // Found cheaper after it was closed: open again.
                if (cost < known->g) {
                    known->g = cost;
                    known->parent = v;
                    s.open.Push(known);
                }
                continue;
            }
            if (known != nullptr && known->state == SSearchNode::OPEN) {
                if (cost < known->g) {
                    known->g = cost;
                    known->parent = v;
                    s.open.Decreased(known);
                }
                continue;
            }
            SSearchNode* created = s.pool.New(n, cost, m_estimate(n, goal), v);
            s.index.Put(n.Packed(), created);
            s.open.Push(created);
        }
        v->state = SSearchNode::CLOSED;
    }
    return result;
}

// Keeps the first point and each point where the step changes; `point` is the position that
// follows the last one. With (5,0) (4,0) (3,0) (3,1) and point (3,2), the result is (5,0) (3,0).
// Fewer than two points are copied unchanged and give false.
bool CompressPath(SGridPos point, const std::vector<SGridPos>& in, std::vector<SGridPos>& out)
{
    if (in.size() < 2) {
        out = in;
        return false;
    }
    // Steps are compared whole, so (1,0) and (2,0) count as different directions.
    auto step = [](SGridPos a, SGridPos b) { return std::pair<int, int>(b.x - a.x, b.y - a.y); };
    std::vector<SGridPos> result{in.front()};
    auto direction = step(in[0], in[1]);
    for (std::size_t i = 1; i + 1 < in.size(); ++i) {
        const auto next = step(in[i], in[i + 1]);
        if (next != direction) {
            result.push_back(in[i]);
            direction = next;
        }
    }
    if (step(in.back(), point) != direction)
        result.push_back(in.back());
    // Written at the end, so `in` and `out` may be the same vector.
    out = std::move(result);
    return true;
}

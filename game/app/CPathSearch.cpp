#include "app/CPathSearch.h"

#include <deque>
#include <set>
#include <utility>

namespace {

// The process-wide node pool, emptied at the start of every search. A deque keeps the address
// of every node while the search grows it.
std::deque<SPathNode>& NodePool()
{
    static std::deque<SPathNode> pool;
    return pool;
}

// The open set: a binary min-heap of nodes ordered by g + h.
class COpenHeap {
public:
    bool Empty() const { return m_nodes.empty(); }

    void Push(SPathNode* node)
    {
        m_nodes.push_back(node);
        SiftUp(m_nodes.size() - 1);
    }

    SPathNode* Pop()
    {
        SPathNode* top = m_nodes.front();
        m_nodes.front() = m_nodes.back();
        m_nodes.pop_back();
        SiftDown(0);
        return top;
    }

    // Linear search by position; the heap index, or -1.
    long Find(SGridPos pos) const
    {
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
            if (m_nodes[i]->pos == pos)
                return static_cast<long>(i);
        return -1;
    }

    SPathNode* At(long i) const { return m_nodes[static_cast<std::size_t>(i)]; }
    void Decreased(long i) { SiftUp(static_cast<std::size_t>(i)); }

private:
    static std::uint64_t Key(const SPathNode* n) { return static_cast<std::uint64_t>(n->g) + n->h; }

    void SiftUp(std::size_t i)
    {
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            if (Key(m_nodes[parent]) <= Key(m_nodes[i]))
                break;
            std::swap(m_nodes[parent], m_nodes[i]);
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
            std::swap(m_nodes[best], m_nodes[i]);
            i = best;
        }
    }

    std::vector<SPathNode*> m_nodes;
};

// The closed set is ordered by position, y first, then x.
struct ByPosition {
    using is_transparent = void;
    static std::pair<int, int> K(SGridPos p) { return {p.y, p.x}; }
    bool operator()(const SPathNode* a, const SPathNode* b) const { return K(a->pos) < K(b->pos); }
    bool operator()(const SPathNode* a, SGridPos b) const { return K(a->pos) < K(b); }
    bool operator()(SGridPos a, const SPathNode* b) const { return K(a) < K(b->pos); }
};

}  // namespace

CPathSearch::CPathSearch(const IPathGraph& graph, StepCost stepCost, Estimate estimate)
    : m_graph(graph), m_stepCost(std::move(stepCost)), m_estimate(std::move(estimate))
{
}

std::uint32_t CPathSearch::FindPath(SGridPos start, SGridPos goal, std::vector<SGridPos>& path) const
{
    path.clear();
    if (!m_graph.IsGoalAllowed(goal))
        return 0;
    const std::uint16_t directions = m_graph.GetDirectionCount();
    const std::uint32_t nodeLimit = m_graph.GetNodeLimit();
    const std::uint32_t expansionLimit = m_graph.GetExpansionLimit(start, goal);
    std::deque<SPathNode>& pool = NodePool();
    pool.clear();

    COpenHeap open;
    std::set<SPathNode*, ByPosition> closed;
    pool.push_back({start, 0, m_estimate(start, goal), nullptr});
    open.Push(&pool.back());

    std::uint32_t result = 0;
    std::uint32_t expansions = 0;
    while (!open.Empty()) {
        SPathNode* v = open.Pop();
        if (v->pos == goal) {
            result = v->g;
            for (const SPathNode* n = v; n->parent; n = n->parent)
                path.push_back(n->pos);
            break;
        }
        ++expansions;
        if ((expansionLimit != 0 && expansions >= expansionLimit) || (nodeLimit != 0 && pool.size() >= nodeLimit))
            break;
        for (int i = 0; i < directions; ++i) {
            const SGridPos d = m_graph.GetDirectionOffset(i);
            const SGridPos n{static_cast<std::int16_t>(v->pos.x + d.x), static_cast<std::int16_t>(v->pos.y + d.y)};
            if (!m_graph.IsStepAllowed(n, i))
                continue;
            const std::uint32_t cost = v->g + m_stepCost(*v, n);
            const auto inClosed = closed.find(n);
            if (inClosed != closed.end()) {
                SPathNode* c = *inClosed;
                if (cost < c->g) {
                    c->g = cost;
                    c->parent = v;
                    closed.erase(inClosed);
                    open.Push(c);
                }
                continue;
            }
            const long at = open.Find(n);
            if (at >= 0) {
                SPathNode* o = open.At(at);
                if (cost < o->g) {
                    o->g = cost;
                    o->parent = v;
                    open.Decreased(at);
                }
                continue;
            }
            pool.push_back({n, cost, m_estimate(n, goal), v});
            open.Push(&pool.back());
        }
        closed.insert(v);
    }
    return result;
}

bool CompressPath(SGridPos point, const std::vector<SGridPos>& in, std::vector<SGridPos>& out)
{
    if (in.size() < 2) {
        out = in;
        return false;
    }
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
    out = std::move(result);
    return true;
}

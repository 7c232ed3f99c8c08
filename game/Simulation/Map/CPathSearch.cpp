#include "Simulation/Map/CPathSearch.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A search node with what the open and closed sets keep of it: its place in the open heap and
// which set holds it.
struct SSearchNode : SPathNode {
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
        if (m_used == m_blocks.size() * BLOCK)
            m_blocks.push_back(std::make_unique<SSearchNode[]>(BLOCK));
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

// The nodes by position: the grid in pages of 16 x 16 cells, each a flat array of the nodes at its
// cells, found through an open-addressing table of the pages in use. The table is emptied in
// constant time by a search stamp (an entry of an older search counts as free). A search looks up
// the neighbours of the cell it expands, so most look-ups fall in the page of the last one, which
// is kept at hand.
class CPositionIndex {
public:
    void Clear()
    {
        if (++m_stamp == 0) {
            std::fill(m_table.begin(), m_table.end(), SEntry{});
            m_stamp = 1;
        }
        if (m_table.empty())
            m_table.resize(256);
        m_count = 0;
        m_pagesUsed = 0;
        m_lastKey = NO_PAGE;
        m_lastPage = nullptr;
    }
    SSearchNode* Find(SGridPos pos)
    {
        const SPage* page = PageOf(PageKey(pos), false);
        return page != nullptr ? page->nodes[Cell(pos)] : nullptr;
    }
    void Put(SGridPos pos, SSearchNode* node) { PageOf(PageKey(pos), true)->nodes[Cell(pos)] = node; }

private:
    static constexpr unsigned SHIFT = 4;
    static constexpr unsigned SIDE = 1u << SHIFT;
    static constexpr std::uint32_t NO_PAGE = 0xffffffffu;

    struct SPage {
        SSearchNode* nodes[SIDE * SIDE];
    };
    struct SEntry {
        std::uint32_t key = 0;
        std::uint32_t stamp = 0;
        SPage* page = nullptr;
    };

    // 12 bits of page column and 12 of page row: every position has its own page and cell.
    static std::uint32_t PageKey(SGridPos p)
    {
        return std::uint32_t(std::uint16_t(p.x) >> SHIFT) | std::uint32_t(std::uint16_t(p.y) >> SHIFT) << 12;
    }
    static std::size_t Cell(SGridPos p)
    {
        return (std::size_t(std::uint16_t(p.y)) & (SIDE - 1)) << SHIFT | (std::size_t(std::uint16_t(p.x)) & (SIDE - 1));
    }
    static std::size_t Hash(std::uint32_t key) { return std::size_t((key * 0x9E3779B1u) >> 8); }

    SPage* PageOf(std::uint32_t key, bool create)
    {
        if (key == m_lastKey && (m_lastPage != nullptr || !create))
            return m_lastPage;
        m_lastKey = key;
        m_lastPage = Lookup(key, create);
        return m_lastPage;
    }

    SPage* Lookup(std::uint32_t key, bool create)
    {
        const std::size_t mask = m_table.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            SEntry& e = m_table[i];
            if (e.stamp == m_stamp && e.key == key)
                return e.page;
            if (e.stamp != m_stamp) {
                if (!create)
                    return nullptr;
                if (2 * (m_count + 1) > m_table.size()) {
                    Grow();
                    return Lookup(key, create);
                }
                e = {key, m_stamp, NewPage()};
                ++m_count;
                return e.page;
            }
        }
    }

    SPage* NewPage()
    {
        if (m_pagesUsed == m_pages.size())
            m_pages.push_back(std::make_unique<SPage>());
        SPage* page = m_pages[m_pagesUsed++].get();
        std::fill(std::begin(page->nodes), std::end(page->nodes), nullptr);
        return page;
    }

    void Grow()
    {
        std::vector<SEntry> old(m_table.size() * 2);
        old.swap(m_table);
        const std::size_t mask = m_table.size() - 1;
        for (const SEntry& e : old) {
            if (e.stamp != m_stamp)
                continue;
            std::size_t i = Hash(e.key) & mask;
            while (m_table[i].stamp == m_stamp)
                i = (i + 1) & mask;
            m_table[i] = e;
        }
    }

    std::vector<SEntry> m_table;
    std::vector<std::unique_ptr<SPage>> m_pages;
    std::size_t m_pagesUsed = 0;
    std::uint32_t m_stamp = 0;
    std::size_t m_count = 0;
    std::uint32_t m_lastKey = NO_PAGE;
    SPage* m_lastPage = nullptr;
};

// The open set: a binary min-heap of nodes ordered by g + h, and of equal ones the deeper first
// (the greater g, nearer the goal by its estimate): where many ways cost the same, as on open
// ground, the search follows one of them to the goal instead of widening over all of them. Each
// entry holds its node's key so that the heap's walks stay in the heap; every node knows its
// place, so a node found again by position moves up without a search of the heap.
class COpenHeap {
public:
    void Clear() { m_entries.clear(); }
    bool Empty() const { return m_entries.empty(); }

    void Push(SSearchNode* node)
    {
        node->state = SSearchNode::OPEN;
        m_entries.push_back({Key(node), node});
        SiftUp(m_entries.size() - 1);
    }

    SSearchNode* Pop()
    {
        SSearchNode* top = m_entries.front().node;
        const SEntry last = m_entries.back();
        m_entries.pop_back();
        if (!m_entries.empty())
            SiftDown(0, last);
        top->state = SSearchNode::NONE;
        return top;
    }

    void Decreased(SSearchNode* node)
    {
        m_entries[node->heapIndex].key = Key(node);
        SiftUp(node->heapIndex);
    }

private:
    using Key128 = unsigned __int128;
    struct SEntry {
        Key128 key;
        SSearchNode* node;
    };
    // g + h above, the complement of g below: the smaller key is the cheaper, then the deeper.
    static Key128 Key(const SSearchNode* n)
    {
        return (static_cast<Key128>(static_cast<std::uint64_t>(n->g) + n->h) << 32) | (0xffffffffu - n->g);
    }
    void Place(std::size_t i, const SEntry& e)
    {
        m_entries[i] = e;
        e.node->heapIndex = std::uint32_t(i);
    }

    // The entry at i moves up past every parent with a greater key.
    void SiftUp(std::size_t i)
    {
        const SEntry moving = m_entries[i];
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            if (m_entries[parent].key <= moving.key)
                break;
            Place(i, m_entries[parent]);
            i = parent;
        }
        Place(i, moving);
    }

    // moving goes in at i and down while a child's key is smaller, the smaller child first (the
    // left one of two equal ones).
    void SiftDown(std::size_t i, const SEntry& moving)
    {
        const std::size_t size = m_entries.size();
        for (;;) {
            const std::size_t l = 2 * i + 1, r = l + 1;
            std::size_t best = i;
            Key128 bestKey = moving.key;
            if (l < size && m_entries[l].key < bestKey) {
                best = l;
                bestKey = m_entries[l].key;
            }
            if (r < size && m_entries[r].key < bestKey)
                best = r;
            if (best == i)
                break;
            Place(i, m_entries[best]);
            i = best;
        }
        Place(i, moving);
    }

    std::vector<SEntry> m_entries;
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

std::uint32_t CPathSearch::FindPath(SGridPos start, SGridPos goal, std::vector<SGridPos>& path) const
{
    path.clear();
    if (!m_graph.IsGoalAllowed(goal))
        return 0;
    const std::uint16_t directions = m_graph.GetDirectionCount();
    // The graph's directions are fixed; they are asked once a search.
    SGridPos offsets[256];
    const int asked = std::min<int>(directions, 256);
    for (int i = 0; i < asked; ++i)
        offsets[i] = m_graph.GetDirectionOffset(i);
    const std::uint32_t nodeLimit = m_graph.GetNodeLimit();
    const std::uint32_t expansionLimit = m_graph.GetExpansionLimit(start, goal);
    SSearchState& s = State();
    s.pool.Clear();
    s.pool.Reserve(std::size_t(directions) + std::max(nodeLimit, m_graph.GetOpenListReserve()));
    s.index.Clear();
    s.open.Clear();

    SSearchNode* first = s.pool.New(start, 0, m_estimate(start, goal), nullptr);
    s.index.Put(start, first);
    s.open.Push(first);

    std::uint32_t result = 0;
    std::uint32_t expansions = 0;
    while (!s.open.Empty()) {
        SSearchNode* v = s.open.Pop();
        if (v->pos == goal) {
            result = v->g;
            for (const SPathNode* n = v; n->parent; n = n->parent)
                path.push_back(n->pos);
            break;
        }
        ++expansions;
        if ((expansionLimit != 0 && expansions >= expansionLimit) || (nodeLimit != 0 && s.pool.Size() >= nodeLimit))
            break;
        for (int i = 0; i < directions; ++i) {
            const SGridPos d = i < asked ? offsets[i] : m_graph.GetDirectionOffset(i);
            const SGridPos n{static_cast<std::int16_t>(v->pos.x + d.x), static_cast<std::int16_t>(v->pos.y + d.y)};
            if (!m_graph.IsStepAllowed(n, i))
                continue;
            const std::uint32_t cost = v->g + m_stepCost(*v, n);
            SSearchNode* known = s.index.Find(n);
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
            s.index.Put(n, created);
            s.open.Push(created);
        }
        v->state = SSearchNode::CLOSED;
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

// Drawables kept under 32-bit keys (0: no key, may repeat), each placed at a position in list
// coordinates with a hot spot: every drawable stands at origin + position - scroll - hot spot.
// A layer of the sea map is one. Each frame the list shows what lies in its view (or
// everything, as its options say), moves what is in view to the back or to the front, and with
// depth sort draws an entry lower on the map over one above it; the owner finds the entries
// under a point for its hit handling. The list owns its entries, not the drawables, but
// DestroyAll destroys them; a drawable deleted elsewhere is forgotten.
#pragma once

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace NVelLib {
class CDrawable;
}

class CKeyedDrawableList {
public:
    struct SEntry {
        std::uint32_t key = 0;
        NVelLib::CDrawable* drawable = nullptr;
        std::weak_ptr<void> alive;
        NVelLib::CPoint position;  // list coordinates
        NVelLib::CPoint offset;  // the hot spot: the drawable's point placed on the position
        std::uint32_t kind = 0;  // the owner's kind code
        bool visible = true;  // false: never shown by the refresh
        std::int32_t value1 = 0;
        std::int32_t value2 = 0;
        bool enabled = true;
        std::int32_t tag = -1;
    };

    CKeyedDrawableList();
    ~CKeyedDrawableList();
    CKeyedDrawableList(const CKeyedDrawableList&) = delete;
    CKeyedDrawableList& operator=(const CKeyedDrawableList&) = delete;

    // False for a null drawable and for a key other than 0 that is listed already. The drawable
    // moves to origin + position - (left, top) - offset.
    bool Add(std::uint32_t key, NVelLib::CDrawable* drawable, const NVelLib::CPoint& position,
             const NVelLib::CPoint& offset, std::uint32_t kind = 0);
    // The first entry with the key goes (order kept); its drawable comes back undestroyed, null
    // when no entry has the key (or its drawable is gone).
    NVelLib::CDrawable* Remove(std::uint32_t key);
    // Moves the entry and places its drawable; false when there is none.
    bool Move(std::uint32_t key, const NVelLib::CPoint& position, const NVelLib::CPoint& offset);
    bool Move(std::uint32_t key, const NVelLib::CPoint& position);
    // Removes and destroys the entries of the kind.
    void RemoveKind(std::uint32_t kind);
    void DestroyAll();
    // DestroyAll, view rectangle 0, the options off, off, off, on, the value 0, no hit slots;
    // the origin stays.
    void Reset();
    // Appends every enabled entry whose drawable holds the point (absolute, edges included).
    void CollectHits(const NVelLib::CPoint& point, std::vector<SEntry*>& out);

    std::vector<std::unique_ptr<SEntry>>& Entries() { return m_entries; }
    const std::vector<std::unique_ptr<SEntry>>& Entries() const { return m_entries; }
    // The entry of the key (the first of key 0), or null.
    SEntry* Find(std::uint32_t key);
    std::size_t Count() const { return m_entries.size(); }
    std::size_t CountKind(std::uint32_t kind) const;

    // The view in list coordinates (its left and top are the scroll); every drawable is placed
    // again.
    void SetView(const NVelLib::CRect& view);
    NVelLib::CRect View() const { return NVelLib::CRect(viewTop, viewLeft, viewBottom, viewRight); }
    // Shows, hides and orders by the view (once a frame).
    void Refresh();
    // Where an entry's drawable stands in its parent.
    NVelLib::CPoint ScreenPos(const SEntry& e) const;

    std::int32_t viewTop = 0, viewLeft = 0, viewBottom = 0, viewRight = 0;
    NVelLib::CPoint origin;
    // Options; the defaults are off, off, off, on.
    bool depthSort = false;
    bool toBackInView = false;
    bool toFrontInView = false;
    bool hideOutsideView = true;
    std::int32_t value = 0;
    sigc::signal<void(std::uint32_t, NVelLib::CDrawable*)> hit;

private:
    void Place(const SEntry& e) const;
    static bool Alive(const SEntry& e) { return e.drawable && !e.alive.expired(); }

    std::vector<std::unique_ptr<SEntry>> m_entries;
    std::vector<SEntry*> m_sorted;
};

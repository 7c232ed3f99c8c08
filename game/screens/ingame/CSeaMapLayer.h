// One layer of the sea map: drawables kept by a 32-bit key with their map position, hot spot
// and kind code. Every drawable stands at layer origin + position - scroll - hot spot. Each
// frame the layer shows what lies in the view (or everything, as its options say), moves what
// is in view to the back or to the front, and with depth sort draws an entry lower on the map
// over one above it. A nonzero key is held at most once; key 0 (the scenery) is never checked.
#pragma once

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace NVelLib {
class CDrawable;
}

class CSeaMapLayer {
public:
    struct SEntry {
        std::uint32_t key = 0;
        NVelLib::CDrawable* drawable = nullptr;
        NVelLib::CPoint pos;
        NVelLib::CPoint hotSpot;
        std::uint32_t kind = 0;
        bool visible = true;
    };

    // Options; the defaults are off, off, off, on.
    bool depthSort = false;
    bool toBackInView = false;
    bool toFrontInView = false;
    bool hideOutsideView = true;

    // False for a nonzero key already held or a null drawable with a nonzero key.
    bool Add(std::uint32_t key, NVelLib::CDrawable* drawable, NVelLib::CPoint pos, NVelLib::CPoint hotSpot,
             std::uint32_t kind);
    // The entry of the key (the first of key 0), or null.
    SEntry* Find(std::uint32_t key);
    // Forgets the entry and gives back its drawable (not destroyed); null when none.
    NVelLib::CDrawable* Remove(std::uint32_t key);
    // Moves the entry and places its drawable; false when there is none.
    bool Move(std::uint32_t key, NVelLib::CPoint pos, NVelLib::CPoint hotSpot);
    void Move(std::uint32_t key, NVelLib::CPoint pos);
    // Destroys every drawable, forgets every entry and sets the options back.
    void Clear();
    // Removes and destroys the entries of the kind.
    void RemoveKind(std::uint32_t kind);

    // The view in map coordinates; every drawable is placed again.
    void SetView(const NVelLib::CRect& view);
    const NVelLib::CRect& View() const { return m_view; }
    // Shows, hides and orders by the view (once a frame).
    void Refresh();

    std::size_t Count() const { return m_entries.size(); }
    std::size_t CountKind(std::uint32_t kind) const;
    const std::vector<SEntry>& Entries() const { return m_entries; }

    // Where an entry's drawable stands in its parent.
    NVelLib::CPoint ScreenPos(const SEntry& e) const;

private:
    void Place(const SEntry& e) const;

    std::vector<SEntry> m_entries;
    NVelLib::CRect m_view;
    std::vector<SEntry*> m_sorted;
};

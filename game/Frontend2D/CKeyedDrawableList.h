// Drawables kept under integer keys (0: no key, may repeat), each placed at a position in list
// coordinates relative to a scrolled origin, and found under a point for the owner's hit
// handling. The list owns its entries, not the drawables, but DestroyAll destroys them; a
// drawable deleted elsewhere is forgotten.
#pragma once

#include "Src/CPoint.h"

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
        std::int32_t key = -1;
        NVelLib::CDrawable* drawable = nullptr;
        std::weak_ptr<void> alive;
        NVelLib::CPoint position;  // list coordinates
        NVelLib::CPoint offset;  // the drawable's point placed on the position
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
    bool Add(std::int32_t key, NVelLib::CDrawable* drawable, const NVelLib::CPoint& position,
             const NVelLib::CPoint& offset);
    // The first entry with the key goes (order kept); its drawable comes back undestroyed, null
    // when no entry has the key (or its drawable is gone).
    NVelLib::CDrawable* Remove(std::int32_t key);
    void DestroyAll();
    // DestroyAll, view rectangle 0, the flags 0, 0, 0, 1, the value 0, no hit slots; the origin
    // stays.
    void Reset();
    // Appends every enabled entry whose drawable holds the point (absolute, edges included).
    void CollectHits(const NVelLib::CPoint& point, std::vector<SEntry*>& out);

    std::vector<std::unique_ptr<SEntry>>& Entries() { return m_entries; }
    SEntry* Find(std::int32_t key);

    // top, left, bottom, right in list coordinates; top and left are the scroll offset.
    std::int32_t viewTop = 0, viewLeft = 0, viewBottom = 0, viewRight = 0;
    NVelLib::CPoint origin;
    std::uint8_t options[4] = {0, 0, 0, 1};
    std::int32_t value = 0;
    sigc::signal<void(std::int32_t, NVelLib::CDrawable*)> hit;

private:
    std::vector<std::unique_ptr<SEntry>> m_entries;
};

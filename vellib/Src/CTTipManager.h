// The tool-tip texts of one client: named groups in priority order, each mapping drawables to a
// text or to a text id of the string manager. The first enabled group that has a text for a
// drawable answers. Groups are found by the name hash of their names.
#pragma once

#include "Src/CContextObject.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace NVelLib {

class CDrawable;

class CTTipManager : public CContextObject {
public:
    CTTipManager();
    ~CTTipManager() override;
    CTTipManager(const CTTipManager&) = delete;
    CTTipManager& operator=(const CTTipManager&) = delete;

    // False when a group of that name hash exists. A new group is last and enabled.
    bool AddTTipGroup(const char* group);
    void RemoveTTipGroup(const char* group);
    void EnableTTGroup(const char* group, bool enabled);
    // The name of the group that was first (null when there is none); then the named group,
    // if it exists, moves to the front.
    const char* SetFirstTTipGroup(const char* group);

    // Each of these shows a changed tip at once when its drawable is under the mouse.
    void SetTTip(const char* group, const CDrawable* drawable, unsigned int textId);
    void SetTTip(const char* group, const CDrawable* drawable, const std::u16string& text);
    void RemoveTTip(const char* group, const CDrawable* drawable);
    void RemoveAllTTips(const CDrawable* drawable);
    // The drawable's records leave every group without showing anything (for a drawable that
    // is going away).
    void DropTTips(const CDrawable* drawable);
    // In every group: to's record becomes a copy of from's, or goes when from has none.
    void CopyTTips(const CDrawable* from, const CDrawable* to);

    // The text of the first enabled group that has one for the drawable. A text fetched by its
    // id is kept in the record. An id of 0 or 0xFFFFFFFF, or one the string manager does not
    // know, counts as no text.
    bool GetToolTip(const CDrawable* drawable, std::u16string& text);
    unsigned int GetToolTipHash(const CDrawable*) const { return 0; }
    void Clear();

private:
    struct STip {
        std::uint32_t textId = 0;
        std::unique_ptr<std::u16string> text;
    };
    struct SGroup {
        bool enabled = true;
        std::uint32_t hash = 0;
        std::string name;
        std::map<const CDrawable*, STip> tips;
    };

    SGroup* Find(const char* group);
    void Refresh(const CDrawable* drawable);

    std::list<SGroup> m_groups;
};

}  // namespace NVelLib

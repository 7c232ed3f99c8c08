// The tool-tip texts of one client: named groups, each mapping drawables to a text or to a text
// id of the string manager. The first enabled group, in the order of adding, that has a text for
// a drawable answers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace NVelLib {

class CDrawable;

class CTTipManager {
public:
    CTTipManager();
    virtual ~CTTipManager();

    // False when a group of that name exists already.
    bool AddGroup(const char* group, bool enabled = true);
    void RemoveGroup(const char* group);
    void EnableGroup(const char* group, bool enabled);

    void SetTTip(const char* group, const CDrawable* drawable, unsigned textId);
    void SetTTip(const char* group, const CDrawable* drawable, const std::u16string& text);
    void RemoveTTip(const char* group, const CDrawable* drawable);
    void RemoveAllTTips(const CDrawable* drawable);
    void CopyTTips(const CDrawable* from, const CDrawable* to);

    // The text of the first enabled group that has one for the drawable; a text id is looked
    // up in the string manager. False when none has a text (an id of 0 or 0xFFFFFFFF is none).
    bool GetToolTip(const CDrawable* drawable, std::u16string& text) const;

private:
    struct Entry {
        bool byId = false;
        std::uint32_t textId = 0;
        std::u16string text;
    };
    struct Group {
        std::string name;
        bool enabled = true;
        std::map<const CDrawable*, Entry> entries;
    };
    Group* Find(const char* group);

    std::vector<Group> m_groups;
};

}  // namespace NVelLib

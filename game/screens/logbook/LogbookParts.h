// What the logbook's and the chronicle's pages share: the entry template of a list page, a text
// whose entry grows with it, the date key lists sort by, and the pages' own log line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CBaseControl;
class CIconButton;
class CScrollListEntry;
namespace NVelLib {
class CDrawable;
class CObject;
}  // namespace NVelLib

namespace NLogbookParts {

// The list's entry template, built from the screen file under the parent and hidden. Throws the
// layout screen's errors.
NVelLib::CDrawable* LoadEntryTemplate(const std::string& file, NVelLib::CObject* parent);

// The page's icon button of the name with the icon (at the offset) and the click, which runs only
// while the page lives. Throws the lookup error for a missing or mistyped button.
CIconButton* BindIconButton(CBaseControl& page, const std::string& name, int icon, int dx, int dy,
                            std::function<void()> onClick);

// Sets the entry's text part and lays it out: the part keeps its width and takes the text's
// height; the entry keeps its width and grows by what the text needs beyond the template's part
// (found by its name in the template). Returns the entry's new height.
int FitTextHeight(CScrollListEntry* entry, NVelLib::CDrawable* part, const std::u16string& text,
                  NVelLib::CDrawable* entryTemplate, const std::string& partName);

// The key lists sort their dated entries by: year * 360 + month * 30 + day.
inline std::uint32_t DateKey(std::uint32_t day, std::uint32_t month, std::uint32_t year)
{
    return year * 360 + month * 30 + day;
}

}  // namespace NLogbookParts

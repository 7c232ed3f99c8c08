/*
 * Small helpers by which the pages load a hidden template, bind a button and fit an entry to its
 * text. FitTextHeight measures against the template and not against the entry itself, so it can be
 * called again for the same entry.
 */
#include "screens/logbook/LogbookParts.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CScrollListControl.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/ResolutionLayout.h"

#include "Src/CDrawable.h"

#include <algorithm>

namespace NLogbookParts {

NVelLib::CDrawable* LoadEntryTemplate(const std::string& file, NVelLib::CObject* parent)
{
    NVelLib::CDrawable* entry = NResolutionLayout::LoadLayoutScreen(file, parent);
    entry->Show(false);
    return entry;
}

CIconButton* BindIconButton(CBaseControl& page, const std::string& name, int icon, int dx, int dy,
                            std::function<void()> onClick)
{
    auto* button = page.CreateControl<CIconButton>(name, "CIconButton");
    // The slot holds only a weak token, so it does not keep the page alive, and a click after the
    // page has gone does nothing.
    const std::weak_ptr<void> alive = page.AliveToken();
    button->sig_clicked.connect([alive, onClick = std::move(onClick)] {
        if (!alive.expired())
            onClick();
    });
    const NVelLib::CPoint offset(dx, dy);
    button->SetIcon(0, icon, &offset, false, true);
    return button;
}

int FitTextHeight(CScrollListEntry* entry, NVelLib::CDrawable* part, const std::u16string& text,
                  NVelLib::CDrawable* entryTemplate, const std::string& partName)
{
    if (entry == nullptr || entry->drawable == nullptr)
        return 0;
    int ew = 0;
    int eh = 0;
    int templateHeight = 0;
    if (entryTemplate != nullptr) {
        entryTemplate->Size(ew, eh);
        if (NVelLib::CDrawable* t = CBaseControl::FindDescendant(entryTemplate, partName)) {
            int tw = 0;
            t->Size(tw, templateHeight);
        }
    }
    // Without a part the entry is not resized, and the template's height is returned, or 0 without
    // a template.
    if (part == nullptr)
        return eh;
    // The text has to be set first, because the height measured below is that of the new text.
    NInterfaceParts::SetText(part, text);
    int pw = 0;
    int ph = 0;
    part->Size(pw, ph);
    const int height = std::max(0, NDialogTextParts::LaidOutHeight(part));
    if (height != ph)
        part->SetSize(pw, height);
    int w = 0;
    int h = 0;
    entry->drawable->Size(w, h);
    // With a template entry of 60 and a part of 20, a text of 50 gives 60 + 50 - 20 = 90. A text
    // of 10 would give 50, so the template's 60 holds.
    const int grown = std::max(eh, eh + height - templateHeight);
    if (grown != h)
        entry->drawable->SetSize(w, grown);
    return grown;
}

}  // namespace NLogbookParts

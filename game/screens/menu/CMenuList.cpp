#include "screens/menu/CMenuList.h"

#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/ResolutionLayout.h"
#include "screens/menu/CMenuSignFace.h"

#include "Drawables/CSlider.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawable.h"

void CMenuList::SetupList(NVelLib::CObject* parent, const std::string& screen, const std::string& area,
                          const std::string& bar, const std::string& entryScreen)
{
    SetupFromFile(parent, screen);
    auto* scrollArea = static_cast<CScrollObject*>(RequireDrawable(area, "CScrollObject"));
    auto* scrollBar = static_cast<NVelLib::CSlider*>(RequireDrawable(bar, "CSlider"));
    SetEntryTemplate(NResolutionLayout::LoadLayoutScreen(entryScreen, GetRoot()));
    SetListLayout(0, NVelLib::CPoint(0, 0), false, 0, false);
    AttachScrollbar(scrollArea, scrollBar);
    signalActivated.connect([this](CScrollListEntry* e) {
        if (e)
            OnRowActivated(e->id);
    });
    EnableInput(true);
    EnableKeys(true);
}

bool CMenuList::AddRow(std::int32_t id)
{
    if (!AddEntry(id, new CScrollListEntry, true, true))
        return false;
    CMenuSignFace::Attach(EntryById(id)->drawable, 0);
    return true;
}

NVelLib::CDrawable* CMenuList::RowControl(std::int32_t id, const std::string& part)
{
    return EntryById(id) ? FindEntryControl(id, part) : nullptr;
}

void CMenuList::ShowSelected(std::int32_t id)
{
    m_quiet = true;
    if (CScrollListEntry* e = EntryById(id))
        SelectEntry(e);
    else
        ClearSelection();
    m_quiet = false;
}

bool CMenuList::IsShown() const
{
    NVelLib::CDrawable* root = GetRoot();
    return root && root->IsVisible();
}

void CMenuList::OnEntrySelected(CScrollListEntry* entry)
{
    Ink(entry, true);
    if (!m_quiet)
        OnRowSelected(entry->id);
}

void CMenuList::OnEntryDeselected(CScrollListEntry* entry)
{
    Ink(entry, false);
    // A deselection on the way to another row is not a cleared selection.
    if (!m_quiet && !IsDeselecting())
        OnRowSelected(-1);
}

void CMenuList::Ink(CScrollListEntry* entry, bool selected)
{
    if (!entry || !entry->drawable || entry->drawable->IsDestroyed())
        return;
    for (NVelLib::CObject* child : entry->drawable->Children()) {
        auto* text = dynamic_cast<NVelLib::CTextBox*>(child);
        if (text && !dynamic_cast<CMenuSignFace*>(child))
            text->Colour(0, selected ? SELECTED_INK : CMenuSignFace::INK);
    }
}

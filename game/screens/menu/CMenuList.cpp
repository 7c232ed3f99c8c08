/*
 * Keeps a scroll list whose rows are painted after hidden style text boxes. SetupList comes first,
 * since it loads the screen on which BindRowStyles then finds the styles. Selection changes arrive
 * in OnEntrySelected and OnEntryDeselected, which repaint the row and then tell the derived class
 * through OnRowSelected, unless m_quiet marks the change as made by ShowSelected.
 */
#include "screens/menu/CMenuList.h"

#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/ResolutionLayout.h"
#include "screens/menu/CMenuSignFace.h"

#include "Drawables/CSlider.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawable.h"

#include <algorithm>
#include <memory>
#include <vector>

void CMenuList::SetupList(NVelLib::CObject* parent, const std::string& screen, const std::string& area,
                          const std::string& bar, const std::string& entryScreen)
{
    // The screen is loaded before anything else: the area and the bar are looked up on it by name,
    // and the entry screen is loaded under its root.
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
    // The face becomes a child of the row and is itself a text box, which is why ShowRowLook has
    // to leave it out.
    CMenuSignFace::Attach(EntryById(id)->drawable, 0);
    return true;
}

NVelLib::CDrawable* CMenuList::RowControl(std::int32_t id, const std::string& part)
{
    return EntryById(id) ? FindEntryControl(id, part) : nullptr;
}

// An id without a row clears the selection, so -1 needs no case of its own. The rows are still
// repainted while m_quiet is set; only OnRowSelected is held back.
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

void CMenuList::Reset()
{
    // The styles are borrowed pointers to text boxes of the screen. With them null, ShowRowLook
    // falls back to plain ink colours.
    m_selectedStyle = m_oddStyle = m_evenStyle = m_disabledStyle = m_selectedDisabledStyle = nullptr;
    CScrollListControl::Reset();
}

// Sets all five styles on each call, so a name left out also drops an earlier binding. Rows
// already in the list keep their look until ShowRowLook or ShowRowLooks runs.
void CMenuList::BindRowStyles(const SRowStyles& names)
{
    const auto bind = [this](const char* name) -> NVelLib::CTextBox* {
        if (name == nullptr)
            return nullptr;
        auto* style = static_cast<NVelLib::CTextBox*>(RequireDrawable(name, "CTextBox"));
        style->Show(false);
        return style;
    };
    m_selectedStyle = bind(names.selected);
    m_oddStyle = bind(names.odd);
    m_evenStyle = bind(names.even);
    m_disabledStyle = bind(names.disabled);
    m_selectedDisabledStyle = bind(names.selectedDisabled);
}

NVelLib::CTextBox* CMenuList::RowStyle(const CScrollListEntry* entry) const
{
    if (entry == nullptr)
        return nullptr;
    const bool available = RowAvailable(entry->id);
    // Selection is tested first, so a selected row that is not available takes the selected
    // disabled style and not the plain disabled one.
    if (entry == SelectedEntry())
        return available ? m_selectedStyle : m_selectedDisabledStyle;
    if (!available)
        return m_disabledStyle;
    const auto& order = Entries();
    const auto row = std::find(order.begin(), order.end(), entry) - order.begin();
    // The index counts from 0 while the styles count from 1: index 0 is the first row and takes
    // the odd style, index 1 the even one.
    return row % 2 == 0 ? m_oddStyle : m_evenStyle;
}

void CMenuList::ShowRowLook(CScrollListEntry* entry)
{
    if (!entry || !entry->drawable || entry->drawable->IsDestroyed())
        return;
    NVelLib::CTextBox* style = RowStyle(entry);
    const bool selected = entry == SelectedEntry();
    // Copying a look posts events whose handlers may delete the row: its texts are taken first.
    std::vector<NVelLib::CTextBox*> texts;
    for (NVelLib::CObject* child : entry->drawable->Children()) {
        auto* text = dynamic_cast<NVelLib::CTextBox*>(child);
        if (text && !dynamic_cast<CMenuSignFace*>(child))
            texts.push_back(text);
    }
    const std::weak_ptr<void> alive = entry->drawable->AliveToken();
    for (NVelLib::CTextBox* text : texts) {
        if (alive.expired())
            return;
        if (style != nullptr)
            CopyTextBoxContent(text, style);
        else
            text->Colour(0, selected ? SELECTED_INK : CMenuSignFace::INK);
    }
}

void CMenuList::ShowRowLooks()
{
    const std::vector<CScrollListEntry*> rows = Entries();
    for (CScrollListEntry* e : rows)
        if (EntryById(e->id) == e)
            ShowRowLook(e);
}

void CMenuList::OnEntrySelected(CScrollListEntry* entry)
{
    ShowRowLook(entry);
    if (!m_quiet)
        OnRowSelected(entry->id);
}

void CMenuList::OnEntryDeselected(CScrollListEntry* entry)
{
    ShowRowLook(entry);
    // A deselection on the way to another row is not a cleared selection.
    if (!m_quiet && !IsDeselecting())
        OnRowSelected(-1);
}

// The base of every screen that shows a vertical list of like entries. Each entry is a copy of
// one entry-template screen ("Entry_%i_" + the template's names) inside a scroll area, scrolled
// by a scroll bar. The list stacks the entries, sizes the bar's range, tracks the entry under the
// mouse and the selected one, and takes the wheel, the arrow, page and Enter keys as an event
// filter of the current client. Subclasses sort, fill and decorate entries in the hooks.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/THeld.h"

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CScrollObject;

namespace NVelLib {
class CDrawable;
class CSlider;
class CEvent;
}  // namespace NVelLib

// One entry of a list; subclasses add their data. Once added, the list owns the record.
class CScrollListEntry {
public:
    virtual ~CScrollListEntry();

    std::int32_t id = -1;
    NVelLib::CDrawable* drawable = nullptr;
    // The drawable's liveness, set by the list with the drawable.
    std::weak_ptr<void> drawableAlive;
    // Pixels added below this entry.
    std::int32_t extraGap = 0;
};

class CScrollListControl : public CBaseControl {
public:
    static constexpr int KEY_ENTER = 0x0D;
    static constexpr int KEY_PAGEUP = 0x21;
    static constexpr int KEY_PAGEDOWN = 0x22;
    static constexpr int KEY_UP = 0x26;
    static constexpr int KEY_DOWN = 0x28;

    CScrollListControl();
    ~CScrollListControl() override;

    // Hover, selection, double click, wheel and keys; true when consumed.
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    // Leaves the client's filters, switches input off, drops the activated slots and every entry.
    void Reset() override;

    // Stacks the entries from the origin's y; returns the total height with the bottom padding.
    virtual std::int32_t LayoutEntries();
    virtual void SortEntries();
    virtual void FillEntry(CScrollListEntry* entry);
    virtual void OnEntrySelected(CScrollListEntry* entry);
    virtual void OnEntryDeselected(CScrollListEntry* entry);
    virtual void OnEntryHoverOn(CScrollListEntry* entry);
    virtual void OnEntryHoverOff(CScrollListEntry* entry);
    virtual void OnKey(int key);

    void SetEntryTemplate(NVelLib::CDrawable* entryTemplate);
    void SetListLayout(std::int32_t gap, const NVelLib::CPoint& origin, bool alwaysVisible, std::int32_t bottomPadding,
                       bool shift);
    // Stores both, makes the bar's buttons repeat, installs the list as the client's event
    // filter and refreshes. Nothing without a root or a bar.
    void AttachScrollbar(CScrollObject* area, NVelLib::CSlider* bar);
    void SetAreaSize(const NVelLib::CRect& rect);
    // Returns the previous value; false and no change without a root.
    bool EnableInput(bool on);
    void EnableKeys(bool on) { m_keysOn = on; }

    // Copies the template as "Entry_<id>_" under the area. False (the record stays the
    // caller's) without template or area, for id -1, a taken id or a failed copy.
    bool AddEntry(std::int32_t id, CScrollListEntry* record, bool append, bool refresh);
    // The same with a copy of the source drawable under its own class; always refreshes.
    bool AddEntryFromDrawable(std::int32_t id, NVelLib::CDrawable* source, CScrollListEntry* record, bool append);
    void RemoveEntry(std::int32_t id, bool refresh);
    void RemoveAllEntries();
    void Refresh();

    void SelectEntry(CScrollListEntry* entry);
    void SetHoverEntry(CScrollListEntry* entry);
    void ClearSelection();
    void ClearHover();
    // Mode 0 brings the entry to the top, 1 to the middle, 2 to the bottom of the area.
    void ScrollToEntry(CScrollListEntry* entry, int mode, bool force);
    // The first entry whose rectangle, clipped to the area, holds the absolute point.
    CScrollListEntry* EntryAt(const NVelLib::CPoint& point) const;
    std::uint32_t EntriesPerPage() const;
    int FirstVisibleEntryIndex() const;
    int LastVisibleEntryIndex() const;
    // The control "Entry_<id>_<part>" of an entry (the entry's root for an empty part).
    NVelLib::CDrawable* FindEntryControl(std::int32_t id, const std::string& part);

    CScrollListEntry* EntryById(std::int32_t id) const;
    const std::vector<CScrollListEntry*>& Entries() const { return m_entries; }
    CScrollListEntry* SelectedEntry() const { return m_selected; }
    CScrollListEntry* HoverEntry() const { return m_hover; }
    CScrollObject* ScrollArea() const { return m_area.Get(); }
    NVelLib::CSlider* Scrollbar() const { return m_bar.Get(); }
    bool ScrollState() const { return m_scrollState; }
    bool IsDeselecting() const { return m_deselecting; }

    sigc::signal<void(CScrollListEntry*)> signalActivated;

    static std::string EntryName(std::int32_t id);

protected:
    // The entries in list order, for a subclass's sorting.
    std::vector<CScrollListEntry*>& EntryOrder() { return m_entries; }

private:
    bool AddMade(CScrollListEntry* record, NVelLib::CDrawable* made, std::int32_t id, bool append);
    void ShowScrollbar(bool show);
    void SetScrollRange(std::int32_t overflow, int keptValue);
    void OnScrolled(int value);
    // Moves bar and area to the value, clamped to the bar's range.
    void ScrollTo(int value);
    int IndexOf(const CScrollListEntry* entry) const;
    bool InArea(const NVelLib::CPoint& p) const;
    void LeaveClient();
    void OnClientDeleted();

    std::vector<CScrollListEntry*> m_entries;
    std::int32_t m_gap = 0;
    THeld<NVelLib::CDrawable> m_template;
    bool m_scrollState = true;
    THeld<CScrollObject> m_area;
    THeld<NVelLib::CSlider> m_bar;
    NVelLib::CPoint m_origin;
    // Each control with its liveness: a control that died is looked up again.
    std::map<std::string, std::pair<NVelLib::CDrawable*, std::weak_ptr<void>>> m_entryControls;
    CScrollListEntry* m_hover = nullptr;
    CScrollListEntry* m_selected = nullptr;
    bool m_inputOn = false;
    bool m_alwaysVisible = false;
    std::int32_t m_bottomPadding = 0;
    bool m_shift = false;
    bool m_deselecting = false;
    bool m_keysOn = false;
    NVelLib::CObject* m_client = nullptr;
    sigc::connection m_clientDeleted;
    sigc::connection m_barValue;
};

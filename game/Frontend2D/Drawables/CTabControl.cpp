/*
 * Runs a column of icon buttons that switch between pages. AddTab copies a hidden template button
 * and creates an entry that links key, button and page. Radio tabs join m_group, whose selection
 * signal leads to OnTabSelected, where the old page is put away and the new one shown or created;
 * other tabs only emit signals through OnTabClicked. Setup or Create has to come first, because
 * both end in BindTabScreen, which connects the group and looks up the panel. Pages and slots may
 * destroy the control or remove tabs, so the switching code checks a weak token and looks the key
 * up again.
 */
#include "Frontend2D/Drawables/CTabControl.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cstdio>

namespace {

int HeightOf(const NVelLib::CDrawable* d)
{
    int w = 0;
    int h = 0;
    d->Size(w, h);
    return h;
}

// Key 3 gives the suffix "_03", key 12 "_12", and the close button's -1 gives "_-1".
std::string ButtonName(const std::string& templateName, int key)
{
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "_%02i", key);
    return templateName + suffix;
}

}  // namespace

CTabControl::CTabControl() = default;

CTabControl::~CTabControl()
{
    m_groupSelection.disconnect();
    m_closeConnection.disconnect();
    // Only the entries are freed here; taking down buttons and pages is the work of Clear, which
    // Destroy calls.
    for (CTabEntry* tab : m_tabs)
        delete tab;
    m_tabs.clear();
}

NVelLib::CDrawable* CTabControl::Setup(const std::string& file, NVelLib::CObject* parent)
{
    NVelLib::CDrawable* root = CBaseControl::Setup(file, parent);
    BindTabScreen();
    return root;
}

void CTabControl::Create(NVelLib::CObject* parent)
{
    NVelLib::CDrawable* root = NVelLib::g_pDrawableFab != nullptr
                                   ? NVelLib::g_pDrawableFab->CreateTypeRaw("CScreen", "TabScreen", parent)
                                   : nullptr;
    if (root == nullptr)
        return;
    // The root must be set before BindTabScreen, which searches for its drawables by name.
    SetRoot(root);
    root->Create();
    root->SetPos(0, 0);
    root->SetSize(500, 700);
    root->Show(true);
    BindTabScreen();
}

// May run again for a new screen: the old group connection is cut first, so one selection is not
// handled twice. The close signal is reset as well, so a handler given to SetCloseHandler before
// Setup or Create is lost.
void CTabControl::BindTabScreen()
{
    m_groupSelection.disconnect();
    m_groupSelection = m_group.signalSelection.connect(sigc::mem_fun(*this, &CTabControl::OnTabSelected));
    m_panel = FindDrawable(m_panelName);
    m_background = FindDrawable(m_backgroundName);
    m_lastUpdate = 0;
    m_closeButton = nullptr;
    m_closeSignal.clear();
    // The close button destroys the tab control unless the owner sets a close handler.
    m_closeSignal.connect([this] { Destroy(); });
}

void CTabControl::Destroy()
{
    // Buttons and pages are taken down while the control's root still exists.
    Clear();
    m_gap = 0;
    // With the pointer empty, the next AddTab or SetLayout looks the template up again by name.
    m_tabTemplate = nullptr;
    CBaseControl::Destroy();
}

void CTabControl::Show(bool visible)
{
    if (m_active != nullptr && m_active->page != nullptr) {
        // Hiding or showing the page can end in this control's destruction, so the token is
        // checked before the base class is called.
        const std::weak_ptr<void> alive = AliveToken();
        m_active->page->Show(visible);
        if (alive.expired())
            return;
    }
    CBaseControl::Show(visible);
}

void CTabControl::SetPartNames(const std::string& tabTemplate, const std::string& userTemplate,
                               const std::string& close, const std::string& panel, const std::string& background)
{
    m_tabTemplateName = tabTemplate;
    m_userTemplateName = userTemplate;
    m_closeName = close;
    m_panelName = panel;
    m_backgroundName = background;
}

// The template serves only as a model for copies, so it is hidden as soon as it is found. Returns
// null for an unknown name.
NVelLib::CDrawable* CTabControl::LookUpTemplate(const std::string& name)
{
    NVelLib::CDrawable* d = FindDrawable(name);
    if (d != nullptr)
        d->Show(false);
    return d;
}

void CTabControl::SetLayout(const NVelLib::CPoint& pageOrigin, const NVelLib::CPoint* buttonOrigin, std::int32_t gap,
                            NVelLib::CDrawable* tabTemplate, NVelLib::CDrawable* closeTemplate,
                            NVelLib::CDrawable* userTemplate)
{
    m_tabTemplate = tabTemplate;
    m_userTemplate = userTemplate;
    m_pageOrigin = pageOrigin;
    if (buttonOrigin != nullptr) {
        m_buttonOrigin = *buttonOrigin;
    } else {
        // Without an explicit origin the buttons start where the template stands. If no template
        // is found, the method returns before taking over the gap and the close template, and lays
        // nothing out.
        if (m_tabTemplate == nullptr)
            m_tabTemplate = LookUpTemplate(m_tabTemplateName);
        if (m_tabTemplate == nullptr)
            return;
        m_tabTemplate->Show(false);
        m_tabTemplate->Pos(m_buttonOrigin);
    }
    m_gap = gap;
    LayoutTabButtons();
    m_closeTemplate = closeTemplate;
    if (m_closeTemplate != nullptr)
        m_closeTemplate->Show(false);
}

void CTabControl::LayoutTabButtons()
{
    // Stacks the close button first, then the tabs in the order they were added. With origin 10, a
    // close button 30 high and a gap of 5, the first tab lands at 45.
    int y = m_buttonOrigin.y;
    if (m_closeButton != nullptr) {
        m_closeButton->SetPos(m_buttonOrigin.x, y);
        y += HeightOf(m_closeButton) + m_gap;
    }
    for (CTabEntry* tab : m_tabs) {
        // The offset adds to the running position, so it moves this tab and the ones after it; 8
        // on the first tab turns 45 into 53. Only y is used.
        y += tab->buttonOffset.y;
        if (tab->button == nullptr)
            continue;
        tab->button->SetPos(m_buttonOrigin.x, y);
        y += HeightOf(tab->button) + m_gap;
    }
    if (m_panel != nullptr) {
        int w = 0;
        int h = 0;
        m_panel->Size(w, h);
        // From 125 pixels in steps of 37.
        const int over = y - 125;
        // Adding 36 before the division rounds up to whole steps: y = 130 gives 162, y = 162 still
        // gives 162, and y = 163 gives 199.
        m_panel->SetSize(w, over <= 0 ? 125 : 125 + 37 * ((over + 36) / 37));
    }
}

// Buttons may live in another control's screen; while that host has no root, they go into this
// control's own.
NVelLib::CDrawable* CTabControl::ButtonParent() const
{
    if (buttonHost != nullptr && buttonHost->GetRoot() != nullptr)
        return buttonHost->GetRoot();
    return GetRoot();
}

// Returns null, and leaves no tab, if a needed template is missing, the key is 0 or already taken,
// or the button cannot be created or joined to the group. The page is not owned: nothing here
// deletes it. It may be null for a tab that only signals.
CIconButton* CTabControl::AddTab(std::int32_t key, CBaseControl* page, const NVelLib::CPoint& pagePos,
                                 const std::u16string& toolTip, int iconId, const NVelLib::CPoint* iconOffset,
                                 bool radio, bool useUserTemplate)
{
    if (m_tabTemplate == nullptr && (m_tabTemplate = LookUpTemplate(m_tabTemplateName)) == nullptr)
        return nullptr;
    if (useUserTemplate && m_userTemplate == nullptr &&
        (m_userTemplate = LookUpTemplate(m_userTemplateName)) == nullptr)
        return nullptr;
    if (key == 0 || FindTab(key) != nullptr || NVelLib::g_pDrawableFab == nullptr)
        return nullptr;
    NVelLib::CDrawable* source = useUserTemplate ? m_userTemplate : m_tabTemplate;
    // The name comes from the tab template even when the user template supplies the look.
    auto* button = dynamic_cast<CIconButton*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
        "CIconButton", ButtonName(m_tabTemplate->GetName(), key).c_str(), ButtonParent(), source));
    if (button == nullptr)
        return nullptr;
    auto* tab = new CTabEntry;
    tab->key = key;
    tab->page = page;
    tab->pagePos = pagePos;
    tab->button = button;
    tab->radio = radio;
    button->Create();
    button->SetIcon(0, iconId, iconOffset, true, true);
    button->Show(true);
    button->Enable(true);
    button->SetClickSound(kClickSound);
    if (!toolTip.empty())
        button->SetTTip(kToolTipGroup, toolTip);
    m_tabs.push_back(tab);
    if (radio) {
        const int index = m_group.Add(button);
        if (index < 0) {
            // A refused member leaves no tab behind.
            m_tabs.pop_back();
            delete tab;
            button->Destroy();
            return nullptr;
        }
        // The group stores the key as the member's value; this is how OnTabSelected gets from a
        // group index back to a tab.
        m_group.SetMemberValue(index, key);
    } else {
        // The lambda keeps the key and not the entry, because the entry may be deleted before a
        // click arrives.
        button->sig_clicked.connect([this, key] { OnTabClicked(key); });
    }
    LayoutTabButtons();
    return button;
}

void CTabControl::CreateCloseButton(int iconId)
{
    NVelLib::CDrawable* source =
        m_closeTemplate != nullptr ? m_closeTemplate : RequireDrawable(m_closeName, "CIconButton");
    if (NVelLib::g_pDrawableFab == nullptr)
        return;
    auto* button = dynamic_cast<CIconButton*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
        "CIconButton", ButtonName(source->GetName(), -1).c_str(), ButtonParent(), source));
    if (button == nullptr)
        return;
    m_closeButton = button;
    button->Create();
    button->Show(true);
    button->SetIcon(0, iconId, nullptr, true, true);
    button->SetTTip(kToolTipGroup, LoadText("IDT_SCHLIESSEN"));
    button->SetClickSound(kClickSound);
    LayoutTabButtons();
    // Going through m_closeSignal lets a handler set after the button was created still take
    // effect.
    button->sig_clicked.connect([this] { m_closeSignal.emit(); });
}

CTabEntry* CTabControl::FindTab(std::int32_t key) const
{
    for (CTabEntry* tab : m_tabs)
        if (tab->key == key)
            return tab;
    return nullptr;
}

// Null means either an unknown key or a tab without a page.
CBaseControl* CTabControl::GetTabPage(std::int32_t key) const
{
    CTabEntry* tab = FindTab(key);
    return tab != nullptr ? tab->page : nullptr;
}

void CTabControl::SetTabData(std::int32_t key, std::uint32_t value)
{
    if (CTabEntry* tab = FindTab(key))
        tab->userData = value;
}

// An unknown key gives 0, the same as a tab whose data is 0.
std::uint32_t CTabControl::GetTabData(std::int32_t key) const
{
    CTabEntry* tab = FindTab(key);
    return tab != nullptr ? tab->userData : 0;
}

void CTabControl::SetTabButtonOffset(std::int32_t key, const NVelLib::CPoint& offset)
{
    if (CTabEntry* tab = FindTab(key)) {
        tab->buttonOffset = offset;
        LayoutTabButtons();
    }
}

void CTabControl::ConnectTabSignal(std::int32_t key, const sigc::slot<void()>& slot)
{
    if (CTabEntry* tab = FindTab(key))
        tab->signalTab.connect(slot);
}

void CTabControl::SetCloseHandler(const sigc::slot<void()>& slot)
{
    // The new handler replaces the default that destroys the control, so an owner who still wants
    // that must call Destroy in the slot.
    m_closeSignal.clear();
    m_closeSignal.connect(slot);
}

// Reads the group and not m_active, so it can only name a radio tab; -1 means none is selected.
std::int32_t CTabControl::ActiveTabKey() const
{
    const int index = m_group.SelectedIndex();
    return index >= 0 && index < m_group.Count() ? m_group.GetMemberValue(index) : -1;
}

// Mode 0 hides the page and keeps its screen, mode 1 destroys the screen so that the next
// selection creates it anew, and other values leave the page as it is.
void CTabControl::PutAway(CBaseControl* page)
{
    if (page == nullptr)
        return;
    if (closeMode == 0)
        page->Show(false);
    else if (closeMode == 1 && page->GetRoot() != nullptr)
        page->Destroy();
}

void CTabControl::CloseActivePage()
{
    if (m_active != nullptr)
        PutAway(m_active->page);
    // Cleared before the group changes, so a selection report would find no old page to put away a
    // second time.
    m_active = nullptr;
    m_group.Select(-1);
    for (int i = 0; i < m_group.Count(); ++i)
        if (auto* button = dynamic_cast<NVelLib::CButton*>(m_group.GetMember(i)))
            button->Checked(false);
}

void CTabControl::PlacePage(CTabEntry* tab)
{
    if (tab == nullptr || tab->page == nullptr || tab->page->GetRoot() == nullptr)
        return;
    NVelLib::CDrawable* root = tab->page->GetRoot();
    if (pageAlignment == 1) {
        // In this mode pagePos.y counts from bottom-aligned: with y = 0, an own height of 500 and
        // a page 300 high, the page is placed at 200 and both bottoms meet.
        const int own = GetRoot() != nullptr ? HeightOf(GetRoot()) : 0;
        root->SetPos(tab->pagePos.x, tab->pagePos.y - HeightOf(root) + own);
    } else {
        root->SetPos(tab->pagePos);
    }
}

void CTabControl::OnTabSelected(int index)
{
    CTabEntry* old = m_active;
    const std::int32_t newKey = index >= 0 && index < m_group.Count() ? m_group.GetMemberValue(index) : -1;
    const std::int32_t oldKey = old != nullptr ? old->key : -1;
    // The new tab becomes active before the old page is put away, so code called from that page
    // already sees the new state.
    m_active = FindTab(newKey);
    const std::weak_ptr<void> alive = AliveToken();
    if (old != nullptr && old->page != nullptr) {
        PutAway(old->page);
        if (alive.expired())
            return;
    }
    CTabEntry* tab = m_active;
    if (tab == nullptr)
        return;
    if (tab->page != nullptr) {
        // The changing signal comes before the page is shown or created, so a slot can still
        // prepare it. Afterwards the key is looked up again, since a slot may have removed the
        // tab.
        signalTabChanging.emit(newKey, oldKey);
        if (alive.expired() || FindTab(newKey) != tab)
            return;
        // A page without a root was never created or was destroyed by PutAway in mode 1.
        if (tab->page->GetRoot() != nullptr)
            tab->page->Show(true);
        else
            tab->page->Create(GetRoot());
        tab->page->Update();
        // Placed after Update, because bottom alignment depends on the height the page has by
        // then.
        PlacePage(tab);
        signalTabChanged.emit(newKey, oldKey);
        if (alive.expired() || FindTab(newKey) != tab)
            return;
    }
    // Also reached by a tab without a page, which gets neither the changing nor the changed
    // signal.
    tab->signalTab.emit();
}

// Handles tabs outside the group. The selection and the active page stay as they are, and the old
// key is reported as -1.
void CTabControl::OnTabClicked(std::int32_t key)
{
    CTabEntry* tab = FindTab(key);
    if (tab == nullptr)
        return;
    const std::weak_ptr<void> alive = AliveToken();
    signalTabChanged.emit(key, -1);
    if (!alive.expired() && FindTab(key) == tab)
        tab->signalTab.emit();
}

void CTabControl::SelectTab(std::int32_t key)
{
    CTabEntry* tab = FindTab(key);
    if (tab == nullptr || tab == m_active)
        return;
    // A tab added without radio is not in the group and cannot be selected, so the call does
    // nothing.
    const int index = m_group.IndexOfValue(key);
    if (index < 0)
        return;
    m_group.Select(index);
    OnTabSelected(index);
}

void CTabControl::EnableTab(std::int32_t key, bool enable)
{
    CTabEntry* tab = FindTab(key);
    if (tab == nullptr)
        return;
    if (tab->button != nullptr)
        tab->button->Enable(enable);
    tab->enabled = enable;
    if (enable || tab != m_active)
        return;
    // Disabling the active tab moves the selection on: the search starts after it and wraps round,
    // so with four tabs and position 2 it tries 3, 0 and 1. Non-radio tabs are passed over because
    // SelectTab cannot select them.
    const auto at = std::find(m_tabs.begin(), m_tabs.end(), tab) - m_tabs.begin();
    const auto n = static_cast<std::ptrdiff_t>(m_tabs.size());
    for (std::ptrdiff_t step = 1; step < n; ++step) {
        CTabEntry* next = m_tabs[static_cast<std::size_t>((at + step) % n)];
        if (next->enabled && next->radio) {
            SelectTab(next->key);
            return;
        }
    }
    PutAway(tab->page);
}

// Unlike EnableTab, this selects no replacement when disabling, and enabling again does not bring
// a page back.
void CTabControl::EnableTabs(bool enable)
{
    for (CTabEntry* tab : m_tabs) {
        if (tab->button != nullptr)
            tab->button->Enable(enable);
        tab->enabled = enable;
        if (!enable)
            PutAway(tab->page);
    }
}

void CTabControl::ShowTabButtons(bool show)
{
    // The close button is not in m_tabs, so it keeps its visibility; BringTabButtonsToFront leaves
    // it out as well.
    for (CTabEntry* tab : m_tabs)
        if (tab->button != nullptr)
            tab->button->Show(show);
}

void CTabControl::BringTabButtonsToFront()
{
    for (CTabEntry* tab : m_tabs)
        if (tab->button != nullptr)
            tab->button->ToFront();
}

void CTabControl::UpdatePages(bool force)
{
    const std::uint32_t now = timeGetTime();
    // With a last update at 1000 and an interval of 250, a call at 1250 is still skipped and one
    // at 1251 runs. A negative interval updates on every call.
    if (!force && m_updateInterval >= 0 && now <= m_lastUpdate + static_cast<std::uint32_t>(m_updateInterval))
        return;
    std::vector<CBaseControl*> pages;
    // Several tabs may share a page; it is collected once and so updated once.
    for (CTabEntry* tab : m_tabs)
        if (tab->page != nullptr && std::find(pages.begin(), pages.end(), tab->page) == pages.end())
            pages.push_back(tab->page);
    const std::weak_ptr<void> alive = AliveToken();
    for (CBaseControl* page : pages) {
        page->Update();
        if (alive.expired())
            return;
    }
    m_lastUpdate = now;
}

std::vector<std::int32_t> CTabControl::TabKeys() const
{
    std::vector<std::int32_t> keys;
    keys.reserve(m_tabs.size());
    for (const CTabEntry* tab : m_tabs)
        keys.push_back(tab->key);
    return keys;
}

void CTabControl::Clear()
{
    // Slots are dropped first, so taking down the pages does not reach the owner through these two
    // signals. An owner who adds tabs afterwards must connect again.
    signalTabChanged.clear();
    signalTabChanging.clear();
    std::vector<CTabEntry*> tabs;
    // The list is emptied before anything is destroyed, so calls coming back during the loop find
    // no tab that is about to be deleted.
    tabs.swap(m_tabs);
    m_active = nullptr;
    for (CTabEntry* tab : tabs) {
        if (tab->button != nullptr)
            tab->button->Destroy();
        if (tab->page != nullptr && tab->page->GetRoot() != nullptr)
            tab->page->Destroy();
        delete tab;
    }
    if (m_closeButton != nullptr) {
        m_closeButton->Destroy();
        m_closeButton = nullptr;
    }
}

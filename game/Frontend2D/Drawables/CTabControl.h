// A screen controller that shows one of several page controllers at a time and a column of tab
// buttons (copies of a tab-button template) to switch between them. The buttons of normal tabs
// form a radio group whose member values are the tab keys; pages are built when their tab is
// first selected and put away by the close mode when another is selected (0 hidden, 1
// destroyed, other values left alone). A close button can be added; pages are refreshed at an
// interval.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/CExRadioButtonGroup.h"

#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <string>
#include <vector>

class CIconButton;

// One tab, owned by the tab control.
struct CTabEntry {
    std::int32_t key = -1;
    CBaseControl* page = nullptr;  // not owned
    CIconButton* button = nullptr;
    NVelLib::CPoint pagePos;
    NVelLib::CPoint buttonOffset;  // its y is added before the button when they are stacked
    bool enabled = true;
    bool radio = true;
    std::uint32_t userData = 0;
    // Emitted whenever this tab is selected or, for a tab outside the radio group, clicked.
    sigc::signal<void()> signalTab;
};

class CTabControl : public CBaseControl {
public:
    static constexpr int kClickSound = 90;
    static constexpr const char* kToolTipGroup = "TTGRP_OPTIONAL";

    CTabControl();
    ~CTabControl() override;

    NVelLib::CDrawable* Setup(const std::string& file, NVelLib::CObject* parent) override;
    // A plain "CScreen" "TabScreen" of 500 x 700 at (0, 0) under the parent becomes the root.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    // The active page first, then the root.
    void Show(bool visible) override;

    void SetPartNames(const std::string& tabTemplate, const std::string& userTemplate, const std::string& close,
                      const std::string& panel, const std::string& background);
    void SetLayout(const NVelLib::CPoint& pageOrigin, const NVelLib::CPoint* buttonOrigin, std::int32_t gap,
                   NVelLib::CDrawable* tabTemplate, NVelLib::CDrawable* closeTemplate,
                   NVelLib::CDrawable* userTemplate);
    // The new tab's button, or null for key 0, a taken key, a missing template or a refused
    // radio member.
    CIconButton* AddTab(std::int32_t key, CBaseControl* page, const NVelLib::CPoint& pagePos,
                        const std::u16string& toolTip, int iconId, const NVelLib::CPoint* iconOffset, bool radio,
                        bool useUserTemplate);
    // Throws the lookup error when the close template is missing or no "CIconButton".
    void CreateCloseButton(int iconId);
    void SelectTab(std::int32_t key);
    void EnableTab(std::int32_t key, bool enable);
    void EnableTabs(bool enable);
    void ShowTabButtons(bool show);
    void BringTabButtonsToFront();
    CTabEntry* FindTab(std::int32_t key) const;
    CBaseControl* GetTabPage(std::int32_t key) const;
    // The keys of the tabs in the order they were added.
    std::vector<std::int32_t> TabKeys() const;
    void SetTabData(std::int32_t key, std::uint32_t value);
    std::uint32_t GetTabData(std::int32_t key) const;
    void SetTabButtonOffset(std::int32_t key, const NVelLib::CPoint& offset);
    void ConnectTabSignal(std::int32_t key, const sigc::slot<void()>& slot);
    void SetCloseHandler(const sigc::slot<void()>& slot);
    std::int32_t ActiveTabKey() const;
    void CloseActivePage();
    void SetUpdateInterval(std::int32_t ms) { m_updateInterval = ms; }
    void UpdatePages(bool force);
    void Clear();

    CTabEntry* ActiveTab() const { return m_active; }
    CExRadioButtonGroup& TabGroup() { return m_group; }
    NVelLib::CDrawable* CloseButton() const { return m_closeButton; }
    NVelLib::CDrawable* Panel() const { return m_panel; }

    // Set by owners before adding tabs.
    std::int32_t closeMode = 0;
    std::int32_t pageAlignment = 0;
    CBaseControl* buttonHost = nullptr;

    sigc::signal<void(int, int)> signalTabChanged;
    sigc::signal<void(int, int)> signalTabChanging;

private:
    void BindTabScreen();
    void LayoutTabButtons();
    void OnTabSelected(int index);
    void OnTabClicked(std::int32_t key);
    void PutAway(CBaseControl* page);
    void PlacePage(CTabEntry* tab);
    NVelLib::CDrawable* ButtonParent() const;
    NVelLib::CDrawable* LookUpTemplate(const std::string& name);

    CExRadioButtonGroup m_group;
    NVelLib::CDrawable* m_tabTemplate = nullptr;
    NVelLib::CDrawable* m_closeTemplate = nullptr;
    NVelLib::CDrawable* m_userTemplate = nullptr;
    std::vector<CTabEntry*> m_tabs;
    CTabEntry* m_active = nullptr;
    NVelLib::CPoint m_pageOrigin;
    NVelLib::CPoint m_buttonOrigin;
    std::int32_t m_gap = 0;
    NVelLib::CDrawable* m_panel = nullptr;
    NVelLib::CDrawable* m_background = nullptr;
    sigc::connection m_closeConnection;
    sigc::connection m_groupSelection;
    std::int32_t m_updateInterval = -1;
    std::uint32_t m_lastUpdate = 0;
    std::string m_tabTemplateName = "TAB_Templ";
    std::string m_userTemplateName = "TAB_UserTempl";
    std::string m_closeName = "TAB_Close";
    std::string m_panelName = "TAB_Panel";
    std::string m_backgroundName = "TAB_BG";
    sigc::signal<void()> m_closeSignal;
    NVelLib::CDrawable* m_closeButton = nullptr;
};

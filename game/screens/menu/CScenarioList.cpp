/*
 * Fills a menu list from the scenario manager and keeps one selected index that the rest depends
 * on. Rows use the scenario index as their id, so an id coming back from the list indexes
 * m_entries directly. Select stores a checked row, and UpdateInfo passes the result to the board
 * button and the info panel, either of which may be unset. CommitChoice applies the scenario as a
 * separate step.
 */
#include "screens/menu/CScenarioList.h"

#include "Frontend2D/TextFormat.h"
#include "Missions/CScenarioManager.h"
#include "Synchronisation/CGameInfo.h"
#include "screens/menu/CMainMenuScreen.h"
#include "screens/menu/CMenuBoard.h"
#include "screens/menu/CMenuHost.h"
#include "screens/menu/CMenuSignFace.h"
#include "screens/menu/CScenarioInfo.h"
#include "services/CGameOptions.h"

#include "Src/CDrawable.h"

CScenarioList::CScenarioList(CMenuHost* controller) : m_controller(controller)
{
}

CScenarioList::~CScenarioList() = default;

void CScenarioList::Create(NVelLib::CObject* parent)
{
    SetupList(parent, SCREEN, AREA, BAR, ENTRY_SCREEN);
    BindRowStyles({"SZE_SelEntry", "SZE_Entry_Odd", "SZE_Entry_Even", "SZE_Entry_Disabled", "SZE_SelDisEntry"});
    Fill();
    for (const CScenarioEntryRecord& e : m_entries) {
        AddRow(e.id);
        CMenuSignFace::Label(RowControl(e.id, "SZE_TxtName"), e.title, false);
        CMenuSignFace::Label(RowControl(e.id, "SZE_TxtState"), LoadText(StateKey(e)));
    }
    ShowRowLooks();
    UpdateInfo();
}

void CScenarioList::Destroy()
{
    Reset();
    CMenuList::Destroy();
}

void CScenarioList::Reset()
{
    // The board and the panel are borrowed pointers, so after a Reset they have to be set again
    // before UpdateInfo reaches them.
    m_board = nullptr;
    m_info = nullptr;
    m_selected = -1;
    CMenuList::Reset();
}

void CScenarioList::Fill()
{
    m_entries.clear();
    // The entries are rebuilt, so an index into the old ones must not survive.
    m_selected = -1;
    const CScenarioManager& manager = ScenarioManager();
    for (int j = 0; j < manager.GetCount(); ++j) {
        CScenarioEntryRecord e;
        e.id = j;
        manager.GetTitle(j, e.title);
        e.available = true;
        // Bit j of the mask belongs to scenario j: with mask 0x0A, scenario 3 gives 0x0A >> 3 = 1
        // and is done, while scenario 2 gives 2, whose lowest bit is 0. The test against 32 limits
        // the shift, and scenarios from index 32 on count as not done.
        e.done = j < 32 && (g_GameOptions.block.finishedScenarios >> j) & 1u;
        m_entries.push_back(std::move(e));
    }
}

void CScenarioList::Select(int row)
{
    // Remembered so that the panel is sent out only if a row was selected before; clearing an
    // empty selection leaves it alone.
    const int before = m_selected;
    m_selected = row >= 0 && row < static_cast<int>(m_entries.size()) ? row : -1;
    ShowSelected(m_selected);
    UpdateInfo();
    CMainMenuScreen* screen = m_controller ? m_controller->Screen() : nullptr;
    if (!screen)
        return;
    if (m_selected >= 0)
        screen->ShowSidePanel(m_info, 1);
    else if (before >= 0)
        screen->HideSidePanel(true);
}

void CScenarioList::Activate(int row)
{
    // Unlike Select, a bad or unavailable row leaves the current selection as it is.
    if (row < 0 || row >= static_cast<int>(m_entries.size()) || !m_entries[static_cast<std::size_t>(row)].available)
        return;
    m_selected = row;
    ShowSelected(row);
    if (m_controller)
        m_controller->GoToNewGamePage();
}

bool CScenarioList::RowAvailable(std::int32_t id) const
{
    return id >= 0 && id < static_cast<int>(m_entries.size()) && m_entries[static_cast<std::size_t>(id)].available;
}

bool CScenarioList::SettingsEnabled() const
{
    // No upper check is needed: Select and Activate store only indices inside m_entries, and Fill
    // resets the index.
    return m_selected >= 0 && m_entries[static_cast<std::size_t>(m_selected)].available;
}

const char* CScenarioList::StateKey(const CScenarioEntryRecord& entry)
{
    return entry.done ? "IDTM_MM_SCENARIO_DONE" : "IDTM_MM_SCENARIO_UNDONE";
}

void CScenarioList::InfoTexts(std::u16string& caption, std::u16string& description) const
{
    caption.clear();
    description.clear();
    if (m_selected < 0)
        return;
    const CScenarioEntryRecord& e = m_entries[static_cast<std::size_t>(m_selected)];
    caption = e.title;
    ScenarioManager().GetDescription(e.id, description);
}

void CScenarioList::UpdateInfo()
{
    if (m_board)
        m_board->EnableButton(BUTTON_SETTINGS, SettingsEnabled());
    if (m_info) {
        std::u16string caption, description;
        InfoTexts(caption, description);
        m_info->SetInfo(caption, description);
    }
}

void CScenarioList::CommitChoice()
{
    if (!SettingsEnabled())
        return;
    const CScenarioEntryRecord& e = m_entries[static_cast<std::size_t>(m_selected)];
    // The game kind changes only when the manager reports success; scenario 0 becomes kind 2,
    // scenario 3 kind 5.
    if (ScenarioManager().ApplyScenario(e.id))
        g_GameInfo.gameKind = static_cast<std::uint8_t>(e.id + 2);
}

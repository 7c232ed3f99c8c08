#include "screens/menu/CScenarioList.h"

#include "Missions/CScenarioManager.h"
#include "Synchronisation/CGameInfo.h"
#include "app/CGameOptions.h"

void CScenarioList::Fill()
{
    m_entries.clear();
    m_selected = -1;
    const CScenarioManager& manager = ScenarioManager();
    for (int j = 0; j < manager.GetCount(); ++j) {
        CScenarioEntryRecord e;
        e.id = j;
        manager.GetTitle(j, e.title);
        e.available = true;
        e.done = j < 32 && (g_GameOptions.block.finishedScenarios >> j) & 1u;
        m_entries.push_back(std::move(e));
    }
}

void CScenarioList::Select(int row)
{
    m_selected = row >= 0 && row < static_cast<int>(m_entries.size()) ? row : -1;
}

bool CScenarioList::SettingsEnabled() const
{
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

void CScenarioList::CommitChoice()
{
    if (!SettingsEnabled())
        return;
    const CScenarioEntryRecord& e = m_entries[static_cast<std::size_t>(m_selected)];
    if (ScenarioManager().ApplyScenario(e.id))
        g_GameInfo.gameKind = static_cast<std::uint8_t>(e.id + 2);
}

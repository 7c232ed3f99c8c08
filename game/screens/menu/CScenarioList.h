// The scenario choice of the start menu: one row per scenario of the scenario table with its
// title and whether the player has finished it, the info panel beside it with the selected
// scenario's caption and description, and board button 54 (on to the settings), enabled while a
// row is selected. Going on to the new-game page applies the scenario.
#pragma once

#include "screens/menu/CMenuList.h"

#include <memory>
#include <string>
#include <vector>

class CMenuHost;
class CMenuBoard;
class CScenarioInfo;

struct CScenarioEntryRecord {
    int id = -1;  // index in the scenario table
    std::u16string title;
    bool available = true;
    bool done = false;
};

class CScenarioList : public CMenuList {
public:
    static constexpr const char* SCREEN = "SZENARIO_AUSWAHL_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "SZENARIO_EINTRAG_800x600.screen";
    static constexpr const char* AREA = "SZA_Liste";
    static constexpr const char* BAR = "SZA_ScrollBar";
    static constexpr int BUTTON_SETTINGS = 54;

    explicit CScenarioList(CMenuHost* controller = nullptr);
    ~CScenarioList() override;

    void SetBoard(CMenuBoard* board) { m_board = board; }
    void SetInfoPanel(CScenarioInfo* panel) { m_info = panel; }
    // Loads the screens, fills the rows from the scenario table and turns list input on.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Reset() override;

    // One entry per scenario of the table, in table order; done = the scenario's bit of the
    // options' finished-scenarios mask.
    void Fill();
    const std::vector<CScenarioEntryRecord>& Entries() const { return m_entries; }

    // Selects a row (-1 or a row outside the list clears the selection) as a click does: the
    // info panel slides in with the scenario, or out when the selection is cleared.
    void Select(int row);
    int Selected() const { return m_selected; }
    // A selected, available row: the controller goes on to the new-game page.
    void Activate(int row);
    // Board button 54: a selected, available row.
    bool SettingsEnabled() const;
    // The row's state text key.
    static const char* StateKey(const CScenarioEntryRecord& entry);
    // The info panel's caption and description: the selected scenario's, or two empty texts.
    void InfoTexts(std::u16string& caption, std::u16string& description) const;
    void UpdateInfo();
    // A selected, available row: the scenario is applied and the game type becomes id + 2.
    void CommitChoice();

protected:
    void OnRowSelected(std::int32_t id) override { Select(id); }
    void OnRowActivated(std::int32_t id) override { Activate(id); }
    bool RowAvailable(std::int32_t id) const override;

private:
    CMenuHost* m_controller = nullptr;
    CMenuBoard* m_board = nullptr;
    CScenarioInfo* m_info = nullptr;
    std::vector<CScenarioEntryRecord> m_entries;
    int m_selected = -1;
};

// The scenario choice of the start menu: one row per scenario of the scenario table with its
// title and whether the player has finished it, and the info panel's caption and description
// of the selected row. Choosing a row and going on to the new-game page applies the scenario.
#pragma once

#include <string>
#include <vector>

struct CScenarioEntryRecord {
    int id = -1;  // index in the scenario table
    std::u16string title;
    bool available = true;
    bool done = false;
};

class CScenarioList {
public:
    static constexpr const char* SCREEN = "SZENARIO_AUSWAHL_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "SZENARIO_EINTRAG_800x600.screen";
    static constexpr const char* INFO_SCREEN = "SZENARIO_INFO_800x600.screen";
    static constexpr int BUTTON_SETTINGS = 54;

    // One entry per scenario of the table, in table order; done = the scenario's bit of the
    // options' finished-scenarios mask.
    void Fill();
    const std::vector<CScenarioEntryRecord>& Entries() const { return m_entries; }

    // -1 clears the selection; an index outside the list does the same.
    void Select(int row);
    int Selected() const { return m_selected; }
    // Board button 54: a selected, available row.
    bool SettingsEnabled() const;
    // The row's state text key.
    static const char* StateKey(const CScenarioEntryRecord& entry);
    // The info panel's caption and description: the selected scenario's, or two empty texts.
    void InfoTexts(std::u16string& caption, std::u16string& description) const;
    // A selected, available row: the scenario is applied and the game type becomes id + 2.
    void CommitChoice();

private:
    std::vector<CScenarioEntryRecord> m_entries;
    int m_selected = -1;
};

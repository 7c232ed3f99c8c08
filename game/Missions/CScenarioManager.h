// The scenarios of the start menu: prepared games read once from "lua/config/scenario/
// scenario.ini" (one section a scenario, in the ini reader's order), with their title and
// description for the scenario screens; choosing one writes its fixed values into the game info.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScenarioRecord {
    std::int32_t difficulty = -1;
    std::int32_t playerSkill = -1;
    std::int32_t startTime = -1;
    std::int32_t startCapital = -1;
    std::int32_t startTown = -1;
    std::string firstName, lastName;
    std::string title = "NO_TITLE";
    std::string description = "NO_DESCR";
    std::string scriptPath;
};

class CScenarioManager {
public:
    static constexpr const char* FOLDER = "lua/config/scenario/";
    static constexpr const char* FILE = "lua/config/scenario/scenario.ini";
    static constexpr std::int32_t PRE_RUN_TICKS = 23040;

    // Reads the file; throws NOrvane::CException "CScenarioManager::Init - invalid format of
    // start_date" for a bad date (and keeps the list it had). A missing file leaves no scenario.
    void Init();
    void Clear() { m_records.clear(); }

    int GetScenarioCount() const { return static_cast<int>(m_records.size()); }
    int GetCount() const { return GetScenarioCount(); }
    void GetTitle(int index, std::u16string& out) const;
    void GetDescription(int index, std::u16string& out) const;
    // False for an index past the list (nothing changes); else resets the game info and writes
    // the scenario's fixed values into it, each clearing its free-choice flag.
    bool SelectScenario(int index);
    bool ApplyScenario(int index) { return SelectScenario(index); }
    const ScenarioRecord* Record(int index) const;

private:
    std::vector<ScenarioRecord> m_records;
};

CScenarioManager& ScenarioManager();

/*
 * Turns the sections of the scenario ini into records and, when one is picked, copies its values
 * into the global game info. InitModule and ExitModule, registered with the core, fill and empty
 * the single manager that ScenarioManager() returns. Init loads the file and hands it to Read,
 * which uses -1 for a number that the scenario leaves open. The text getters and SelectScenario
 * look their index up through Record, so until Init has run every index counts as out of range.
 */
#include "Missions/CScenarioManager.h"

#include "Simulation/CWelt.h"
#include "Simulation/TextFormat.h"
#include "Synchronisation/CGameInfo.h"

#include "Src/CStringManager.h"
#include "Src/VelLibGlobals.h"
#include "Support/CIniFile.h"

#include "OrvaneCore.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <cstdio>
#include <list>
#include <memory>
#include <ostream>

namespace {

// Indices of the game info's free-choice flags.
enum : int { NAMES_FREE = 0, PROPERTY_FREE = 1, CAPITAL_FREE = 2, TOWN_FREE = 3, DIFFICULTY_FREE = 4 };

std::string Text(const NVelLib::CIniFile& ini, const char* section, const char* key, const char* fallback)
{
    // Room for 259 characters and the terminator; no longer value can come through whole.
    char buffer[260];
    ini.GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer);
    return buffer;
}

std::int32_t Number(const NVelLib::CIniFile& ini, const char* section, const char* key)
{
    // The fallback 0xffffffff turns into -1 in the signed result, which SelectScenario takes as
    // "this scenario does not fix the value".
    return static_cast<std::int32_t>(ini.GetPrivateProfileIntA(section, key, 0xffffffffu));
}

std::int32_t StartTime(const std::string& text)
{
    if (text.empty())
        return static_cast<std::int32_t>(CGameInfo::RESET_START_TIME);
    // %n stores how many characters were consumed and is not counted in sscanf's result of 3.
    // Comparing it with the text's length refuses trailing characters, as in "1.5.1400x".
    int day = 0, month = 0, year = 0, used = 0;
    // A day outside 1-31 or a month outside 1-12 is no date either.
    if (std::sscanf(text.c_str(), "%d.%d.%d%n", &day, &month, &year, &used) != 3 ||
        used != static_cast<int>(text.size()) || day < 1 || day > 31 || month < 1 || month > 12 || year < 0)
        throw NOrvane::CException(0, "CScenarioManager::Init - invalid format of start_date");
    // The subtraction is done in 64 bits so that an early date goes negative instead of wrapping:
    // a date at tick 20000 gives 20000 - 23040 = -3040 and is clamped to 0. The upper clamp keeps
    // the result within a signed 32-bit value.
    const std::int64_t ticks =
        static_cast<std::int64_t>(CWelt::DateToTime(static_cast<std::uint32_t>(day), static_cast<std::uint32_t>(month),
                                                    static_cast<std::uint32_t>(year))) -
        CScenarioManager::PRE_RUN_TICKS;
    return ticks < 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(ticks, 0x7fffffff));
}

std::vector<ScenarioRecord> Read(const NVelLib::CIniFile& ini)
{
    std::list<std::string> sections;
    ini.rGetSections(nullptr, sections);
    std::vector<ScenarioRecord> records;
    for (const std::string& s : sections) {
        const char* section = s.c_str();
        ScenarioRecord r;
        // A scenario without a readable start date is left out (and logged); the others stay.
        try {
            // A section with no start_date yields "-1", which sscanf reads as one number instead
            // of three, so it is dropped like a malformed date. Empty text, in contrast, gets the
            // reset start time.
            r.startTime = StartTime(Text(ini, section, "start_date", "-1"));
        } catch (const NOrvane::CException& e) {
            NOrvane::Log().Write(0, ("[" + s + "] " + e.GetText() + "\n").c_str());
            continue;
        }
        r.difficulty = Number(ini, section, "difficulty");
        r.playerSkill = Number(ini, section, "player_skill");
        r.startCapital = Number(ini, section, "start_capital");
        r.startTown = Number(ini, section, "start_town");
        r.firstName = Text(ini, section, "player_fname", "");
        r.lastName = Text(ini, section, "player_lname", "");
        r.title = Text(ini, section, "title", "NO_TITLE");
        r.description = Text(ini, section, "description", "NO_DESCR");
        r.scriptPath = std::string(CScenarioManager::FOLDER) + Text(ini, section, "script_path", "");
        records.push_back(std::move(r));
    }
    return records;
}

// The text of an id, or false when the string manager does not know it.
bool KnownText(const std::string& id, std::u16string& out)
{
    if (id.empty() || !NVelLib::g_pStringMgr)
        return false;
    out = LoadText(id);
    return !out.empty();
}

void InitModule(std::ostream&)
{
    ScenarioManager().Init();
}

void ExitModule()
{
    ScenarioManager().Clear();
}

const bool g_registered = NOrvane::RegisterDelayedInitialization(InitModule, ExitModule, "ScenarioManager: StartMenu");

}  // namespace

void CScenarioManager::Init()
{
    NVelLib::CIniFile ini;
    if (!ini.LoadRes(FILE, nullptr)) {
        m_records.clear();
        return;
    }
    // Read finishes its list before the assignment, so an exception on the way leaves the former
    // records in place.
    m_records = Read(ini);
}

// The pointer refers into m_records and is invalid once Init or Clear changes the list.
const ScenarioRecord* CScenarioManager::Record(int index) const
{
    return index >= 0 && index < GetScenarioCount() ? &m_records[static_cast<std::size_t>(index)] : nullptr;
}

void CScenarioManager::GetTitle(int index, std::u16string& out) const
{
    const ScenarioRecord* r = Record(index);
    out = r ? LoadText(r->title) : u"ERROR";
}

void CScenarioManager::GetDescription(int index, std::u16string& out) const
{
    const ScenarioRecord* r = Record(index);
    out = r ? LoadText(r->description) : u"ERROR";
}

bool CScenarioManager::SelectScenario(int index)
{
    const ScenarioRecord* r = Record(index);
    if (!r)
        return false;
    CGameInfo& info = g_GameInfo;
    // Must precede the assignments, which overwrite what it sets; a value left at -1 keeps the
    // state Reset gave it.
    info.Reset();
    if (r->startCapital != -1) {
        info.startSettingA = static_cast<std::uint32_t>(r->startCapital);
        info.settingLocks[CAPITAL_FREE] = 0;
    }
    if (r->startTown != -1) {
        info.startSettingB = static_cast<std::uint32_t>(r->startTown);
        info.settingLocks[TOWN_FREE] = 0;
    }
    // A difficulty of 2, for instance, sets level to 2 and clears flag 4; -1 touches neither.
    if (r->difficulty != -1) {
        info.level = static_cast<std::uint8_t>(r->difficulty);
        info.settingLocks[DIFFICULTY_FREE] = 0;
    }
    if (r->playerSkill != -1) {
        info.property = static_cast<std::uint8_t>(r->playerSkill);
        info.settingLocks[PROPERTY_FREE] = 0;
    }
    if (r->startTime != -1)
        info.startTime = static_cast<std::uint32_t>(r->startTime);
    info.scriptPath = r->scriptPath;
    std::u16string name;
    // The name buffer is used only when KnownText succeeds, so text left over from the first name
    // cannot end up in the last.
    info.firstName = KnownText(r->firstName, name) ? name : std::u16string();
    const bool first = !info.firstName.empty();
    info.lastName = KnownText(r->lastName, name) ? name : std::u16string();
    // One known name is enough to fix both: with only a first name, the last name stays empty and
    // is no longer free.
    if (first || !info.lastName.empty())
        info.settingLocks[NAMES_FREE] = 0;
    info.startFlag = 1;
    return true;
}

CScenarioManager& ScenarioManager()
{
    (void)g_registered;
    // Built on the first call, so it exists for whichever caller comes first, InitModule included.
    static CScenarioManager manager;
    return manager;
}

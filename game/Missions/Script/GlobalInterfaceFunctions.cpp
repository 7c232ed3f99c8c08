// The global script functions that talk to the player and steer the game around him: logbook
// entries, letters, map letters and chronicle entries, messages, sounds and voices, the
// game-wide switches, the game speed, saving and result files. Texts given as ids are expanded
// by the calling mission.
#include "Missions/Script/IScriptScreen.h"
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Letters/CLetterMission.h"
#include "Simulation/Events/Letters/CLetterPosMap.h"
#include "Simulation/Events/Letters/CLetterTreasureMap.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "services/CGameOptions.h"
#include "services/CMusicManager.h"
#include "services/CUserFiles.h"
#include "services/IGameStates.h"
#include "services/IMainGame.h"

#include "Src/CStringManager.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// The categories of the mission entries.
constexpr std::uint32_t LETTER = 1, LOG = 3, HIDDEN_LOG = 5;

// Common path of the three create functions, which differ only in the category. The script passes
// subject, body and source, and gets the new entry's handle or -1 if no letter came about; the
// handle is what the functions that change or delete an entry expect.
int CreateEntry(CLuaState& state, std::uint32_t category)
{
    CLetterMission::CreateData data;
    data.source = std::uint32_t(LuaCastInt(state, -1));
    // Subject and body are expanded here, at creation, so the entry receives finished text and not
    // the id.
    data.body = MissionText(LuaCastString(state, -2));
    data.subject = MissionText(LuaCastString(state, -3));
    data.category = category;
    CLetterBase* letter = GetLetterHandler().CreateLetter(&data);
    state.PushInteger(letter != nullptr ? std::int32_t(letter->GetHandle().GetValue()) : -1);
    return 1;
}

int Global_CreateLog(CLuaState& state)
{
    return CreateEntry(state, LOG);
}

int Global_CreateHiddenLog(CLuaState& state)
{
    return CreateEntry(state, HIDDEN_LOG);
}

int Global_CreateLetter(CLuaState& state)
{
    return CreateEntry(state, LETTER);
}

// The entry of the handle at the stack position; a stale handle throws the letter handle's
// exception.
CLetterBase& Entry(CLuaState& state, int position)
{
    // The reference is good only as long as the entry exists, so it mustn't be used after a
    // Delete.
    return *CLetterHandle(CLetterHandle::Convert(std::uint32_t(LuaCastInt(state, position)))).operator->();
}

// Does nothing if the handle finds no letter or one that isn't a mission entry, whereas
// Global_ChangeLog throws in both cases.
int Global_AddLogText(CLuaState& state)
{
    const std::u16string text = MissionText(LuaCastString(state, -1));
    const CLetterHandle handle(CLetterHandle::Convert(std::uint32_t(LuaCastInt(state, -2))));
    CLetterBase* letter = GetLetterHandler().Get(handle);
    if (letter != nullptr && letter->GetTypeId() == CLetterMission::TYPE_ID) {
        // The old body is read back and written again with the addition at its end, as SetText is
        // handed the whole text.
        std::u16string body;
        letter->GetText(body);
        letter->SetText(body + text);
    }
    return 0;
}

// Replaces the whole body, unlike Global_AddLogText, and leaves the subject alone. The type is
// checked before anything is written, so other kinds of letters keep their text when the script
// passes a wrong handle.
int Global_ChangeLog(CLuaState& state)
{
    const std::string id = LuaCastString(state, -1);
    CLetterBase& letter = Entry(state, -2);
    if (letter.GetTypeId() != CLetterMission::TYPE_ID)
        throw CScriptError("LUAGlobal_ChangeLog - Attempted to modify non mission entry.");
    letter.SetText(MissionText(id));
    return 0;
}

// Deletes mission entries only; map letters have their own function, and a handle of the wrong
// kind throws before anything is removed.
int Global_DeleteLog(CLuaState& state)
{
    CLetterBase& letter = Entry(state, -1);
    if (letter.GetTypeId() != CLetterMission::TYPE_ID)
        throw CScriptError("LUAGlobal_DeleteLog - Attempted to delete non mission entry.");
    GetLetterHandler().Delete(letter.GetHandle());
    return 0;
}

int Global_CreateMapLetter(CLuaState& state)
{
    std::int32_t x = 0, y = 0;
    ReadPosition(state, -1, x, y);
    CLetterTreasureMap::CreateData data;
    // The position is read as 32-bit numbers but stored in 16 bits, so coordinates have to fit
    // into -32768 to 32767.
    data.position = MapPos(std::int16_t(x), std::int16_t(y));
    CLetterBase* letter = GetLetterHandler().CreateLetter(&data);
    state.PushInteger(letter != nullptr ? std::int32_t(letter->GetHandle().GetValue()) : -1);
    return 1;
}

int Global_CreatePosMapLetter(CLuaState& state)
{
    CLetterPosMap::CreateData data;
    // The id is handed over as it is, not expanded through MissionText as the texts of mission
    // entries are.
    data.textId = LuaCastString(state, -1);
    std::int32_t x = 0, y = 0;
    ReadPosition(state, -2, x, y);
    data.position = MapPos(std::int16_t(x), std::int16_t(y));
    CLetterBase* letter = GetLetterHandler().CreateLetter(&data);
    state.PushInteger(letter != nullptr ? std::int32_t(letter->GetHandle().GetValue()) : -1);
    return 1;
}

// Accepts both kinds of map letter, the treasure map and the position map, and throws for any
// other type before deleting.
int Global_DeleteMapLetter(CLuaState& state)
{
    CLetterBase& letter = Entry(state, -1);
    if (letter.GetTypeId() != CLetterTreasureMap::TYPE_ID && letter.GetTypeId() != CLetterPosMap::TYPE_ID)
        throw CScriptError("LUAGlobal_DeleteMapLetter - Attempted to delete non map entry.");
    GetLetterHandler().Delete(letter.GetHandle());
    return 0;
}

// Returns the first treasure map in the handler's order that isn't complete yet, or -1. Complete
// maps are passed over, so a script can tell whether a search is still open.
int Global_FindTreasure(CLuaState& state)
{
    const CLetterHandler& letters = GetLetterHandler();
    for (const CLetterBase* letter = letters.GetFirst(); letter != nullptr; letter = letters.GetNext(letter))
        if (letter->GetTypeId() == CLetterTreasureMap::TYPE_ID &&
            !static_cast<const CLetterTreasureMap*>(letter)->IsComplete()) {
            state.PushInteger(std::int32_t(letter->GetHandle().GetValue()));
            return 1;
        }
    state.PushInteger(-1);
    return 1;
}

int MapLetter_AddRandomPiece(CLuaState& state)
{
    CLetterBase* letter = CLetterHandle(CLetterHandle::Convert(LuaCastUInt(state, -1))).Fetch();
    // The type has to be tested before the static_cast below, which checks nothing itself.
    if (letter->GetTypeId() != CLetterTreasureMap::TYPE_ID)
        throw CScriptError("LUAMapLetter_AddRandomPiece - Letter has invalid type");
    static_cast<CLetterTreasureMap*>(letter)->AddRandomPiece();
    return 0;
}

// The argument is compared with the letters' type id, so one call removes the chronicle entries of
// one type and leaves the rest.
int Global_ClearChronicles(CLuaState& state)
{
    const std::uint32_t meaning = LuaCastUInt(state, -1);
    CLetterHandler& letters = GetLetterHandler();
    // Handles are collected first and deleted in a second loop, so that the chronicle list isn't
    // changed while it is being walked.
    std::vector<CLetterHandle> doomed;
    for (const CLetterHandle h : letters.GetChronicleList())
        if (const CLetterBase* letter = letters.Get(h); letter != nullptr && letter->GetTypeId() == meaning)
            doomed.push_back(h);
    for (const CLetterHandle h : doomed)
        letters.Delete(h);
    return 0;
}

int Global_AddMessage(CLuaState& state)
{
    GetMessageSystem().AddMessage(MissionText(LuaCastString(state, -1)), false);
    return 0;
}

int Global_AddSpecialMessage(CLuaState& state)
{
    GetMessageSystem().AddMessage(MissionText(LuaCastString(state, -1)), true);
    return 0;
}

// The bits of the game-wide flag word.
constexpr std::uint32_t PIRATES = 1, PIRATES_CREATION = 2, PLAGUES = 4, MESSAGES = 16, LEVEL_UP = 32, CARD_GAME = 64;

// Sets or clears the given bits and leaves the others as they are: with flags at 55, clearing
// MESSAGES and LEVEL_UP (48) leaves 7.
void SetGlobalFlag(std::uint32_t bits, bool on)
{
    std::uint32_t& flags = GetGameGlobals().flags;
    flags = on ? flags | bits : flags & ~bits;
}

// The sense is reversed: a nonzero argument locks, that is, clears both bits. Unlocking sets both,
// so it also turns level-up messages back on if Global_EnableLevelUpMessage had switched them off;
// a script that wants them off must say so again afterwards.
int Global_LockMessageSystem(CLuaState& state)
{
    SetGlobalFlag(MESSAGES | LEVEL_UP, LuaCastInt(state, -1) == 0);
    return 0;
}

int Global_EnablePirates(CLuaState& state)
{
    SetGlobalFlag(PIRATES, LuaCastInt(state, -1) != 0);
    return 0;
}

int Global_EnablePiratesCreation(CLuaState& state)
{
    SetGlobalFlag(PIRATES_CREATION, LuaCastInt(state, -1) != 0);
    return 0;
}

int Global_EnablePlagues(CLuaState& state)
{
    SetGlobalFlag(PLAGUES, LuaCastInt(state, -1) != 0);
    return 0;
}

// Only exactly 1 switches this on. The other enabling functions take any nonzero value, so 2 turns
// them on but turns this one off.
int Global_EnableLevelUpMessage(CLuaState& state)
{
    SetGlobalFlag(LEVEL_UP, LuaCastInt(state, -1) == 1);
    return 0;
}

int Global_EnablePubCardGame(CLuaState& state)
{
    SetGlobalFlag(CARD_GAME, LuaCastInt(state, -1) != 0);
    return 0;
}

// Takes type and id. A type of -1 plays nothing but stops the sound on all channels, and the id is
// then ignored. Without a music manager the call has no effect and raises no error.
int Global_PlaySample(CLuaState& state)
{
    const std::int32_t id = LuaCastInt(state, -1);
    const std::int32_t type = LuaCastInt(state, -2);
    if (CMusicManager* music = GetMusicManager()) {
        if (type == -1)
            music->StopChannel(-1, -1, true);
        else
            music->PlayEvent(type, id, -1, false);
    }
    return 0;
}

int Global_StopSamples(CLuaState& state)
{
    const std::int32_t id = LuaCastInt(state, -1);
    const std::int32_t type = LuaCastInt(state, -2);
    if (CMusicManager* music = GetMusicManager())
        music->StopChannel(type, id, false);
    return 0;
}

// The channel type of voices.
constexpr int VOICE_CHANNEL = 9;

}  // namespace

// Turns a script's voice name into a path directly inside the voice folder, or into an empty
// string if the name is refused, which callers must test for. "Music\Voice\a.ogg" and "a.ogg" both
// give "music/voice/a.ogg", while "sub/a.ogg" is refused.
std::string VoiceFilePath(const std::string& name)
{
    constexpr std::string_view FOLDER = "music/voice/";
    std::string file = name;
    // Done first, so that the prefix comparison and the refusal of '/' below cover both kinds of
    // separator.
    std::replace(file.begin(), file.end(), '\\', '/');
    // The prefix matches in any case of letters. The name must be longer than the folder, so the
    // folder alone isn't stripped and is then refused for its slashes.
    if (file.size() > FOLDER.size() && std::equal(FOLDER.begin(), FOLDER.end(), file.begin(), [](char a, char b) {
            return a == char(std::tolower(static_cast<unsigned char>(b)));
        }))
        file.erase(0, FOLDER.size());
    // A bare file name: no folder, no drive, no hidden or climbing name, no control characters.
    if (file.empty() || file.size() > 128 || file[0] == '.' ||
        std::any_of(file.begin(), file.end(), [](char c) { return c == '/' || c == ':' || (unsigned char)c < 32; }))
        return std::string();
    return std::string(FOLDER) + file;
}

namespace {

int Global_PlayVoice(CLuaState& state)
{
    const std::int32_t delay = LuaCastInt(state, -1);
    const std::string file = VoiceFilePath(LuaCastString(state, -2));
    // A refused name is only logged and the script goes on, so a bad voice name doesn't abort a
    // mission.
    if (file.empty()) {
        NOrvane::Log().Write(1,
                             "Global_PlayVoice - refused voice name: a bare file name of the voice folder is played\n");
        return 0;
    }
    // A negative delay counts as 0.
    if (CMusicManager* music = GetMusicManager())
        music->PlayDelayed(VOICE_CHANNEL, file, -1, false, delay > 0 ? delay : 0);
    return 0;
}

// The tick periods of the game speeds 0-4.
constexpr std::uint32_t SPEED_PERIODS[5] = {8000, 800, 160, 80, 40};

// Takes 0 to 4, the indexes of SPEED_PERIODS; anything larger falls back to speed 1.
int Global_SetGameSpeed(CLuaState& state)
{
    const std::uint32_t speed = LuaCastUInt(state, -1);
    g_GameFlow.SetSpeed(speed < 5 ? std::uint8_t(speed) : 1);
    return 0;
}

int Global_GetGameSpeed(CLuaState& state)
{
    // The speed is found from the current tick period, so 160 gives 2. A period that isn't in the
    // table leaves the index at 0, the same answer as for the slowest speed.
    std::int32_t index = 0;
    for (std::int32_t i = 0; i < 5; ++i)
        if (SPEED_PERIODS[i] == g_GameFlow.GetTickPeriod())
            index = i;
    state.PushInteger(index);
    return 1;
}

// An empty id requests an autosave; otherwise the expanded text becomes the name of the savegame.
int Global_SaveGame(CLuaState& state)
{
    const std::string id = LuaCastString(state, -1);
    if (id.empty()) {
        g_GameFlow.AutoSave();
        return 0;
    }
    std::string name;
    // Each UTF-16 unit is cut to its low byte, so characters up to U+00FF keep their code in a
    // single byte.
    for (const char16_t c : MissionText(id))
        name += char(c & 0xff);
    g_GameFlow.SaveGame(name);
    return 0;
}

// A result file stays inside the savegame folder: the name a script gives is refused when it is
// absolute, names a drive or climbs out with "..".
bool InsideSaveFolder(const std::string& file)
{
    if (file.empty() || file[0] == '/' || file[0] == '\\' || file.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The <= lets the part after the last separator be examined too. "a/../b" is split into "a",
    // ".." and "b" and is refused at the second.
    while (start <= file.size()) {
        const std::size_t end = std::min(file.find_first_of("/\\", start), file.size());
        // Compares the whole part, so a name that merely contains two dots, such as "a..b", is
        // accepted.
        if (file.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The transformation of a scrambled result value.
constexpr std::uint32_t SCRAMBLE_SUBTRAHEND = 0x5a17c3e9u, SCRAMBLE_MASK = 0x3c96e1b5u;

// Takes file name, table and scramble switch, and writes each number as four bytes with no header
// or count. If the second argument is no table, the file is still created and stays empty.
int Global_SaveData(CLuaState& state)
{
    const bool scramble = LuaCastUInt(state, -1) != 0;
    const std::string file = LuaCastString(state, -3);
    std::vector<std::uint32_t> values;
    if (lua_istable(state, -2)) {
        // Made absolute because each round of the loop pushes a value, which would shift a
        // relative index.
        const int table = lua_absindex(state, -2);
        // The list ends at the first entry that isn't a number; later entries aren't written.
        for (lua_Integer i = 1;; ++i) {
            CLuaStackGuard guard(state);
            lua_rawgeti(state, table, i);
            if (!LuaIsNumber(state, -1))
                break;
            values.push_back(std::uint32_t(LuaToNumber(state, -1)));
        }
    }
    const std::string path = GetUserFiles().FilePath(CUserFiles::SAVE) + file;
    // The name is tested before fopen runs, because "wb" would already create or empty the file. A
    // refused name and a failed open end in the same exception.
    std::FILE* out = InsideSaveFolder(file) ? std::fopen(path.c_str(), "wb") : nullptr;
    if (out == nullptr)
        throw CScriptError(ScriptFormat("LUAGlobal_SaveData - Failed to open '%s' for writing.", path.c_str()));
    for (std::uint32_t v : values) {
        // Swaps the bytes, subtracts and then applies the mask, wrapping at 32 bits: 0 becomes
        // 0xa5e83c17 and then 0x997edda2. A reader has to undo this backwards: mask, add, swap.
        if (scramble)
            v = (__builtin_bswap32(v) - SCRAMBLE_SUBTRAHEND) ^ SCRAMBLE_MASK;
        // Writes the lowest byte first by shifting, so the file doesn't depend on the machine's
        // byte order.
        const unsigned char bytes[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                        std::uint8_t(v >> 24)};
        std::fwrite(bytes, 1, 4, out);
    }
    std::fclose(out);
    return 0;
}

// Appends a line about gold to a mission entry. Other letter types are silently left alone, but a
// stale handle still throws in Entry.
int Global_AddLogGold(CLuaState& state)
{
    const std::int32_t gold = LuaCastInt(state, -1);
    CLetterBase& letter = Entry(state, -2);
    if (letter.GetTypeId() != CLetterMission::TYPE_ID)
        return 0;
    // This text remains in place if there is no string manager, so the entry then shows it without
    // an amount.
    std::u16string format = u"ERROR LOADING STRING!";
    if (NVelLib::g_pStringMgr != nullptr)
        NVelLib::g_pStringMgr->LoadStringRes("ID_MISSION_OKGOLD", format);
    std::u16string amount;
    FormatNumberGrouped(amount, gold);
    // The amount stands where the text asks for a value.
    std::u16string added;
    // Replaces each %s or %d by hand, so the loaded text never serves as a printf format and any
    // other % sequence is copied unchanged. The test of i + 1 lets a % at the very end pass as
    // plain text.
    for (std::size_t i = 0; i < format.size(); ++i)
        if (format[i] == u'%' && i + 1 < format.size() && (format[i + 1] == u's' || format[i + 1] == u'd')) {
            added += amount;
            ++i;
        } else
            added += format[i];
    std::u16string body;
    letter.GetText(body);
    letter.SetText(body + added);
    return 0;
}

// The waiting messages go, and so do those the panel shows.
int Global_ClearMessageSystem(CLuaState& /*state*/)
{
    GetMessageSystem().Reset();
    ScriptScreen().ClearMessages();
    return 0;
}

int Global_AllowDifficultyChange(CLuaState& state)
{
    g_GameInfo.settingLocks[CGameInfo::DIFFICULTY_LOCK] = LuaCastInt(state, -1) != 0 ? 1 : 0;
    return 0;
}

// Records the scenario as one bit, so 3 sets the value 8, and saves the options at once. The bit
// is only ever added here; finishing a scenario twice changes nothing.
int Global_FinishScenario(CLuaState& state)
{
    // The mask keeps the shift within the 32-bit word; 33 lands on bit 1.
    const std::uint32_t scenario = LuaCastUInt(state, -1) & 31;
    g_GameOptions.block.finishedScenarios |= 1u << scenario;
    g_GameOptions.Capture();
    g_GameOptions.Save();
    return 0;
}

// The start menu's page of the scenarios.
constexpr int SCENARIO_PAGE = 4;

// Stops the game flow before the state changes. The page has to be chosen before the switch, so
// that the start menu finds it when it opens; with an argument of 0 the page is left as it was.
int Global_EndGame(CLuaState& state)
{
    const bool toScenarios = LuaCastInt(state, -1) != 0;
    g_GameFlow.Stop();
    if (toScenarios)
        TheGameStates().SetStartMenuPage(SCENARIO_PAGE);
    TheGameStates().SwitchTo("StartMenu");
    return 0;
}

int Global_GetView(CLuaState& state)
{
    state.PushInteger(TheMainGame().GetViewMode());
    return 1;
}

// Gives a town only while the town view is open and its handle still finds a town; otherwise -1.
int Global_GetViewTown(CLuaState& state)
{
    const CGameInfo::SScreenView view = CGameInfo::CurrentScreenView();
    state.PushInteger(view.townViewOpen && g_Towns.Get(view.town) != nullptr ? std::int32_t(view.town.GetValue()) : -1);
    return 1;
}

int Global_GetSelectedConvoy(CLuaState& state)
{
    const CGameInfo::SScreenView view = CGameInfo::CurrentScreenView();
    // The handle is looked up first, so a selection whose convoy no longer exists reads as -1 and
    // not as a dead handle.
    state.PushInteger(g_Convoys.Get(view.convoy) != nullptr ? std::int32_t(view.convoy.GetValue()) : -1);
    return 1;
}

// While the selection's first ship lives: the ship the control interface's ship panel shows.
int Global_GetSelectedShip(CLuaState& state)
{
    const CSchiffHandle first = ScriptScreen().FirstSelectedShip();
    CSchiffHandle shown;
    // Two ships may be involved: the first of the selection must be alive before the shown one is
    // asked for, and the shown one is tested again below. If either check fails, the handle stays
    // empty or dead and the script gets -1.
    if (!first.IsEmpty() && first.Resolve() != nullptr)
        shown = ScriptScreen().ShownShip();
    state.PushInteger(!shown.IsEmpty() && shown.Resolve() != nullptr ? std::int32_t(shown.GetValue()) : -1);
    return 1;
}

int Global_ClearConvoyShipSelection(CLuaState&)
{
    ScriptScreen().ClearConvoyShipSelection();
    return 0;
}

// (menu, sub menu or first value, value 1, value 2); -1 stands for any value.
int Global_IsMenuOpen(CLuaState& state)
{
    // All four arguments have to be passed, because they are read by their distance from the top
    // of the stack; a script that doesn't care about a value gives -1 in its place.
    const std::int32_t value2 = LuaCastInt(state, -1);
    const std::int32_t value1 = LuaCastInt(state, -2);
    const std::int32_t sub = LuaCastInt(state, -3);
    const std::int32_t menu = LuaCastInt(state, -4);
    state.PushInteger(ScriptScreen().IsMenuOpen(menu, sub, value1, value2) ? 1 : 0);
    return 1;
}

// Lists what the mission scripts can call from this group. Both this table and the one of the
// economy functions are called g_functions, which works because each lies in an unnamed namespace.
const SScriptFunctionEntry g_functions[] = {
    {"Global_CreateLog", &Global_CreateLog},
    {"Global_CreateHiddenLog", &Global_CreateHiddenLog},
    {"Global_CreateLetter", &Global_CreateLetter},
    {"Global_AddLogText", &Global_AddLogText},
    {"Global_ChangeLog", &Global_ChangeLog},
    {"Global_DeleteLog", &Global_DeleteLog},
    {"Global_CreateMapLetter", &Global_CreateMapLetter},
    {"Global_CreatePosMapLetter", &Global_CreatePosMapLetter},
    {"Global_DeleteMapLetter", &Global_DeleteMapLetter},
    {"Global_FindTreasure", &Global_FindTreasure},
    {"MapLetter_AddRandomPiece", &MapLetter_AddRandomPiece},
    {"Global_ClearChronicles", &Global_ClearChronicles},
    {"Global_AddMessage", &Global_AddMessage},
    {"Global_AddSpecialMessage", &Global_AddSpecialMessage},
    {"Global_LockMessageSystem", &Global_LockMessageSystem},
    {"Global_EnablePirates", &Global_EnablePirates},
    {"Global_EnablePiratesCreation", &Global_EnablePiratesCreation},
    {"Global_EnablePlagues", &Global_EnablePlagues},
    {"Global_EnableLevelUpMessage", &Global_EnableLevelUpMessage},
    {"Global_EnablePubCardGame", &Global_EnablePubCardGame},
    {"Global_PlaySample", &Global_PlaySample},
    {"Global_StopSamples", &Global_StopSamples},
    {"Global_PlayVoice", &Global_PlayVoice},
    {"Global_SetGameSpeed", &Global_SetGameSpeed},
    {"Global_GetGameSpeed", &Global_GetGameSpeed},
    {"Global_SaveGame", &Global_SaveGame},
    {"Global_SaveData", &Global_SaveData},
    {"Global_AddLogGold", &Global_AddLogGold},
    {"Global_ClearMessageSystem", &Global_ClearMessageSystem},
    {"Global_AllowDifficultyChange", &Global_AllowDifficultyChange},
    {"Global_FinishScenario", &Global_FinishScenario},
    {"Global_EndGame", &Global_EndGame},
    {"Global_GetView", &Global_GetView},
    {"Global_GetViewTown", &Global_GetViewTown},
    {"Global_GetSelectedConvoy", &Global_GetSelectedConvoy},
    {"Global_GetSelectedShip", &Global_GetSelectedShip},
    {"Global_ClearConvoyShipSelection", &Global_ClearConvoyShipSelection},
    {"Global_IsMenuOpen", &Global_IsMenuOpen},
};

}  // namespace

// Hands out a view of the static table; nothing is copied and the caller has nothing to release.
std::span<const SScriptFunctionEntry> GlobalInterfaceFunctions()
{
    return g_functions;
}

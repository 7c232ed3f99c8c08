/*
 * Keeps the game info that a savegame carries: the player's names and standing, the date, the view
 * on screen and the logo. Capture gathers the current values from the player's trader, the world,
 * the game clock and the screen callback, and Write stores the members as they stand, so a Capture
 * has to come first for them to be current. Write and Read share the field list in Fields, whose
 * order is therefore the stored layout.
 */
#include "Synchronisation/CGameInfo.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/SaveFields.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/SavegameFile.h"
#include "services/CUserFiles.h"

#include "OrvaneCore.h"

#include <algorithm>
#include <iterator>
#include <new>

CGameInfo g_GameInfo;

namespace {

CGameInfo::ScreenViewFn g_screenView;

void ResetGameInfo()
{
    g_GameInfo.Reset();
}

void ResetGlobals()
{
    GetGameGlobals().Reset();
}

// The second registration is made only if the first one returns true.
const bool g_registered = NOrvane::RegisterDelayedInitialization(nullptr, ResetGameInfo, "GameInfo:Application") &&
                          NOrvane::RegisterDelayedInitialization(nullptr, ResetGlobals, "Globals:Application");

// Room for a picture of n bytes; the size is checked against the bytes left before anything is
// allocated.
template <class V>
std::vector<std::uint8_t> PictureOf(V& v, std::uint32_t n, std::int32_t noMemoryLine)
{
    v.Room(n, CMemStream::MODULE, CMemStream::SHORT_STREAM);
    std::vector<std::uint8_t> bytes;
    // Lack of memory is turned into a CLoadExeption, the type ReadGame throws when a load fails.
    try {
        bytes.resize(n);
    } catch (const std::bad_alloc&) {
        throw CLoadExeption(CGameInfo::SOURCE, noMemoryLine);
    }
    return bytes;
}

}  // namespace

void CGameInfo::Reset()
{
    (void)g_registered;
    firstName.clear();
    lastName.clear();
    text.clear();
    gold = 0;
    level = rank = gameKind = property = 0;
    startSettingA = 0;
    startSettingB = 0xffffffff;
    startTime = RESET_START_TIME;
    scriptPath = DEFAULT_SCRIPT_PATH;
    startFlag = 0;
    duelHelpCounter = 0;
    logo.clear();
    mapViewX = mapViewY = 0;
    playSeconds = 0;
    for (auto& lock : settingLocks)
        lock = 1;
    townView = 0xffffffff;
}

// Builds a fresh object, carries over the names and start settings, and replaces the whole object
// with it. A member not listed here falls back to its initial value, so a new setting that must
// survive has to be added.
void CGameInfo::ResetForNewGame()
{
    CGameInfo fresh;
    fresh.firstName = std::move(firstName);
    fresh.lastName = std::move(lastName);
    fresh.level = level;
    fresh.property = property;
    fresh.gameKind = gameKind;
    fresh.startSettingA = startSettingA;
    fresh.startSettingB = startSettingB;
    fresh.startTime = startTime;
    fresh.scriptPath = std::move(scriptPath);
    fresh.startFlag = startFlag;
    std::copy(std::begin(settingLocks), std::end(settingLocks), std::begin(fresh.settingLocks));
    *this = std::move(fresh);
}

void CGameInfo::SetScreenView(ScreenViewFn view)
{
    g_screenView = std::move(view);
}

CGameInfo::SScreenView CGameInfo::CurrentScreenView()
{
    return g_screenView ? g_screenView() : SScreenView();
}

void CGameInfo::Capture()
{
    // Without a player in use, gold and rank keep their earlier values.
    if (const CHaendler* player = g_Traders.Get(GetPlayerHandle()); player != nullptr && player->IsInUse()) {
        // The save list shows the balance as it stands (a debt as its 32-bit pattern).
        gold = static_cast<std::uint32_t>(player->GetAccount().GetBalance());
        rank = player->GetRank();
    }
    day = g_Welt.GetDay();
    month = g_Welt.GetMonth();
    year = g_Welt.GetYear();
    playSeconds = static_cast<std::uint32_t>(g_GameFlow.GetPlaySeconds());
    const SScreenView view = g_screenView ? g_screenView() : SScreenView();
    if (view.townViewOpen) {
        townView = view.town.GetValue();  // the map view keeps its values
    } else {
        townView = 0xffffffff;
        mapViewX = view.seaMapExists ? view.scrollX : 0;
        mapViewY = view.seaMapExists ? view.scrollY : 0;
    }
    convoy = view.convoy;
    // A logo file that cannot be read or exceeds MAX_PICTURE leaves the logo empty, which Fields
    // stores as size 0.
    std::vector<std::uint8_t> bytes;
    if (NSavegameFile::ReadWhole(GetUserFiles().FilePath(CUserFiles::RUN) + LOGO_FILE, bytes) &&
        bytes.size() <= MAX_PICTURE)
        logo = std::move(bytes);
    else
        logo.clear();
}

// A logo that is not stored (n = 0) keeps the one the game has; the second picture, which the
// marker announces, is read and dropped.
template <class V>
void CGameInfo::Fields(V& v)
{
    // Cleared first, so a read that throws before the logo's size leaves it false.
    if constexpr (V::IS_READER)
        logoInLastRead = false;
    v.U8(day);
    v.U8(month);
    v.U16(year);
    v.U32(gold);
    v.U8(level);
    v.U8(rank);
    v.U8(gameKind);
    v.U8(property);
    v.Text16(firstName);
    v.Text16(lastName);
    v.Text8(text);
    v.U32(playSeconds);
    // A writer stores this constant; a reader overwrites it with the stored value, and 0 there
    // means that no second size follows the logo.
    std::uint32_t marker = SECOND_PICTURE_MARKER;
    v.U32(marker);
    v.U16(mapViewX);
    v.U16(mapViewY);
    v.Handle(convoy);
    v.U32(townView);
    // The stored byte is the inverse of the lock: lock 1 is written as 0, and a stored 1 reads
    // back as lock 0.
    std::uint8_t difficultyFree = settingLocks[DIFFICULTY_LOCK] == 0 ? 1 : 0;
    v.U8(difficultyFree);
    if constexpr (V::IS_READER)
        settingLocks[DIFFICULTY_LOCK] = difficultyFree != 0 ? 0 : 1;
    v.U16(duelHelpCounter);
    v.Skip(1);
    std::uint32_t n = static_cast<std::uint32_t>(logo.size());
    v.U32(n);
    // The limit is checked before PictureOf allocates anything.
    v.AtMost(n, MAX_PICTURE, SOURCE, 214);
    if constexpr (V::IS_READER)
        logoInLastRead = n > 0;
    if (n > 0) {
        if constexpr (V::IS_READER)
            logo = PictureOf(v, n, 226);
        v.U8(logo);
    }
    if (marker != 0) {
        // A writer leaves m at 0, so it stores an empty second picture.
        std::uint32_t m = 0;
        v.U32(m);
        v.AtMost(m, MAX_PICTURE, SOURCE, 239);
        if (m > 0) {
            std::vector<std::uint8_t> dropped = PictureOf(v, m, 250);
            v.U8(dropped);
        }
    }
}

void CGameInfo::Write(CMemStream& stream) const
{
    // This const write shares Fields with Read, so direct assignments to members there must stay
    // inside the reader branches.
    WriteFields(stream, *this);
}

void CGameInfo::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}

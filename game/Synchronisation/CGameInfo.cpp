#include "Synchronisation/CGameInfo.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Templates/CMemStream.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/SavegameFile.h"
#include "services/CUserFiles.h"

#include "OrvaneCore.h"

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

const bool g_registered = NOrvane::RegisterDelayedInitialization(nullptr, ResetGameInfo, "GameInfo:Application") &&
                          NOrvane::RegisterDelayedInitialization(nullptr, ResetGlobals, "Globals:Application");

void WriteWide(CMemStream& stream, const std::u16string& s)
{
    for (const char16_t c : s)
        stream.WriteU16(static_cast<std::uint16_t>(c));
    stream.WriteU16(0);
}

std::u16string ReadWide(CMemStream& stream)
{
    std::u16string s;
    for (std::uint16_t c = stream.ReadU16(); c != 0; c = stream.ReadU16())
        s.push_back(static_cast<char16_t>(c));
    return s;
}

// A picture of n bytes; the reader checks the size before it allocates anything.
std::vector<std::uint8_t> ReadPicture(CMemStream& stream, std::uint32_t n, std::int32_t noMemoryLine)
{
    stream.CheckRead(n);
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(n);
    } catch (const std::bad_alloc&) {
        throw CLoadExeption(CGameInfo::SOURCE, noMemoryLine);
    }
    stream.Read(bytes.data(), n);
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
    std::vector<std::uint8_t> bytes;
    if (NSavegameFile::ReadWhole(GetUserFiles().FilePath(CUserFiles::RUN) + LOGO_FILE, bytes) &&
        bytes.size() <= MAX_PICTURE)
        logo = std::move(bytes);
    else
        logo.clear();
}

void CGameInfo::Write(CMemStream& stream) const
{
    stream.WriteU8(day);
    stream.WriteU8(month);
    stream.WriteU16(year);
    stream.WriteU32(gold);
    stream.WriteU8(level);
    stream.WriteU8(rank);
    stream.WriteU8(gameKind);
    stream.WriteU8(property);
    WriteWide(stream, firstName);
    WriteWide(stream, lastName);
    stream.WriteText(text);
    stream.WriteU32(playSeconds);
    stream.WriteU32(SECOND_PICTURE_MARKER);
    stream.WriteU16(mapViewX);
    stream.WriteU16(mapViewY);
    stream.WriteHandle(convoy);
    stream.WriteU32(townView);
    stream.WriteU8(settingLocks[DIFFICULTY_LOCK] == 0 ? 1 : 0);
    stream.WriteU16(duelHelpCounter);
    stream.WriteU8(0);
    stream.WriteU32(static_cast<std::uint32_t>(logo.size()));
    stream.Write(logo.data(), static_cast<std::uint32_t>(logo.size()));
    stream.WriteU32(0);
}

void CGameInfo::Read(CMemStream& stream, std::uint32_t version)
{
    (void)version;
    logoInLastRead = false;
    day = stream.ReadU8();
    month = stream.ReadU8();
    year = stream.ReadU16();
    gold = stream.ReadU32();
    level = stream.ReadU8();
    rank = stream.ReadU8();
    gameKind = stream.ReadU8();
    property = stream.ReadU8();
    firstName = ReadWide(stream);
    lastName = ReadWide(stream);
    text = stream.ReadText();
    playSeconds = stream.ReadU32();
    const std::uint32_t marker = stream.ReadU32();
    mapViewX = stream.ReadU16();
    mapViewY = stream.ReadU16();
    convoy = CConvoyHandle();
    stream.ReadHandle(convoy);
    townView = stream.ReadU32();
    settingLocks[DIFFICULTY_LOCK] = stream.ReadU8() != 0 ? 0 : 1;
    duelHelpCounter = stream.ReadU16();
    stream.ReadU8();
    const std::uint32_t n = stream.ReadU32();
    if (n > MAX_PICTURE)
        throw CLoadExeption(SOURCE, 214);
    logoInLastRead = n > 0;
    if (n > 0)
        logo = ReadPicture(stream, n, 226);
    if (marker != 0) {
        const std::uint32_t m = stream.ReadU32();
        if (m > MAX_PICTURE)
            throw CLoadExeption(SOURCE, 239);
        if (m > 0)
            ReadPicture(stream, m, 250);
    }
}

void CGameGlobals::Reset()
{
    flags = RESET_FLAGS;
    values[0] = values[1] = values[2] = 0;
}

void CGameGlobals::Write(CMemStream& stream) const
{
    stream.WriteU32(flags);
    stream.WriteArray<std::uint32_t>(values);
}

void CGameGlobals::Read(CMemStream& stream)
{
    Reset();
    flags = stream.ReadU32();
    stream.ReadArray<std::uint32_t>(values);
}

CGameGlobals& GetGameGlobals()
{
    static CGameGlobals globals;
    return globals;
}

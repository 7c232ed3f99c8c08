#include "Synchronisation/CGameFlow.h"

#include "Simulation/CArchiveFile.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CNation.h"
#include "Simulation/CStorm.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventNationStatistic.h"
#include "Simulation/Events/CEventNationSupply.h"
#include "Simulation/Events/CEventOfficeScan.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Events/CEventPirates.h"
#include "Simulation/Events/CEventPlayerStatistic.h"
#include "Simulation/Events/CEventPlayerTowns.h"
#include "Simulation/Events/CEventStormGenerator.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/CEventWelcome.h"
#include "Simulation/Events/IMissionRuntime.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Events/Messages/CRTEventSystem.h"
#include "Simulation/IWorldBattles.h"
#include "Simulation/Map/CDistanceMap.h"
#include "Simulation/Map/CMapObjectList.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/BuildingGoods.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtCreate.h"
#include "Simulation/Towns/CTownData.h"
#include "Simulation/Towns/ProductionData.h"
#include "Src/StringHelpers.h"
#include "Support/CIniFile.h"
#include "Synchronisation/CAction.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/CNewGameSettings.h"
#include "Synchronisation/SavegameFile.h"
#include "Synchronisation/SavegamePacking.h"
#include "services/CEngineClock.h"
#include "services/CQuestionStore.h"
#include "services/CSfxManager.h"
#include "services/CTM2ExtLoader.h"
#include "services/CUserFiles.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

CGameFlow g_GameFlow;

IGameClock& GameClock()
{
    return g_GameFlow;
}

std::uint32_t FixedDiv16(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(a) << 16) / b);
}

CGameFlow::CGameFlow() = default;
CGameFlow::~CGameFlow() = default;

void CGameFlow::SetTimeSource(TimeSource source)
{
    m_time = std::move(source);
}

std::uint32_t CGameFlow::Now() const
{
    return m_time ? m_time() : timeGetTime();
}

void CGameFlow::Start()
{
    if (GetQuestionStore().Count() != 0)
        return;
    m_running = true;
    m_lastTickTime = Now();
    MissionRuntime().PauseGame(g_Welt.GetEventSource(), 0);
}

// Missions hear of every stop, also of one while the game already stands (a question, a reset).
void CGameFlow::Stop()
{
    m_running = false;
    MissionRuntime().PauseGame(g_Welt.GetEventSource(), 1);
}

std::uint8_t CGameFlow::SetSpeed(std::uint8_t speed)
{
    if (speed >= 5)
        speed = 1;
    m_tickPeriod = SPEED_PERIODS[speed];
    return speed;
}

void CGameFlow::IncreaseSpeed()
{
    for (std::uint8_t i = 0; i < 5; ++i)
        if (SPEED_PERIODS[i] < m_tickPeriod) {
            SetSpeed(i);
            return;
        }
}

void CGameFlow::DecreaseSpeed()
{
    for (int i = 4; i >= 0; --i)
        if (SPEED_PERIODS[i] > m_tickPeriod) {
            SetSpeed(static_cast<std::uint8_t>(i));
            return;
        }
}

void CGameFlow::SetFastForward(bool on)
{
    m_fastForward = on;
    if (on) {
        if (m_tickPeriod != FAST_FORWARD_PERIOD) {
            m_savedPeriod = m_tickPeriod;
            m_tickPeriod = FAST_FORWARD_PERIOD;
        }
    } else if (m_savedPeriod != 0 && m_tickPeriod == FAST_FORWARD_PERIOD) {
        m_tickPeriod = m_savedPeriod;
    }
}

std::uint32_t CGameFlow::GetSavedTickPeriod() const
{
    return m_fastForward && m_savedPeriod != 0 ? m_savedPeriod : m_tickPeriod;
}

void CGameFlow::AdvanceEngineClock()
{
    CEngineClock& clock = GetEngineClock();
    clock.IsLogicStepDue();
    clock.EndOfFrameLogic();
}

void CGameFlow::Frame()
{
    m_frameTime = Now();
    if (m_running) {
        if (battleTiming)
            RunBattleTicks();
        else
            RunTicks();
    }
    const std::uint32_t sample = Now();
    if (m_running && sample >= m_lastPlaySample)
        m_playTime += sample - m_lastPlaySample;
    m_lastPlaySample = sample;

    // An order that cannot be carried out (a stale click, a point on land) is dropped; the
    // game goes on.
    m_actions.ForEach([](const CAction& a) {
        if (a.type >= 0x10000)
            return;
        try {
            a.Execute();
        } catch (const NOrvane::CException& e) {
            const std::string line =
                "CGameFlow::Frame - order of type " + std::to_string(a.type) + " dropped: " + e.GetText() + "\n";
            NOrvane::Log().Write(1, line.c_str());
        }
    });
    m_actions.Clear();
}

void CGameFlow::RunTickBurst(std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i)
        Tick(i + 1 == n);
}

void CGameFlow::RunTicks()
{
    const std::uint32_t elapsed = m_frameTime > m_lastTickTime ? m_frameTime - m_lastTickTime : 0;
    std::uint32_t n = elapsed / m_tickPeriod;
    const std::uint32_t rem = elapsed % m_tickPeriod;
    if (n > MAX_TICKS_PER_FRAME) {
        n = MAX_TICKS_PER_FRAME;
        m_subTickFraction = 0;
    } else {
        m_subTickFraction = FixedDiv16(rem, m_tickPeriod);
    }
    m_lastTickTime = m_frameTime - rem;
    RunTickBurst(n);

    if (m_frameTime < lastAutoSaveTime)
        lastAutoSaveTime = m_frameTime;
    else if (autoSavePeriod != 0 && m_frameTime > std::uint64_t(lastAutoSaveTime) + autoSavePeriod && !battleTiming) {
        if (hooks.autoSave)
            hooks.autoSave();
        else if (!AutoSave() && g_Welt.IsSavingAllowed() && hooks.autoSaveFailed)
            hooks.autoSaveFailed();
    }
}

void CGameFlow::RunBattleTicks()
{
    const std::uint32_t elapsed = m_frameTime > m_lastTickTime ? m_frameTime - m_lastTickTime : 0;
    std::uint32_t n = elapsed / battleStepPeriod;
    const std::uint32_t rem = elapsed % battleStepPeriod;
    if (m_fastForward)
        n = n >= 3 ? 24 : n * 8;
    else if (n > MAX_BATTLE_TICKS_PER_FRAME)
        n = MAX_BATTLE_TICKS_PER_FRAME;
    m_lastTickTime = m_frameTime - rem;
    RunTickBurst(n);
    m_subTickFraction = 0;
}

void CGameFlow::Tick(bool last)
{
    m_inTick = true;
    CBattleHandle blocking;
    if (WorldBattles().Step(blocking)) {
        m_inTick = false;
        // A blocking sea battle is run by the engine extension's battle renderer. The battle is
        // looked up again by its handle: it may have ended itself while it stepped.
        if (WorldBattles().IsSeaBattle(blocking))
            if (CExtFeature* renderer = GetExtLoader().CallFeature(1))
                renderer->Run();
        return;
    }
    battleTiming = false;
    if (last)
        CMapObjectList::Get().UpdateVisibility();
    g_Welt.TimeStep();
    m_inTick = false;
}

void CGameFlow::ResetClock()
{
    m_playTime = 0;
    m_lastPlaySample = Now();
    SetFastForward(false);
    Stop();
    battleTiming = false;
}

// ---------------------------------------------------------------------------------------------
// Save and load

namespace {

// The navigation data's junction table after a load: 68 x 68.
constexpr std::uint8_t NAV_JUNCTIONS = 68;

std::uint32_t PeekVersion(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
           static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

bool IsLoadableVersion(std::uint32_t version)
{
    return version >= CGameFlow::OLDEST_VERSION && version <= CGameFlow::SAVE_VERSION;
}

void LogLine(const std::string& text)
{
    NOrvane::Log().Write(1, (text + "\n").c_str());
}

// The large buffers of saves and loads (a megabyte and more late in a game), kept from one to the
// next: fresh ones would cost their page faults at every save and load. Only the main thread
// saves and loads, one at a time.
// The largest buffer a write is tried into in one pass (a stream's size is a 32-bit count).
constexpr std::size_t MAX_ONE_PASS = 0x7fffffff;
enum EScratch { GAME_BYTES, PACKED_BYTES, FILE_BYTES, UNPACKED_BYTES, SNAPSHOT_BYTES, SCRATCH_COUNT };
std::vector<std::uint8_t>* ScratchBuffers()
{
    static std::vector<std::uint8_t> buffers[SCRATCH_COUNT];
    return buffers;
}
std::vector<std::uint8_t>& Scratch(EScratch which)
{
    return ScratchBuffers()[which];
}

// The write of the game into bytes, made the size written. A buffer kept from an earlier write
// takes it in one pass at its whole capacity; only a game that has outgrown it (or the first
// write) is measured first and written again, into a buffer with room for some growth, so that
// the next writes of a game that grows by a little are single passes again.
template <class Writer>
void WriteTwoPassInto(std::vector<std::uint8_t>& bytes, Writer&& writer)
{
    if (bytes.capacity() > 0 && bytes.capacity() <= MAX_ONE_PASS) {
        bytes.resize(bytes.capacity());
        CMemStream once(bytes.data(), std::uint32_t(bytes.size()));
        try {
            writer(once);
            bytes.resize(once.GetPosition());
            return;
        } catch (const NOrvane::CException&) {
            // The buffer is too small (or the writer failed: the passes below say which).
        }
    }
    CMemStream measure;
    writer(measure);
    const std::uint32_t size = measure.GetPosition();
    bytes.clear();
    bytes.reserve(std::min<std::size_t>(std::size_t(size) + size / 8 + 4096, MAX_ONE_PASS));
    bytes.resize(size);
    if (!bytes.empty()) {
        CMemStream real(bytes.data(), std::uint32_t(bytes.size()));
        writer(real);
    }
}

// The game written and packed into the kept packing buffer; answers the number of packed bytes,
// which stand at the buffer's start. The buffer only grows (with room for a growing game), so no
// part of it is cleared again for the next save.
template <class Writer>
std::uint32_t PackIntoScratch(Writer&& writer)
{
    std::vector<std::uint8_t>& bytes = Scratch(GAME_BYTES);
    WriteTwoPassInto(bytes, writer);
    std::vector<std::uint8_t>& packed = Scratch(PACKED_BYTES);
    // The stored form, the most the packer writes, takes the bytes and a size word.
    if (packed.size() < bytes.size() + 4)
        packed.resize(bytes.size() + 4 + bytes.size() / 8);
    return CompressSavegame(bytes.data(), packed.data(), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace

void NSavegameFile::ReleaseKeptBuffers()
{
    for (int i = 0; i < SCRATCH_COUNT; ++i)
        std::vector<std::uint8_t>().swap(ScratchBuffers()[i]);
    ReleasePackerBuffers();
}

namespace {

// The world finds a town by its number at the town's approach point.
bool TownSiteOf(std::uint32_t index, MapPos& out)
{
    std::int16_t x = -1, y = -1;
    if (index > 0xffff || !CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH).GetPos(std::uint16_t(index), x, y))
        return false;
    out = MapPos(x, y);
    return true;
}

}  // namespace

void CGameFlow::Reset()
{
    CWelt::SetTownSiteLookup(&TownSiteOf);
    preRunning = false;
    // A new game begun after the reset starts at its first step, whatever step a game made
    // before had reached.
    m_newGameStep = 0;
    // Orders given in the game before and not yet carried out name its convoys: none reaches
    // the next game.
    m_actions.Clear();
    CNavData::Destroy();
    g_Welt.Clear();
    // Both generators start again unseeded, so that every game begun from the reset draws the
    // same numbers for the same actions, as the first game of a process does.
    g_Welt.GetRandom() = CRandom();
    m_random = CRandom();
    CMapObjectList::Get().Clear();
    g_EventSystem.Clear();
    GetRTEventSystem()->Clear();
    g_Storms.Clear();
    g_Storms.SetGrowStep(CSimuArrayBase::DEFAULT_GROW_STEP);
    GetLetterHandler().Clear();
    MissionRuntime().ResetMissions();
    GetMessageSystem().Reset();
    ResetPirateIslands();
    CSchatzPosTable::ResetAll();
    g_TreasureState = STreasureState();
    GetGameGlobals().Reset();
    g_Names.Clear();
    ResetClock();
    GetQuestionStore().Clear();
    GetSfxManager().ClearRequestedRows();
    NBuildings::SetHouseLevelDelay(1);
}

namespace {

// The savegame's first block: its version, no older than the oldest the game reads.
struct SVersionRecord {
    std::uint32_t& version;

    template <class V>
    void Fields(V& v)
    {
        v.U32(version);
        v.Check(version >= CGameFlow::OLDEST_VERSION, CGameFlow::SOURCE, 231);
    }
};

}  // namespace

// The clock block: the tick and battle step periods (neither 0: a period of 0 would divide by
// zero in every frame), a word without meaning and the play time.
template <class V>
void CGameFlow::Fields(V& v)
{
    std::uint32_t period = GetSavedTickPeriod();
    std::uint32_t battlePeriod = baseBattleStepPeriod;
    v.U32(period);
    v.U32(battlePeriod);
    v.Check(period != 0 && battlePeriod != 0, SOURCE, 240);
    if constexpr (V::IS_READER) {
        m_tickPeriod = period;
        baseBattleStepPeriod = battleStepPeriod = battlePeriod;
    }
    v.Skip(4);
    v.U64(m_playTime);
}

std::span<const NSavegameFile::SBlock> NSavegameFile::Blocks()
{
    using Flow = CGameFlow;
    using S = CMemStream;
    static const SBlock blocks[] = {
        {"version", 0,
         [](Flow&, S& s) {
             std::uint32_t version = CGameFlow::SAVE_VERSION;
             WriteFields(s, SVersionRecord{version});
         },
         [](Flow&, S& s, std::uint32_t& version) {
             SVersionRecord record{version};
             ReadFields(s, NSaveFields::NEWEST, record);
         }},
        {"game info", 0, [](Flow&, S& s) { g_GameInfo.Write(s); },
         [](Flow&, S& s, std::uint32_t& version) { g_GameInfo.Read(s, version); }},
        {"clock", 0, [](Flow& flow, S& s) { WriteFields(s, flow); },
         [](Flow& flow, S& s, std::uint32_t& version) { ReadFields(s, version, flow); }},
        {"map objects", 0, [](Flow&, S& s) { CMapObjectList::Get().Write(s); },
         [](Flow&, S& s, std::uint32_t& version) { CMapObjectList::Get().Read(s, version); }},
        {"world", 269, [](Flow&, S& s) { g_Welt.MemoryWrite(s); },
         [](Flow&, S& s, std::uint32_t& version) { g_Welt.MemoryRead(s, version); }},
        {"events", 275, [](Flow&, S& s) { g_EventSystem.MemoryWrite(s); },
         [](Flow&, S& s, std::uint32_t& version) { g_EventSystem.MemoryRead(s, version); }},
        {"pirate islands", 281, [](Flow&, S& s) { WritePirateIslands(s); },
         [](Flow&, S& s, std::uint32_t& version) { ReadPirateIslands(s, version); }},
        {"storms", 0, [](Flow&, S& s) { g_Storms.MemoryWrite(s); },
         [](Flow&, S& s, std::uint32_t& version) { g_Storms.MemoryRead(s, version); }},
        {"letters", 0, [](Flow&, S& s) { GetLetterHandler().MemoryWrite(s); },
         [](Flow&, S& s, std::uint32_t& version) { GetLetterHandler().MemoryRead(s, version); }},
        {"hideout tables", 303,
         [](Flow&, S& s) {
             CSchatzPosTable::Of(CSchatzPosTable::TREASURE).Write(s);
             CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH).Write(s);
         },
         [](Flow&, S& s, std::uint32_t&) {
             CSchatzPosTable::Of(CSchatzPosTable::TREASURE).Read(s);
             CSchatzPosTable::Of(CSchatzPosTable::TOWN_APPROACH).Read(s);
         }},
        {"missions", 310, [](Flow&, S& s) { MissionRuntime().WriteMissions(s); },
         [](Flow&, S& s, std::uint32_t& version) { MissionRuntime().ReadMissions(s, version); }},
        {"name pools", 316, [](Flow&, S& s) { g_Names.MemoryWrite(s); },
         [](Flow&, S& s, std::uint32_t& version) { g_Names.MemoryRead(s, version); }},
        {"questions", 322, [](Flow&, S& s) { GetQuestionStore().Write(s); },
         [](Flow&, S& s, std::uint32_t& version) { GetQuestionStore().Read(s, version); }},
        {"globals", 0, [](Flow&, S& s) { GetGameGlobals().Write(s); },
         [](Flow&, S& s, std::uint32_t& version) { GetGameGlobals().Read(s, version); }},
    };
    return blocks;
}

void CGameFlow::WriteGame(CMemStream& s)
{
    for (const NSavegameFile::SBlock& block : NSavegameFile::Blocks()) {
        if (block.markerCheck != 0)
            s.WriteU8(MARKER_GROUP);
        block.write(*this, s);
    }
}

namespace {

// The town data the supply is made of. Every load reads the same town file again: while its
// bytes stay those of the last reading in the process, the records read then serve once more.
const CTownDataList& SupplyTownData()
{
    static std::vector<std::uint8_t> keptBytes;
    static CTownDataList kept;
    static bool keeping = false;
    std::vector<std::uint8_t> bytes;
    const bool readable = CArchiveFile::ReadWhole(NTownData::kStaedteIni, bytes);
    if (keeping && readable && bytes == keptBytes)
        return kept;
    keeping = false;
    kept.Free();
    CTownDataList towns;
    towns.LoadStaedteIni();
    kept = std::move(towns);
    keptBytes = std::move(bytes);
    keeping = readable;
    return kept;
}

}  // namespace

void CGameFlow::ReadGame(CMemStream& s, const BlockTrace& trace)
{
    Reset();
    // The tables that a savegame does not hold; the navigation data come from the load when it
    // has read them already.
    if (m_loadNav)
        CNavData::Install(std::move(m_loadNav));
    if (CNavData::Get() != nullptr || CNavData::Init())
        CNavData::Get()->SetRouteCacheSize(NAV_JUNCTIONS);
    else
        LogLine("CGameFlow::ReadGame - no navigation data: " + CNavData::LastError());
    CMapObjectList::Get().Reset();
    // Neither are the goods, production, building-goods, base-price and battle tables: a game
    // loaded in a fresh process reads them as its new game did. A table whose file cannot be
    // read keeps what it holds.
    static constexpr std::pair<const char*, void (*)()> DATA_TABLES[] = {
        {"goods", &NProduction::LoadWarenIni},
        {"consumption", &NProduction::LoadConsumptionRates},
        {"building goods", &NBuildings::LoadBuildingGoods},
        {"base prices", &CTradePrice::LoadBasePrices},
        {"battle constants", &CBattleConst::Load},
    };
    for (const auto& [name, load] : DATA_TABLES) {
        try {
            load();
        } catch (const std::exception& e) {
            LogLine(std::string("CGameFlow::ReadGame - the ") + name + " table is kept: " + e.what());
        }
    }
    // The button and pirate position tables are not saved: they come from the data files again,
    // before the islands take their positions from them.
    for (std::uint32_t type = CSchatzPosTable::TOWN_BUTTON; type < CSchatzPosTable::TYPES; ++type)
        CSchatzPosTable::Load(type);
    std::uint32_t version = 0;
    for (const NSavegameFile::SBlock& block : NSavegameFile::Blocks()) {
        if (block.markerCheck != 0)
            s.ReadMarker(MARKER_GROUP, SOURCE, block.markerCheck);
        block.read(*this, s, version);
        if (trace)
            trace(block.name, s.GetPosition());
    }
    // A loaded game plays at the difficulty its header names.
    SetGameLevel(std::min<std::uint8_t>(g_GameInfo.level, 2));

    // The towns' home-country supply is not saved: it comes from the town data again. Without
    // usable town data the game goes on without supply convoys.
    try {
        NTownData::InstallSupply(SupplyTownData());
    } catch (const std::exception& e) {
        NTownData::ClearSupply();
        LogLine(std::string("CGameFlow::ReadGame - no town supply: ") + e.what());
    }

    // Repairs after the blocks. Ships under repair without their repair event get one; every
    // town keeps at most one guard convoy.
    RestoreRepairEvents();
    for (CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        town->GetPlaceLists().UpdateGuard();
    if (version < 1086) {
        // Older saves hold no new-town slots of their own (the nations' read gives them their
        // start sites): those where a town stands now are emptied.
        for (std::uint32_t i = 0; i < CWelt::NATIONS; ++i)
            if (CNation* nation = g_Welt.GetNation(i))
                nation->ClearInvalidSlots();
        if (g_GameInfo.gameKind != 9)
            GetGameGlobals().flags |= CGameGlobals::PUB_CARD_GAME;
        else
            GetGameGlobals().flags &= ~CGameGlobals::PUB_CARD_GAME;
    }
    // Older saves hold neither the pirates' event nor the office scan: both start soon.
    if (version < 1082)
        CreatePiratesEvent(1);
    if (version < 1080)
        ScheduleOfficeEvent(1);
    RestartPlayTimeSample();
}

bool CGameFlow::PackGame(std::vector<std::uint8_t>& packed)
{
    try {
        const std::uint32_t size = PackIntoScratch([this](CMemStream& s) { WriteGame(s); });
        const std::uint8_t* bytes = Scratch(PACKED_BYTES).data();
        packed.assign(bytes, bytes + size);
        return true;
    } catch (const std::bad_alloc&) {
        packed.clear();
        return false;
    }
}

bool CGameFlow::SaveGame(const std::string& name)
{
    try {
        const std::string path = NSavegameFile::SavePath(name);
        if (path.empty()) {
            LogLine("CGameFlow::SaveGame - refused savegame name '" + name + "'");
            return false;
        }
        g_GameInfo.Capture();
        // Written straight from the packing buffer.
        const std::uint32_t size = PackIntoScratch([this](CMemStream& s) { WriteGame(s); });
        if (!NSavegameFile::WriteReplacing(path, Scratch(PACKED_BYTES).data(), size)) {
            LogLine("CGameFlow::SaveGame - could not write " + path);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        // The save folder could not be made: the caller hears of the failure.
        LogLine(std::string("CGameFlow::SaveGame - ") + e.what());
        return false;
    }
}

namespace {

std::vector<CGameFlow::PutBackKeeper>& PutBackKeepers()
{
    static std::vector<CGameFlow::PutBackKeeper> keepers;
    return keepers;
}

}  // namespace

void CGameFlow::AddPutBackKeeper(PutBackKeeper keeper)
{
    PutBackKeepers().push_back(std::move(keeper));
}

bool CGameFlow::Snapshot(SSnapshot& snapshot)
{
    try {
        WriteTwoPassInto(snapshot.game, [this](CMemStream& s) { WriteGame(s); });
        snapshot.info = g_GameInfo;
    } catch (const std::exception& e) {
        LogLine(std::string("CGameFlow::LoadGame - the running game cannot be kept: ") + e.what());
        return false;
    }
    snapshot.clock = {m_running,        m_fastForward,  battleTiming,     preRunning,       m_tickPeriod,
                      m_savedPeriod,    m_lastTickTime, m_lastPlaySample, battleStepPeriod, baseBattleStepPeriod,
                      lastAutoSaveTime, autoSavePeriod, m_playTime};
    snapshot.questions = GetQuestionStore().GetState();
    snapshot.countdowns.Swap(*GetRTEventSystem());
    snapshot.worldRandom = g_Welt.GetRandom();
    snapshot.flowRandom = m_random;
    snapshot.putBack.clear();
    for (const PutBackKeeper& keeper : PutBackKeepers())
        snapshot.putBack.push_back(keeper());
    return true;
}

void CGameFlow::Restore(SSnapshot& snapshot)
{
    try {
        CMemStream s(snapshot.game.data(), static_cast<std::uint32_t>(snapshot.game.size()));
        ReadGame(s);
        for (const PutBackStep& step : snapshot.putBack)
            step();
    } catch (const std::exception& e) {
        LogLine(std::string("CGameFlow::LoadGame - the running game could not be put back: ") + e.what());
        Reset();
        return;
    }
    const SClock& c = snapshot.clock;
    m_running = c.running;
    m_fastForward = c.fastForward;
    battleTiming = c.battleTiming;
    preRunning = c.preRunning;
    m_tickPeriod = c.tickPeriod;
    m_savedPeriod = c.savedPeriod;
    m_lastTickTime = c.lastTickTime;
    m_lastPlaySample = c.lastPlaySample;
    battleStepPeriod = c.battleStepPeriod;
    baseBattleStepPeriod = c.baseBattleStepPeriod;
    lastAutoSaveTime = c.lastAutoSaveTime;
    autoSavePeriod = c.autoSavePeriod;
    m_playTime = c.playTime;
    g_GameInfo = snapshot.info;
    GetQuestionStore().SetState(snapshot.questions);
    GetRTEventSystem()->Clear();
    GetRTEventSystem()->Swap(snapshot.countdowns);
    g_Welt.GetRandom() = snapshot.worldRandom;
    m_random = snapshot.flowRandom;
}

void CGameFlow::WriteLoadedLogo(bool takeNewLogo)
{
    // The logo of the loaded game, then (for the one-call load) a waiting replacement "1.bmp",
    // over the player's logo; written only once the whole game has been read.
    try {
        const std::string run = GetUserFiles().FilePath(CUserFiles::RUN);
        if (g_GameInfo.logoInLastRead)
            NSavegameFile::WriteReplacing(run + CGameInfo::LOGO_FILE, g_GameInfo.logo.data(), g_GameInfo.logo.size());
        std::vector<std::uint8_t> replacement;
        if (takeNewLogo && NSavegameFile::ReadWhole(run + CGameInfo::NEW_LOGO_FILE, replacement) &&
            NSavegameFile::WriteReplacing(run + CGameInfo::LOGO_FILE, replacement.data(), replacement.size()))
            std::remove((run + CGameInfo::NEW_LOGO_FILE).c_str());
    } catch (const std::exception& e) {
        LogLine(std::string("CGameFlow::LoadGame - logo not written: ") + e.what());
    }
}

bool CGameFlow::LoadUnpacked(const std::uint8_t* data, std::size_t size, bool writeLogo)
{
    // The version is checked before anything of the running game is touched.
    const std::uint32_t version = PeekVersion(data, size);
    if (!IsLoadableVersion(version)) {
        LogLine("CGameFlow::LoadGame - savegame version " + std::to_string(version) + " refused");
        return false;
    }
    SSnapshot snapshot;
    // The snapshot's bytes go back to the scratch buffer however the load ends.
    snapshot.game.swap(Scratch(SNAPSHOT_BYTES));
    struct SGiveBack {
        std::vector<std::uint8_t>& bytes;
        ~SGiveBack() { bytes.swap(Scratch(SNAPSHOT_BYTES)); }
    } giveBack{snapshot.game};
    if (!Snapshot(snapshot))
        return false;
    try {
        CMemStream s(data, static_cast<std::uint32_t>(size));
        ReadGame(s);
    } catch (const CLoadExeption& e) {
        LogLine(std::string("CGameFlow::LoadGame - ") + e.GetFile() + " " + std::to_string(e.GetLine()));
        Restore(snapshot);
        return false;
    } catch (const std::exception& e) {
        LogLine(std::string("CGameFlow::LoadGame - ") + e.what());
        Restore(snapshot);
        return false;
    }
    if (writeLogo)
        WriteLoadedLogo(true);
    return true;
}

bool CGameFlow::ReadNavigation()
{
    m_loadNav = CNavData::Read();
    if (m_loadNav)
        return true;
    LogLine("CGameFlow::LoadGame - no navigation data: " + CNavData::LastError());
    return false;
}

bool CGameFlow::LoadGame(const std::string& name)
{
    std::vector<std::uint8_t>& unpacked = Scratch(UNPACKED_BYTES);
    if (!ReadSavegameFile(name, unpacked) || !ReadNavigation())
        return false;
    const bool loaded = LoadUnpacked(unpacked.data(), unpacked.size(), true);
    m_loadNav.reset();
    return loaded;
}

bool CGameFlow::LoadGameFromBytes(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t>& unpacked = Scratch(UNPACKED_BYTES);
    try {
        const std::uint32_t n = SavegameUnpackedSize(data, size);
        if (n > MAX_UNPACKED_SIZE)
            return false;
        unpacked.resize(n);
        DecompressSavegame(data, size, unpacked.data(), unpacked.size());
    } catch (const CLoadExeption&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return LoadUnpacked(unpacked.data(), unpacked.size(), false);
}

int CGameFlow::LoadGameStep(const std::string& name)
{
    // The load's end, done or failed: what it kept between its steps goes, and it starts over.
    auto end = [this](int progress) {
        m_loadBuffer.clear();
        if (m_loadSnapshot)
            m_loadSnapshot->game.swap(Scratch(SNAPSHOT_BYTES));
        m_loadSnapshot.reset();
        m_loadNav.reset();
        m_loadStep = 0;
        return progress;
    };
    // A failed load says why in the log.
    auto fail = [&end, &name](const std::string& why) {
        LogLine("CGameFlow::LoadGame - savegame '" + name + "' not loaded: " + why);
        return end(-1);
    };
    switch (m_loadStep) {
    case 0: {
        std::string fault;
        if (!ReadSavegameFile(name, m_loadBuffer, &fault))
            return fail(fault);
        m_loadStep = 1;
        return 10;
    }
    case 1: {
        if (const std::uint32_t version = PeekVersion(m_loadBuffer.data(), m_loadBuffer.size());
            !IsLoadableVersion(version))
            return fail("its version " + std::to_string(version) + " is not read");
        if (!ReadNavigation())
            return fail("no navigation data");
        m_loadSnapshot = std::make_unique<SSnapshot>();
        m_loadSnapshot->game.swap(Scratch(SNAPSHOT_BYTES));
        if (!Snapshot(*m_loadSnapshot))
            return fail("the running game could not be kept");
        Reset();
        m_loadStep = 2;
        return 20;
    }
    case 2:
        try {
            CMemStream s(m_loadBuffer.data(), static_cast<std::uint32_t>(m_loadBuffer.size()));
            ReadGame(s);
        } catch (const CLoadExeption& e) {
            Restore(*m_loadSnapshot);
            return fail(std::string("its blocks cannot be read (") + e.GetFile() + " " + std::to_string(e.GetLine()) +
                        ")");
        } catch (const std::exception& e) {
            Restore(*m_loadSnapshot);
            return fail(e.what());
        }
        WriteLoadedLogo(false);
        m_loadStep = 3;
        return 30;
    default:
        return end(40);
    }
}

bool ReadSavegameFile(const std::string& name, std::vector<std::uint8_t>& unpacked, std::string* fault)
{
    const auto refuse = [fault](const std::string& why) {
        if (fault)
            *fault = why;
        return false;
    };
    try {
        const std::string path = NSavegameFile::SavePath(name);
        std::vector<std::uint8_t>& file = Scratch(FILE_BYTES);
        if (path.empty())
            return refuse("the name is no savegame name");
        if (!NSavegameFile::ReadWhole(path, file))
            return refuse(path + " cannot be read");
        const std::uint32_t n = SavegameUnpackedSize(file.data(), file.size());
        if (n > CGameFlow::MAX_UNPACKED_SIZE)
            return refuse(path + " claims " + std::to_string(n) + " bytes, more than a game loads");
        unpacked.resize(n);
        DecompressSavegame(file.data(), file.size(), unpacked.data(), unpacked.size());
        return true;
    } catch (const CLoadExeption& e) {
        unpacked.clear();
        return refuse(std::string("it cannot be unpacked (") + e.GetFile() + " " + std::to_string(e.GetLine()) + ")");
    } catch (const std::exception& e) {
        unpacked.clear();
        return refuse(e.what());
    }
}

bool ReadSavegameInfo(const std::string& name, CGameInfo& info)
{
    std::vector<std::uint8_t> unpacked;
    if (!ReadSavegameFile(name, unpacked))
        return false;
    try {
        CMemStream s(unpacked.data(), static_cast<std::uint32_t>(unpacked.size()));
        const std::uint32_t version = s.ReadU32();
        if (!IsLoadableVersion(version))
            return false;
        info.Read(s, version);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// New game

int CGameFlow::NewGameStep()
{
    const int phase = m_newGameStep;
    if (phase > 10) {
        m_newGameStep = 0;
        return 11;
    }
    // A phase that throws starts the whole new game again at its next call.
    m_newGameStep = 0;
    switch (phase) {
    case 0: {
        m_begun = false;
        Reset();
        // The new game does not start from what the game before it left in the game info.
        g_GameInfo.ResetForNewGame();
        if (newGameSeed != 0)
            g_Welt.GetRandom().Seed(newGameSeed);
        // The game plays at the difficulty it is made with (the player's or the scenario's, in
        // the new-game settings), and its savegames' header says that one.
        const std::uint8_t level = std::min<std::uint8_t>(GetNewGameSettings().difficulty, 2);
        SetGameLevel(level);
        g_GameInfo.level = level;
        break;
    }
    case 1:
        for (std::uint32_t type = 0; type < CSchatzPosTable::TYPES; ++type)
            CSchatzPosTable::Load(type);
        SetUpTreasurePositions();
        break;
    case 2:
        // The town objects' graphics table belongs to the town view; nothing to set up headless.
        break;
    case 3:
        CMapObjectList::Get().Reset();
        g_Welt.Init();
        break;
    case 4:
        // The game cannot run without its navigation data: the new game stops with the reason.
        if (!CNavData::Init())
            throw NOrvane::CException(0, "CGameFlow::NewGameStep - no navigation data: %s",
                                      CNavData::LastError().c_str());
        break;
    case 5:
        RestartPlayTimeSample();
        g_Welt.SetTime(g_GameInfo.startTime);
        GetGameGlobals().flags &= ~(CGameGlobals::MESSAGES_UNLOCKED | CGameGlobals::LEVEL_UP_MESSAGES);
        CTradePrice::LoadBasePrices();
        preRunning = true;
        break;
    case 6:
        NProduction::LoadWarenIni();
        NProduction::LoadConsumptionRates();
        NBuildings::LoadBuildingGoods();
        CBattleConst::Load();
        CStadtCreate::Create(CStadtCreate::kNewGameSize);
        break;
    case 7:
        g_DistanceMap.Load();
        break;
    case 8:
        for (std::uint32_t n = 0; n < CWelt::NATIONS; ++n)
            if (CNation* nation = g_Welt.GetNation(n)) {
                nation->UpdateDaily();
                nation->StartNewGame();
            }
        break;
    case 9:
        CreatePeaceEvent();
        for (const std::uint32_t n : {1u, 2u, 3u, 0u})
            CreateNationSupplyEvent(n);
        CreateStormGenerator();
        CreateNationStatistic();
        CreatePlayerTownsEvent();
        CreatePiratesEvent(0);
        break;
    case 10:
        MissionRuntime().LoadScriptPath(g_GameInfo.scriptPath);
        break;
    }
    m_newGameStep = phase + 1;
    return phase;
}

int CGameFlow::PreRunStep()
{
    Frame();
    const std::uint32_t done = g_Welt.GetTime() - g_GameInfo.startTime;
    if (done >= preRunLength) {
        preRunning = false;
        return 25;
    }
    m_inTick = true;
    for (int i = 0; i < 32; ++i)
        Tick(false);
    m_inTick = false;
    return int(std::min<std::uint64_t>(std::uint64_t(done) * 25 / preRunLength, 24));
}

void CGameFlow::FinishNewGame()
{
    if (g_Traders.Get(GetPlayerHandle()) != nullptr)
        return;
    preRunning = false;
    GetLetterHandler().DeleteChroniclesExcept(20);
    CAction::DoCreatePlayer();
    GetGameGlobals().flags |= CGameGlobals::MESSAGES_UNLOCKED | CGameGlobals::LEVEL_UP_MESSAGES;
    MissionRuntime().RunStartScript();
    if (g_GameInfo.startFlag == 0)
        CreateWelcomeEvent();
    CreatePlayerStatistic();
}

void CGameFlow::StartNewGame()
{
    while (NewGameStep() != 11) {
    }
    while (PreRunStep() != 25) {
    }
    FinishNewGame();
    Begin();
}

// ---------------------------------------------------------------------------------------------
// Autosave and quicksave

std::uint8_t& CGameFlow::AutoSaveSlot()
{
    static std::uint8_t slot = 1;
    return slot;
}

void CGameFlow::Begin()
{
    m_begun = true;
    autoSavePeriod = AUTOSAVE_PERIOD;
    autoSaveFormat = NVelLib::WStringToString(LoadText("IDTM_AUTOSAVE_NAME"), 0);
    lastAutoSaveTime = Now();
    // The lobby registration of the original has no counterpart here: a launcher would start
    // whatever lies in the current folder.
}

std::string CGameFlow::AutoSaveName(std::uint32_t slot) const
{
    // The format comes from the text tables: its one number is put in by hand, and a format with
    // any other conversion is not used.
    const std::size_t at = autoSaveFormat.find('%');
    if (at == std::string::npos)
        return autoSaveFormat.empty() ? std::string() : autoSaveFormat;
    std::size_t end = at + 1;
    std::size_t width = 0;
    bool zero = false;
    if (end < autoSaveFormat.size() && autoSaveFormat[end] == '0') {
        zero = true;
        ++end;
    }
    while (end < autoSaveFormat.size() && autoSaveFormat[end] >= '1' && autoSaveFormat[end] <= '9' && width < 10)
        width = width * 10 + std::size_t(autoSaveFormat[end++] - '0');
    if (end >= autoSaveFormat.size() ||
        (autoSaveFormat[end] != 'd' && autoSaveFormat[end] != 'i' && autoSaveFormat[end] != 'u'))
        return std::string();
    if (autoSaveFormat.find('%', end + 1) != std::string::npos)
        return std::string();
    std::string number = std::to_string(slot);
    if (number.size() < width)
        number.insert(0, width - number.size(), zero ? '0' : ' ');
    return autoSaveFormat.substr(0, at) + number + autoSaveFormat.substr(end + 1);
}

bool CGameFlow::AutoSave()
{
    if (!g_Welt.IsSavingAllowed())
        return false;
    std::uint8_t& slot = AutoSaveSlot();
    slot = slot >= 4 ? 1 : std::uint8_t(slot + 1);
    bool saved = false;
    if (!autoSaveFormat.empty()) {
        const std::string name = AutoSaveName(slot);
        if (name.empty())
            LogLine("CGameFlow::AutoSave - the autosave name format '" + autoSaveFormat + "' is not usable");
        else if (!(saved = SaveGame(name)))
            LogLine("CGameFlow::AutoSave - autosave '" + name + "' failed; the earlier savegames are kept");
    }
    lastAutoSaveTime = m_frameTime;
    return saved;
}

bool CGameFlow::QuickSave()
{
    unsigned codePage = 0;
    try {
        codePage = NProduction::OpenDataIni("scripts\\game.ini")->GetPrivateProfileIntA("Loca", "CodePage", 0);
    } catch (const std::exception&) {
        codePage = 0;
    }
    const std::string name = NVelLib::WStringToString(LoadText("IDTM_SCHNELLSPEICHERN_NAME"), codePage);
    if (name.empty())
        return false;
    const bool saved = SaveGame(name);
    if (!saved)
        LogLine("CGameFlow::QuickSave - quicksave '" + name + "' failed; the earlier savegame is kept");
    return saved;
}

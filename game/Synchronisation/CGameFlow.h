// The one object that runs a game: the game clock that turns real time into simulation ticks,
// the player's queued orders, the play time, and the save and load of the whole game.
#pragma once

#include "Simulation/CRandom.h"
#include "Simulation/Events/Messages/CRTEventSystem.h"
#include "Simulation/IGameClock.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SaveVersion.h"
#include "Synchronisation/CActionQueue.h"
#include "Synchronisation/CGameInfo.h"
#include "services/CQuestionStore.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CMemStream;
class CNavData;

namespace NSavegameFile {
struct SBlock;
std::span<const SBlock> Blocks();
}  // namespace NSavegameFile

class CGameFlow : public sigc::trackable, public IGameClock {
public:
    // Where the clock reads real time (ms, wrapping like timeGetTime). Tests drive it.
    using TimeSource = std::function<std::uint32_t()>;

    static constexpr std::uint16_t SPEED_PERIODS[5] = {8000, 800, 160, 80, 40};
    static constexpr std::uint32_t FAST_FORWARD_PERIOD = 8;
    static constexpr std::uint32_t BASE_BATTLE_STEP_PERIOD = 25;
    static constexpr std::uint32_t MAX_TICKS_PER_FRAME = 8;
    static constexpr std::uint32_t MAX_BATTLE_TICKS_PER_FRAME = 4;

    CGameFlow();
    ~CGameFlow();

    // The time source; an empty one goes back to timeGetTime.
    void SetTimeSource(TimeSource source);
    std::uint32_t Now() const;

    // Runs the clock, unless questions wait in the question queue.
    void Start();
    void Stop();
    bool IsRunning() const { return m_running; }
    bool IsInTick() const override { return m_inTick; }

    // Game speed 0-4; 5 or more is taken as 1. Returns the index used.
    std::uint8_t SetSpeed(std::uint8_t speed);
    void IncreaseSpeed();
    void DecreaseSpeed();
    void SetFastForward(bool on);
    bool IsFastForward() const { return m_fastForward; }
    std::uint32_t GetTickPeriod() const { return m_tickPeriod; }
    // The period stored in a savegame: the one in force before fast-forward, while it is on.
    std::uint32_t GetSavedTickPeriod() const;
    void SetTickPeriod(std::uint32_t period) { m_tickPeriod = period; }

    // Battle timing: set when a battle is added and by the battles, cleared by a tick that no
    // battle blocks. The battles set their own step period (land 50 ms, sea its step time).
    bool battleTiming = false;
    std::uint32_t battleStepPeriod = BASE_BATTLE_STEP_PERIOD;
    std::uint32_t baseBattleStepPeriod = BASE_BATTLE_STEP_PERIOD;

    std::uint64_t GetPlayTime() const { return m_playTime; }
    void SetPlayTime(std::uint64_t ms) { m_playTime = ms; }
    std::uint64_t GetPlaySeconds() const override { return m_playTime / 1000; }
    // The play-time sample restarts from now (after a load).
    void RestartPlayTimeSample() { m_lastPlaySample = Now(); }

    // Once per logic step: ticks due by the clock, play time, then the queued orders.
    void Frame();
    // The time read at the start of the frame routine.
    std::uint32_t FrameTime() const { return m_frameTime; }
    std::uint32_t SubTickFraction() const override { return m_subTickFraction; }
    // Right after Frame in the main game's logic step: one due step of the engine clock is run
    // and the clock's frame logic ended, as the engine's own frame loop does.
    void AdvanceEngineClock();
    void RunTicks();
    void RunBattleTicks();
    // One tick; last is true for the last tick of a frame.
    void Tick(bool last);

    // The game flow's own random generator, beside the world's: unseeded (its first draw seeds
    // it with 4357), never reseeded, not saved.
    CRandom& GetRandom() override { return m_random; }

    void QueueAction(const CAction& action) { m_actions.Push(action); }
    const CActionQueue& GetActionQueue() const { return m_actions; }

    // Autosave timing (the autosave itself is set up when a new game begins).
    std::uint32_t lastAutoSaveTime = 0;
    std::uint32_t autoSavePeriod = 0;

    // The autosave, which a frame in normal timing runs once the autosave period has passed.
    struct SHooks {
        std::function<void()> autoSave;
        // Tells the player that the autosave due now failed (the game screen's message panel).
        std::function<void()> autoSaveFailed;
    };
    SHooks hooks;

    // Back to the state after construction (clock part of the game reset).
    void ResetClock();

    // Savegame versions: the one written, the oldest read.
    static constexpr std::uint32_t SAVE_VERSION = SAVEGAME_VERSION;
    static constexpr std::uint32_t OLDEST_VERSION = SAVEGAME_OLDEST_VERSION;
    // The largest unpacked savegame that is loaded.
    static constexpr std::uint32_t MAX_UNPACKED_SIZE = 0x6400000;
    static constexpr const char* SOURCE = ".\\Synchronisation\\synchronsub";

    // Empties the whole game state; tests start from it.
    void Reset();

    // State of the running game that its savegame does not hold, kept across the read that puts
    // the running game back after a refused load: a keeper, called before the running game is
    // written, answers the step that hands its state on once the game has been read again.
    using PutBackStep = std::function<void()>;
    using PutBackKeeper = std::function<PutBackStep()>;
    static void AddPutBackKeeper(PutBackKeeper keeper);

    // Writes the savegame of that name (a plain file name) into the save folder. The old file
    // is replaced only once the new one is completely on disc; false on any failure.
    bool SaveGame(const std::string& name);
    // Serialises every block into the stream (a measuring stream only advances).
    void WriteGame(CMemStream& stream);
    // The packed savegame of the running game.
    bool PackGame(std::vector<std::uint8_t>& packed);

    // Loads a savegame. A file that cannot be loaded leaves the running game as it was.
    bool LoadGame(const std::string& name);
    // The same load split into progress steps: 10, 20, 30, 40 when done, -1 on failure.
    int LoadGameStep(const std::string& name);
    // Loads from the bytes of a savegame file (no file is written).
    bool LoadGameFromBytes(const std::uint8_t* data, std::size_t size);
    // Told the name of each block read and the stream position after it (for save dumps).
    using BlockTrace = std::function<void(const char* block, std::uint32_t end)>;
    // Resets and reads every block; throws CLoadExeption.
    void ReadGame(CMemStream& stream, const BlockTrace& trace = {});
    // The clock block's fields.
    template <class V>
    void Fields(V& v);

    // True while a new game's pre-run has not reached its length in ticks; letters and
    // chronicle entries stay silent then. Set by the new-game steps.
    bool IsPreRunning() const override { return preRunning; }
    bool preRunning = false;

    // A new game, in the steps the new-game screen runs while it shows its progress bar:
    // NewGameStep answers the phase it ran (0-10), then 11 once all are done (the counter starts
    // again); PreRunStep answers the pre-run's progress 0-24, then 25; FinishNewGame creates the
    // player. A step that fails throws; the counter then starts again, so the next call begins a
    // new game from its reset.
    int NewGameStep();
    int PreRunStep();
    void FinishNewGame();
    // All of them in order (what the new-game screen does), then Begin.
    void StartNewGame();
    // The pre-run's length in ticks (90 days unless a scenario sets another).
    static constexpr std::uint32_t DEFAULT_PRE_RUN = 23040;
    std::uint32_t preRunLength = DEFAULT_PRE_RUN;
    // Set before step 0 to seed the world's generator at the start of a new game (tools and
    // tests that want another world than the default one); 0 keeps the generator as it stands.
    std::uint32_t newGameSeed = 0;

    // The autosave: Begin switches it on (period 600000 ms, the name format from the text
    // "IDTM_AUTOSAVE_NAME", one number). AutoSave saves under the next of the four names, slots
    // 2, 3, 4, 1, ..., when saving is allowed. A failed autosave leaves the older savegames as
    // they were and says so in the log.
    static constexpr std::uint32_t AUTOSAVE_PERIOD = 600000;
    void Begin();
    // True from Begin until the next new game is started: a game that was made and handed to
    // the player (a half-made one never is).
    bool HasBegun() const { return m_begun; }
    bool AutoSave();
    // Saves under the text "IDTM_SCHNELLSPEICHERN_NAME".
    bool QuickSave();
    void ResetAutoSaveTimer() { lastAutoSaveTime = Now(); }
    std::string autoSaveFormat;
    // The name of an autosave slot from the format ("" when the format is unusable).
    std::string AutoSaveName(std::uint32_t slot) const;
    // The slot of the last autosave (1-4); lives for the whole process.
    static std::uint8_t& AutoSaveSlot();

private:
    // The block table writes and reads the game flow's own state.
    friend std::span<const NSavegameFile::SBlock> NSavegameFile::Blocks();

    void RunTickBurst(std::uint32_t n);

    TimeSource m_time;
    bool m_running = false;
    bool m_inTick = false;
    bool m_fastForward = false;
    std::uint32_t m_tickPeriod = 800;
    std::uint32_t m_savedPeriod = 0;
    std::uint32_t m_lastTickTime = 0;
    std::uint64_t m_playTime = 0;
    std::uint32_t m_lastPlaySample = 0;
    std::uint32_t m_frameTime = 0;
    std::uint32_t m_subTickFraction = 0;
    CActionQueue m_actions;
    CRandom m_random;

    // The clock's state, which a savegame keeps only in part.
    struct SClock {
        bool running = false, fastForward = false, battleTiming = false, preRunning = false;
        std::uint32_t tickPeriod = 0, savedPeriod = 0, lastTickTime = 0, lastPlaySample = 0;
        std::uint32_t battleStepPeriod = 0, baseBattleStepPeriod = 0, lastAutoSaveTime = 0, autoSavePeriod = 0;
        std::uint64_t playTime = 0;
    };
    // What a refused load puts back: the savegame of the running game and all of the running
    // game that a savegame does not keep (the clock, the game info's settings, the real-time
    // countdowns, the question shown, what the keepers keep).
    struct SSnapshot {
        std::vector<std::uint8_t> game;
        SClock clock;
        CGameInfo info;
        CQuestionStore::SState questions;
        CRTEventSystem countdowns;
        CRandom worldRandom;  // the generators, which the reset before a load starts again
        CRandom flowRandom;
        std::vector<PutBackStep> putBack;
    };

    // Loads unpacked savegame bytes; on failure the game before the call is put back.
    bool LoadUnpacked(const std::uint8_t* data, std::size_t size, bool writeLogo);
    // Takes the snapshot (the countdowns move into it); false when it cannot be made, and then
    // nothing of the running game has changed.
    bool Snapshot(SSnapshot& snapshot);
    void Restore(SSnapshot& snapshot);
    void WriteLoadedLogo(bool takeNewLogo);
    // A load reads the navigation data before it touches the running game (a game cannot run
    // without them) and hands them to the read of the game after the reset, so that they are
    // read once per load; false when they cannot be read.
    bool ReadNavigation();

    int m_loadStep = 0;
    int m_newGameStep = 0;
    bool m_begun = false;
    std::vector<std::uint8_t> m_loadBuffer;
    std::unique_ptr<SSnapshot> m_loadSnapshot;
    std::unique_ptr<CNavData> m_loadNav;
};

// Maps, checks and unpacks a savegame of the save folder; false when it is missing, too large
// or damaged (and then, when fault is given, what is wrong in it).
bool ReadSavegameFile(const std::string& name, std::vector<std::uint8_t>& unpacked, std::string* fault = nullptr);
// Reads only the version and the game info of a savegame, for the save and load lists. Versions
// outside 1060-1089 are not listed. Nothing is written to disc.
bool ReadSavegameInfo(const std::string& name, CGameInfo& info);

// The one game clock of the program: every state that runs the game steps it, saves and loads
// through it.
extern CGameFlow g_GameFlow;

// (a << 16) / b in 64 bits.
std::uint32_t FixedDiv16(std::uint32_t a, std::uint32_t b);

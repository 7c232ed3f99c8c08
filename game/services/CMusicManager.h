// Everything the game streams rather than samples: menu and battle music, the sea-map and town
// atmospheres with their jingles, background music, event stingers, the sounds of videos and
// popups, building music and spoken voices. "music/music.ini" configures ten groups of numbered
// files; the screens choose a mode and each logic step keeps something fitting playing, fades
// channels in and out and dims the others while a voice, video or popup sound plays.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMusicManager {
public:
    static constexpr int GROUP_COUNT = 10;
    enum EGroup {
        MAINMENU = 0,
        SEABATTLE = 1,
        JINGLES = 2,
        ATMOS = 3,
        EVENTS = 4,
        VIDEOS = 5,
        BG = 6,
        BUILDING = 7,
        POPUPS = 8,
        VOICE = 9
    };
    enum EMode { OFF = 0, MAIN_MENU = 1, BATTLE = 2, SEA_MAP = 3, TOWN_VIEW = 4 };

    // The music object as the manager uses it. Handles are 0 on failure; lengths and positions
    // share one unit. Events: kind 0 the stream has ended, kind 3 a volume fade has ended.
    class IPlayer {
    public:
        using Handle = std::uintptr_t;
        using EventFunction = std::function<void(int kind, Handle stream)>;
        virtual Handle Open(const std::string& file) = 0;
        virtual void Release(Handle stream) = 0;
        virtual float Length(Handle stream) = 0;
        virtual float Position(Handle stream) = 0;
        // Also resumes a paused stream.
        virtual void Play(Handle stream) = 0;
        virtual void Pause(Handle stream) = 0;
        virtual void Stop(Handle stream) = 0;
        virtual bool IsPlaying(Handle stream) = 0;
        virtual bool IsPaused(Handle stream) = 0;
        virtual void SetVolume(Handle stream, int percent) = 0;
        virtual void Fade(Handle stream, int percent, int ms) = 0;
        virtual void Connect(Handle stream, EventFunction onEvent) = 0;
        virtual bool IsValid(Handle stream) = 0;
        virtual void Pump() = 0;

    protected:
        ~IPlayer() = default;
    };

    struct SEntry {
        enum class EThen { NOTHING, REMOVE, RESTART, PAUSE };
        std::string file;
        IPlayer::Handle stream = 0;
        int key = -1;
        int variant = -1;
        bool paused = false;
        bool owned = false;
        // What the stream's fade end and its end lead to, and whether its removal lifts dimming.
        EThen afterFade = EThen::NOTHING;
        EThen afterEnd = EThen::NOTHING;
        bool restoreOnRemove = false;
    };
    struct SGroup {
        std::vector<std::unique_ptr<SEntry>> entries;
        int fadeIn = 1000;
        int fadeOut = 1000;
        int volume = 100;
        std::string folder;
    };
    struct SChannel {
        SEntry* entry;
        int group;
        bool active;
    };
    struct SQueued {
        SEntry* entry;
        int group;
        bool loop;
        std::uint32_t due = 0;
    };

    CMusicManager();
    ~CMusicManager();
    CMusicManager(const CMusicManager&) = delete;
    CMusicManager& operator=(const CMusicManager&) = delete;

    // Empties every group, list and queue and zeroes every field without calling the player.
    void Reset();
    // Reads "music/music.ini" from the data archives; nothing when already loaded. A missing
    // fade time or count, or a count above 1000, throws NOrvane::CException.
    void Init();
    bool IsLoaded() const { return m_loaded; }

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    void Start();
    void SetMuted(bool muted);
    bool IsMuted() const { return m_muted; }
    bool IsRunning() const { return m_running; }
    void Stop(bool fade);
    void StopChannel(int group, int key, bool fade) { StopChannels(fade, key, group); }
    // Plays an entry of the group by the rules of the mode; key -1 any entry, variant -1 any file.
    void PlayEvent(int group, int key, int variant, bool loop);
    // A file not in the ini (a voice line), now or after the delay.
    void PlayDelayed(int group, const std::string& file, int key, bool loop, int delayMs);
    // Fades every active channel out and pauses it, or resumes and fades it back in.
    void FadeAll(bool pause);
    // The step of every logic frame.
    void Update();

    void SetChannelVolume(int group, int volume);
    int GetGroupVolume(int group) const;
    // Group volume times the group's master / 100, a third of that while dimmed.
    int GetChannelVolume(int group) const;
    void SetMusicVolume(std::uint8_t volume);
    void SetAtmoVolume(std::uint8_t volume);
    void SetVideoVolume(std::uint8_t volume);
    void SetVoiceVolume(std::uint8_t volume);
    int GetMusicVolume() const { return m_music; }
    int GetAtmoVolume() const { return m_atmo; }
    int GetVideoVolume() const { return m_video; }
    int GetVoiceVolume() const { return m_voice; }

    // A channel of the group plays and is not paused; exclusive: every channel does.
    bool IsPlaying(int group, bool exclusive = false);

    // Null uses the media plug-in's music object.
    void SetPlayer(IPlayer* player) { m_player = player; }
    const SGroup& Group(int group) const { return m_groups[group]; }
    const std::vector<SChannel>& Channels() const { return m_channels; }
    const std::deque<SQueued>& Pending() const { return m_pending; }
    int GetJingleBudget() const { return m_jingleBudget; }
    int GetJingleFrequency() const { return m_jingleFrequency; }
    int GetFadeInPauseTime() const { return m_fadeInPause; }
    int GetFadeOutPauseTime() const { return m_fadeOutPause; }

private:
    IPlayer* Player();
    void ReadIni();
    SEntry* Choose(int group, int key, int variant);
    bool Open(SEntry* entry);
    bool Play(SEntry* entry, int group, bool loop);
    void PlayOrQueue(SEntry* entry, int group, bool loop);
    void PlayModeEvent(int group, SEntry* entry, bool loop);
    void StopChannels(bool fade, int key, int group);
    void Remove(SEntry* entry);
    void OnPlayerEvent(int kind, IPlayer::Handle stream);
    void Dim(bool fade, bool dim);
    void RestoreAfterDim();
    bool JingleDue();
    bool VideoPopupOrVoicePlays();
    void ApplyVolumes(int group);
    void SetMaster(int& master, std::uint8_t volume);
    void Bury(SEntry* entry);
    static bool Matches(const SEntry* entry, int entryGroup, int key, int group);

    IPlayer* m_player = nullptr;
    SGroup m_groups[GROUP_COUNT];
    int m_mode = 0;
    std::uint32_t m_lastUpdate = 0;
    std::uint32_t m_lastJingle = 0;
    std::uint32_t m_lastEventEnd = 0;
    int m_jingleBudget = 0;
    bool m_loaded = false;
    bool m_running = false;
    std::vector<SChannel> m_channels;
    std::deque<SQueued> m_pending;
    std::vector<SQueued> m_delayed;
    int m_battleMusic = 0;
    bool m_atmosphere = false;
    int m_jingleFrequency = 0;
    int m_fadeInPause = 0;
    int m_fadeOutPause = 0;
    bool m_muted = false;
    bool m_dimmed = false;
    int m_music = 0;
    int m_atmo = 0;
    int m_video = 0;
    int m_voice = 0;
    // Entries of PlayDelayed, and those removed, which live until the next step begins (a removal
    // may come from inside the player's event).
    std::vector<std::unique_ptr<SEntry>> m_owned;
    std::vector<std::unique_ptr<SEntry>> m_dead;
    // Held by the player's event functions: a reset or the end of the manager cuts them off.
    std::shared_ptr<int> m_alive;
};

// The single music manager, created on first use; DestroyMusicManager ends it.
CMusicManager* GetMusicManager();
void DestroyMusicManager();

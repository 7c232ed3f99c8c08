// The game's short sounds, organised in 97 fixed rows of variants. Each row may use some of the
// 16 channels, may or may not be cut off by others, plays at most so many copies at once and
// stays silent for a while after a copy ended. The samples are played through a sample player
// (the media plug-in's effects object by default).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSfxManager {
public:
    static constexpr int ROW_COUNT = 97;
    static constexpr int CHANNEL_COUNT = 16;

    // The effects object as the manager uses it; handles are 0 on failure.
    class IPlayer {
    public:
        virtual std::uintptr_t Open(const std::string& path) = 0;
        virtual void Play(std::uintptr_t sample) = 0;
        virtual void Stop(std::uintptr_t sample) = 0;
        virtual void Release(std::uintptr_t sample) = 0;
        virtual void SetVolume(std::uintptr_t sample, int percent) = 0;
        virtual void SetPan(std::uintptr_t sample, int pan) = 0;
        virtual bool IsPlaying(std::uintptr_t sample) = 0;
        // The level of every sound effect, 0-100.
        virtual void SetMasterLevel(int) {}
        // Runs once per update, before ended samples are looked for.
        virtual void Pump() {}

    protected:
        ~IPlayer() = default;
    };

    struct SRowRule {
        std::uint16_t mask;
        std::int8_t priority;
        std::uint8_t limit;
        std::uint32_t silence;
    };
    struct SVariant {
        std::string path;
        int volume = 100;
        int weight = 100;
    };
    struct SChannel {
        std::uintptr_t sample = 0;
        int row = -1;
        int source = -1;
        int volume = 0;
    };

    // A sound source near the view in the town view, offset from the view centre.
    struct SSource {
        std::uint16_t zero = 0;
        std::uint16_t kind = 0;
        std::int16_t dx = 0;
        std::int16_t dy = 0;
        std::uint32_t id = 0;
        std::int32_t distance2 = 0;
        std::int32_t flags = 0;  // bit 0 a construction site; bit 31 taken by a channel
    };
    static constexpr int MAX_SOURCES = 99;
    static constexpr const char* STORM_FILE = "Sfx/Seekarte/Sturm.wav";

    static SRowRule Rule(int row);
    // "SFX_TYP_..." of the row; empty outside 0-96.
    static std::string SectionName(int row);
    // The row of a town object kind's sound; -1 for kinds without one.
    static int RowOfKind(int kind);

    // Frees every channel, clears counts and silences and reads "sfx/sound.ini" from the data.
    void Init();
    // Stops everything, forgets the variants and the sources (the end of the program).
    void Clear();

    // Plays a random variant of the row, centred at full volume, when the row is not silent and
    // below its limit and a channel can be had (a free one, else one whose row may be cut off).
    void Play(int row);
    // A variant for a source at (dx, dy) from the listener: silent from 800 units on, quieter
    // with the squared distance, panned by dx / 8. Silence and limit do not apply.
    void PlayAt(int row, int dx, int dy);
    // A sample ended: its channel is freed and its row falls silent for its silence time.
    void OnSampleEnd(std::uintptr_t sample);
    // Time passes: silences count down; channels whose sample stopped playing are ended.
    void Update(int elapsedMs);
    void StopAll();
    void SetMode(int mode);

    // The looping storm of the sea map at an offset from the listener.
    void PlayStorm(int dx, int dy);
    void SetLoopPosition(int dx, int dy);
    void StopLoop();
    std::uintptr_t StormSample() const { return m_storm; }

    // The town view's part of the ambience: each update in mode 0 empties the source list and
    // calls the provider, which adds the objects near the view centre.
    void SetSourceProvider(std::function<void(CSfxManager&)> provider) { m_provider = std::move(provider); }
    // A sounding town object: kept when its kind sounds, it lies within 800 units and fewer than
    // 99 sources are listed.
    void AddSource(int kind, int dx, int dy, std::uint32_t id, bool constructionSite);
    const std::vector<SSource>& Sources() const { return m_sources; }
    int GetMode() const { return m_mode; }

    void SetVariants(int row, std::vector<SVariant> variants);
    // Null uses the media plug-in's effects object.
    void SetPlayer(IPlayer* player) { m_player = player; }
    const SChannel& Channel(int n) const { return m_channels[n]; }
    int PlayingCount(int row) const { return row >= 0 && row < ROW_COUNT ? m_playing[row] : 0; }
    std::uint32_t SilenceLeft(int row) const { return row >= 0 && row < ROW_COUNT ? m_silence[row] : 0; }
    // Frees every channel and forgets variants, counts and silences.
    void Reset();

    // The rows asked for, oldest first (what the game asked to hear, also without a player).
    const std::vector<int>& GetRequestedRows() const { return m_requested; }
    void ClearRequestedRows() { m_requested.clear(); }

    // Master volume 0-100 (larger values count as 100) and the sound switch of the options.
    void SetMasterVolume(int volume);
    int GetMasterVolume() const { return m_masterVolume; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // The level the sound device plays every effect at, whatever the master volume says (0 while
    // the options switch all sound off).
    void SetDeviceVolume(int volume);
    bool IsEnabled() const { return m_enabled; }

private:
    IPlayer* Player();
    int FindChannel(int row);
    void FreeChannel(int n);
    const SVariant* PickVariant(int row) const;
    void Start(int channel, const SVariant& variant, int row, int source, int volume, int pan);
    void PlayAmbience();

    std::vector<int> m_requested;
    int m_masterVolume = 100;
    bool m_enabled = true;
    int m_mode = 5;
    IPlayer* m_player = nullptr;
    SChannel m_channels[CHANNEL_COUNT];
    std::vector<SVariant> m_variants[ROW_COUNT];
    int m_playing[ROW_COUNT] = {};
    std::uint32_t m_silence[ROW_COUNT] = {};
    std::uintptr_t m_storm = 0;
    int m_stormDx = 0;
    int m_stormDy = 0;
    std::vector<SSource> m_sources;
    std::function<void(CSfxManager&)> m_provider;
};

// The process-wide sound-effect manager.
CSfxManager& GetSfxManager();

// The game's short sounds, organised in 97 fixed rows of variants. Each row may use some of the
// 16 channels, may or may not be cut off by others, plays at most so many copies at once and
// stays silent for a while after a copy ended. The samples are played through a sample player
// (the media plug-in's effects object by default).
#pragma once

#include <cstdint>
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

    static SRowRule Rule(int row);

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
    void SetMasterVolume(int volume) { m_masterVolume = volume < 0 ? 0 : volume > 100 ? 100 : volume; }
    int GetMasterVolume() const { return m_masterVolume; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

private:
    IPlayer* Player();
    int FindChannel(int row);
    void FreeChannel(int n);
    const SVariant* PickVariant(int row) const;
    void Start(int channel, const SVariant& variant, int row, int source, int volume, int pan);

    std::vector<int> m_requested;
    int m_masterVolume = 100;
    bool m_enabled = true;
    int m_mode = 5;
    IPlayer* m_player = nullptr;
    SChannel m_channels[CHANNEL_COUNT];
    std::vector<SVariant> m_variants[ROW_COUNT];
    int m_playing[ROW_COUNT] = {};
    std::uint32_t m_silence[ROW_COUNT] = {};
};

// The process-wide sound-effect manager.
CSfxManager& GetSfxManager();

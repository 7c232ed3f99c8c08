// The media plug-in's music and effects objects: files of the data archives played as samples of
// the plug-in's sound interface in one sample class, with their length read from the file, a
// play position on timeGetTime (a sample is over when its length has passed), volume fades and
// end events. Events are delivered during Pump, never from inside another call, so a handler
// may release any stream.
#pragma once

#include "services/CMusicManager.h"

#include <functional>
#include <map>
#include <string>

namespace NKPX {
class ISound;
}

class CPluginStreams final : public CMusicManager::IPlayer {
public:
    // Milliseconds of a file, or -1 when there is no such file.
    using LengthFunction = std::function<int(const std::string& file)>;

    // sound: the slot of the plug-in's sound interface (followed as it is loaded and unloaded;
    // null plays silently). length: null reads it from the file in the data archives.
    explicit CPluginStreams(NKPX::ISound* const* sound, LengthFunction length = nullptr,
                            std::string sampleClass = "TM2_Musik");

    Handle Open(const std::string& file) override;
    void Release(Handle stream) override;
    float Length(Handle stream) override;
    float Position(Handle stream) override;
    void Play(Handle stream) override;
    void Pause(Handle stream) override;
    void Stop(Handle stream) override;
    bool IsPlaying(Handle stream) override;
    bool IsPaused(Handle stream) override;
    void SetVolume(Handle stream, int percent) override;
    void Fade(Handle stream, int percent, int ms) override;
    // -100 left .. 100 right.
    void SetPan(Handle stream, int pan);
    // The level of the whole sample class, 0-100.
    void SetMasterLevel(int percent);
    void Connect(Handle stream, EventFunction onEvent) override;
    bool IsValid(Handle stream) override;
    void Pump() override;

    int Volume(Handle stream) const;
    const std::string& File(Handle stream) const;
    std::size_t OpenStreams() const { return m_streams.size(); }

    // Milliseconds of sound in a RIFF WAVE file's bytes (its data chunk over its byte rate); 0
    // when the bytes are no such file or do not say.
    static int WaveLengthMs(const std::string& bytes);

private:
    struct SStream {
        std::string file;
        std::uintptr_t sample = 0;
        int length = 0;
        bool playing = false;
        bool paused = false;
        std::uint32_t start = 0;
        int position = 0;
        int volume = 100;
        bool fading = false;
        int fadeFrom = 0;
        int fadeTo = 0;
        std::uint32_t fadeStart = 0;
        int fadeMs = 0;
        EventFunction onEvent;
    };
    SStream* Find(Handle stream);
    const SStream* Find(Handle stream) const;
    NKPX::ISound* Sound() const { return m_sound ? *m_sound : nullptr; }
    void ApplyVolume(SStream& s, int percent);

    NKPX::ISound* const* m_sound;
    LengthFunction m_length;
    std::string m_class;
    std::map<Handle, SStream> m_streams;
    Handle m_next = 1;
};

// The process-wide music object ("TM2_Musik") and effects object ("TM2_SoundEffekte") over the
// 2D library's plug-in sound interface.
CPluginStreams& GetMusicStreams();
CPluginStreams& GetEffectStreams();

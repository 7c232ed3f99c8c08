// The media plug-in "KPX": sound samples played by class with volume and pan, and the player
// that opens the sound driver. The stand-in records every call; a sample of a WAVE file ends by
// itself once its length has passed on timeGetTime.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NKPX {

// Milliseconds of sound in a RIFF WAVE file's first bytes (its data chunk over its byte rate); 0
// when the bytes are no such file or do not say.
inline int WaveLengthMs(const std::string& bytes)
{
    const auto u32 = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return 0;
    std::uint32_t byteRate = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = u32(at + 4);
        if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16 && at + 8 + 16 <= bytes.size())
            byteRate = u32(at + 8 + 8);
        if (bytes.compare(at, 4, "data") == 0)
            return byteRate == 0
                       ? 0
                       : static_cast<int>(std::min<std::uint64_t>(std::uint64_t(size) * 1000 / byteRate, 0x7fffffff));
        // Chunks are padded to an even size.
        const std::uint64_t next = std::uint64_t(at) + 8 + size + (size & 1u);
        if (next > bytes.size())
            break;
        at = static_cast<std::size_t>(next);
    }
    return 0;
}

using SampleHandle = std::uintptr_t;

class ISound {
public:
    // A sample from a file of the data (through the archive container set on the plug-in) in
    // a sound class; 0 when the file is missing.
    virtual SampleHandle CreateSample(const char* file, const char* soundClass) = 0;
    virtual void ReleaseSample(SampleHandle sample) = 0;
    virtual bool Play(SampleHandle sample) = 0;
    virtual bool Stop(SampleHandle sample) = 0;
    virtual bool IsPlaying(SampleHandle sample) const = 0;
    virtual bool IsPaused(SampleHandle sample) const = 0;
    // Volumes are reported 0-255.
    virtual void SetVolume(SampleHandle sample, int volume) = 0;
    virtual int GetVolume(SampleHandle sample) const = 0;
    // -255 left .. 255 right.
    virtual void SetPan(SampleHandle sample, int pan) = 0;
    virtual int GetPan(SampleHandle sample) const = 0;
    virtual void SetPlayParameter(SampleHandle sample, std::uint32_t parameter) = 0;
    virtual void SetClassVolume(const char* soundClass, int volume) = 0;
    virtual int GetClassVolume(const char* soundClass) const = 0;
    // The archive container sample files are read from.
    virtual void SetContainer(std::uintptr_t container) = 0;

    // Headless: the calls so far, one text each.
    virtual std::vector<std::string> CallLog() const = 0;
    virtual void ClearCallLog() = 0;

protected:
    ~ISound() = default;
};

// The player: the sound driver of the plug-in and where it reads sounds from.
class IPlayer {
public:
    // The driver "KPX.Miles" with its 528-byte settings block (a folder text in bytes 0-511, the
    // rate at 512, the bits at 516, the stereo byte at 520, the channels at 524); false for
    // another driver, another block size or a rate, bit or channel count it cannot take.
    virtual bool OpenDriver(void* window, const char* driver, const void* settings, std::uint32_t size) = 0;
    virtual bool IsDriverOpen() const = 0;
    // The archive container sounds are read from.
    virtual void SetArchive(std::uintptr_t container) = 0;
    // Headless: the calls so far, one text each.
    virtual std::vector<std::string> CallLog() const = 0;

protected:
    ~IPlayer() = default;
};

}  // namespace NKPX

extern "C" {
// first: the music sound object, sound: the effects sound object (the stand-in hands out one
// object for both, telling them apart by sample class), third: the player (NKPX::IPlayer).
// Every successful start is ended by one ExitKPXPlayer; the plug-in lives until the last.
using InitKPXPlayerFn = bool (*)(void** first, NKPX::ISound** sound, void** third);
using ExitKPXPlayerFn = bool (*)(void** first, NKPX::ISound** sound, void** third);
using EnableKPXFn = void (*)(bool on);
}

// The media plug-in "KPX": sound samples played by class with volume and pan. The stand-in is
// headless: it records every call and plays nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NKPX {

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

}  // namespace NKPX

extern "C" {
// first and third: slots the plug-in fills with interfaces the library passes on unused.
using InitKPXPlayerFn = bool (*)(void** first, NKPX::ISound** sound, void** third);
using ExitKPXPlayerFn = bool (*)(void** first, NKPX::ISound** sound, void** third);
using EnableKPXFn = void (*)(bool on);
}

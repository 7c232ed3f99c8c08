// The fencers' skeletal animations: an animation file (".cla", "ALCB" with version "00.2" of plain
// keys or "00.3" of packed keys) holds one track of keys per bone; a clip is one loaded file, the
// library keeps the duel's clips by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SQuaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// The rotation a packed 32-bit key stands for.
SQuaternion UnpackRotation(std::uint32_t v);

class CAnimationTrack {
public:
    static constexpr std::uint32_t HAS_POSITION = 1, HAS_ROTATION = 2, HAS_EXTRA = 4;

    std::string name;
    std::uint32_t flags = 0;
    std::uint32_t keyCount = 0;
    std::vector<std::string> channels;
    // Floats per key: time, then position (3), rotation (4), the extra channels, as the flags give.
    std::uint32_t stride = 1;
    std::vector<float> keys;

    float Time(std::uint32_t key) const { return keys[std::size_t(key) * stride]; }
    const float* Key(std::uint32_t key) const { return &keys[std::size_t(key) * stride]; }
    // The column of the first position and rotation value within a key (0 when absent).
    std::uint32_t PositionColumn() const { return 1; }
    std::uint32_t RotationColumn() const { return (flags & HAS_POSITION) ? 4 : 1; }
    std::uint32_t ExtraColumn() const
    {
        return 1 + ((flags & HAS_POSITION) ? 3 : 0) + ((flags & HAS_ROTATION) ? 4 : 0);
    }
};

class CAnimationClip {
public:
    // Reads the file through the archives: tried as version "00.3", then as "00.2". False for an
    // empty name, a missing file, another magic or version, no tracks, or a file that ends early.
    bool Load(const std::string& file);
    // The same from the file's bytes.
    bool Parse(const std::uint8_t* data, std::size_t size);

    const std::vector<CAnimationTrack>& Tracks() const { return m_tracks; }
    // The first track of exactly that name, or null.
    const CAnimationTrack* FindTrack(const std::string& name) const;
    // The largest (last key time - first key time) over the tracks; 0 without tracks.
    float Length() const;

private:
    bool ParseVersion(const std::uint8_t* data, std::size_t size, bool packed);

    std::vector<CAnimationTrack> m_tracks;
};

class CAnimationLibrary {
public:
    virtual ~CAnimationLibrary() = default;
    // Loads the file as a clip under the name; a name already present keeps its first clip. False
    // when the load fails (nothing is stored).
    virtual bool Add(const std::string& name, const std::string& file);
    virtual bool Remove(const std::string& name);
    virtual const CAnimationClip* Find(const std::string& name) const;
    // Stores a clip made elsewhere (tests, the generator's check); false when the name is taken.
    bool AddClip(const std::string& name, std::unique_ptr<CAnimationClip> clip);
    void DeleteAll() { m_clips.clear(); }
    std::size_t Count() const { return m_clips.size(); }

private:
    std::map<std::string, std::unique_ptr<CAnimationClip>> m_clips;
};

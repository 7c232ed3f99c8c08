/*
 * Turns the bytes of an animation file into tracks of float keys and keeps named clips for lookup.
 * Loading reads the whole file, checks its mark and tries the packed layout and then the plain
 * one; both end in the same table, with one row per key holding time, position, rotation and extra
 * channels as far as the track has them. Counts from the file are checked against the bytes left
 * before memory is sized by them. A parse builds its tracks aside and hands them over only when
 * all were read, so a refused file leaves no half-read clip.
 */
#include "Fencing/CAnimationClip.h"

#include "Simulation/CArchiveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// A cursor over the file's bytes that never reads past its end.
class CReader {
public:
    // Keeps the pointer without copying, so the bytes must outlive the reader.
    CReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool U32(std::uint32_t& v)
    {
        // The position never passes the size, so this subtraction can't wrap, whereas adding 4 to
        // the position could. On failure neither the value nor the position changes.
        if (m_size - m_pos < 4)
            return false;
        // Put together byte by byte, lowest first, so the result does not depend on the machine:
        // 01 02 00 00 gives 513.
        v = std::uint32_t(m_data[m_pos]) | std::uint32_t(m_data[m_pos + 1]) << 8 |
            std::uint32_t(m_data[m_pos + 2]) << 16 | std::uint32_t(m_data[m_pos + 3]) << 24;
        m_pos += 4;
        return true;
    }
    bool U8(std::uint8_t& v)
    {
        if (m_pos >= m_size)
            return false;
        v = m_data[m_pos++];
        return true;
    }
    bool Float(float& f)
    {
        std::uint32_t v = 0;
        if (!U32(v))
            return false;
        // Copies the bits as they stand; converting the integer would give its numeric value
        // instead.
        std::memcpy(&f, &v, 4);
        return true;
    }
    bool Text(std::string& text)
    {
        // The search is limited to the bytes left, so a text without a closing zero is refused and
        // not read past the end. An empty text is valid and takes one byte.
        const void* end = std::memchr(m_data + m_pos, 0, m_size - m_pos);
        if (end == nullptr)
            return false;
        const std::size_t n = std::size_t(static_cast<const std::uint8_t*>(end) - (m_data + m_pos));
        text.assign(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n + 1;
        return true;
    }
    // Past the zero bytes up to the next multiple of 4 counted from start.
    bool AlignFrom(std::size_t start)
    {
        const std::size_t used = m_pos - start;
        // The outer modulo turns a pad of 4 into 0. A name of four letters takes 5 bytes with its
        // zero and gets 3 more; one of three letters takes 4 and gets none.
        const std::size_t pad = (4 - used % 4) % 4;
        if (m_size - m_pos < pad)
            return false;
        m_pos += pad;
        return true;
    }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_size - m_pos; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

bool SameNoCase(const std::string& a, const char* b)
{
    const std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    // The casts matter because tolower is undefined for negative values, which a plain char above
    // 127 can have.
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The sequencer channel of the extra-data track marks its cues 100 to below 200 as none.
void ClearSequencerCues(CAnimationTrack& track)
{
    if (!SameNoCase(track.name, "|ML0|ExtraData"))
        return;
    // The track name is compared without case, the channel name exactly. Every channel of that
    // name is treated, not just the first.
    for (std::size_t c = 0; c < track.channels.size(); ++c) {
        if (track.channels[c] != "SequenzerTrack")
            continue;
        const std::size_t column = track.ExtraColumn() + c;
        for (std::uint32_t k = 0; k < track.keyCount; ++k) {
            float& v = track.keys[std::size_t(k) * track.stride + column];
            // The range is half open: 100 and 199.5 become -1, while 99 and 200 stay.
            if (v >= 100.0f && v < 200.0f)
                v = -1.0f;
        }
    }
}

}  // namespace

// Bits 0 to 3 are signs, bits 4 to 21 the direction of the axis and bits 22 to 31 half the turning
// angle. The sines and cosines combine to length 1, so no normalising is needed. A value of 0
// gives x, y and z of 0 and a w of 1, which is no rotation.
SQuaternion UnpackRotation(std::uint32_t v)
{
    constexpr double HALF_PI = std::numbers::pi / 2.0;
    const std::uint32_t m = (v >> 4) & 0x3ffffu;
    std::uint32_t k = std::uint32_t(std::sqrt(double(m)));
    // The two loops correct the rounded root to the largest k whose square is not above m. With 18
    // bits k is at most 511, so the squares stay far from overflowing.
    while (k * k > m)
        --k;
    while ((k + 1) * (k + 1) <= m)
        ++k;
    // Ring k holds the 2k + 1 values from k squared up to the next square, spread over a quarter
    // turn; the half picks the middle of a step. For m = 10, k is 3 and the offset 1, so a is 1.5
    // / 7 of 90 degrees, about 19.3.
    const double a = (double(m - k * k) + 0.5) * HALF_PI / double(2 * k + 1);
    const double p = (double(k) + 0.5) * HALF_PI / 511.0;
    const double h = double(v >> 22) * HALF_PI / 1023.0;
    SQuaternion q;
    q.x = float(std::sin(h) * std::sin(p) * std::cos(a));
    q.y = float(std::sin(h) * std::cos(p));
    q.z = float(std::sin(h) * std::sin(p) * std::sin(a));
    q.w = float(std::cos(h));
    if (v & 2)
        q.x = -q.x;
    if (v & 4)
        q.y = -q.y;
    if (v & 8)
        q.z = -q.z;
    // Negating all four parts gives the same rotation, but the sign matters to code that blends
    // neighbouring keys part by part.
    if (v & 1) {
        q.x = -q.x;
        q.y = -q.y;
        q.z = -q.z;
        q.w = -q.w;
    }
    return q;
}

bool CAnimationClip::Load(const std::string& file)
{
    if (file.empty())
        return false;
    std::vector<std::uint8_t> bytes;
    // A missing name or an unreadable file returns before Parse, so the tracks already held stay.
    // Once Parse runs, they are gone even if it fails.
    if (!CArchiveFile::ReadWhole(file, bytes))
        return false;
    return Parse(bytes.data(), bytes.size());
}

bool CAnimationClip::Parse(const std::uint8_t* data, std::size_t size)
{
    m_tracks.clear();
    // The 12 bytes are the mark, the version and the track count. With these present, ParseVersion
    // can compare the version and start its reader without a check of its own.
    if (data == nullptr || size < 12 || std::memcmp(data, "ALCB", 4) != 0)
        return false;
    if (ParseVersion(data, size, true) || ParseVersion(data, size, false))
        return true;
    m_tracks.clear();
    return false;
}

bool CAnimationClip::ParseVersion(const std::uint8_t* data, std::size_t size, bool packed)
{
    if (std::memcmp(data + 4, packed ? "00.3" : "00.2", 4) != 0)
        return false;
    CReader r(data + 8, size - 8);
    std::uint32_t count = 0;
    // A clip without tracks is refused, so a successful parse always leaves at least one.
    if (!r.U32(count) || count == 0)
        return false;
    std::vector<CAnimationTrack> tracks;
    // The count is not used to reserve memory; a false one just runs into the check on the bytes
    // left.
    for (std::uint32_t t = 0; t < count; ++t) {
        // Every track needs at least its name's zero and its two counts.
        if (r.Remaining() < 9)
            return false;
        CAnimationTrack track;
        const std::size_t start = r.Position();
        if (!r.Text(track.name) || (!packed && !r.AlignFrom(start)))
            return false;
        if (!r.U32(track.flags) || !r.U32(track.keyCount))
            return false;
        std::uint32_t channels = 0;
        if (track.flags & CAnimationTrack::HAS_EXTRA) {
            // Each name takes at least its closing zero, so there can't be more channels than
            // bytes left. This bounds the resize below.
            if (!r.U32(channels) || channels > r.Remaining())
                return false;
            track.channels.resize(channels);
            for (std::string& c : track.channels)
                if (!r.Text(c))
                    return false;
            if (!packed && !r.AlignFrom(start))
                return false;
        }
        const bool pos = (track.flags & CAnimationTrack::HAS_POSITION) != 0;
        const bool rot = (track.flags & CAnimationTrack::HAS_ROTATION) != 0;
        // Counted in floats as held in memory, with four for a rotation even where the file packs
        // it into 4 bytes. A track with position, rotation and two channels has a stride of 10.
        track.stride = 1 + (pos ? 3 : 0) + (rot ? 4 : 0) + channels;
        // The bytes a key takes in the file: no key can be smaller than one byte.
        const std::uint64_t keyBytes =
            packed ? 1 + (pos ? 12 : 0) + (rot ? 4 : 0) + 4ull * channels : 4ull * track.stride;
        // The first packed key has no time byte, hence the allowance of one. Two keys with
        // position and rotation count as 34 bytes but take 33. The check also limits the memory
        // assigned next.
        if (std::uint64_t(track.keyCount) * keyBytes > r.Remaining() + (packed ? 1 : 0))
            return false;
        track.keys.assign(std::size_t(track.keyCount) * track.stride, 0.0f);
        float time = 0.0f;
        for (std::uint32_t k = 0; k < track.keyCount; ++k) {
            float* key = &track.keys[std::size_t(k) * track.stride];
            std::size_t col = 0;
            if (packed) {
                if (k > 0) {
                    std::uint8_t step = 0;
                    if (!r.U8(step))
                        return false;
                    // Packed keys store the gap to the key before in steps of 0.04, so times add
                    // up: steps of 5 and 10 after the first key give 0, 0.2 and 0.6.
                    time += float(step) * 0.04f;
                }
                key[col++] = time;
                if (pos)
                    for (int i = 0; i < 3; ++i)
                        if (!r.Float(key[col++]))
                            return false;
                if (rot) {
                    std::uint32_t v = 0;
                    if (!r.U32(v))
                        return false;
                    const SQuaternion q = UnpackRotation(v);
                    key[col++] = q.x;
                    key[col++] = q.y;
                    key[col++] = q.z;
                    key[col++] = q.w;
                }
                for (std::uint32_t c = 0; c < channels; ++c)
                    if (!r.Float(key[col++]))
                        return false;
            } else {
                // The plain layout already holds each column as a float in the order used in
                // memory, including the full time and four rotation values, so the row is copied
                // as it comes.
                for (std::uint32_t i = 0; i < track.stride; ++i)
                    if (!r.Float(key[i]))
                        return false;
            }
        }
        ClearSequencerCues(track);
        tracks.push_back(std::move(track));
    }
    // Reached only when all tracks were read. Bytes left after the last track are ignored.
    m_tracks = std::move(tracks);
    return true;
}

// Case counts here, and the first of several tracks with the same name wins. The pointer is good
// until the clip is parsed again or destroyed.
const CAnimationTrack* CAnimationClip::FindTrack(const std::string& name) const
{
    for (const CAnimationTrack& t : m_tracks)
        if (t.name == name)
            return &t;
    return nullptr;
}

float CAnimationClip::Length() const
{
    float length = 0.0f;
    // Takes the longest span between a track's first and last key, not the last time itself: keys
    // from 0.5 to 2.0 count as 1.5. Tracks without keys are skipped because they have no first row
    // to read.
    for (const CAnimationTrack& t : m_tracks)
        if (t.keyCount > 0)
            length = std::max(length, t.Time(t.keyCount - 1) - t.Time(0));
    return length;
}

bool CAnimationLibrary::Add(const std::string& name, const std::string& file)
{
    auto clip = std::make_unique<CAnimationClip>();
    // The clip is loaded before the map is touched, so a refused file leaves the library as it
    // was.
    if (!clip->Load(file))
        return false;
    AddClip(name, std::move(clip));
    return true;
}

bool CAnimationLibrary::AddClip(const std::string& name, std::unique_ptr<CAnimationClip> clip)
{
    // A name already in use keeps its old clip; the new one is destroyed and the result is false.
    return m_clips.emplace(name, std::move(clip)).second;
}

bool CAnimationLibrary::Remove(const std::string& name)
{
    // Destroys the clip, so pointers that Find gave out for this name are dead afterwards.
    return m_clips.erase(name) != 0;
}

const CAnimationClip* CAnimationLibrary::Find(const std::string& name) const
{
    const auto it = m_clips.find(name);
    // The library keeps ownership. Adding other clips does not move this one, since the map holds
    // just a pointer to it.
    return it == m_clips.end() ? nullptr : it->second.get();
}

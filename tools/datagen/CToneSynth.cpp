/*
 * Turns parts written as text into samples and samples into the bytes of a wave file. AddPart
 * parses a part into notes with a start and length in samples; every part begins at sample 0, so
 * parts sound together. Render adds all notes into one buffer of Length() samples, scales it and
 * converts it to 16 bits, and WaveBytes puts the header before the result. Rendering changes no
 * member, so the same parts give the same samples each time.
 */
#include "datagen/CToneSynth.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Low byte first, as RIFF wants it, whatever the byte order of the machine.
void PutU16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A small fixed generator, so every build renders the same noise.
class CNoise {
public:
    explicit CNoise(std::uint32_t seed) : m_state(seed ? seed : 1) {}
    double Next()
    {
        // The state wraps at 32 bits. The low bits of such a generator repeat quickly, so the next
        // line drops eight and maps the other 24 to the range from -1 up to but not including 1.
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<double>(m_state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t m_state;
};

}  // namespace

double CToneSynth::NoteFrequency(const std::string& name)
{
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw std::runtime_error("'" + name + "' is no note");
    int semitone = steps[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#' || name[at] == 'b') {
        semitone += name[at] == '#' ? 1 : -1;
        ++at;
    }
    // Exactly one digit must remain. The size is tested first, so a name such as "F#" fails before
    // its missing digit is looked at.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8')
        throw std::runtime_error("'" + name + "' is no note");
    const int octave = name[at] - '0';
    // Semitones from A4, which is 9 above C4. C4 gives -9 and 261.63 Hz; Bb3 gives -12 + 10 - 9 =
    // -11 and 233.08 Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

// How long a note sounds, which may be longer than it is written: at least 1.5 s for a bell and
// 0.5 s for a pluck. The next note still starts on its beat, so rings overlap.
std::size_t CToneSynth::Ring(const std::string& voice, std::size_t length)
{
    if (voice == "bell")
        return std::max<std::size_t>(length, RATE * 3 / 2);
    if (voice == "pluck")
        return std::max<std::size_t>(length, RATE / 2);
    return length;
}

void CToneSynth::AddPart(const std::string& part, double tempo)
{
    if (tempo <= 0)
        throw std::runtime_error("a tempo above 0 is needed");
    std::istringstream in(part);
    SPart p;
    in >> p.voice;
    if (p.voice != "soft" && p.voice != "bell" && p.voice != "pluck" && p.voice != "noise" && p.voice != "wind")
        throw std::runtime_error("'" + p.voice + "' is no voice");
    // Samples per beat: 11025 at tempo 120.
    const double beat = 60.0 / tempo * RATE;
    double at = 0;
    std::string token;
    while (in >> token) {
        const auto colon = token.find(':');
        if (colon == std::string::npos)
            throw std::runtime_error("'" + token + "' has no length");
        const double beats = std::stod(token.substr(colon + 1));
        if (beats <= 0 || beats > 64)
            throw std::runtime_error("'" + token + "' has no sensible length");
        // The position stays a double and only the start is cut to a whole sample, so rounding
        // does not add up over a long part. Half a beat at tempo 120 is 5512.5, and the next note
        // starts at 5512.
        const auto start = static_cast<std::size_t>(at);
        const auto length = static_cast<std::size_t>(beats * beat);
        const std::string names = token.substr(0, colon);
        if (names != "-") {
            std::istringstream chord(names);
            std::string name;
            while (std::getline(chord, name, '+')) {
                p.notes.push_back(SNote{NoteFrequency(name), start, length});
                p.end = std::max(p.end, start + Ring(p.voice, length));
            }
        }
        at += beats * beat;
        // A rest at the end counts towards the length too.
        p.end = std::max(p.end, static_cast<std::size_t>(at));
    }
    // Stored only once the whole text is parsed, so a part that throws leaves the earlier ones as
    // they were.
    m_parts.push_back(std::move(p));
}

std::size_t CToneSynth::Length() const
{
    std::size_t n = 0;
    for (const SPart& p : m_parts)
        n = std::max(n, p.end);
    return n;
}

std::vector<std::int16_t> CToneSynth::Render() const
{
    std::vector<double> mix(Length(), 0.0);
    std::uint32_t seed = 12345;
    for (const SPart& p : m_parts) {
        for (const SNote& n : p.notes) {
            const std::size_t ring = Ring(p.voice, n.length);
            const double w = 2.0 * kPi * n.frequency / RATE;
            // Each note has its own seed, so equal notes do not repeat the same noise. The seed
            // moves on for every voice: inserting a note changes the noise of those after it.
            CNoise noise(seed++);
            double low = 0.0;
            // One-pole low-pass: the corner at the note's frequency.
            const double a = 1.0 - std::exp(-w);
            for (std::size_t i = 0; i < ring && n.start + i < mix.size(); ++i) {
                const double t = static_cast<double>(i) / RATE;
                const double len = static_cast<double>(n.length) / RATE;
                // Short fades at both ends keep every note free of clicks.
                const double edge = std::min({1.0, t / 0.01, (static_cast<double>(ring - i)) / RATE / 0.01});
                double v = 0.0;
                if (p.voice == "soft") {
                    // Rises over 0.08 s and falls over the last 0.15 s, so a note shorter than
                    // 0.23 s stays below full level.
                    const double env = std::min(1.0, t / 0.08) * std::min(1.0, (len - t) / 0.15);
                    v = 0.3 * env * (std::sin(w * i) + 0.3 * std::sin(2 * w * i));
                } else if (p.voice == "bell") {
                    // The overtones are no whole multiples of the note, which gives the metallic
                    // sound. After 1.5 s the level is down to about 5 %.
                    v = 0.3 * std::exp(-t / 0.5) *
                        (std::sin(w * i) + 0.5 * std::sin(2.76 * w * i) + 0.25 * std::sin(5.4 * w * i));
                } else if (p.voice == "pluck") {
                    const double phase = std::fmod(n.frequency * t, 1.0);
                    // A triangle wave: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
                    v = 0.3 * std::exp(-t / 0.18) * (4.0 * std::fabs(phase - 0.5) - 1.0);
                } else if (p.voice == "noise") {
                    low += a * (noise.Next() - low);
                    // A lower corner lets less noise through; dividing by the root of a keeps low
                    // and high notes about equally loud.
                    v = 0.9 * std::exp(-t / (len / 3.0 + 1e-6)) * low / std::sqrt(a);
                } else {  // wind
                    low += a * (noise.Next() - low);
                    const double swell = 0.6 + 0.4 * std::sin(2 * kPi * t / std::max(len, 0.5));
                    v = 0.4 * swell * low / std::sqrt(a);
                }
                mix[n.start + i] += v * std::max(edge, 0.0);
            }
        }
    }
    double peak = 0.0;
    for (double v : mix)
        peak = std::max(peak, std::fabs(v));
    // Only loud mixes are scaled: a peak of 1.6 is halved, one of 0.5 stays. Silence has peak 0
    // and avoids the division.
    const double scale = peak > 0.8 ? 0.8 / peak : 1.0;
    std::vector<std::int16_t> out(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * scale, -1.0, 1.0) * 32767.0));
    return out;
}

std::string CToneSynth::WaveBytes(const std::vector<std::int16_t>& samples, int rate)
{
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The size counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the data. 100 samples give 236, in a file of 244 bytes.
    PutU32(out, 36 + dataSize);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, static_cast<std::uint32_t>(rate));
    PutU32(out, static_cast<std::uint32_t>(rate) * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataSize);
    for (std::int16_t s : samples)
        PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace NDemoData

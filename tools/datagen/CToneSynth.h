// Sounds of our own for the demo data: short pieces written as notes and rendered by a few
// simple voices (sine pads, bells, plucked strings, filtered noise), saved as 16-bit mono
// RIFF WAVE files. No recorded sample goes into the data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NDemoData {

class CToneSynth {
public:
    static constexpr int RATE = 22050;

    // One part: "VOICE NOTE:BEATS ..." where a note is a name with octave ("C4", "F#3", "Bb2"),
    // several joined by '+' for a chord, or "-" for a rest; beats may be fractions ("0.5").
    // Voices: soft, bell, pluck, noise (the note gives the filter's corner), wind (a steady
    // swelling noise). Throws std::runtime_error for anything else.
    void AddPart(const std::string& part, double tempo);
    // Mixes every part, peaks brought to 80 % of full scale.
    std::vector<std::int16_t> Render() const;
    // The length in samples (the longest part with its last note's ring).
    std::size_t Length() const;

    static std::string WaveBytes(const std::vector<std::int16_t>& samples, int rate = RATE);
    static double NoteFrequency(const std::string& name);

private:
    struct SNote {
        double frequency;
        std::size_t start;
        std::size_t length;
    };
    struct SPart {
        std::string voice;
        std::vector<SNote> notes;
        std::size_t end = 0;
    };
    static std::size_t Ring(const std::string& voice, std::size_t length);
    std::vector<SPart> m_parts;
};

}  // namespace NDemoData

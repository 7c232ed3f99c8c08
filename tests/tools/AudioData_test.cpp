/*
 * Checks the tone synthesiser on its own, then the "audio" data entry that makes sound files from
 * ini sources. The synthesiser test follows a score from note names to frequencies, parts, samples
 * and wave bytes, whose length the game's own stream code then measures. The entry test gives it a
 * music list naming more files than its audio source makes and expects an error.
 */
#include "datagen/CToneSynth.h"
#include "support/DemoDataEntry.h"
#include "support/TempFolder.h"

#include "services/CPluginStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using NDemoData::CToneSynth;

TEST(ToneSynth, NotesPartsAndTheirLength)
{
    EXPECT_DOUBLE_EQ(CToneSynth::NoteFrequency("A4"), 440.0);
    // Equal temperament from A4: C4 lies nine semitones below, 440 * 2^(-9/12) = 261.63.
    EXPECT_NEAR(CToneSynth::NoteFrequency("C4"), 261.63, 0.01);
    EXPECT_NEAR(CToneSynth::NoteFrequency("Bb2"), 116.54, 0.01);
    EXPECT_NEAR(CToneSynth::NoteFrequency("F#5"), 739.99, 0.01);
    for (const char* bad : {"H4", "C", "C9", "C#", "c4", "C44"})
        EXPECT_THROW(CToneSynth::NoteFrequency(bad), std::runtime_error) << bad;

    CToneSynth synth;
    synth.AddPart("soft C4+E4:2 -:1 G4:1", 120);  // four beats of half a second
    EXPECT_EQ(synth.Length(), std::size_t(2 * CToneSynth::RATE));
    // Parts sound together from the start, so the length is that of the longest: this one ends at
    // 0.25 + 1.5 = 1.75 s, within the 2 s already there.
    synth.AddPart("bell C6:0.5", 120);  // a bell rings on for 1.5 s
    EXPECT_EQ(synth.Length(), std::size_t(2 * CToneSynth::RATE));
    const auto samples = synth.Render();
    int peak = 0;
    for (auto s : samples)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_LE(peak, 26214);  // 80 % of full scale
    // A lower bound as well, since silence would pass the limit above.
    EXPECT_GT(peak, 3000);
    EXPECT_EQ(samples.front(), 0);  // notes start and end without a click
    EXPECT_EQ(CPluginStreams::WaveLengthMs(CToneSynth::WaveBytes(samples)), 2000);

    // In turn: an unknown instrument, a note without a length, a length of zero and an unknown
    // note name.
    for (const char* bad : {"drum C4:1", "soft C4", "soft C4:0", "soft Q4:1"})
        EXPECT_THROW(CToneSynth().AddPart(bad, 120), std::runtime_error) << bad;
    EXPECT_THROW(CToneSynth().AddPart("soft C4:1", 0), std::runtime_error);
}

TEST(AudioData, ANamedFileThatIsNotMadeIsRefused)
{
    NTestSupport::CTempFolder source{"audio_src"};
    NTestSupport::CTempFolder output{"audio_out"};
    std::ifstream music(std::string(TM2_SOURCE_DIR) + "/data/music.ini");
    std::stringstream text;
    text << music.rdbuf();
    source.Write("music.ini", text.str());
    // The only file made here, while the music list is the real one from the source tree.
    source.Write("audio.ini", "[music\\mainmenu\\menu00.wav]\ntempo=120\npart=soft C4:1\n");
    source.Write("sound.ini", "");
    ASSERT_NE(nullptr, NTestSupport::DemoDataEntry("audio"));
    try {
        NTestSupport::DemoDataEntry("audio")({source.Path(), output.Path()});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The wording is checked because a fault in reading the sources could throw the same type.
        EXPECT_NE(std::string(e.what()).find("of them are there"), std::string::npos) << e.what();
    }
}

}  // namespace

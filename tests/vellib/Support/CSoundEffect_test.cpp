/*
 * Checks that sound effects load from their data files and reach the sound plug-in with the stored
 * values. The fixture writes the files byte by byte, adds them as an archive and reads the outcome
 * from the plug-in's call log. One test goes the whole way: a click on a drawable finds its sound
 * entry, which names a sound file, which names the sample to play. Each test clears the log right
 * before the step it measures.
 */
#include "Support/CSoundEffect.h"

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVelFile.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"
#include "Support/CResPtr.h"
#include "datagen/ScreenManifest.h"
#include "support/TempFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using NTestSupport::CVelHarness;
using NVelLib::CSoundEffect;

namespace {

// Overwrites four bytes in place, lowest byte first, so s must already reach to at + 4. For
// example, -20 is 0xFFFFFFEC and is stored as EC FF FF FF.
void PutI32(std::string& s, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// A data file of the body, through the library's writer.
void WriteVelFile(const std::string& path, const std::string& body)
{
    NVelLib::CVelFile f;
    // A failed ASSERT leaves only this function, so SetUp would go on with the file missing its
    // content.
    ASSERT_TRUE(f.Open(path.c_str(), NVelLib::CVersionedFile::FileModeWrite));
    f.Write(body.data(), body.size());
}

// The sample name starts at byte 12 and the three numbers follow from byte 308. A name of up to
// 295 characters keeps a zero from the fill as its end; the numbers would overwrite a longer one.
std::string SoundRecord(const std::string& sample, int volume, int pan, int parameter)
{
    std::string r(CSoundEffect::RecordSize, '\0');
    std::memcpy(&r[0], "SH_SND", 6);
    PutI32(r, 8, CSoundEffect::RecordSize);
    std::memcpy(&r[12], sample.data(), sample.size());
    PutI32(r, 308, volume);
    PutI32(r, 312, pan);
    PutI32(r, 316, parameter);
    return r;
}

class SoundEffect : public ::testing::Test {
protected:
    void SetUp() override
    {
        data.Write("sfx/click.wav", "RIFF");
        // data.Write creates an empty file and gives back its path, which WriteVelFile then fills.
        WriteVelFile(data.Write("sfx/click.snd", ""), SoundRecord("sfx/click.wav", 80, -20, 3));
        WriteVelFile(data.Write("sfx/mute.snd", ""), SoundRecord("sfx/nothing.wav", 80, -20, 3));
        // The cut at 300 falls before the volume at byte 308, so all three numbers are missing.
        WriteVelFile(data.Write("sfx/short.snd", ""), SoundRecord("sfx/click.wav", 80, -20, 3).substr(0, 300));
        // A drawable saved by the factory, given one sound entry for the left button's press.
        std::string bytes =
            NVelData::ScreenFileBytes(NVelData::ParseScreenManifest("CDrawable Bell 0 0 100 100", "bell"));
        // The offset of the drawable's own record, behind the file header and the factory's
        // record. The number of sound entries stands 292 bytes into it.
        const std::size_t header = NVelLib::CVelFile::HeaderSize + NVelLib::CDrawableFactory::RecordSize;
        PutI32(bytes, header + 292, 1);
        // An entry starts with its own size, then the event, and has the sound file's name at byte
        // 272. The zero fill ends the name.
        std::string entry(536, '\0');
        PutI32(entry, 0, 536);
        PutI32(entry, 4, NVelLib::SE_LBUTTONDOWN);
        std::memcpy(&entry[272], "sfx/click.snd", 13);
        // The header is cut off because WriteVelFile writes one of its own. The offsets above
        // still count it, so this has to come after the count is set.
        bytes = bytes.substr(NVelLib::CVelFile::HeaderSize) + entry;
        WriteVelFile(data.Write("bell.dwb", ""), bytes);
        ASSERT_TRUE(NVelLib::g_pArchiveMgr->AddArchive(data.Path().c_str()));
    }

    // Drops "Play" and the word after it from each line: the search from position 5 finds the
    // space behind the second word, and the rest is kept.
    std::vector<std::string> Plays() const
    {
        std::vector<std::string> out;
        for (const auto& line : NVelLib::g_pKPXSound->CallLog())
            if (line.rfind("Play ", 0) == 0)
                out.push_back(line.substr(line.find(' ', 5) + 1));
        return out;
    }

    CVelHarness h;
    NTestSupport::CTempFolder data{"sfx"};
};

TEST_F(SoundEffect, PlayAppliesTheStoredVolumePanAndParameter)
{
    CSoundEffect sound;
    ASSERT_TRUE(sound.LoadRes("sfx/click.snd", nullptr));
    ASSERT_TRUE(sound.HasSample());
    NVelLib::g_pKPXSound->ClearCallLog();
    sound.Play();
    EXPECT_TRUE(sound.IsPlaying());
    // The sample volume is kept and reported, but the next Play still sends the file's volume of
    // 80.
    sound.SampleVolume(30);
    EXPECT_EQ(30, sound.SampleVolume());
    sound.Play();
    EXPECT_EQ((std::vector<std::string>{"sfx/click.wav volume=80 pan=-20 parameter=3",
                                        "sfx/click.wav volume=80 pan=-20 parameter=3"}),
              Plays());
    sound.Reset();
    EXPECT_FALSE(sound.IsPlaying());
    // Reset goes back to volume 100 and pan 0, not to the 80 and -20 of the file.
    EXPECT_EQ(100, sound.Volume());
    EXPECT_EQ(0, sound.Pan());

    // Missing, damaged or sample-less files give a silent sound effect.
    for (const char* name : {"sfx/missing.snd", "sfx/mute.snd", "sfx/short.snd"}) {
        SCOPED_TRACE(name);
        CSoundEffect silent;
        // Loading reports success even without a usable file, so only HasSample tells a silent
        // effect from a real one.
        EXPECT_TRUE(silent.LoadRes(name, nullptr));
        EXPECT_FALSE(silent.HasSample());
        NVelLib::g_pKPXSound->ClearCallLog();
        silent.Play();
        EXPECT_TRUE(Plays().empty());
        EXPECT_FALSE(silent.IsPlaying());
    }
    // A static setting shared by all sound effects. It takes 200 as it is, and this test does not
    // set it back.
    CSoundEffect::MasterVolume(200);
    EXPECT_EQ(200, CSoundEffect::MasterVolume());
}

TEST_F(SoundEffect, ADrawableFromAFilePlaysItsButtonSound)
{
    std::unique_ptr<NVelLib::CDrawable> bell(
        NVelLib::g_pDrawableFab->CreateType(nullptr, "bell.dwb", nullptr, nullptr));
    ASSERT_NE(nullptr, bell);
    EXPECT_EQ(1u, bell->SoundCount());
    bell->Create();
    h.Frame();
    // The pointer has to be over the bell, which covers 0 to 100 both ways, and a frame has to
    // pass before the click.
    h.Move(50, 50);
    h.Frame();
    NVelLib::g_pKPXSound->ClearCallLog();
    h.LeftClick();
    h.Frame();
    // Exactly one play: the press has a sound entry and the release has none.
    EXPECT_EQ((std::vector<std::string>{"sfx/click.wav volume=80 pan=-20 parameter=3"}), Plays());
}

}  // namespace

TEST_F(SoundEffect, EnableSoundSwitchesTheMediaPlugInsSound)
{
    ASSERT_TRUE(NVelLib::IsKPXLoaded());
    NVelLib::g_pKPXSound->ClearCallLog();
    CSoundEffect::EnableSound(false);
    CSoundEffect::EnableSound(true);
    std::vector<std::string> switches;
    // Other calls may be in the log, so only the switches are compared, in order. The last call
    // leaves the sound on.
    for (const auto& line : NVelLib::g_pKPXSound->CallLog())
        if (line.rfind("EnableKPX", 0) == 0)
            switches.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"EnableKPX 0", "EnableKPX 1"}), switches);
}

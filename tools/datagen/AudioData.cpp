// Demo data entry for sound: every section of data/audio.ini is rendered into its WAVE file;
// data/music.ini and data/sound.ini become "music/music.ini" and "sfx/sound.ini". The result
// is read back with the game's own music and sound-effect managers: every file the two ini
// files can name must be there, and every rendered file must tell its own length. The sections of
// data/soundeffects.ini become the drawables' sound-effect files, each naming a rendered sample.
#include "datagen/CToneSynth.h"
#include "datagen/DemoData.h"
#include "datagen/IniText.h"
#include "datagen/VelDataWriters.h"

#include "app/CQuestionPopups.h"
#include "services/CMusicManager.h"
#include "services/CPluginStreams.h"
#include "services/CSfxManager.h"

#include "Support/CArchiveManager.h"
#include "Support/CIniFile.h"
#include "Support/CSoundEffect.h"

#include "OrvaneArchive.h"
#include "OrvaneException.h"

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace NDemoData {

namespace {

// Reads the source ini and writes it out again through CIniText, section by section in the order
// the parser gives, so the file on disc has CIniText's form and not the source's layout.
void CopyIni(const SContext& context, const char* source, const char* target)
{
    CIniText ini;
    for (const SIniSection& s : ParseIniSource(ReadText(context.source / source), source)) {
        ini.Section(s.name);
        for (const auto& [key, value] : s.keys)
            ini.Key(key, value);
    }
    WriteBytes(context.output / target, ini.Bytes());
}

// A sound-effect file as written: its sample, volume, pan and play parameter.
struct SSoundEffectFile {
    std::string name;
    std::string sample;
    int volume = 100;
    int pan = 0;
    int parameter = 0;
};

// An absent key gives the fallback; a present one has to be a number to its last character. "80"
// gives 80, while "80%" stops after two of three characters and throws.
int IntKey(const SIniSection& s, const char* key, int fallback)
{
    const std::string* value = s.Find(key);
    if (!value)
        return fallback;
    // std::stoi throws on empty, non-numeric and out-of-range text. The empty handler drops that
    // exception so that such text ends in the same message as trailing characters do, with the
    // section and key named.
    try {
        std::size_t used = 0;
        const int v = std::stoi(*value, &used);
        if (used == value->size())
            return v;
    } catch (const std::exception&) {
    }
    throw std::runtime_error("soundeffects.ini [" + s.name + "]: " + key + " is no whole number");
}

std::vector<SSoundEffectFile> WriteSoundEffects(const SContext& context)
{
    // The source file is optional: without it the list stays empty and Check has no sound effects
    // to compare.
    std::vector<SSoundEffectFile> out;
    if (!std::filesystem::exists(context.source / "soundeffects.ini"))
        return out;
    for (const SIniSection& s : ParseIniSource(ReadText(context.source / "soundeffects.ini"), "soundeffects.ini")) {
        const std::string* sample = s.Find("sample");
        if (!sample || sample->empty())
            throw std::runtime_error("soundeffects.ini [" + s.name + "]: a sample is needed");
        // The fallbacks repeat the member defaults of SSoundEffectFile, because this initialiser
        // sets the five members explicitly. Change both together.
        SSoundEffectFile f{s.name, *sample, IntKey(s, "volume", 100), IntKey(s, "pan", 0), IntKey(s, "parameter", 0)};
        // DiscName gives the path on disc, while f.name keeps the name as written, which Check
        // later uses to look the file up in the archive. The write has to come before the move
        // below, which may empty the strings of f.
        WriteBytes(context.output / DiscName(f.name),
                   NVelData::SoundEffectBytes(f.sample, f.volume, f.pan, f.parameter));
        out.push_back(std::move(f));
    }
    return out;
}

// What the game makes of the output.
void Check(const SContext& context, const std::map<std::string, int>& lengths,
           const std::vector<SSoundEffectFile>& effects)
{
    // The manager is a local and the global pointer is aimed at it, so the old pointer has to be
    // back before this function ends on either path. AddArchive is tried before the switch, so its
    // failure has nothing to restore.
    NVelLib::CArchiveManager archives;
    if (!archives.AddArchive(context.output.string().c_str()))
        throw std::runtime_error("audio: the output folder cannot be read as the data");
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archives;
    try {
        CMusicManager music;
        music.Init();
        NVelLib::CIniFile ini;
        ini.LoadRes("music/music.ini", nullptr);
        // Sums the Count of the listed sets, a missing one counting as 0, and compares it with the
        // entries in the manager's groups. A set the manager reads has to be in this list too, or
        // the two totals differ.
        int expected = 0;
        for (const char* set : {"MAINMENU", "SEABATTLE_MUSIC", "SEABATTLE_ATMO", "JINGLES", "ATMO_SEEKARTE",
                                "ATMO_UNWETTER", "ATMO_STADTANSICHT", "EVENT_POSITIV", "EVENT_NEGATIV", "BG",
                                "BUILDING_GOVERNOR", "POPUP_POSITIV", "POPUP_NEGATIV", "POPUP_NEUTRAL"})
            expected += static_cast<int>(ini.GetPrivateProfileIntA(set, "Count", 0));
        int found = 0;
        for (int g = 0; g < CMusicManager::GROUP_COUNT; ++g)
            found += static_cast<int>(music.Group(g).entries.size());
        if (found != expected)
            throw std::runtime_error("music.ini names " + std::to_string(expected) + " files, " +
                                     std::to_string(found) + " of them are there");
        CSfxManager sfx;
        sfx.Init();
        const arc_container container = NVelLib::ArchiveContainer();
        for (int row = 0; row < CSfxManager::ROW_COUNT; ++row) {
            NVelLib::CIniFile sound;
            sound.LoadRes("sfx/sound.ini", nullptr);
            const auto count = sound.GetPrivateProfileIntA(CSfxManager::SectionName(row).c_str(), "Count", 0);
            for (std::uint32_t i = 0; i < count; ++i) {
                // Sixteen bytes just hold the longest key: "Sound" is 5 characters, a 32-bit
                // number at most 10, and the terminator 1.
                char key[16];
                std::snprintf(key, sizeof key, "Sound%u", i);
                char file[256];
                sound.GetPrivateProfileStringA(CSfxManager::SectionName(row).c_str(), key, "", file, sizeof file);
                char dir[256];
                sound.GetPrivateProfileStringA(CSfxManager::SectionName(row).c_str(), "Directory", "", dir, sizeof dir);
                // Directory and file name are joined with a backslash here, so Directory is given
                // without one at its end.
                const std::string path = std::string(dir) + "\\" + file;
                if (!arc_Exists(container, path.c_str()))
                    throw std::runtime_error("sound.ini [" + CSfxManager::SectionName(row) + "] names " + path +
                                             ", which is not made");
            }
        }
        // The welcome popup's voice for every nation and start the new game offers.
        for (std::uint32_t nation = 0; nation < 4; ++nation)
            for (std::uint32_t start = 0; start < 4; ++start) {
                // Four nations by four starts give sixteen lookups. The names come from the
                // popup's own function, so a change to its naming shows up here.
                const std::string voice = CQuestionPopups::WelcomeVoice(nation, start);
                if (!arc_Exists(container, voice.c_str()))
                    throw std::runtime_error("the welcome voice " + voice + " is not made");
            }
        // The drawables' sound effects, through the library's own loader.
        for (const SSoundEffectFile& f : effects) {
            NVelLib::CSoundEffect effect;
            effect.LoadRes(f.name.c_str(), nullptr);
            // Existence is asked separately from the values, since an effect with default volume
            // and pan could match without its file having been read.
            if (!arc_Exists(container, f.name.c_str()) || effect.Volume() != f.volume || effect.Pan() != f.pan)
                throw std::runtime_error("the sound effect " + f.name + " does not read back as written");
            if (!arc_Exists(container, f.sample.c_str()))
                throw std::runtime_error("the sound effect " + f.name + " names " + f.sample + ", which is not made");
        }
        if (!arc_Exists(container, CSfxManager::STORM_FILE))
            throw std::runtime_error(std::string("the storm loop ") + CSfxManager::STORM_FILE + " is not made");
        CPluginStreams streams(nullptr);
        for (const auto& [file, ms] : lengths) {
            // A zero handle means the stream did not open, and is tested before the length is
            // asked for. The length must match to the millisecond.
            const auto h = streams.Open(file);
            if (!h || static_cast<int>(streams.Length(h)) != ms)
                throw std::runtime_error("audio: " + file + " does not read back as " + std::to_string(ms) + " ms");
            streams.Release(h);
        }
    } catch (const NOrvane::CException& e) {
        // The global is restored first in both handlers. This one turns the library's exception
        // into a std::runtime_error with its text; the other rethrows what it caught unchanged, so
        // the messages above arrive as they were thrown.
        NVelLib::g_pArchiveMgr = previous;
        throw std::runtime_error("audio: " + e.GetText());
    } catch (...) {
        NVelLib::g_pArchiveMgr = previous;
        throw;
    }
    NVelLib::g_pArchiveMgr = previous;
}

void WriteAudio(const SContext& context)
{
    // Length in milliseconds by section name, gathered while rendering and compared by Check with
    // what the stream reader reports.
    std::map<std::string, int> lengths;
    for (const SIniSection& s : ParseIniSource(ReadText(context.source / "audio.ini"), "audio.ini")) {
        const std::string* tempo = s.Find("tempo");
        if (!tempo)
            throw std::runtime_error("audio.ini [" + s.name + "]: a tempo is needed");
        CToneSynth synth;
        try {
            // Walks the keys instead of using Find, because a section may hold several "part"
            // lines and each has to reach the synth. The synth is new for each section, so parts
            // do not carry over.
            for (const auto& [key, value] : s.keys)
                if (key == "part")
                    synth.AddPart(value, std::stod(*tempo));
        } catch (const std::exception& e) {
            // Errors from the note parser or from std::stod do not know their section, so it is
            // put in front here.
            throw std::runtime_error("audio.ini [" + s.name + "]: " + e.what());
        }
        const auto samples = synth.Render();
        if (samples.empty())
            throw std::runtime_error("audio.ini [" + s.name + "]: no notes");
        WriteBytes(context.output / DiscName(s.name), CToneSynth::WaveBytes(samples));
        // Multiplies before dividing and rounds down. At a rate of 22050, for example, 11030
        // samples would give 500 ms, not 500.2; the reader has to round the same way for Check to
        // pass.
        lengths[s.name] = static_cast<int>(samples.size() * 1000 / CToneSynth::RATE);
    }
    CopyIni(context, "music.ini", "music/music.ini");
    CopyIni(context, "sound.ini", "sfx/sound.ini");
    const auto effects = WriteSoundEffects(context);
    // Check comes last because it looks up the samples, both ini files and the effect files
    // together; run earlier, it would miss files not yet written.
    Check(context, lengths, effects);
}

// Initialising this constant registers the entry at program start. The value itself is not read
// here.
const bool regAudio = RegisterEntry("audio", WriteAudio);

}  // namespace

}  // namespace NDemoData

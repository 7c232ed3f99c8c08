// Demo data entry for screens: every manifest data/screens/<name>.txt becomes
// "scripts\<name>_800x600.screen", and one named <file>.screen.txt keeps the file name
// "scripts\<file>.screen" as it stands; the game's own drawable types may stand in them, and the
// pictures, fonts and animations a manifest names must be in the data already (the entries that
// make them run before; an animation as the library reads it), its text ids in the tables of
// data/strings.ini. Each
// written file is loaded back through the drawable factory and saved again; the entry fails
// unless that gives the same bytes.
#include "datagen/DemoData.h"
#include "datagen/IniText.h"
#include "datagen/ScreenManifest.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "Support/CAnimation.h"
#include "Support/CArchiveManager.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>

namespace NDemoData {

namespace {

// The library's factory with the game's drawable types, for as long as the screens are made.
class CGameFactory {
public:
    CGameFactory() : m_previous(NVelLib::g_pDrawableFab)
    {
        NGameDrawableTypes::RegisterStartMenuTypes(m_factory);
        NVelLib::g_pDrawableFab = &m_factory;
    }
    ~CGameFactory() { NVelLib::g_pDrawableFab = m_previous; }
    CGameFactory(const CGameFactory&) = delete;
    CGameFactory& operator=(const CGameFactory&) = delete;

private:
    NVelLib::CDrawableFactory m_factory;
    NVelLib::CDrawableFactory* m_previous;
};

void WriteScreens(const SContext& context)
{
    const CGameFactory factory;
    const auto folder = context.source / "screens";
    std::vector<std::filesystem::path> manifests;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".txt")
            manifests.push_back(entry.path());
    std::sort(manifests.begin(), manifests.end());
    std::vector<std::pair<std::string, std::string>> written;
    std::set<std::string> textIds;
    if (std::filesystem::exists(context.source / "strings.ini"))
        for (const SIniSection& table : ParseIniSource(ReadText(context.source / "strings.ini"), "strings.ini"))
            for (const auto& [key, value] : table.keys)
                textIds.insert(key);
    for (const auto& manifest : manifests) {
        const auto root = NVelData::ParseScreenManifest(ReadText(manifest), "screens/" + manifest.filename().string());
        const std::string source = "screens/" + manifest.filename().string();
        for (const std::string& picture : NVelData::ScreenPictures(root))
            if (!std::filesystem::exists(context.output / DiscName(picture)))
                throw std::runtime_error(source + ": the picture " + picture + " is not in the data");
        for (const std::string& font : NVelData::ScreenFonts(root))
            if (!std::filesystem::exists(context.output / DiscName(font)))
                throw std::runtime_error(source + ": the font " + font + " is not in the data");
        for (const std::string& anim : NVelData::ScreenAnimations(root)) {
            const auto file = context.output / DiscName(anim);
            const std::string bytes = std::filesystem::exists(file) ? ReadText(file) : std::string();
            NVelLib::CAnimation check("check", nullptr);
            if (!check.LoadBlock(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
                throw std::runtime_error(source + ": the animation " + anim + " is not in the data");
        }
        for (const std::string& sound : NVelData::ScreenSounds(root))
            if (!std::filesystem::exists(context.output / DiscName(sound)))
                throw std::runtime_error(
                    std::string(source).append(": the sound ").append(sound).append(" is not in the data"));
        for (const std::string& text : NVelData::ScreenTexts(root))
            if (!textIds.count(text))
                throw std::runtime_error(source + ": the text id " + text + " is in no table of strings.ini");
        const std::string stem = manifest.stem().string();
        const bool fixedName = stem.size() > 7 && stem.ends_with(".screen");
        const std::string name = fixedName ? stem : NVelData::ScreenFileName(stem);
        const std::string bytes = NVelData::ScreenFileBytes(root);
        WriteBytes(context.output / "scripts" / name, bytes);
        written.emplace_back("scripts\\" + name, bytes);
    }
    // The check, through the library's own reading of the written folder.
    std::unique_ptr<NVelLib::CArchiveManager> archive;
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    archive = std::make_unique<NVelLib::CArchiveManager>();
    if (!archive->AddArchive(context.output.string().c_str()))
        throw std::runtime_error("cannot read " + context.output.string());
    NVelLib::g_pArchiveMgr = archive.get();
    try {
        for (const auto& [name, bytes] : written)
            if (NVelData::ResavedScreenBytes(name) != bytes)
                throw std::runtime_error(name + " does not save back to the bytes it was loaded from");
    } catch (...) {
        NVelLib::g_pArchiveMgr = previous;
        throw;
    }
    NVelLib::g_pArchiveMgr = previous;
}

const bool regScreens = RegisterEntry("screens", WriteScreens);

}  // namespace

}  // namespace NDemoData

// Demo data entry for the start menu: "scripts\game.ini", the scenario table
// "lua\config\scenario\scenario.ini" and the default logos "DefaultLogos\*.bmp", all from
// data/menu.ini. The scenario table is read back through the game's scenario manager.
#include "datagen/DemoData.h"
#include "datagen/IniText.h"
#include "datagen/VelDataWriters.h"

#include "Missions/CScenarioManager.h"

#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

// Being noreturn, it lets callers use a pointer or list right after the check that guards it.
[[noreturn]] void Fail(const std::string& why)
{
    throw std::runtime_error("menu.ini: " + why);
}

// A 96 x 64 bitmap of vertical bands.
std::string LogoBitmap(const std::vector<std::uint32_t>& colours)
{
    // The band is x * count / 96, rounded down: three colours change at x = 32 and x = 64. The
    // list must not be empty, which the caller checks; beyond 96 colours some are skipped.
    constexpr int w = 96, h = 64;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] =
                colours[static_cast<std::size_t>(x) * colours.size() / w];
    return NVelData::BitmapBytes(w, h, pixels);
}

void WriteMenuData(const SContext& context)
{
    const auto sections = ParseIniSource(ReadText(context.source / "menu.ini"), "menu.ini");
    CIniText game, scenarios;
    int scenarioCount = 0;
    for (const SIniSection& s : sections) {
        if (s.name == "game") {
            game.Section("Loca");
            const std::string* page = s.Find("CodePage");
            game.Key("CodePage", page ? *page : "1250");
            game.Section("Interface");
            const std::string* length = s.Find("NameLen");
            game.Key("NameLen", length ? *length : "30");
            // The sea map's tiles and the size of the chart they cover.
            game.Section("Seemap");
            // These keys have no default: one missing from the source is left out, while the
            // section heading is still written.
            for (const char* key : {"MapDir", "SizeX", "SizeY"})
                if (const std::string* value = s.Find(key))
                    game.Key(key, *value);
        } else if (s.name.rfind("scenario ", 0) == 0) {
            // Drops the nine characters of "scenario ", so "[scenario Coast]" becomes "[Coast]"
            // with its keys in source order.
            scenarios.Section(s.name.substr(9));
            for (const auto& [key, value] : s.keys)
                scenarios.Key(key, value);
            ++scenarioCount;
        } else if (s.name.rfind("logo ", 0) == 0) {
            const std::string* colours = s.Find("colours");
            if (!colours)
                Fail("[" + s.name + "] needs its colours");
            std::vector<std::uint32_t> bands;
            std::istringstream in(*colours);
            std::string word;
            // Words are hexadecimal without needing a prefix: "ff8000" gives 0xff8000. A word that
            // does not start as a number makes stoul throw, which ends the entry.
            while (in >> word)
                bands.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
            if (bands.empty())
                Fail("[" + s.name + "] needs its colours");
            WriteBytes(context.output / "DefaultLogos" / (s.name.substr(5) + ".bmp"), LogoBitmap(bands));
        } else {
            Fail("unknown section [" + s.name + "]");
        }
    }
    // Both ini texts are complete only after the loop, so an unknown section stops the entry
    // before they are written; logos met earlier are already on disk.
    WriteBytes(context.output / "scripts" / "game.ini", game.Bytes());
    // The credits page's script, as it stands.
    WriteBytes(context.output / "scripts" / "Credits.lua", ReadText(context.source / "scripts" / "Credits.lua"));
    WriteBytes(context.output / "lua" / "config" / "scenario" / "scenario.ini", scenarios.Bytes());

    // The check, through the game's own reading of the written folder.
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    // Declared outside the try block so that it outlives the manager and is destroyed only after
    // the global pointer has been put back.
    auto archive = std::make_unique<NVelLib::CArchiveManager>();
    // A failure here needs no restoring, as the global pointer has not been changed yet.
    if (!archive->AddArchive(context.output.string().c_str()))
        Fail("cannot read " + context.output.string());
    NVelLib::g_pArchiveMgr = archive.get();
    try {
        CScenarioManager manager;
        manager.Init();
        // Compares only the number of scenarios, not their names or keys.
        if (manager.GetCount() != scenarioCount)
            Fail("the scenario table reads back " + std::to_string(manager.GetCount()) + " scenarios");
    } catch (...) {
        // The global must not keep pointing at the local archive, which is destroyed as the
        // exception leaves this function.
        NVelLib::g_pArchiveMgr = previous;
        throw;
    }
    NVelLib::g_pArchiveMgr = previous;
}

// Initialising this constant makes the registration, so main needs no call that names this entry.
const bool regMenu = RegisterEntry("menu", WriteMenuData);

}  // namespace

}  // namespace NDemoData

// Demo data entry for cursor files: every section of data/cursors.ini becomes the cursor file the
// library draws as its own mouse pointer, written by the library's cursor itself and read back
// through its loader; the animation it names must be made and readable.
#include "datagen/DemoData.h"
#include "datagen/IniText.h"

#include "Support/CAnimation.h"
#include "Support/CArchiveManager.h"
#include "Support/CCursor.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

namespace NDemoData {

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& why)
{
    throw std::runtime_error("cursors.ini [" + where + "]: " + why);
}

void WriteCursors(const SContext& context)
{
    if (!std::filesystem::exists(context.source / "cursors.ini"))
        return;
    const auto sections = ParseIniSource(ReadText(context.source / "cursors.ini"), "cursors.ini");
    for (const SIniSection& s : sections) {
        const std::string* animation = s.Find("animation");
        const std::string* hotSpot = s.Find("hotspot");
        if (!animation || animation->empty() || !hotSpot)
            Fail(s.name, "animation and hotspot are needed");
        int x = 0;
        int y = 0;
        std::istringstream words(*hotSpot);
        std::string rest;
        if (!(words >> x >> y) || (words >> rest) || x < 0 || y < 0 || x > NVelLib::CCursor::MaxHotSpot ||
            y > NVelLib::CCursor::MaxHotSpot)
            Fail(s.name, "hotspot '" + *hotSpot + "' is no point of a picture");
        const std::string bytes = ReadText(context.output / DiscName(*animation));
        NVelLib::CAnimation check("check", nullptr);
        if (!check.LoadBlock(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            Fail(s.name, "the animation " + *animation + " does not read");
        NVelLib::CRect size;
        check.GetStdSize(size);
        if (x >= size.Width() || y >= size.Height())
            Fail(s.name, "hotspot '" + *hotSpot + "' lies outside the animation");
        const std::filesystem::path file = context.output / DiscName(s.name);
        std::filesystem::create_directories(file.parent_path());
        NVelLib::CCursor writer;
        writer.AnimationName(*animation);
        writer.HotSpot(NVelLib::CPoint(x, y));
        if (!writer.SaveRes(file.string().c_str()))
            Fail(s.name, "the cursor file cannot be written");
    }
    // The files as the game finds them. The loader reads the record before it asks for the
    // picture, which needs the library running; the record must come back as written.
    NVelLib::CArchiveManager archives;
    if (!archives.AddArchive(context.output.string().c_str()))
        throw std::runtime_error("cursors: the output folder does not open as a container");
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archives;
    for (const SIniSection& s : sections) {
        NVelLib::CCursor reader;
        try {
            reader.LoadRes(s.name.c_str(), nullptr);
        } catch (...) {
            NVelLib::g_pArchiveMgr = previous;
            throw;
        }
        std::istringstream words(*s.Find("hotspot"));
        int x = 0;
        int y = 0;
        words >> x >> y;
        if (reader.AnimationName() != *s.Find("animation") || reader.HotSpot().x != x || reader.HotSpot().y != y) {
            NVelLib::g_pArchiveMgr = previous;
            Fail(s.name, "the library does not read the cursor back as written");
        }
    }
    NVelLib::g_pArchiveMgr = previous;
}

const bool regCursors = RegisterEntry("cursors", WriteCursors);

}  // namespace

}  // namespace NDemoData

// Demo data entry for texture pages and the part map: every section of data/pages.ini becomes
// a page file with its picture, and all their parts one "scripts\Partmap.007". Parts outside
// their picture, and part names whose HashName another part holds already, are refused: the
// map could hold only one of them.
#include "datagen/DemoData.h"
#include "datagen/IniText.h"
#include "datagen/VelDataWriters.h"

#include "Src/HashName.h"
#include "Support/CPartMapper.h"

#include <map>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& why)
{
    throw std::runtime_error("pages.ini [" + where + "]: " + why);
}

void WritePages(const SContext& context)
{
    const auto sections = ParseIniSource(ReadText(context.source / "pages.ini"), "pages.ini");
    NVelLib::CPartMapper map;
    std::map<std::uint32_t, std::string> partOfHash;
    for (const SIniSection& page : sections) {
        const std::string* texture = page.Find("texture");
        const std::string* size = page.Find("size");
        const std::string* colour = page.Find("colour");
        if (!texture || !size || !colour)
            Fail(page.name, "texture, size and colour are needed");
        int width = 0;
        int height = 0;
        std::istringstream(*size) >> width >> height;
        if (width < 1 || height < 1 || width > 4096 || height > 4096)
            Fail(page.name, "size '" + *size + "' is no picture size");
        const auto argb = static_cast<std::uint32_t>(std::stoul(*colour, nullptr, 16));
        std::vector<NVelData::STexturePart> parts;
        for (const auto& [key, value] : page.keys) {
            if (key != "part")
                continue;
            NVelData::STexturePart p;
            std::istringstream in(value);
            if (!(in >> p.name >> p.x >> p.y >> p.width >> p.height) || p.width < 1 || p.height < 1 || p.x < 0 ||
                p.y < 0 || p.x + p.width > width || p.y + p.height > height)
                Fail(page.name, "part '" + value + "' is not a rectangle inside the picture");
            const auto [it, fresh] = partOfHash.emplace(NVelLib::HashName(p.name), p.name);
            if (!fresh)
                Fail(page.name, "parts '" + it->second + "' and '" + p.name + "' have the same name hash");
            map.AddMappingCompat(page.name.c_str(), p.name.c_str(), static_cast<int>(parts.size()));
            parts.push_back(p);
        }
        if (parts.empty())
            Fail(page.name, "a page needs at least one part");
        WriteBytes(context.output / DiscName(*texture), NVelData::PngBytes(width, height, argb));
        WriteBytes(context.output / DiscName(page.name), NVelData::TexturePageBytes(*texture, 0, parts));
    }
    const auto mapFile = context.output / "scripts" / NVelLib::CPartMapper::MapFileName;
    std::filesystem::create_directories(mapFile.parent_path());
    if (!map.SaveMap(mapFile.string()))
        throw std::runtime_error("cannot write " + mapFile.string());
}

const bool regPages = RegisterEntry("pages", WritePages);

}  // namespace

}  // namespace NDemoData

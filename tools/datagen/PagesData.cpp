// Demo data entry for texture pages and the part map: every section of data/pages.ini becomes
// a page file with its picture, and all their parts one "scripts\Partmap.007". Parts outside
// their picture, and part names whose HashName another part holds already, are refused: the
// map could hold only one of them. The picture is one colour with the "paint" lines' looks
// drawn on it in their order; a part with a border also gets its nine slices as parts.
#include "datagen/CPicturePainter.h"
#include "datagen/DemoData.h"
#include "datagen/IniText.h"
#include "datagen/PagePart.h"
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

std::uint32_t Colour(const std::string& where, const std::string& text)
{
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        Fail(where, "'" + text + "' is no colour AARRGGBB");
    return static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
}

// "<look> x y width height <colour>..." painted on the picture.
void Paint(const std::string& where, CPicturePainter& picture, const std::string& line)
{
    std::istringstream in(line);
    std::string look;
    int x = 0, y = 0, w = 0, h = 0;
    if (!(in >> look >> x >> y >> w >> h))
        Fail(where, "paint '" + line + "' is not: look x y width height colours");
    std::vector<std::uint32_t> colours;
    for (std::string word; in >> word;)
        colours.push_back(Colour(where, word));
    try {
        picture.Paint(look, x, y, w, h, colours);
    } catch (const std::invalid_argument& e) {
        Fail(where, "paint '" + line + "': " + e.what());
    }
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
        CPicturePainter picture(width, height, Colour(page.name, *colour));
        std::vector<NVelData::STexturePart> parts;
        for (const auto& [key, value] : page.keys) {
            if (key == "paint") {
                Paint(page.name, picture, value);
                continue;
            }
            if (key != "part")
                continue;
            const SPagePart part = ParsePagePart(value, width, height);
            if (part.rect.name.empty())
                Fail(page.name, "part '" + value + "' is not a rectangle inside the picture");
            std::vector<NVelData::STexturePart> named{part.rect};
            for (const NVelData::STexturePart& slice : Slices(part))
                named.push_back(slice);
            for (const NVelData::STexturePart& p : named) {
                const auto [it, fresh] = partOfHash.emplace(NVelLib::HashName(p.name), p.name);
                if (!fresh)
                    Fail(page.name, "parts '" + it->second + "' and '" + p.name + "' have the same name hash");
                map.AddMappingCompat(page.name.c_str(), p.name.c_str(), static_cast<int>(parts.size()));
                parts.push_back(p);
            }
        }
        if (parts.empty())
            Fail(page.name, "a page needs at least one part");
        WriteBytes(context.output / DiscName(*texture), NVelData::PngBytes(width, height, picture.Pixels()));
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

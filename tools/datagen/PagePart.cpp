/*
 * Reads the "part" lines of pages.ini into rectangles and cuts bordered ones into nine slices.
 * ParsePagePart checks one line against its picture; ReadPageParts runs it over every section and
 * keeps what passes by name. An empty name marks a refused line, so test it first.
 */
#include "datagen/PagePart.h"

#include "datagen/IniText.h"

#include <sstream>

namespace NDemoData {

SPagePart ParsePagePart(const std::string& line, int pictureWidth, int pictureHeight)
{
    SPagePart part;
    NVelData::STexturePart& p = part.rect;
    std::istringstream in(line);
    std::string name, word;
    if (!(in >> name >> p.x >> p.y >> p.width >> p.height))
        return {};
    // A word other than "border=" leaves an empty stream, so its number fails and the line is
    // refused.
    if (in >> word) {
        std::istringstream border(word.rfind("border=", 0) == 0 ? word.substr(7) : std::string());
        std::string rest;
        if (!(border >> part.border) || (border >> rest) || part.border < 1 || (in >> rest))
            return {};
    }
    // The border must leave a centre: a width of 16 takes 7, not 8.
    if (p.width < 1 || p.height < 1 || p.x < 0 || p.y < 0 || p.x + p.width > pictureWidth ||
        p.y + p.height > pictureHeight ||
        (part.border > 0 && (2 * part.border >= p.width || 2 * part.border >= p.height)))
        return {};
    p.name = name;
    return part;
}

std::vector<NVelData::STexturePart> Slices(const SPagePart& part)
{
    std::vector<NVelData::STexturePart> slices;
    if (part.border <= 0)
        return slices;
    const NVelData::STexturePart& p = part.rect;
    const int b = part.border;
    const int xs[3] = {p.x, p.x + b, p.x + p.width - b}, ws[3] = {b, p.width - 2 * b, b};
    const int ys[3] = {p.y, p.y + b, p.y + p.height - b}, hs[3] = {b, p.height - 2 * b, b};
    // Column k % 3, row k / 3: a 30 x 30 part at 0, 0 with border 8 has slice 5 at 22, 8, sized 8
    // x 14.
    for (int k = 0; k < 9; ++k)
        slices.push_back({xs[k % 3], ys[k / 3], ws[k % 3], hs[k / 3], p.name + "#" + std::to_string(k)});
    return slices;
}

std::map<std::string, SPagePart> ReadPageParts(const SContext& context)
{
    std::map<std::string, SPagePart> parts;
    for (const SIniSection& page : ParseIniSource(ReadText(context.source / "pages.ini"), "pages.ini")) {
        int width = 0, height = 0;
        if (const std::string* size = page.Find("size"))
            std::istringstream(*size) >> width >> height;
        for (const auto& [key, value] : page.keys)
            if (key == "part") {
                SPagePart part = ParsePagePart(value, width, height);
                // The first part of a name stays; emplace ignores later ones.
                if (!part.rect.name.empty())
                    parts.emplace(part.rect.name, part);
            }
    }
    return parts;
}

}  // namespace NDemoData

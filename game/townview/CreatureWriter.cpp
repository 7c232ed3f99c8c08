/*
 * Builds the whole creature file in one string: a head, the class values, the actions and texture
 * names, then the frames by direction, the main texture and the trailing groups. Lists are
 * preceded by their sizes, and the version, the sub-rectangle flag and the texture names decide
 * which optional fields appear.
 */
#include "townview/CreatureWriter.h"

namespace {

// Low byte first on every platform: 0x1234 becomes 34 12 00 00.
void Put(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The length counts the NUL: "ab" gives 3 and three bytes. An empty name is a bare 0.
void PutName(std::string& out, const std::string& name)
{
    if (name.empty()) {
        Put(out, 0);
        return;
    }
    Put(out, static_cast<std::uint32_t>(name.size() + 1));
    out += name;
    out.push_back('\0');
}

void PutPart(std::string& out, const SCreatureFilePart& p)
{
    for (const std::uint32_t v : {p.x, p.y, p.width, p.height, p.px, p.py})
        Put(out, v);
}

}  // namespace

std::string WriteCreatureFile(const SCreatureFile& f)
{
    std::string out;
    out.push_back('\0');
    out.push_back(static_cast<char>(f.version));
    out.append(2, '\0');
    Put(out, f.typeCode);
    Put(out, 0);
    Put(out, 0);
    Put(out, f.speed);
    Put(out, static_cast<std::uint32_t>(f.directions.size()));
    Put(out, f.frameRate);
    out.push_back(static_cast<char>(f.subRectFlag));
    Put(out, static_cast<std::uint32_t>(f.classValues.size()));
    for (const std::uint32_t v : f.classValues)
        Put(out, v);
    Put(out, static_cast<std::uint32_t>(f.actions.size()));
    for (const auto& a : f.actions) {
        Put(out, a.first);
        Put(out, a.last);
        Put(out, a.number);
    }
    PutName(out, f.shadowTexture);
    // Version 7 writes the tint name even when it is empty, as a 0, but the frames carry tint
    // parts only when it is named.
    const bool tint = f.version == 7 && !f.tintTexture.empty();
    if (f.version == 7)
        PutName(out, f.tintTexture);
    for (const auto& direction : f.directions) {
        Put(out, static_cast<std::uint32_t>(direction.size()));
        for (const SCreatureFileFrame& fr : direction) {
            Put(out, fr.anchorX);
            Put(out, fr.anchorY);
            if (!f.shadowTexture.empty())
                PutPart(out, fr.shadow);
            if (tint)
                PutPart(out, fr.tint);
            if (f.subRectFlag != 0) {
                // Count and loop both take whole groups of four: ten words give a count of 2 and
                // eight words, and the last two are left out.
                Put(out, static_cast<std::uint32_t>(fr.subRects.size() / 4));
                for (std::size_t i = 0; i + 3 < fr.subRects.size(); i += 4)
                    for (std::size_t j = 0; j < 4; ++j)
                        Put(out, fr.subRects[i + j]);
            }
            for (const std::uint32_t v : {fr.x0, fr.y0, fr.x1, fr.y1})
                Put(out, v);
        }
    }
    PutName(out, f.texture);
    Put(out, f.trailingGroups);
    for (std::uint32_t g = 0; g < f.trailingGroups; ++g)
        Put(out, 0);
    return out;
}

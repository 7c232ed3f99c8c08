/*
 * Builds the whole file in one string: a fixed head, the class values, the slices, the texture
 * path and then the blocks with their parameters and frames. The order of the calls is the file's
 * layout, so moving one changes the format.
 */
#include "townview/LetWriter.h"

namespace {

void Put(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

void PutRect(std::string& out, const SLetRect& r)
{
    Put(out, r.x);
    Put(out, r.y);
    Put(out, r.width);
    Put(out, r.height);
}

}  // namespace

std::string WriteLetFile(const SLetFile& file)
{
    std::string out;
    out.push_back('\0');
    out.push_back('R');
    // The id takes two bytes, low byte first: 0x0123 becomes 23 01.
    out.push_back(static_cast<char>(file.id));
    out.push_back(static_cast<char>(file.id >> 8));
    Put(out, file.typeCode);
    Put(out, 0);
    PutRect(out, file.image);
    Put(out, file.footprintA);
    Put(out, file.footprintB);
    Put(out, static_cast<std::uint32_t>(file.classValues.size()));
    for (std::uint32_t v : file.classValues)
        Put(out, v);
    // No count precedes the slices, unlike the class values and the blocks.
    for (const SLetRect& s : file.slices)
        PutRect(out, s);
    // The path with its NUL.
    Put(out, static_cast<std::uint32_t>(file.texture.size() + 1));
    // An empty texture path still writes a length of 1 and its NUL, unlike an empty block path.
    out += file.texture;
    out.push_back('\0');
    Put(out, static_cast<std::uint32_t>(file.blocks.size()));
    for (const SLetBlock& b : file.blocks) {
        Put(out, static_cast<std::uint32_t>(b.kind));
        Put(out, static_cast<std::uint32_t>(b.parameters.size()));
        for (std::uint32_t p : b.parameters)
            Put(out, p);
        // Cut to 16 bits, then written as four bytes without sign extension: -2 becomes FE FF 00
        // 00.
        Put(out, static_cast<std::uint16_t>(b.offsetX));
        Put(out, static_cast<std::uint16_t>(b.offsetY));
        Put(out, static_cast<std::uint32_t>(b.frames.size()));
        for (const SLetRect& f : b.frames)
            PutRect(out, f);
        if (b.path.empty()) {
            Put(out, 0);
        } else {
            // L bytes of path (with its NUL), then four more.
            Put(out, static_cast<std::uint32_t>(b.path.size() + 1));
            out += b.path;
            out.push_back('\0');
            Put(out, 0);
        }
    }
    return out;
}

// Writers of the 2D library's data formats that the library itself only reads: texture pages
// (SH_TEXPG), their pictures and string tables (.res). The demo data generator and the tests make their files
// with these, from a few readable values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace NVelLib {
class CVelFile;
}

namespace NVelData {

// The drawable header as the library writes it, in the form of the file's version (48 bytes
// before version 13, 304 from it on): position, size, enabled and visible, no tool tip, no
// sounds, colour operation 7.
void WriteDrawableHeader(NVelLib::CVelFile& f, int x, int y, int w, int h);

struct STexturePart {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string name;
};

// The bytes of a texture-page file: header, page record (part count, texture file name,
// flags), one record per part. Names longer than their 255-character fields are cut.
std::string TexturePageBytes(const std::string& textureFile, std::uint32_t flags,
                             const std::vector<STexturePart>& parts);

// The bytes of a sound-effect file: header and the SH_SND record of the sample file (cut to
// 255 characters), its volume, pan and play parameter.
std::string SoundEffectBytes(const std::string& sampleFile, std::int32_t volume, std::int32_t pan,
                             std::int32_t playParameter);

// A string table's bytes: the records sorted by id as signed integers, the UTF-16LE texts
// behind them. Two texts under one id: the first is kept.
std::string StringTableBytes(std::vector<std::pair<std::uint32_t, std::u16string>> texts);

// The same, keyed by text id (HashTextId of the key).
std::string StringTableBytes(const std::vector<std::pair<std::string, std::u16string>>& texts);

// One part of an animation frame; an empty name is an absent part.
struct SAnimationPart {
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t flagsH = 0;  // bit 0 tile, bit 1 stretch
    std::uint32_t flagsV = 0;  // bit 2 tile, bit 3 stretch
};

// One time-scale step of an animation: how long a frame shows.
struct SAnimationStep {
    std::uint32_t duration = 0;
    std::uint32_t frame = 0;
    bool filler = false;
};

// The bytes of an SH_ANIM block: header (default size), a forward time scale of the steps
// (repeating when asked), the frames of nine parts each (missing parts absent) and the closing
// block and frame table. Texture-entry numbers count the present parts.
std::string AnimationBytes(std::int32_t width, std::int32_t height,
                           const std::vector<std::vector<SAnimationPart>>& frames,
                           const std::vector<SAnimationStep>& steps, bool repeat = false);

// A PNG picture (the engine's texture format) of one colour, 0xAARRGGBB.
std::string PngBytes(int width, int height, std::uint32_t colour);

// A PNG picture of the given pixels (0xAARRGGBB, rows top to bottom).
std::string PngBytes(int width, int height, const std::vector<std::uint32_t>& pixels);

// The bytes of an uncompressed Windows bitmap of width x height pixels (0xAARRGGBB, rows top down):
// 24 bits a pixel (the alpha dropped), 32 bits (the alpha kept) or 8 bits with a palette of the
// picture's colours in their first order; its rows stored bottom up as usual or top down. Throws
// std::invalid_argument for more than 256 colours, another depth or pixels that do not fill the
// picture.
std::string BitmapBytes(int width, int height, const std::vector<std::uint32_t>& pixels, int bits = 24,
                        bool topDown = false);

// The monospace font of fixed metrics that text layout is checked and shown with: a bitmap
// font of 16 x 16 cells of 8 x 16 pixels (every character 8 wide, character height 16),
// ascent 12, descent -4; glyphs are solid blocks, a blank is empty. Writes "<name>.png" and
// the font file "<name>.fnt" into the folder; false when a file cannot be written.
inline constexpr int kMonoFontWidth = 8;
inline constexpr int kMonoFontHeight = 16;
bool WriteMonoFont(const std::string& folder, const std::string& name);

// UTF-8 to UTF-16 (for readable sources).
std::u16string Utf16(const std::string& utf8);

}  // namespace NVelData

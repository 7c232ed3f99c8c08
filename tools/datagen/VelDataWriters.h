// Writers of the 2D library's data formats that the library itself only reads: texture pages
// (SH_TEXPG), their pictures and string tables (.res). The demo data generator and the tests make their files
// with these, from a few readable values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace NVelData {

struct STexturePart {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string name;
};

// The bytes of a texture-page file: header, page record (part count, texture file name,
// flags), one record per part. Names longer than their 255-character fields are cut.
std::string TexturePageBytes(const std::string& textureFile, std::uint32_t flags, const std::vector<STexturePart>& parts);

// A string table's bytes: the records sorted by id as signed integers, the UTF-16LE texts
// behind them. Two texts under one id: the first is kept.
std::string StringTableBytes(std::vector<std::pair<std::uint32_t, std::u16string>> texts);

// The same, keyed by text id (HashTextId of the key).
std::string StringTableBytes(const std::vector<std::pair<std::string, std::u16string>>& texts);

// A PNG picture (the engine's texture format) of one colour, 0xAARRGGBB.
std::string PngBytes(int width, int height, std::uint32_t colour);

// UTF-8 to UTF-16 (for readable sources).
std::u16string Utf16(const std::string& utf8);

}  // namespace NVelData

// Writes uncompressed PNG pictures (stored deflate blocks), for texture fixtures.
#pragma once

#include "support/Crc32.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace NFixture {

// A PNG of the given bit depth and colour type from its rows as they are stored (filter bytes
// are added); `extra` chunks (type, data) go between the header and the picture data.
inline std::vector<std::uint8_t>
WritePngRows(int width, int height, std::uint8_t depth, std::uint8_t colourType, const std::vector<std::uint8_t>& rows,
             std::size_t rowBytes, const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& extra = {})
{
    // PNG stores its integers with the high byte first, and the zlib checksum follows the same
    // order, so both go through here.
    auto put32be = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int s = 24; s >= 0; s -= 8)
            v.push_back(static_cast<std::uint8_t>(x >> s));
    };
    // Each row gets one filter byte in front, so a 2 x 2 RGBA picture gives 2 * (1 + 8) = 18
    // bytes. `rows` must hold at least height * rowBytes bytes, as the copy does not check it.
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        const auto row = rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    // Adler-32 runs over the uncompressed bytes, filter bytes included, and must start from a = 1,
    // b = 0.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block's length field has 16 bits, so 70000 bytes become blocks of 65535 and 4465.
    // The `off == 0` test lets empty data through once, because the stream still needs a final
    // block.
    for (std::size_t off = 0; off < raw.size() || off == 0;) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - off);
        const bool last = off + n >= raw.size();
        z.push_back(last ? 1 : 0);
        // Length and its complement go low byte first, unlike the rest of the file: 18 bytes give
        // 12 00 ED FF.
        z.push_back(static_cast<std::uint8_t>(n)), z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n)), z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(off),
                 raw.begin() + static_cast<std::ptrdiff_t>(off + n));
        off += n;
        if (last)
            break;
    }
    put32be(z, (b << 16) | a);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        // The length counts the data alone, while the checksum below covers the type and the data.
        put32be(out, static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        put32be(out, Crc32(body.data(), body.size()));
    };
    std::vector<std::uint8_t> ihdr;
    put32be(ihdr, static_cast<std::uint32_t>(width));
    put32be(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {depth, colourType, 0, 0, 0});
    chunk("IHDR", ihdr);
    for (const auto& [type, data] : extra)
        chunk(type.c_str(), data);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

// An 8-bit RGBA picture; pixels: 0xAARRGGBB, rows top to bottom.
inline std::vector<std::uint8_t> WritePng(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    std::vector<std::uint8_t> rows;
    // PNG wants the bytes as R, G, B, A, so 0x80FF4020 is stored as FF 40 20 80.
    for (const std::uint32_t p : pixels)
        rows.insert(rows.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                 static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)});
    return WritePngRows(width, height, 8, 6, rows, static_cast<std::size_t>(width) * 4);
}

}  // namespace NFixture

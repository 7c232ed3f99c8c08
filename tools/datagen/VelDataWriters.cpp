/*
 * Builds the binary files and blocks the 2D library reads: sounds, animations, texture pages,
 * string tables, pictures and a monospace font. The record builders append fixed-width
 * little-endian fields to a std::string and leave storing it to the caller, while
 * WriteDrawableHeader and WriteMonoFont write to files themselves. The record sizes are
 * hand-counted literals, so adding or widening a field means changing the matching number too.
 */
#include "datagen/VelDataWriters.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CVelFile.h"

#include "Src/StringHelpers.h"
#include "Win32System.h"

#include "Src/CStringManager.h"
#include "Src/CVelFile.h"
#include "Support/CFont.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace NVelData {

// The two forms share their offsets up to byte 28 and differ in length and in the place of the 7,
// which sits eight bytes before the end: 48 - 8 = 40 and 304 - 8 = 296.
void WriteDrawableHeader(NVelLib::CVelFile& f, int x, int y, int w, int h)
{
    const bool old = f.Version().value < 13;
    NVelLib::CWidgetRecord r(old ? 48 : 304);
    std::memcpy(r.Data(), "SH_DWB", 6);
    r.U32(8, r.Size());
    r.I32(12, x);
    r.I32(16, y);
    r.I32(20, w);
    r.I32(24, h);
    r.Data()[28] = 0x03;
    r.I32(old ? 40 : 296, 7);
    f.Write(r.Data(), r.Size());
}

namespace {

// Shifting instead of copying memory gives little-endian bytes on every machine: 328, or 0x148,
// becomes 48 01 00 00.
void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Cutting at size - 1 leaves at least one closing zero in the field: with size 256, a
// 300-character text keeps 255 characters and a 3-character one gets 253 zeros.
void PutField(std::string& out, const std::string& text, std::size_t size)
{
    std::string field = text.substr(0, size - 1);
    field.resize(size, '\0');
    out += field;
}

// The 28 is the header's own length: 8 bytes of tag, two 4-byte numbers and 12 zeros.
std::string Header()
{
    std::string h("VELFILE", 7);
    h.push_back('\0');
    PutU32(h, 28);
    PutU32(h, 14);
    h.append(12, '\0');
    return h;
}

}  // namespace

std::string SoundEffectBytes(const std::string& sampleFile, std::int32_t volume, std::int32_t pan,
                             std::int32_t playParameter)
{
    std::string out = Header();
    out.append("SH_SND", 6);
    out.append(2, '\0');
    // 328 counts the whole record from its tag on: 8 + 4 + 256 + 40 + 3 * 4 + 8.
    PutU32(out, 328);
    PutField(out, sampleFile, 256);
    out.append(40, '\0');
    PutU32(out, static_cast<std::uint32_t>(volume));
    PutU32(out, static_cast<std::uint32_t>(pan));
    PutU32(out, static_cast<std::uint32_t>(playParameter));
    out.append(8, '\0');
    return out;
}

std::string AnimationBytes(std::int32_t width, std::int32_t height,
                           const std::vector<std::vector<SAnimationPart>>& frames,
                           const std::vector<SAnimationStep>& steps, bool repeat)
{
    std::string out("SH_ANIM", 7);
    out.push_back('\0');
    PutU32(out, 32);
    PutU32(out, static_cast<std::uint32_t>(frames.size()));
    PutU32(out, static_cast<std::uint32_t>(width));
    PutU32(out, static_cast<std::uint32_t>(height));
    out.append(8, '\0');
    // This block is 4 * 4 + 8 = 24 bytes long without its steps, which follow as records of 6 * 4
    // + 8 = 32 bytes.
    PutU32(out, 24);
    PutU32(out, static_cast<std::uint32_t>(steps.size()));
    PutU32(out, 1);
    PutU32(out, repeat ? 1 : 0);
    out.append(8, '\0');
    for (const SAnimationStep& s : steps) {
        PutU32(out, 32);
        PutU32(out, s.duration);
        PutU32(out, s.frame);
        PutU32(out, 0);
        PutU32(out, s.filler ? 1 : 0);
        PutU32(out, 0xFFFFFFFFu);
        out.append(8, '\0');
    }
    PutU32(out, 12);
    out.append(8, '\0');
    // Runs on across the frames instead of restarting in each. If frame 0 names only parts 0 and
    // 2, they get 0 and 1, and the first named part of frame 1 gets 2.
    std::int32_t entry = 0;
    for (const auto& frame : frames) {
        // Each frame takes exactly nine slots of 344 bytes, 3096 in all, whatever the caller
        // gives: a short list is filled up with absent parts and anything past the ninth is
        // dropped.
        for (std::size_t k = 0; k < 9; ++k) {
            const SAnimationPart p = k < frame.size() ? frame[k] : SAnimationPart{};
            const bool present = !p.name.empty();
            out.append(4, '\0');
            PutField(out, p.name, 300);
            // An absent part stores 0, which is also the first present part's number; the empty
            // name and the flag byte below tell them apart.
            PutU32(out, static_cast<std::uint32_t>(present ? entry++ : 0));
            PutU32(out, static_cast<std::uint32_t>(p.x));
            PutU32(out, static_cast<std::uint32_t>(p.y));
            PutU32(out, static_cast<std::uint32_t>(p.width));
            PutU32(out, static_cast<std::uint32_t>(p.height));
            PutU32(out, p.flagsH);
            PutU32(out, p.flagsV);
            out.push_back(present ? '\1' : '\0');
            out.append(11, '\0');
        }
    }
    PutU32(out, 12);
    out.append(8, '\0');
    out.append(12 * frames.size(), '\0');
    return out;
}

std::string TexturePageBytes(const std::string& textureFile, std::uint32_t flags,
                             const std::vector<STexturePart>& parts)
{
    std::string out = Header();
    out += std::string("SH_TEXPG", 8);
    // The page record and the part records reach 284 by different sums, 8 + 4 + 4 + 256 + 4 + 8
    // here and 5 * 4 + 256 + 8 below, so each has to be recounted on its own.
    PutU32(out, 284);
    PutU32(out, static_cast<std::uint32_t>(parts.size()));
    PutField(out, textureFile, 256);
    PutU32(out, flags);
    out.append(8, '\0');
    for (const STexturePart& p : parts) {
        PutU32(out, 284);
        PutU32(out, static_cast<std::uint32_t>(p.x));
        PutU32(out, static_cast<std::uint32_t>(p.y));
        PutU32(out, static_cast<std::uint32_t>(p.width));
        PutU32(out, static_cast<std::uint32_t>(p.height));
        PutField(out, p.name, 256);
        out.append(8, '\0');
    }
    return out;
}

std::string StringTableBytes(std::vector<std::pair<std::uint32_t, std::u16string>> texts)
{
    // The signed comparison puts id 0x80000000 before 1. The sort must be stable: equal ids then
    // stay in the caller's order, and the unique step below keeps the first of them.
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
        return static_cast<std::int32_t>(a.first) < static_cast<std::int32_t>(b.first);
    });
    texts.erase(
        std::unique(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        texts.end());
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(texts.size()));
    // Taken after duplicates are gone, and counted from the first record, not from the count in
    // front of it. For "ab" and "c" the offsets are 32 and 36 and the lengths 4 and 2, in bytes
    // and without a terminator.
    std::uint32_t offset = static_cast<std::uint32_t>(16 * texts.size());
    for (const auto& [id, text] : texts) {
        PutU32(out, id);
        PutU32(out, offset);
        PutU32(out, 0);
        PutU32(out, static_cast<std::uint32_t>(2 * text.size()));
        offset += static_cast<std::uint32_t>(2 * text.size());
    }
    for (const auto& entry : texts)
        for (char16_t c : entry.second) {
            out.push_back(static_cast<char>(c & 0xFF));
            out.push_back(static_cast<char>(c >> 8));
        }
    return out;
}

// Different keys that hash to the same id also collapse into the first one, because the overload
// called here drops duplicates.
std::string StringTableBytes(const std::vector<std::pair<std::string, std::u16string>>& texts)
{
    std::vector<std::pair<std::uint32_t, std::u16string>> byId;
    for (const auto& [key, text] : texts)
        byId.emplace_back(NVelLib::HashTextId(key.c_str()), text);
    return StringTableBytes(std::move(byId));
}

std::string PngBytes(int width, int height, std::uint32_t colour)
{
    if (width < 1 || height < 1)
        throw std::runtime_error("PngBytes: empty picture");
    return PngBytes(
        width, height,
        std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour));
}

namespace {

void PutBitmap16(std::string& s, std::uint32_t v)
{
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>((v >> 8) & 0xff));
}

void PutBitmap32(std::string& s, std::uint32_t v)
{
    PutBitmap16(s, v & 0xffff);
    PutBitmap16(s, v >> 16);
}

}  // namespace

std::string BitmapBytes(int width, int height, const std::vector<std::uint32_t>& pixels, int bits, bool topDown)
{
    if (width < 1 || height < 1 || pixels.size() != std::size_t(width) * std::size_t(height))
        throw std::invalid_argument("bitmap: the pixels do not fill the picture");
    if (bits != 8 && bits != 24 && bits != 32)
        throw std::invalid_argument("bitmap: 8, 24 or 32 bits a pixel");
    std::vector<std::uint32_t> palette;
    if (bits == 8) {
        // Alpha is forced to opaque before comparing, so pixels that differ only in alpha share an
        // entry. The lookup in the row loop must apply the same mask to find its colour.
        for (std::uint32_t p : pixels)
            if (std::find(palette.begin(), palette.end(), p | 0xFF000000u) == palette.end())
                palette.push_back(p | 0xFF000000u);
        if (palette.size() > 256)
            throw std::invalid_argument("bitmap: more than 256 colours for 8 bits");
    }
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits give (72 + 31) / 32 * 4 =
    // 12, which is 9 bytes of colour and 3 of padding.
    const std::uint32_t stride = (std::uint32_t(width) * std::uint32_t(bits) + 31) / 32 * 4;
    const std::uint32_t offset = 54 + std::uint32_t(palette.size()) * 4;
    std::string s = "BM";
    PutBitmap32(s, offset + stride * std::uint32_t(height));
    PutBitmap32(s, 0);
    PutBitmap32(s, offset);
    PutBitmap32(s, 40);
    PutBitmap32(s, std::uint32_t(width));
    // A negative height is how the format marks rows stored top down, so the sign must agree with
    // the row order chosen in the loop below.
    PutBitmap32(s, topDown ? std::uint32_t(-height) : std::uint32_t(height));
    PutBitmap16(s, 1);
    PutBitmap16(s, std::uint32_t(bits));
    PutBitmap32(s, 0);
    PutBitmap32(s, stride * std::uint32_t(height));
    PutBitmap32(s, 2835);
    PutBitmap32(s, 2835);
    PutBitmap32(s, std::uint32_t(palette.size()));
    PutBitmap32(s, 0);
    for (std::uint32_t c : palette)
        PutBitmap32(s, c & 0x00FFFFFFu);
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        const std::size_t start = s.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            if (bits == 8) {
                const auto at = std::find(palette.begin(), palette.end(), c | 0xFF000000u) - palette.begin();
                s.push_back(static_cast<char>(at));
                continue;
            }
            s.push_back(static_cast<char>(c & 0xff));
            s.push_back(static_cast<char>((c >> 8) & 0xff));
            s.push_back(static_cast<char>((c >> 16) & 0xff));
            if (bits == 32)
                s.push_back(static_cast<char>(c >> 24));
        }
        s.append(start + stride - s.size(), '\0');
    }
    return s;
}

std::string PngBytes(int width, int height, const std::vector<std::uint32_t>& pixels)
{
    if (width < 1 || height < 1 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::runtime_error("PngBytes: empty picture");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words on a little-endian machine
    // The first call, with a null buffer, only reports the size needed; the second encodes into a
    // string of that size and sets size to the bytes written. The row stride of 0 means rows
    // packed without gaps.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("PngBytes: cannot encode");
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error("PngBytes: cannot encode");
    out.resize(size);
    return out;
}

bool WriteMonoFont(const std::string& folder, const std::string& name)
{
    const int w = 16 * kMonoFontWidth, h = 16 * kMonoFontHeight;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    // Code c has its cell in column c % 16 and row c / 16. 'A' (65) starts at x 8, y 64, and its
    // block covers x 9 to 14 and y 67 to 76, which leaves a gap to the neighbouring glyphs.
    for (int c = 1; c < 256; ++c) {
        if (c == ' ')
            continue;
        const int cx = (c % 16) * kMonoFontWidth, cy = (c / 16) * kMonoFontHeight;
        for (int y = 3; y < 13; ++y)
            for (int x = 1; x < kMonoFontWidth - 1; ++x)
                pixels[static_cast<std::size_t>(cy + y) * static_cast<std::size_t>(w) +
                       static_cast<std::size_t>(cx + x)] = 0xffffffffu;
    }
    // An empty folder stays empty, so the paths are relative to the working directory; adding a
    // slash would point at the root.
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    {
        std::ofstream png(dir + name + ".png", std::ios::binary);
        png << PngBytes(w, h, pixels);
        if (!png)
            return false;
    }
    NVelLib::CVelFile f;
    if (!f.Open((dir + name + ".fnt").c_str(), NVelLib::CVersionedFile::FileModeWrite))
        return false;
    try {
        // Order and type carry the meaning here, and the casts select the type each value is
        // streamed as. The picture is named without its folder.
        f << NVelLib::CFont::RecordSize << std::string(name + ".png") << name
          << static_cast<std::uint32_t>(NVelLib::FNT_TYPE_BITMAP) << std::int32_t(0) << std::int32_t(kMonoFontHeight)
          << std::int16_t(0) << std::int32_t(12) << std::int32_t(-4);
    } catch (const NVelLib::CVFBaseException&) {
        return false;
    }
    f.Close();
    return true;
}

std::u16string Utf16(const std::string& utf8)
{
    return NVelLib::StringToWString(utf8, CP_UTF8);
}

}  // namespace NVelData

// The resource manager and the formats it reads: PNG pictures, bitmap fonts (a PNG of 16 x 16
// character cells), TrueType fonts through FreeType and raw data blocks.
#include "OrvaneLogging.h"
#include "VantorraEngine.h"
#include "Win32Window.h"

#include <ft2build.h>
#include <png.h>
#include FT_FREETYPE_H

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace NVantorra::NEngine {

// Accepts only PNG data from 1 x 1 up to 4096 x 4096 pixels and gives back tightly packed rows,
// top row first. The size in w and h is written only on success, but pixels may already be resized
// and partly filled when false comes back, so callers use it only after true.
bool DecodePng(const std::vector<std::uint8_t>& bytes, int& w, int& h, std::vector<std::uint32_t>& pixels)
{
    // The length is checked first because png_sig_cmp reads eight bytes; it returns 0 when they
    // match the PNG signature.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // Checked after the header alone, before the pixels are allocated: the largest picture let
    // through takes 4096 * 4096 words, which is 64 MiB. The image is freed by hand here since the
    // read is given up halfway.
    if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096) {
        png_image_free(&image);
        return false;
    }
    // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    // 16-bit samples without a gAMA or sRGB chunk are sRGB like 8-bit ones; libpng would take
    // them as linear and brighten them on the way to 8 bits.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return true;
}

namespace {

// A fixed-width font cut from a picture of 16 columns and 16 rows, the cell being picked by
// character code. A 256 x 128 picture gives cells 16 wide and 8 high. The full picture width is
// kept beside the cell width because it is the row stride, and a width that 16 does not divide
// leaves spare columns at the right.
class CBitmapFont final : public CFontBase {
public:
    CBitmapFont(const std::string& name, int w, int h, std::vector<std::uint32_t> pixels)
        : CFontBase(RESRC_BITMAPFONT, name), m_w(w), m_cellW(w / 16), m_cellH(h / 16), m_pixels(std::move(pixels))
    {
    }
    int CharHeight() const override { return m_cellH; }
    int CharWidth() const override { return m_cellW; }
    int Ascent() const override { return m_cellH; }
    int Descent() const override { return 0; }
    // Needs only the length since every cell is equally wide: 5 characters in 16-pixel cells
    // measure 80. The text is taken as one line, line breaks included.
    FontRect Measure(const char16_t*, std::size_t length) const override
    {
        return FontRect{0, 0, static_cast<std::int32_t>(length) * m_cellW, m_cellH};
    }
    void Render(const char16_t* text, std::size_t length, int x, int y, void (*plot)(void*, int, int, std::uint8_t),
                void* ctx) const override
    {
        for (std::size_t i = 0; i < length; ++i) {
            // Codes from 256 up have no cell and are drawn as a question mark, which keeps the
            // cell inside the picture. In 16 x 8 cells 'A' (65) lies in column 1, row 4, so its
            // corner is at (16, 32).
            const unsigned c = text[i] < 256 ? text[i] : '?';
            const int cx = static_cast<int>(c % 16) * m_cellW;
            const int cy = static_cast<int>(c / 16) * m_cellH;
            for (int py = 0; py < m_cellH; ++py)
                for (int px = 0; px < m_cellW; ++px) {
                    const std::uint32_t p = m_pixels[static_cast<std::size_t>(cy + py) * m_w + cx + px];
                    // The alpha byte alone serves as coverage; the picture's colours are ignored
                    // and fully transparent pixels are never plotted.
                    if (p >> 24)
                        plot(ctx, x + static_cast<int>(i) * m_cellW + px, y + py, static_cast<std::uint8_t>(p >> 24));
                }
        }
    }

private:
    int m_w;
    int m_cellW;
    int m_cellH;
    std::vector<std::uint32_t> m_pixels;
};

// Owns the face, its library and the bytes the face reads from. Loading a character overwrites the
// face's one glyph slot, and the const methods also fill the two caches, so Measure and Render
// take the mutex.
class CTrueTypeFont final : public CFontBase {
public:
    CTrueTypeFont(const std::string& name, std::vector<std::uint8_t> bytes, FT_Library lib, FT_Face face)
        : CFontBase(RESRC_TRUETYPEFONT, name), m_bytes(std::move(bytes)), m_lib(lib), m_face(face)
    {
        // FreeType gives these metrics in 1/64 pixel, and the descender is normally negative below
        // the baseline. An ascender of 832 becomes 13 and a descender of -200 becomes -4 (the
        // shift rounds down), so CharHeight gives 13 - (-4) = 17.
        m_ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        m_descent = static_cast<int>(face->size->metrics.descender >> 6);
    }
    ~CTrueTypeFont() override
    {
        // The face goes before its library, as FT_Done_FreeType would destroy the face too and
        // leave m_face dangling. The bytes outlast both, because members are destroyed after this
        // body has run.
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_lib);
    }
    int CharHeight() const override { return m_ascent - m_descent; }
    int CharWidth() const override { return static_cast<int>(m_face->size->metrics.max_advance >> 6); }
    int Ascent() const override { return m_ascent; }
    int Descent() const override { return m_descent; }
    FontRect Measure(const char16_t* text, std::size_t length) const override
    {
        std::lock_guard lock(m_mutex);
        long width = 0;
        for (std::size_t i = 0; i < length; ++i) {
            // Advances are kept once loaded: text layout measures the same characters again
            // and again.
            auto it = m_advances.find(text[i]);
            if (it == m_advances.end()) {
                // A character that fails to load is kept with advance 0, which agrees with Render:
                // it skips such a character without moving the pen.
                const long advance =
                    FT_Load_Char(m_face, text[i], FT_LOAD_DEFAULT) == 0 ? m_face->glyph->advance.x >> 6 : 0;
                it = m_advances.emplace(text[i], advance).first;
            }
            width += it->second;
        }
        return FontRect{0, 0, static_cast<std::int32_t>(width), CharHeight()};
    }
    // Takes y as the top of the line, not the baseline. The plot callback runs with the mutex
    // held, so it must not call Measure or Render on the same font: the mutex is not recursive and
    // the thread would wait for itself.
    void Render(const char16_t* text, std::size_t length, int x, int y, void (*plot)(void*, int, int, std::uint8_t),
                void* ctx) const override
    {
        std::lock_guard lock(m_mutex);
        int penX = x;
        const int baseline = y + m_ascent;
        for (std::size_t i = 0; i < length; ++i) {
            const SGlyph* g = Glyph(text[i]);
            if (!g)
                continue;
            for (int row = 0; row < g->rows; ++row)
                for (int col = 0; col < g->width; ++col) {
                    // Coverage is placed relative to the pen and the baseline, with top counted
                    // upwards. For y = 10, an ascent of 12 and a top of 9, the baseline is 22 and
                    // the glyph's first row lands on 13. A negative left offset can put pixels
                    // before x.
                    const std::uint8_t cov = g->coverage[static_cast<std::size_t>(row * g->width + col)];
                    if (cov)
                        plot(ctx, penX + g->left + col, baseline - g->top + row, cov);
                }
            penX += g->advance;
        }
    }

private:
    // A character's rendered coverage, kept once rendered: every frame draws the same texts.
    struct SGlyph {
        int left = 0, top = 0, width = 0, rows = 0, advance = 0;
        std::vector<std::uint8_t> coverage;
    };

    // Null for a character the face cannot render. Called with the mutex held.
    const SGlyph* Glyph(char16_t c) const
    {
        if (auto it = m_glyphs.find(c); it != m_glyphs.end())
            return it->second ? &*it->second : nullptr;
        // Stays empty when rendering fails and is stored that way too, so the failure is
        // remembered and the face is not asked again for that character.
        std::optional<SGlyph> glyph;
        if (FT_Load_Char(m_face, c, FT_LOAD_RENDER) == 0) {
            const FT_GlyphSlot slot = m_face->glyph;
            const FT_Bitmap& bm = slot->bitmap;
            SGlyph made;
            made.left = slot->bitmap_left;
            made.top = slot->bitmap_top;
            made.width = static_cast<int>(bm.width);
            made.rows = static_cast<int>(bm.rows);
            made.advance = static_cast<int>(slot->advance.x >> 6);
            made.coverage.resize(static_cast<std::size_t>(bm.width) * bm.rows);
            const unsigned pitch = static_cast<unsigned>(bm.pitch < 0 ? -bm.pitch : bm.pitch);
            // Copied out because the next load reuses the slot's bitmap, and packed without the
            // row padding. With width 5 and pitch 8, the pixel at row 2, column 3 is read from
            // offset 19 and stored at 13.
            for (unsigned row = 0; row < bm.rows; ++row)
                for (unsigned col = 0; col < bm.width; ++col)
                    made.coverage[static_cast<std::size_t>(row) * bm.width + col] = bm.buffer[row * pitch + col];
            glyph = std::move(made);
        }
        const auto it = m_glyphs.emplace(c, std::move(glyph)).first;
        return it->second ? &*it->second : nullptr;
    }

    std::vector<std::uint8_t> m_bytes;
    FT_Library m_lib;
    FT_Face m_face;
    int m_ascent = 0;
    int m_descent = 0;
    mutable std::unordered_map<char16_t, std::optional<SGlyph>> m_glyphs;
    mutable std::unordered_map<char16_t, long> m_advances;
    mutable std::mutex m_mutex;
};

}  // namespace

// Pictures under 16 pixels either way are refused, since dividing by 16 would leave cells of size
// zero.
std::unique_ptr<CFontBase> LoadBitmapFont(const std::string& name, const std::vector<std::uint8_t>& png)
{
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> pixels;
    if (!DecodePng(png, w, h, pixels) || w < 16 || h < 16)
        return nullptr;
    return std::make_unique<CBitmapFont>(name, w, h, std::move(pixels));
}

// Takes sizes of 1 to 512 pixels and returns null on any failure, undoing the steps already made
// in reverse order. Each font gets a FreeType library of its own, so the font's own mutex is
// enough to guard it against use from several threads.
std::unique_ptr<CFontBase> LoadTrueTypeFont(const std::string& name, std::vector<std::uint8_t> bytes, int size)
{
    if (size <= 0 || size > 512 || bytes.empty())
        return nullptr;
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) {
        FT_Done_FreeType(lib);
        return nullptr;
    }
    // A width of 0 tells FreeType to use the height for both. The size must be set before the font
    // is built, because its constructor reads the scaled metrics.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
        return nullptr;
    }
    // The face reads the bytes in place: they move into the font with it (the vector's buffer
    // keeps its address when moved).
    return std::make_unique<CTrueTypeFont>(name, std::move(bytes), lib, face);
}

void CResourceManager::SetContainer(arc_container container)
{
    std::lock_guard lock(m_mutex);
    m_container = container;
}

// Hands out a copy of the handle, so the lock is held only for the copy and not while files are
// read.
arc_container CResourceManager::Container() const
{
    std::lock_guard lock(m_mutex);
    return m_container;
}

namespace {

// A file the engine was asked for and could not read, named in the log once per name: a blank
// sign or picture then says where it comes from.
void LogUnreadable(const char* name, const char* why)
{
    static std::mutex mutex;
    static std::set<std::string> said;
    const std::string file = name ? name : "";
    {
        std::lock_guard lock(mutex);
        // The name alone decides: a second failure of the same file is not logged, even for
        // another reason. The lock is let go before the log is written.
        if (!said.insert(file).second)
            return;
    }
    NOrvane::Log().Write(1, ("Vantorra: cannot load '" + file + "': " + why + "\n").c_str());
}

}  // namespace

// True only when the whole file was read; an empty file counts as read and gives no bytes. After a
// short read, false comes back with the buffer already at full length, so its contents are not to
// be used.
bool CResourceManager::ReadFile(const char* name, std::vector<std::uint8_t>& bytes) const
{
    const arc_file f = arc_CreateFile(Container(), name);
    if (!f) {
        LogUnreadable(name, "no such file in the data set");
        return false;
    }
    bytes.resize(arc_FileLength(f));
    const std::uint32_t n = bytes.empty() ? 0 : arc_Read(f, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    arc_ReleaseFile(f);
    return n == bytes.size();
}

// The kind decides what param must point to, and the cast is unchecked: a TextureParam,
// TrueTypeParam or CursorParam, or a plain string for a bitmap font. File textures, data and video
// use no param. Null comes back for an unknown kind or when loading fails.
IResource* CResourceManager::Load(const char* name, int kind, const void* param, int)
{
    const std::string n = name ? name : "";
    std::vector<std::uint8_t> bytes;
    switch (kind) {
    case RESRC_TEXTURE:
    case RESRC_TRITEXTURE: {
        if (!ReadFile(name, bytes))
            return nullptr;
        int w = 0;
        int h = 0;
        std::vector<std::uint32_t> pixels;
        if (!DecodePng(bytes, w, h, pixels)) {
            LogUnreadable(name, "not a picture that can be read");
            return nullptr;
        }
        return new CTexture(kind, n, w, h, std::move(pixels));
    }
    case RESRC_NEWTEXTURE:
    case RESRC_BLANKTEXTURE: {
        const auto* p = static_cast<const TextureParam*>(param);
        // The same 1 to 4096 limits that DecodePng sets for pictures from files. These textures
        // start with every word 0, fully transparent, whereas a render target starts opaque black.
        if (!p || p->width < 1 || p->height < 1 || p->width > 4096 || p->height > 4096)
            return nullptr;
        return new CTexture(
            kind, n, p->width, p->height,
            std::vector<std::uint32_t>(static_cast<std::size_t>(p->width) * static_cast<std::size_t>(p->height), 0));
    }
    case RESRC_RENDERTARGET: {
        const auto* p = static_cast<const TextureParam*>(param);
        if (!p || p->width < 1 || p->height < 1 || p->width > 4096 || p->height > 4096 ||
            (p->format != FORMAT_X8R8G8B8 && p->format != FORMAT_A8R8G8B8))
            return nullptr;
        return new CTexture(kind, n, p->width, p->height,
                            std::vector<std::uint32_t>(
                                static_cast<std::size_t>(p->width) * static_cast<std::size_t>(p->height), 0xFF000000u));
    }
    case RESRC_DATA:
        if (!ReadFile(name, bytes))
            return nullptr;
        return new CDataBlock(n, std::move(bytes));
    case RESRC_BITMAPFONT: {
        // For a bitmap font param may name the PNG to read; without it the resource's own name is
        // the file name. The font is registered under its own name in both cases.
        const char* source = static_cast<const char*>(param);
        if (!ReadFile(source ? source : name, bytes))
            return nullptr;
        return LoadBitmapFont(n, bytes).release();
    }
    case RESRC_TRUETYPEFONT: {
        const auto* p = static_cast<const TrueTypeParam*>(param);
        if (!p || !p->source || !ReadFile(p->source, bytes))
            return nullptr;
        CFontBase* font = LoadTrueTypeFont(n, std::move(bytes), p->size).release();
        if (!font)
            LogUnreadable(p->source, "not a TrueType face that can be read at this size");
        return font;
    }
    case RESRC_CURSOR: {
        const auto* p = static_cast<const CursorParam*>(param);
        return new CCursor(n, p ? p->icon : nullptr);
    }
    case RESRC_VIDEO:
        return LoadVideo(n, Container());
    default:
        return nullptr;
    }
}

void CCursorDevice::Show(bool show)
{
    std::lock_guard lock(m_mutex);
    m_shown = show;
}

bool CCursorDevice::IsShown() const
{
    std::lock_guard lock(m_mutex);
    return m_shown;
}

void CCursorDevice::SetImage(IResrcCursor* cursor)
{
    std::lock_guard lock(m_mutex);
    // The new cursor is referenced before the old one is released: when both are the same object,
    // releasing first could drop its last reference. Null takes the image away.
    if (cursor)
        cursor->AddRef();
    if (m_image)
        m_image->Release();
    m_image = cursor;
}

void CCursorDevice::UpdatePosition(void*)
{
    ++m_updates;
}

// Pulls the current picture through the m_picture callback and passes it to the window; false
// means there is no callback or no picture yet.
bool CDevice::Present(void* window)
{
    if (!m_picture)
        return false;
    int width = 0, height = 0;
    const std::uint32_t* pixels = m_picture(&width, &height);
    if (!pixels)
        return false;
    NWin32::PresentFramebuffer(window, pixels, width, height);
    return true;
}

bool CDevice::CaptureFrame(std::uint32_t* pixels, std::size_t capacity, int* width, int* height)
{
    if (!m_picture)
        return false;
    int w = 0, h = 0;
    const std::uint32_t* picture = m_picture(&w, &h);
    if (!picture || w <= 0 || h <= 0)
        return false;
    // The size is reported before the buffer is checked, so a caller can pass null pixels to learn
    // it, though the call then returns false. Capacity counts pixels, not bytes: an 800 x 600
    // picture needs 480000.
    if (width)
        *width = w;
    if (height)
        *height = h;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (!pixels || capacity < count)
        return false;
    std::memcpy(pixels, picture, count * sizeof(std::uint32_t));
    return true;
}

bool CDevice::SaveScreenshot(const char* path)
{
    if (!m_picture || !path)
        return false;
    int width = 0, height = 0;
    const std::uint32_t* pixels = m_picture(&width, &height);
    if (!pixels || width <= 0 || height <= 0)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    // 0xAARRGGBB words are B, G, R, A bytes in little-endian memory.
    const bool ok = png_image_write_to_file(&image, path, 0, pixels, 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

CDevice::CDevice()
{
    m_params[0] = 800;
    m_params[1] = 600;
    m_params[7] = 1;
}

bool CDevice::SetPresentationParameters(const std::uint32_t* params)
{
    if (!params || params[0] == 0 || params[1] == 0 || params[0] > 8192 || params[1] > 8192)
        return false;
    // Copies as many bytes as m_params holds, so the caller's array must be at least that long.
    // Refused parameters never get here and the former ones stay in force.
    std::memcpy(m_params, params, sizeof m_params);
    return true;
}

void CDevice::GetPresentationParameters(std::uint32_t* params) const
{
    if (params)
        std::memcpy(params, m_params, sizeof m_params);
}

}  // namespace NVantorra::NEngine

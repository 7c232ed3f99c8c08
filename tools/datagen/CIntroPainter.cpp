/*
 * Paints the frames of an intro film: a harbour scene going from night to morning, with a title
 * fading in. The constructor renders the title once through FreeType into a coverage mask; Paint
 * then draws a frame from its number alone, so frames can be painted in any order. Paint works
 * from back to front, each layer covering the ones before, so the order of its blocks decides what
 * hides what. Places and sizes are mostly fractions of the picture's width and height. Colours are
 * mixed as doubles and packed back into pixels by CCanvas.
 */
#include "datagen/CIntroPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace NDemoData {

struct CIntroPainter::SGlyphs {
    int width = 0, height = 0;
    // One byte a pixel, row by row from the top, 0 for empty and 255 for fully covered.
    std::vector<std::uint8_t> coverage;  // width x height
};

namespace {

struct SColour {
    double r, g, b;
};

SColour Mix(const SColour& a, const SColour& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

SColour Hex(std::uint32_t rgb)
{
    return {static_cast<double>((rgb >> 16) & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
            static_cast<double>(rgb & 0xFF)};
}

// Clamps, then adds a half so that the cast rounds to nearest; 255.5 still becomes 255. The result
// is opaque.
std::uint32_t Pixel(const SColour& c)
{
    const auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
    return 0xFF000000u | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

SColour Unpack(std::uint32_t p)
{
    return Hex(p & 0xFFFFFFu);
}

// Eases from 0 at a to 1 at b and stays flat outside. SmoothStep(0.3, 0.8, 0.425) has t = 0.25 and
// gives 0.156. a and b must differ, as their difference is the divisor.
double SmoothStep(double a, double b, double x)
{
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The picture being painted, with coverage-weighted fills.
class CCanvas {
public:
    CCanvas(int w, int h, std::vector<std::uint32_t>& px) : m_w(w), m_h(h), m_px(px) {}
    int W() const { return m_w; }
    int H() const { return m_h; }
    SColour At(int x, int y) const { return Unpack(m_px[Index(x, y)]); }
    // Clips to the picture, so callers may draw shapes that hang over the edge. A share below 1
    // blends with what is already there, which makes the order of painting matter.
    void Put(int x, int y, const SColour& c, double share = 1.0)
    {
        if (x < 0 || y < 0 || x >= m_w || y >= m_h || share <= 0)
            return;
        m_px[Index(x, y)] = Pixel(share >= 1 ? c : Mix(At(x, y), c, share));
    }
    // Edges may lie between pixels, and a pixel is then filled by the share covered. From x 2.25
    // to 4, pixel 2 gets 0.75 and pixel 3 all of the colour. This lets slow movement look smooth.
    void Box(double x0, double y0, double x1, double y1, const SColour& c)
    {
        for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
            for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
                const double cx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
                const double cy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
                Put(x, y, c, std::clamp(cx, 0.0, 1.0) * std::clamp(cy, 0.0, 1.0));
            }
    }
    // A shape given by its left and right edge on each row (rows y0 to y1).
    template <class Edges>
    void Rows(double y0, double y1, const SColour& c, Edges edges)
    {
        // The edges are asked for at the middle of a row and held for the whole row. A slanted
        // side thus becomes steps one row high, softened by the partial coverage in Box.
        for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y) {
            double left = 0, right = 0;
            edges(y + 0.5, left, right);
            if (right > left)
                Box(left, std::max<double>(y, y0), right, std::min<double>(y + 1, y1), c);
        }
    }

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_w) + static_cast<std::size_t>(x);
    }
    int m_w, m_h;
    // A reference to the caller's pixels: the vector must outlive the canvas and keep its size of
    // m_w x m_h.
    std::vector<std::uint32_t>& m_px;
};

}  // namespace

CIntroPainter::CIntroPainter(int width, int height, int frames, const std::string& face, const std::u16string& title)
    : m_width(width), m_height(height), m_frames(frames), m_title(std::make_unique<SGlyphs>())
{
    FT_Library lib = nullptr;
    FT_Face ft = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        throw std::runtime_error("intro: no font library");
    // The library is already open here, so it is closed before the throw; the destructor does not
    // run for a constructor that fails.
    if (FT_New_Face(lib, face.c_str(), 0, &ft) != 0) {
        FT_Done_FreeType(lib);
        throw std::runtime_error("intro: cannot read the face " + face);
    }
    // The title is an eighth of the picture's height, 135 pixels for 1080, but at least 8. A width
    // of 0 means the same as the height.
    FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(std::max(8, height / 8)));
    // FreeType gives these metrics in 1/64 pixel, hence the shift by 6. The descender is negative
    // for a normal face, so subtracting it below adds to the height.
    const int ascent = static_cast<int>(ft->size->metrics.ascender >> 6);
    const int descent = static_cast<int>(ft->size->metrics.descender >> 6);
    int pen = 0;
    // The first pass only adds up the advances to size the mask; the second renders. Both skip a
    // character that fails to load, so the measured width stays right.
    for (const char16_t c : title)
        if (FT_Load_Char(ft, c, FT_LOAD_DEFAULT) == 0)
            pen += static_cast<int>(ft->glyph->advance.x >> 6);
    SGlyphs& g = *m_title;
    // One spare pixel on each side, which is why the second pass starts its pen at 1.
    g.width = pen + 2;
    g.height = ascent - descent + 2;
    g.coverage.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
    pen = 1;
    for (const char16_t c : title) {
        if (FT_Load_Char(ft, c, FT_LOAD_RENDER) != 0)
            continue;
        // The slot belongs to the face and is filled anew by the next FT_Load_Char, so the bitmap
        // is copied out within this round.
        const FT_GlyphSlot slot = ft->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const unsigned pitch = static_cast<unsigned>(bm.pitch < 0 ? -bm.pitch : bm.pitch);
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                const int x = pen + slot->bitmap_left + static_cast<int>(col);
                // The baseline lies at row 1 + ascent, and bitmap_top counts upwards from it: with
                // an ascent of 100 and a top of 70 the glyph starts at row 31.
                const int y = 1 + ascent - slot->bitmap_top + static_cast<int>(row);
                if (x >= 0 && y >= 0 && x < g.width && y < g.height) {
                    std::uint8_t& to = g.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) +
                                                  static_cast<std::size_t>(x)];
                    // Takes the larger value, so where the boxes of neighbouring letters overlap,
                    // the empty corner of one does not erase the other.
                    to = std::max(to, bm.buffer[row * pitch + col]);
                }
            }
        pen += static_cast<int>(slot->advance.x >> 6);
    }
    // The face goes before the library that made it.
    FT_Done_Face(ft);
    FT_Done_FreeType(lib);
}

// Defined here because the unique_ptr needs the complete SGlyphs to delete it.
CIntroPainter::~CIntroPainter() = default;

void CIntroPainter::Paint(int frame, std::vector<std::uint32_t>& pixels) const
{
    pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0xFF000000u);
    CCanvas c(m_width, m_height, pixels);
    const double w = m_width, h = m_height;
    // Runs from 0 on the first frame to 1 on the last: frame 50 of 101 gives 0.5. A film of one
    // frame shows the final state, which also avoids dividing by zero.
    const double t = m_frames > 1 ? static_cast<double>(frame) / (m_frames - 1) : 1.0;
    const double pi = 3.14159265358979323846;
    const double horizon = 0.58 * h;
    const double light = 0.45 + 0.55 * t;  // night to morning
    // Darkens the colours of land, sea and ship by the time of day. Sky, sun, stars, lamps and
    // title do not pass through it, as they have their own course.
    const auto lit = [light](std::uint32_t rgb) {
        const SColour base = Hex(rgb);
        return SColour{base.r * light, base.g * light, base.b * light};
    };

    // The sky, dark blue turning to a morning's blue over a warm horizon, the sun rising with its
    // glow, and the last stars fading.
    const SColour skyTop = Mix(Hex(0x0A1428), Hex(0x4682BE), t), skyLow = Mix(Hex(0x3C3250), Hex(0xF0C496), t);
    // At t = 0 the sun's centre is 0.04 h below the horizon, at t = 1 it is 0.22 h above it.
    const double sunX = 0.50 * w, sunY = horizon + 0.04 * h - 0.26 * h * t, sunR = 0.045 * h;
    for (int y = 0; y < static_cast<int>(horizon) + 1; ++y)
        for (int x = 0; x < m_width; ++x) {
            // The exponent above 1 keeps the upper colour further down and gathers the warm tone
            // near the horizon.
            SColour sky = Mix(skyTop, skyLow, std::pow(y / horizon, 1.6));
            const double d = std::hypot(x + 0.5 - sunX, y + 0.5 - sunY) / h;
            // The glow falls off with distance in picture heights: at 0.1 it is down to about 41
            // percent. At its centre it grows from 0.35 to 0.85 over the film.
            sky = Mix(sky, Hex(0xFFD8A0), std::exp(-d * 9.0) * (0.35 + 0.5 * t));
            c.Put(x, y, sky);
        }
    // The seed is the same for each frame, so the stars stay in place and only their brightness
    // changes. The unsigned arithmetic wraps by definition, which gives the same stars on every
    // platform.
    std::uint32_t seed = 12345u;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < 60; ++i) {
        // x has to be drawn before y; swapping or adding a call to next() moves all the stars that
        // follow. They keep to the upper 70 percent of the sky.
        const double x = next() * w, y = next() * horizon * 0.7, twinkle = 0.6 + 0.4 * std::sin(frame * 0.9 + i);
        c.Put(static_cast<int>(x), static_cast<int>(y), Hex(0xF0F0FF), (1 - t) * (1 - t) * twinkle);
    }
    // Rows at or below the horizon are left out, so the sun comes up from behind it. The clamped
    // distance gives the disc a soft rim one pixel wide.
    for (int y = static_cast<int>(sunY - sunR) - 1; y <= static_cast<int>(sunY + sunR) + 1; ++y)
        for (int x = static_cast<int>(sunX - sunR) - 1; x <= static_cast<int>(sunX + sunR) + 1; ++x)
            if (y < horizon)
                c.Put(x, y, Mix(Hex(0xFF9A50), Hex(0xFFF0B0), t),
                      std::clamp(sunR - std::hypot(x + 0.5 - sunX, y + 0.5 - sunY) + 0.5, 0.0, 1.0));

    // The hills behind the harbour.
    for (int x = 0; x < m_width; ++x) {
        // The two waves together swing by at most 0.05 h, so the ridge lies between the horizon
        // and 0.10 h above it. The box reaches one row further down to leave no gap; the sea then
        // covers the surplus.
        const double ridge = horizon - (0.05 * h + 0.03 * h * std::sin(x * 0.011) + 0.02 * h * std::sin(x * 0.029 + 1));
        c.Box(x, ridge, x + 1, horizon + 1, lit(0x3C5A46));
    }

    // The sea: darker far off, lighter near, its waves running and glittering under the sun.
    const double phase = 2 * pi * 2 * t;
    for (int y = static_cast<int>(horizon); y < m_height; ++y) {
        const double depth = (y - horizon) / (h - horizon);  // 0 far, 1 near
        const SColour base = Mix(lit(0x1E4670), lit(0x2E78A8), depth);
        // Makes the waves finer with distance: about 2.3 at the horizon and 0.3 at the lower edge.
        const double k = 0.35 / (0.15 + depth);
        for (int x = 0; x < m_width; ++x) {
            const double wave = std::sin(x * k * 0.05 + phase * (1 + depth) + y * 0.9) *
                                std::sin(x * k * 0.013 - phase * 0.5 + y * 0.23);
            // Only the positive half of the wave lightens the water, so troughs keep the base
            // colour.
            SColour sea = Mix(base, Hex(0xA8D0E8), std::max(0.0, wave) * 0.35 * (0.3 + depth));
            // The path of light under the sun widens towards the viewer, from 0.05 w to 0.17 w,
            // and shows only on high crests.
            const double glitter = std::exp(-std::pow((x - sunX) / (0.05 * w + 0.12 * w * depth), 2.0));
            if (wave > 0.55)
                sea = Mix(sea, Hex(0xFFE8B0), glitter * t);
            c.Put(x, y, sea);
        }
    }

    // The quay with its warehouses, the counting house and the crane, on the right.
    const double quayTop = horizon - 0.01 * h;
    c.Box(0.58 * w, quayTop, w, horizon + 0.07 * h, lit(0x8C7860));
    c.Box(0.58 * w, horizon + 0.07 * h, w, horizon + 0.085 * h, lit(0x5A4A3A));
    // Left and right edge as fractions of the width, wall height as a fraction of the picture's
    // height, measured up from the quay.
    const struct {
        double x0, x1, top;
        std::uint32_t wall, roof;
    } houses[] = {{0.62, 0.72, 0.16, 0xA0522D, 0x5A2D1E},
                  {0.73, 0.81, 0.12, 0xB4783C, 0x643223},
                  {0.86, 0.97, 0.19, 0xC8B496, 0x6E3C28}};
    for (const auto& house : houses) {
        const double x0 = house.x0 * w, x1 = house.x1 * w, top = quayTop - house.top * h;
        c.Box(x0, top, x1, quayTop, lit(house.wall));
        const double peak = top - 0.06 * h, middle = (x0 + x1) / 2, half = (x1 - x0) / 2 + 0.008 * w;
        // Share runs from 0 at the peak to 1 at the eaves, which opens the two edges into a
        // triangle. It overhangs the walls by 0.008 w on either side.
        c.Rows(peak, top, lit(house.roof), [&](double y, double& left, double& right) {
            const double share = (y - peak) / (top - peak);
            left = middle - half * share;
            right = middle + half * share;
        });
        // Lit windows in the dark, put out by the morning.
        for (int i = 0; i < 3; ++i) {
            const double wx = x0 + (x1 - x0) * (0.2 + 0.3 * i), wy = top + (quayTop - top) * 0.35;
            // The lamp colour is not darkened by lit(), as it shines by itself. It turns into the
            // dark pane between t = 0.3 and 0.8.
            c.Box(wx, wy, wx + 0.012 * w, wy + 0.025 * h, Mix(Hex(0xFFD070), lit(0x3A2A1A), SmoothStep(0.3, 0.8, t)));
        }
    }
    // Post, arm and rope of the crane; the arm lies within the top 0.015 h of the post, and the
    // rope hangs from its underside.
    c.Box(0.825 * w, quayTop - 0.30 * h, 0.835 * w, quayTop, lit(0x5A4632));
    c.Box(0.77 * w, quayTop - 0.30 * h, 0.835 * w, quayTop - 0.285 * h, lit(0x5A4632));
    c.Box(0.7745 * w, quayTop - 0.285 * h, 0.7765 * w, quayTop - 0.20 * h, lit(0x2A2A2A));

    // The cog sailing in from the left, rocking on the waves: hull, castle, mast and its sail
    // with the red cross.
    const double cogX = -0.25 * w + 0.62 * w * SmoothStep(0.0, 1.0, t), rock = std::sin(phase * 1.5) * 0.006 * h;
    const double water = horizon + 0.16 * h + rock, hullH = 0.055 * h, hullW = 0.22 * w;
    // The hull narrows towards the keel, by 0.04 w on the left and 0.03 w on the right. It lies
    // lower than the quay's foot, so the two do not overlap at the end.
    c.Rows(water - hullH, water + 0.01 * h, lit(0x6E4628), [&](double y, double& left, double& right) {
        const double share = (y - (water - hullH)) / (hullH + 0.01 * h);
        left = cogX + 0.04 * w * share;
        right = cogX + hullW - 0.03 * w * share;
    });
    c.Box(cogX + hullW * 0.72, water - hullH - 0.04 * h, cogX + hullW * 0.97, water - hullH, lit(0x5A3C23));
    const double mastX = cogX + hullW * 0.45;
    c.Box(mastX, water - hullH - 0.33 * h, mastX + 0.008 * w, water - hullH, lit(0x463223));
    // Everything on the cog is measured from "water" and cogX, so the parts rock and move
    // together.
    const double sailTop = water - hullH - 0.30 * h, sailBottom = water - hullH - 0.06 * h;
    const double billow = 0.012 * w * (1 + 0.3 * std::sin(phase * 2));
    c.Rows(sailTop, sailBottom, lit(0xF0EBDC), [&](double y, double& left, double& right) {
        // Zero at the top and bottom of the sail and 1 halfway, so both sides bulge in the middle.
        const double share = std::sin(pi * (y - sailTop) / (sailBottom - sailTop));
        left = mastX - 0.075 * w - billow * share;
        right = mastX + 0.083 * w + billow * share;
    });
    // Both bars share the sail's centre, mastX + 0.004 w, and are shorter than the cloth, so a
    // margin of sail stays visible around the cross.
    c.Box(mastX - 0.006 * w, sailTop + 0.02 * h, mastX + 0.014 * w, sailBottom - 0.02 * h, lit(0xB42828));
    c.Box(mastX - 0.06 * w, (sailTop + sailBottom) / 2 - 0.012 * h, mastX + 0.068 * w,
          (sailTop + sailBottom) / 2 + 0.012 * h, lit(0xB42828));

    // The title fades in over the morning sky: gold with a dark edge.
    const double shown = SmoothStep(0.35, 0.8, t);
    if (shown > 0) {
        const SGlyphs& g = *m_title;
        // Centred; a title wider than the picture gets a negative left edge and is cut at both
        // sides by Put.
        const int left = (m_width - g.width) / 2, top = static_cast<int>(0.12 * h);
        // Goes two pixels beyond the mask, because the dark edge reaches that far outside the
        // letters.
        for (int y = -2; y < g.height + 2; ++y)
            for (int x = -2; x < g.width + 2; ++x) {
                // Takes the strongest coverage in the 5 x 5 pixels around, which thickens the
                // letters by two pixels all round.
                double edge = 0;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx) {
                        const int gx = x + dx, gy = y + dy;
                        if (gx >= 0 && gy >= 0 && gx < g.width && gy < g.height)
                            edge = std::max<double>(edge, g.coverage[static_cast<std::size_t>(gy * g.width + gx)]);
                    }
                // The square makes the edge fade in later than the gold: at shown = 0.5 it has a
                // share of 0.175, and 0.7 at the end.
                c.Put(left + x, top + y, Hex(0x1A1008), shown * shown * 0.7 * edge / 255.0);
            }
        // Drawn after the edge in a second pass, so the gold lies on top and the dark colour
        // remains only around the letters. It deepens from top to bottom.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const double cov = g.coverage[static_cast<std::size_t>(y * g.width + x)] / 255.0;
                c.Put(left + x, top + y, Mix(Hex(0xFFE080), Hex(0xC88A28), static_cast<double>(y) / g.height),
                      shown * cov);
            }
    }
}

}  // namespace NDemoData

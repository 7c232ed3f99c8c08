/*
 * Works out for each pixel of a rectangle how much of it a shape covers, and blends a colour over
 * the picture by that share. Paint is the way in: it checks the rectangle and the number of
 * colours, then picks one painter by the look's name. Most painters describe their shape as a test
 * on a point, let Coverage sample it and hand the share to Cover; Rope and Paper cover whole
 * pixels, and Sign takes its shares from a glyph rendered by FreeType. They all change the one
 * pixel buffer, so later calls lie over earlier ones and their order shows in the result.
 */
#include "datagen/CPicturePainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace NDemoData {

namespace {

// The shift picks the byte: 0 blue, 8 green, 16 red, 24 alpha.
std::uint32_t Channel(std::uint32_t c, int shift)
{
    return (c >> shift) & 0xFFu;
}

// a and b mixed, t = 0 gives a, 1 gives b; alpha too.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t)
{
    // With t held to 0 to 1 each mixed channel stays within 0 to 255, so no byte spills into the
    // next one when they are put together.
    t = std::clamp(t, 0.0, 1.0);
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        const double v = Channel(a, shift) * (1.0 - t) + Channel(b, shift) * t;
        out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

// Lighter towards white for amount > 0, darker towards black below 0; alpha kept.
std::uint32_t Shade(std::uint32_t c, double amount)
{
    // Mix limits the strength to 1. An amount of 0.25 turns a channel of 64 into 64 * 0.75 + 255 *
    // 0.25 = 111.75, stored as 112.
    const std::uint32_t towards = amount > 0 ? 0xFFFFFFFFu : 0xFF000000u;
    return (c & 0xFF000000u) | (Mix(c, towards, std::fabs(amount)) & 0x00FFFFFFu);
}

// A small fixed hash of two numbers, 0 to 1: the same picture on every run.
double Noise(int a, int b)
{
    // The arithmetic is unsigned on purpose to keep: it wraps on overflow by definition, where
    // signed int would be undefined, and negative inputs convert cleanly.
    std::uint32_t h = static_cast<std::uint32_t>(a) * 374761393u + static_cast<std::uint32_t>(b) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<double>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0;
}

}  // namespace

// Pixels lie row by row from the top, (px, py) at py * width + px. The width is widened before the
// multiplication, so the product is not formed in int.
CPicturePainter::CPicturePainter(int width, int height, std::uint32_t colour)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height, colour)
{
}

// The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes, never on its border.
// A shape covering the left half of a pixel gets 8 of 16 hits, a share of 0.5. The test is called
// with picture coordinates, not with ones relative to the rectangle.
template <class Inside>
double CPicturePainter::Coverage(int px, int py, Inside inside)
{
    int hits = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            hits += inside(px + (i + 0.5) / 4.0, py + (j + 0.5) / 4.0) ? 1 : 0;
    return hits / 16.0;
}

// Measures the distance to the nearest point of the box shrunk by the radius, which only rounds
// the corners. In a box from 0 to 20 with radius 6, the point (1, 1) is nearest to (6, 6): 25 + 25
// = 50 is above 36, so it is outside, while (3, 3) gives 18 and is inside. A radius of 0 leaves a
// plain box.
bool CPicturePainter::InRoundedBox(double x, double y, const SBox& box, double radius)
{
    if (x < box.x0 || x > box.x1 || y < box.y0 || y > box.y1)
        return false;
    // std::clamp needs its lower bound no higher than its upper one, so the radius may be at most
    // half the box's shorter side.
    const double cx = std::clamp(x, box.x0 + radius, box.x1 - radius);
    const double cy = std::clamp(y, box.y0 + radius, box.y1 - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// Lays the colour over what is there, with its own alpha scaled by the share. Pixels outside the
// picture are dropped without an error.
void CPicturePainter::Cover(int px, int py, std::uint32_t colour, double share)
{
    if (share <= 0.0 || px < 0 || py < 0 || px >= m_width || py >= m_height)
        return;
    std::uint32_t& dst = m_pixels[static_cast<std::size_t>(py) * m_width + px];
    const double a = Channel(colour, 24) / 255.0 * share;
    const double da = Channel(dst, 24) / 255.0;
    // The old pixel shows through only where the new one leaves room: half a share of an opaque
    // colour over an opaque pixel gives 0.5 + 1 * 0.5 = 1, still opaque.
    const double outA = a + da * (1.0 - a);
    // Both the colour and the old pixel are fully transparent here; leaving now avoids the
    // division by zero below.
    if (outA <= 0.0) {
        dst = 0;
        return;
    }
    std::uint32_t out = static_cast<std::uint32_t>(std::lround(outA * 255.0)) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Stored colours are not multiplied by their alpha, so the weighted sum is divided by the
        // resulting alpha to get back to a plain colour.
        const double v = (Channel(colour, shift) * a + Channel(dst, shift) * da * (1.0 - a)) / outA;
        out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
    }
    dst = out;
}

// Paints the whole oval in the rim's colour and then a smaller oval of the face over it, so the
// rim is what the face leaves free.
void CPicturePainter::Disc(int x, int y, int w, int h, std::uint32_t face, std::uint32_t rim)
{
    const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
    auto inside = [&](double scale) {
        return [=](double u, double v) {
            const double dx = (u - cx) / (rx * scale), dy = (v - cy) / (ry * scale);
            return dx * dx + dy * dy <= 1.0;
        };
    };
    // Shrinks the face so that the rim is 1.5 pixels wide along the shorter axis. For 40 x 20 the
    // radii are 20 and 10 and the scale is 0.85, which makes the rim 1.5 pixels at the top and 3
    // at the sides. When the shorter side is 3 pixels or less the scale is 0, the test divides by
    // zero to infinity, and only the rim is painted.
    const double inner = std::max(0.0, 1.0 - 1.5 / std::max(1.0, std::min(rx, ry)));
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            Cover(px, py, rim, Coverage(px, py, inside(1.0)));
            // The face lighter towards the top left.
            const double t = std::clamp(((px - x) + (py - y)) / double(w + h), 0.0, 1.0);
            Cover(px, py, Mix(Shade(face, 0.25), Shade(face, -0.15), t), Coverage(px, py, inside(inner)));
        }
}

// The shape is the set of points whose distances from the middle, each as a share of its half
// side, add up to at most 1.
void CPicturePainter::Diamond(int x, int y, int w, int h, std::uint32_t face, std::uint32_t rim)
{
    const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
    auto inside = [&](double scale) {
        return [=](double u, double v) {
            return std::abs(u - cx) / (rx * scale) + std::abs(v - cy) / (ry * scale) <= 1.0;
        };
    };
    // The 1.5 pixels are measured along the shorter axis at the corner; across a slanted side the
    // rim is thinner, about 1.06 pixels in a square.
    const double inner = std::max(0.0, 1.0 - 1.5 / std::max(1.0, std::min(rx, ry)));
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            // The rim has to come first, as it fills the whole diamond and would hide the face.
            Cover(px, py, rim, Coverage(px, py, inside(1.0)));
            Cover(px, py, face, Coverage(px, py, inside(inner)));
        }
}

void CPicturePainter::Cross(int x, int y, int w, int h, std::uint32_t ink)
{
    // Half the width of a stroke, measured along an axis; the lower limit keeps the strokes
    // visible in tiny rectangles.
    const double thick = std::max(0.8, std::min(w, h) * 0.1);
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            Cover(px, py, ink, Coverage(px, py, [&](double u, double v) {
                      // In shares of the rectangle the diagonals are s = t and s + t = 1 whatever
                      // its proportions. The factor min(w, h) turns the deviation back into pixels
                      // to compare with the thickness.
                      const double s = (u - x) / w, t = (v - y) / h;
                      return std::abs(s - t) * std::min(w, h) <= thick ||
                             std::abs(s + t - 1.0) * std::min(w, h) <= thick;
                  }));
}

void CPicturePainter::Pointer(int x, int y, int w, int h, std::uint32_t face, std::uint32_t edge)
{
    // The outline of the arrow in shares of the rectangle, from the tip down the left side, in
    // to the stem, along the stem and back out to the right wing.
    constexpr double outline[][2] = {{0.0, 0.0},  {0.0, 0.78},  {0.24, 0.62}, {0.42, 1.0},
                                     {0.6, 0.93}, {0.43, 0.57}, {0.72, 0.57}};
    // Taken from the table, so points can be added to the outline without touching the loop.
    constexpr std::size_t n = std::size(outline);
    const auto inside = [&](double u, double v) {
        // Even-odd rule over the outline's edges.
        bool in = false;
        // j trails i by one point and starts at the last, which closes the outline from the right
        // wing back to the tip.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = x + outline[i][0] * w, yi = y + outline[i][1] * h;
            const double xj = x + outline[j][0] * w, yj = y + outline[j][1] * h;
            // An edge counts only if its ends lie on different sides of the height v. That skips
            // level edges, so yj - yi is never zero, and counts a corner shared by two edges once.
            // The second half asks whether the crossing lies to the right of the point.
            if ((yi > v) != (yj > v) && u < (xj - xi) * (v - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
    // The face: the points of the arrow at least a rim's width from its outside.
    constexpr double rim = 1.2;
    // Probes the point and its four neighbours at the rim's distance rather than scaling the
    // outline, because a scaled concave arrow would not keep an even rim.
    const auto inner = [&](double u, double v) {
        return inside(u, v) && inside(u - rim, v) && inside(u + rim, v) && inside(u, v - rim) && inside(u, v + rim);
    };
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            Cover(px, py, edge, Coverage(px, py, inside));
            Cover(px, py, face, Coverage(px, py, inner));
        }
}

void CPicturePainter::Hand(int x, int y, int w, int h, std::uint32_t ink, int step)
{
    // A full turn has 32 steps, so step 8 is a quarter turn: dx = 1 and dy = 0, pointing right.
    const double angle = step * 2 * 3.14159265358979323846 / 32;
    const double cx = x + w / 2.0, cy = y + h / 2.0;
    // Rows grow downwards, hence the minus: step 0 gives (0, -1), straight up.
    const double dx = std::sin(angle), dy = -std::cos(angle);
    // The thickness is half the hand's width. In 40 x 40 the hand is 16 long and 5.6 wide, over a
    // hub of radius 4.
    const double length = std::min(w, h) * 0.4, thick = std::max(0.8, std::min(w, h) * 0.07);
    const double hub = std::max(1.0, std::min(w, h) * 0.1);
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            Cover(px, py, ink, Coverage(px, py, [&](double u, double v) {
                      // The point is split into its distance along the hand and its distance from
                      // the hand's line. Requiring along >= 0 stops the hand from showing on the
                      // far side of the hub.
                      const double along = (u - cx) * dx + (v - cy) * dy;
                      const double across = (u - cx) * dy - (v - cy) * dx;
                      const bool onHand = along >= 0 && along <= length && std::abs(across) <= thick;
                      return onHand || (u - cx) * (u - cx) + (v - cy) * (v - cy) <= hub * hub;
                  }));
}

// The step of a "hand-N" look, -1 for any other look.
static int HandStep(const std::string& look)
{
    // One or two digits and nothing else may follow the prefix, so std::stoi below can neither
    // throw nor overflow.
    if (look.rfind("hand-", 0) != 0 || look.size() < 6 || look.size() > 7 ||
        look.find_first_not_of("0123456789", 5) != std::string::npos)
        return -1;
    const int step = std::stoi(look.substr(5));
    // "hand-31" is the last step; "hand-32" yields -1 and ends in Paint as an unknown look.
    return step < 32 ? step : -1;
}

// The code point of a "sign-XXXX" look (four to six hex digits), 0 for any other look.
static char32_t SignCode(const std::string& look)
{
    // The length and digit checks make the conversion below unable to fail: six hex digits are at
    // most 0xFFFFFF. "sign-0000" yields 0 as well and so counts as no sign.
    if (look.rfind("sign-", 0) != 0 || look.size() < 9 || look.size() > 11 ||
        look.find_first_not_of("0123456789ABCDEFabcdef", 5) != std::string::npos)
        return 0;
    return static_cast<char32_t>(std::stoul(look.substr(5), nullptr, 16));
}

// Tries the names one after another. HandStep and SignCode report a foreign name by a value (-1
// and 0), which lets the chain go on to the next case. The fill look differs from the rest: it
// replaces pixels, alpha included, instead of blending, so it can also make an area transparent.
// Besides the errors thrown here, Sign throws its own when the font or the pictogram is not to be
// had.
void CPicturePainter::Paint(const std::string& look, int x, int y, int width, int height,
                            const std::vector<std::uint32_t>& colours)
{
    // Tested before any pixel changes. Cover checks its pixel again, but fill writes straight into
    // the buffer and relies on this test.
    if (width < 1 || height < 1 || x < 0 || y < 0 || x + width > m_width || y + height > m_height)
        throw std::invalid_argument("the rectangle is not inside the picture");
    // A new look with two colours must be added here too, or Paint rejects its second colour.
    const bool twoColours = look == "button" || look == "pressed" || look == "wood" || look == "paper" ||
                            look == "disc" || look == "diamond" || look == "pointer";
    // The number must match exactly, so a colour too many is refused as well. This is what allows
    // colours[0] and colours[1] to be read unchecked below. An unknown name counts as taking one
    // colour, so with two it is reported for its colours first.
    if (colours.size() != (twoColours ? 2u : 1u))
        throw std::invalid_argument("the look '" + look + "' takes " + (twoColours ? "two colours" : "one colour"));
    if (look == "button" || look == "pressed")
        Button(x, y, width, height, colours[0], colours[1], look == "pressed");
    else if (look.rfind("arrow-", 0) == 0 &&
             (look == "arrow-left" || look == "arrow-right" || look == "arrow-up" || look == "arrow-down"))
        Arrow(x, y, width, height, colours[0], look[6]);
    else if (look == "plus" || look == "minus" || look == "grip")
        Signs(look, x, y, width, height, colours[0]);
    else if (look == "groove")
        Groove(x, y, width, height, colours[0]);
    else if (look == "wood")
        Wood(x, y, width, height, colours[0], colours[1]);
    else if (look == "rope")
        Rope(x, y, width, height, colours[0]);
    else if (look == "paper")
        Paper(x, y, width, height, colours[0], colours[1]);
    else if (look == "disc")
        Disc(x, y, width, height, colours[0], colours[1]);
    else if (look == "diamond")
        Diamond(x, y, width, height, colours[0], colours[1]);
    else if (look == "pointer")
        Pointer(x, y, width, height, colours[0], colours[1]);
    else if (look == "cross")
        Cross(x, y, width, height, colours[0]);
    else if (const int step = HandStep(look); step >= 0)
        Hand(x, y, width, height, colours[0], step);
    else if (const char32_t code = SignCode(look); code != 0)
        Sign(x, y, width, height, colours[0], code);
    else if (look == "fill")
        for (int py = y; py < y + height; ++py)
            for (int px = x; px < x + width; ++px)
                m_pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(m_width) +
                         static_cast<std::size_t>(px)] = colours[0];
    else
        throw std::invalid_argument("no look '" + look + "'");
}

void CPicturePainter::Button(int x, int y, int w, int h, std::uint32_t face, std::uint32_t edge, bool held)
{
    // The corners shrink with the button: 40 x 16 gives a radius of 4, and from 24 pixels on the
    // shorter side it stays 6.
    const double radius = std::min(6.0, std::min(w, h) / 4.0);
    const SBox outer{double(x), double(y), double(x + w), double(y + h)};
    const SBox inner{x + 2.0, y + 2.0, x + w - 2.0, y + h - 2.0};
    // Raised runs from light at the top to dark at the bottom; held turns this round, which makes
    // the face look pressed in.
    const std::uint32_t top = held ? Shade(face, -0.22) : Shade(face, 0.35);
    const std::uint32_t bottom = held ? Shade(face, 0.12) : Shade(face, -0.22);
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            Cover(px, py, edge,
                  Coverage(px, py, [&](double u, double v) { return InRoundedBox(u, v, outer, radius); }));
            // Runs from 0 in the top row to 1 in the bottom one; a single row would divide by zero
            // and takes the top colour.
            const double t = h > 1 ? double(py - y) / (h - 1) : 0.0;
            // The corner radius is 2 less, like the box's inset, so that both curves share a
            // centre and the frame keeps its width. The share is kept because the line of light
            // uses it too and must end where the face does.
            const double in = Coverage(
                px, py, [&](double u, double v) { return InRoundedBox(u, v, inner, std::max(1.0, radius - 2.0)); });
            Cover(px, py, Mix(top, bottom, t), in);
            // A line of light under the upper edge of a raised face.
            if (!held && py == y + 3 && px >= x + radius && px < x + w - radius)
                Cover(px, py, 0x80FFFFFFu, in);
        }
}

void CPicturePainter::Arrow(int x, int y, int w, int h, std::uint32_t ink, char direction)
{
    // The size follows the shorter side, so the arrow keeps its shape in a long rectangle. In 40 x
    // 40 s is 9.6 and the tip of a left arrow lies at x = 10.4.
    const double cx = x + w / 2.0, cy = y + h / 2.0, s = std::min(w, h) * 0.24;
    // The tip and the two ends of the back, for an arrow pointing left, then turned.
    double pts[3][2] = {{-s, 0}, {s * 0.75, -s}, {s * 0.75, s}};
    // Each point is turned about the origin first and moved to the rectangle's middle after; the
    // other way round the turn would throw it out of place.
    for (auto& p : pts) {
        const double u = p[0], v = p[1];
        if (direction == 'r')
            p[0] = -u;
        else if (direction == 'u') {
            // Swapping the axes takes the tip from (-s, 0) to (0, -s), which is up as rows grow
            // downwards.
            p[0] = v;
            p[1] = u;
        } else if (direction == 'd') {
            p[0] = v;
            p[1] = -u;
        }
        p[0] += cx;
        p[1] += cy;
    }
    // A cross product whose sign tells on which side of the line from a to b the point lies.
    const auto side = [](const double* a, const double* b, double u, double v) {
        return (b[0] - a[0]) * (v - a[1]) - (b[1] - a[1]) * (u - a[0]);
    };
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            Cover(px, py, ink, Coverage(px, py, [&](double u, double v) {
                      const double a = side(pts[0], pts[1], u, v), b = side(pts[1], pts[2], u, v),
                                   c = side(pts[2], pts[0], u, v);
                      // Both signs are accepted because the right and up arrows are mirrored and
                      // so run round their corners the opposite way to left and down.
                      return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
                  }));
}

void CPicturePainter::Signs(const std::string& look, int x, int y, int w, int h, std::uint32_t ink)
{
    const double cx = x + w / 2.0, cy = y + h / 2.0, m = std::min(w, h);
    // Both are half sizes, measured from the middle: a bar is 2 * half long and 2 * thick wide.
    const double half = m * 0.24, thick = std::max(1.5, m * 0.06);
    std::vector<SBox> bars;
    if (look == "grip") {
        // A ridge and its light take two pixels, so a step of at least 3 keeps a gap before the
        // next ridge.
        const double step = std::max(3.0, w / 7.0), tall = h * 0.22;
        for (int i = -1; i <= 1; ++i) {
            bars.push_back({cx + i * step - 1.0, cy - tall, cx + i * step, cy + tall});
        }
        for (const SBox& bar : bars)
            for (int py = y; py < y + h; ++py)
                for (int px = x; px < x + w; ++px) {
                    // The light is the same bar moved one pixel to the right, which makes the
                    // ridge look raised.
                    const SBox light{bar.x0 + 1.0, bar.y0, bar.x1 + 1.0, bar.y1};
                    Cover(px, py, ink,
                          Coverage(px, py, [&](double u, double v) { return InRoundedBox(u, v, bar, 0.0); }));
                    Cover(px, py, 0x90FFFFFFu,
                          Coverage(px, py, [&](double u, double v) { return InRoundedBox(u, v, light, 0.0); }));
                }
        return;
    }
    // The level bar is shared by both signs; a minus is this bar alone.
    bars.push_back({cx - half, cy - thick, cx + half, cy + thick});
    if (look == "plus")
        bars.push_back({cx - thick, cy - half, cx + thick, cy + half});
    // Both bars are tested as one shape, so their crossing is covered once. Painted one after the
    // other, a translucent ink would be darker there.
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            Cover(px, py, ink, Coverage(px, py, [&](double u, double v) {
                      return std::any_of(bars.begin(), bars.end(),
                                         [&](const SBox& b) { return InRoundedBox(u, v, b, 0.0); });
                  }));
}

void CPicturePainter::Groove(int x, int y, int w, int h, std::uint32_t face)
{
    // Half the shorter side makes the ends full half circles in channels up to 12 pixels thick.
    const double radius = std::min(6.0, std::min(w, h) / 2.0);
    const SBox outer{double(x), double(y), double(x + w), double(y + h)};
    const SBox inner{x + 1.0, y + 1.0, x + w - 1.0, y + h - 1.0};
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            Cover(px, py, Shade(face, -0.5),
                  Coverage(px, py, [&](double u, double v) { return InRoundedBox(u, v, outer, radius); }));
            // Dark at the top and light at the bottom, the reverse of a raised button, so the
            // channel looks sunk in.
            const double t = h > 1 ? double(py - y) / (h - 1) : 0.0;
            Cover(px, py, Mix(Shade(face, -0.3), Shade(face, 0.12), t), Coverage(px, py, [&](double u, double v) {
                      return InRoundedBox(u, v, inner, std::max(0.5, radius - 1));
                  }));
        }
}

void CPicturePainter::Wood(int x, int y, int w, int h, std::uint32_t face, std::uint32_t edge)
{
    const SBox outer{double(x), double(y), double(x + w), double(y + h)};
    const SBox inner{x + 3.0, y + 3.0, x + w - 3.0, y + h - 3.0};
    // Fits as many planks of at least 14 pixels as go between the 3-pixel frames, then stretches
    // them to fill the height: h = 50 gives 44 / 14 = 3 planks of about 14.67 pixels.
    const int planks = std::max(1, (h - 6) / 14);
    const double plankHeight = (h - 6) / double(planks);
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            Cover(px, py, edge, Coverage(px, py, [&](double u, double v) { return InRoundedBox(u, v, outer, 4.0); }));
            const double in = Coverage(px, py, [&](double u, double v) { return InRoundedBox(u, v, inner, 2.0); });
            // Beyond this point the row lies inside the frame, so along is not negative and the
            // cast below rounds down to the plank's number. It also leaves before the division
            // when h is 6 and the plank height is 0.
            if (in <= 0.0)
                continue;
            const double along = (py - y - 3) / plankHeight;
            const int plank = static_cast<int>(along);
            const double within = along - plank;
            // The grain: waves along the plank, a little different in each, and a seam between.
            double light =
                0.07 * std::sin((px - x) * 0.045 + plank * 1.7 + (py - y) * 0.9) + 0.05 * (Noise(py, plank) - 0.5);
            // The offset within a plank is a share of its height, so 1 / plankHeight is one pixel:
            // the top row is lit and the last 1.5 pixels are darkened, which draws the seam.
            if (within < 1.0 / plankHeight)
                light += 0.18;
            else if (within > 1.0 - 1.5 / plankHeight)
                light -= 0.35;
            Cover(px, py, Shade(face, light), in);
        }
}

void CPicturePainter::Rope(int x, int y, int w, int h, std::uint32_t face)
{
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            const int u = px - x;
            // Stripes of two light and two dark pixels repeat every four. As the row is added to
            // the column, they move one pixel left in each row below, which gives the twist.
            const bool strand = ((u + py - y) % 4 + 4) % 4 < 2;
            double light = strand ? 0.12 : -0.2;
            // Darker outer columns make the rope look round.
            if (u == 0 || u == w - 1)
                light -= 0.3;
            Cover(px, py, Shade(face, light), 1.0);
        }
}

void CPicturePainter::Paper(int x, int y, int w, int h, std::uint32_t face, std::uint32_t edge)
{
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px) {
            // Distance in pixels to the nearest side, 0 in the outermost row or column.
            const int d = std::min({px - x, py - y, x + w - 1 - px, y + h - 1 - py});
            // The darkening fades out over ten pixels: at d = 5 half of it is left, from d = 10 on
            // the plain face shows.
            std::uint32_t colour = Mix(Shade(face, -0.2), face, d / 10.0);
            if (d == 0)
                colour = Shade(edge, -0.2);
            else if (d == 4)
                colour = Mix(colour, edge, 0.8);
            Cover(px, py, colour, 1.0);
        }
}

namespace {

// The face the pictograms are drawn from (package fonts-dejavu-core).
constexpr const char* kSignFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Owns the font library and the open face for the length of one scope. It cannot be copied, since
// two owners would release the same handles twice.
struct SFreeType {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    SFreeType()
    {
        if (FT_Init_FreeType(&lib) != 0)
            throw std::runtime_error("pictograms: no font library");
        if (FT_New_Face(lib, kSignFace, 0, &face) != 0) {
            // The destructor does not run for an object whose constructor throws, so the library
            // has to be released here.
            FT_Done_FreeType(lib);
            throw std::runtime_error(std::string("pictograms: cannot read the face ") + kSignFace);
        }
    }
    ~SFreeType()
    {
        // The face goes first: closing the library also discards its faces, and the handle would
        // then be dead.
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    SFreeType(const SFreeType&) = delete;
    SFreeType& operator=(const SFreeType&) = delete;
};

}  // namespace

// Tries sizes from large to small and paints the first glyph that fits. Nothing is painted before
// a size is found, so a throw leaves the picture as it was.
void CPicturePainter::Sign(int x, int y, int w, int h, std::uint32_t ink, char32_t code)
{
    // Opened anew for each sign and released on every way out, the throws included.
    const SFreeType ft;
    const FT_UInt index = FT_Get_Char_Index(ft.face, code);
    // FreeType gives index 0 for a code point the face does not have; without this test its
    // placeholder glyph would be drawn.
    if (index == 0)
        throw std::invalid_argument("the face has no pictogram at that code point");
    // The largest size whose drawn glyph fits the rectangle with a pixel to spare on each side.
    for (int size = std::max(w, h) * 2; size >= 4; --size) {
        // A width of 0 means the same as the height. The size is that of the em square, not of the
        // drawn shape, so a glyph may fit at a size above the rectangle's own.
        FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(size));
        if (FT_Load_Glyph(ft.face, index, FT_LOAD_RENDER) != 0)
            break;
        const FT_Bitmap& bm = ft.face->glyph->bitmap;
        const int bw = static_cast<int>(bm.width);
        const int bh = static_cast<int>(bm.rows);
        // A rectangle 20 wide takes a glyph of at most 18.
        if (bw > w - 2 || bh > h - 2)
            continue;
        // An odd pixel left over goes to the right, and below to the bottom.
        const int left = x + (w - bw) / 2;
        const int top = y + (h - bh) / 2;
        // Rows in the bitmap may be padded, so the step from one to the next is the pitch and not
        // the width.
        const unsigned pitch = static_cast<unsigned>(bm.pitch < 0 ? -bm.pitch : bm.pitch);
        for (int row = 0; row < bh; ++row)
            for (int col = 0; col < bw; ++col)
                Cover(left + col, top + row, ink,
                      bm.buffer[static_cast<unsigned>(row) * pitch + static_cast<unsigned>(col)] / 255.0);
        return;
    }
    // Reached when not even size 4 fits, or when a glyph could not be loaded or rendered.
    throw std::invalid_argument("the rectangle is too small for a pictogram");
}

}  // namespace NDemoData

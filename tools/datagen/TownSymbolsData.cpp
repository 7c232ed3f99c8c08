// Demo data entry for the town view's symbols: from data/townsymbols.txt the warning sign and
// the mission letter (each an animation of 20 frames), the selection ring under the land
// battle's soldiers and the land battle's target cross. Edges are smoothed by sampling every
// pixel 4 x 4 times.
#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

constexpr double PI = 3.14159265358979323846;

// Pixels are ARGB values stored row by row. They start at 0, so what no shape covers stays
// see-through. Shapes are blended in call order, so a later one lies over an earlier one.
struct SSheet {
    int width, height;
    std::vector<std::uint32_t> px;
    SSheet(int w, int h) : width(w), height(h), px(std::size_t(w) * std::size_t(h), 0) {}
    // Puts the colour over the pixels of the frame at (x0, y0) by the share of each pixel that
    // lies inside the shape (shape coordinates are the frame's pixels).
    void Shape(int x0, int y0, int w, int h, std::uint32_t colour, const std::function<bool(double, double)>& inside)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int in = 0;
                // The sixteen samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both
                // directions, so no sample falls on the pixel's edge.
                for (int s = 0; s < 16; ++s)
                    in += inside(x + (s % 4 + 0.5) / 4, y + (s / 4 + 0.5) / 4) ? 1 : 0;
                // Skipping an uncovered pixel also keeps the division by out below defined: with
                // one sample inside and a colour whose alpha is not 0, out is above 0.
                if (in == 0)
                    continue;
                // The index is taken as it stands, so the frame must lie wholly inside the sheet.
                std::uint32_t& p = px[std::size_t(y0 + y) * std::size_t(width) + std::size_t(x0 + x)];
                // The new colour goes over the old one, with alpha not multiplied into the
                // channels. An opaque colour covering 8 of 16 samples of an empty pixel gives a =
                // 0.5, b = 0 and out = 0.5: the colour is kept unchanged and the alpha becomes
                // 128.
                const double a = in / 16.0 * ((colour >> 24) / 255.0), b = (p >> 24) / 255.0;
                const double out = a + b * (1 - a);
                auto mix = [&](int sh) {
                    const double c = ((colour >> sh) & 0xff) * a + ((p >> sh) & 0xff) * b * (1 - a);
                    return static_cast<std::uint32_t>(std::clamp(c / out, 0.0, 255.0)) << sh;
                };
                // The right side is worked out in full before p changes, so all three mix calls
                // still read the old pixel through the reference.
                p = static_cast<std::uint32_t>(out * 255 + 0.5) << 24 | mix(16) | mix(8) | mix(0);
            }
    }
};

// Gives an RRGGBB colour full alpha and scales its channels by shade, cutting off fractions:
// 0xF0E0C0 at 0.5 becomes 0xFF787060.
std::uint32_t Opaque(std::uint32_t rgb, double shade = 1)
{
    auto c = [&](int s) {
        return static_cast<std::uint32_t>(std::clamp(((rgb >> s) & 0xff) * shade, 0.0, 255.0)) << s;
    };
    return 0xff000000u | c(16) | c(8) | c(0);
}

// A triangle with rounded feel: inside when below both slanted sides and above the base.
bool InTriangle(double x, double y, double cx, double top, double half, double base)
{
    if (y < top || y > base)
        return false;
    // The allowed distance from cx grows evenly from 0 at the tip to half at the base. With top 5,
    // base 35 and half 14.5, it is 7.25 at y = 20. The base must lie below the top, or the
    // division fails.
    return std::abs(x - cx) <= half * (y - top) / (base - top);
}

void Warning(SSheet& s, std::uint32_t colour)
{
    for (int f = 0; f < 20; ++f) {
        // Frames run left to right in rows of five: frame 7 starts at (74, 42). The sheet must
        // therefore be 5 x 37 wide and 4 x 42 high.
        const int x0 = (f % 5) * 37, y0 = (f / 5) * 42;
        // One whole sine wave spans the 20 frames, so the step from frame 19 back to frame 0 is as
        // smooth as the others. The sign moves 3 pixels up and down.
        const double bob = 3 * std::sin(f * 2 * PI / 20);
        const double top = 4 + bob, base = 36 + bob;
        s.Shape(x0, y0, 37, 42, Opaque(0x201810),
                [&](double x, double y) { return InTriangle(x, y, 18.5, top - 2, 18, base + 1.5); });
        // The smaller coloured triangle covers the dark one except at its border, which remains as
        // the outline.
        s.Shape(x0, y0, 37, 42, Opaque(colour),
                [&](double x, double y) { return InTriangle(x, y, 18.5, top + 1, 14.5, base - 1); });
        s.Shape(x0, y0, 37, 42, Opaque(0x201810), [&](double x, double y) {
            // The bar narrows downwards: its half width is 2 at the upper end and about 1.2 at the
            // lower, 13 pixels further down.
            const bool bar = std::abs(x - 18.5) < 2 - (y - top - 10) * 0.06 && y > top + 10 && y < base - 9;
            // A circle of squared radius 5, about 2.2 pixels, centred 5 above the base. The bar
            // ends at base - 9, which leaves a gap between them.
            const bool dot = (x - 18.5) * (x - 18.5) + (y - (base - 5)) * (y - (base - 5)) < 5;
            return bar || dot;
        });
    }
}

void Mission(SSheet& s, std::uint32_t paper, std::uint32_t seal)
{
    for (int f = 0; f < 20; ++f) {
        // Here a row holds four frames, so frame 6 starts at (112, 49) and the sheet needs five
        // rows.
        const int x0 = (f % 4) * 56, y0 = (f / 4) * 49;
        const double bob = 3 * std::sin(f * 2 * PI / 20);
        // The letter turns about its upright axis: its width follows the turn.
        const double half = 20 * std::max(0.25, std::abs(std::cos(f * 2 * PI / 20)));
        // The floor of 0.25 on the turn keeps half between 5 and 20, so the letter never vanishes
        // when it is edge-on in frames 5 and 15.
        const double cy = 22 + bob;
        s.Shape(x0, y0, 56, 49, Opaque(paper, 0.55),
                [&](double x, double y) { return std::abs(x - 28) <= half + 1.5 && std::abs(y - cy) <= 12.5; });
        s.Shape(x0, y0, 56, 49, Opaque(paper),
                [&](double x, double y) { return std::abs(x - 28) <= half && std::abs(y - cy) <= 11; });
        // The rolled ends.
        for (const double end : {-1.0, 1.0})
            s.Shape(x0, y0, 56, 49, Opaque(paper, 0.8), [&](double x, double y) {
                // The ends follow the turning edges. Each is an ellipse 3 pixels to either side
                // and nearly 14 up and down, so it stands out above and below the paper's 11.
                const double ex = 28 + end * half;
                return (x - ex) * (x - ex) / 9 + (y - cy) * (y - cy) / 190 <= 1;
            });
        // Lines of writing and the seal.
        s.Shape(x0, y0, 56, 49, Opaque(0x503820), [&](double x, double y) {
            // r counts down from the first line of writing. The fmod test keeps one pixel in
            // three, giving strokes at r = 0, 3 and 6 that shrink with the letter's width.
            const double r = y - (cy - 6);
            return std::abs(x - 28) <= half * 0.6 && r >= 0 && r < 9 && std::fmod(r, 3) < 1;
        });
        s.Shape(x0, y0, 56, 49, Opaque(seal), [&](double x, double y) {
            // The seal's half width is an eighth of half, 2.5 for the full letter, but not below
            // 1, so it stays visible when the letter is narrow. Its half height stays 5.
            return (x - 28) * (x - 28) / std::max(1.0, half * half / 64) + (y - (cy + 10)) * (y - (cy + 10)) / 25 <= 1;
        });
        // Its shadow on the ground.
        s.Shape(x0, y0, 56, 49, 0x50000000u,
                [&](double x, double y) { return (x - 28) * (x - 28) / 196 + (y - 45) * (y - 45) / 4 <= 1; });
    }
}

void Selection(SSheet& s, std::uint32_t colour)
{
    // The ring is what lies inside the outer ellipse and outside the inner one. Both radii differ
    // by 3, so it is 3 pixels thick on the axes.
    s.Shape(0, 0, 35, 22, Opaque(colour), [](double x, double y) {
        const double d = (x - 17.5) * (x - 17.5) / (17 * 17) + (y - 11) * (y - 11) / (10.5 * 10.5);
        const double inner = (x - 17.5) * (x - 17.5) / (14 * 14) + (y - 11) * (y - 11) / (7.5 * 7.5);
        return d <= 1 && inner >= 1;
    });
}

void Cross(SSheet& s, std::uint32_t colour)
{
    s.Shape(0, 0, 32, 32, Opaque(0x000000), [](double x, double y) {
        // a and b are the distances from the two diagonals times the square root of 2, so a limit
        // of 4.5 means about 3.2 pixels to each side of the line.
        const double a = std::abs((x - 16) - (y - 16)), b = std::abs((x - 16) + (y - 16));
        return (a < 4.5 || b < 4.5) && std::abs(x - 16) < 15 && std::abs(y - 16) < 15;
    });
    // Thinner and shorter than the black cross below it, which therefore shows as a rim.
    s.Shape(0, 0, 32, 32, Opaque(colour), [](double x, double y) {
        const double a = std::abs((x - 16) - (y - 16)), b = std::abs((x - 16) + (y - 16));
        return (a < 2.8 || b < 2.8) && std::abs(x - 16) < 13.5 && std::abs(y - 16) < 13.5;
    });
}

void WriteTownSymbols(const SContext& context)
{
    std::map<std::string, std::vector<std::uint32_t>> colours;
    ForEachDataLine(ReadText(context.source / "townsymbols.txt"), "townsymbols.txt",
                    [&](std::istringstream& words, const LineFault& fail) {
                        std::string key, c;
                        if (!(words >> key))
                            fail("a symbol is: name RRGGBB...");
                        const std::size_t wanted = key == "mission" ? 2 : 1;
                        if (key != "warning" && key != "mission" && key != "selection" && key != "cross")
                            fail("symbols are warning, mission, selection and cross");
                        // The entry is made only for a name that passed the test above, which lets
                        // the later count check tell which symbols were given.
                        std::vector<std::uint32_t>& out = colours[key];
                        // A second line for the same symbol replaces the first one's colours
                        // instead of adding to them.
                        out.clear();
                        while (words >> c) {
                            if (c.size() != 6 || c.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                                fail("colours are six hexadecimal digits");
                            out.push_back(static_cast<std::uint32_t>(std::stoul(c, nullptr, 16)));
                        }
                        if (out.size() != wanted)
                            fail(key + " takes " + std::to_string(wanted) + " colour(s)");
                    });
    // The drawing calls index the colours directly, so every symbol must be present before them.
    for (const char* key : {"warning", "mission", "selection", "cross"})
        if (colours.count(key) == 0)
            throw std::runtime_error(std::string("townsymbols.txt: no ") + key);
    const auto folder = context.output / "Images" / "Module_Stadtkarte";
    // The sizes must match the frame grids that Warning and Mission step through: both hold 20
    // frames, but one is 5 x 4 and the other 4 x 5.
    SSheet warning(5 * 37, 4 * 42), mission(4 * 56, 5 * 49), selection(35, 22), cross(32, 32);
    Warning(warning, colours["warning"][0]);
    Mission(mission, colours["mission"][0], colours["mission"][1]);
    Selection(selection, colours["selection"][0]);
    Cross(cross, colours["cross"][0]);
    WriteBytes(folder / "Warnsymbol.aim", NVelData::PngBytes(warning.width, warning.height, warning.px));
    WriteBytes(folder / "Missionssymbol.aim", NVelData::PngBytes(mission.width, mission.height, mission.px));
    WriteBytes(folder / "CreatureSelection.aim", NVelData::PngBytes(selection.width, selection.height, selection.px));
    WriteBytes(context.output / "Images" / "ZielKreuz.aim", NVelData::PngBytes(cross.width, cross.height, cross.px));
}

// The initialiser does the registering when the program starts; the bool itself only gives the
// call a place to run.
const bool regTownSymbols = RegisterEntry("townsymbols", WriteTownSymbols);

}  // namespace

}  // namespace NDemoData

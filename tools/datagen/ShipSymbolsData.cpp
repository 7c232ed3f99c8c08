// Demo data entry for the sea map's ship symbols: every line of data/shipsymbols.txt becomes a
// 400 x 400 sheet "images\schiffstypen\<file>" of the 16 headings, each a 100 x 100 frame with
// the ship painted top down (hull, deck, sails across it) about the frame's centre, turned so
// that the frame the game draws for a heading shows the ship sailing that way. Outside the ship
// the sheet is clear: the game hit-tests the opaque pixels.
// The same lines give the town view's harbour ships: "Images/Hafenschiffe/<type>.aim", the ship
// seen from the side as it lies at its berth (bow to the right), its waterline 8 rows above the
// picture's bottom and the hull below it half seen through the water.
#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"

#include "Frontend2D/CShipSymbols.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

struct SShip {
    std::string file;
    double length = 0;
    double beam = 0;
    int masts = 0;
    std::uint32_t hull = 0, deck = 0, sail = 0;
};

std::uint32_t Darker(std::uint32_t c, double f)
{
    const auto ch = [&](int s) { return static_cast<std::uint32_t>(((c >> s) & 0xFF) * f) << s; };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

// The hull's half width at t (0 the stern, 1 the bow) as a share of the half beam: a square
// stern, the widest at 0.6 and a rounded point at the bow.
double HullShape(double t)
{
    if (t < 0 || t > 1)
        return -1;
    if (t <= 0.6)
        return 0.75 + 0.25 * t / 0.6;
    const double s = (t - 0.6) / 0.4;
    return std::sqrt(std::max(0.0, 1 - s * s));
}

// The ship in frame f: it sails on the heading the game draws from frame f (1 west, 5 north,
// 9 east, 13 south, clockwise in steps of 22.5 degrees).
void PaintFrame(std::vector<std::uint32_t>& sheet, int f, const SShip& ship)
{
    int heading = 0;
    while (CShipSymbols::FrameOf(heading) != f)
        ++heading;
    const double bearing = (heading - 5) * 22.5 * 3.14159265358979323846 / 180.0;
    const double dx = std::sin(bearing), dy = -std::cos(bearing);  // the bow's way, y down
    const NVelLib::CRect r = CShipSymbols::FrameRect(f);
    const double half = ship.beam / 2;
    for (int py = 0; py < CShipSymbols::FRAME_SIZE; ++py)
        for (int px = 0; px < CShipSymbols::FRAME_SIZE; ++px) {
            const double x = px + 0.5 - CShipSymbols::HOT_SPOT;
            const double y = py + 0.5 - CShipSymbols::HOT_SPOT;
            const double u = x * dx + y * dy;  // along the keel, toward the bow
            const double v = -x * dy + y * dx;  // across
            const double t = (u + ship.length / 2) / ship.length;
            const double width = HullShape(t) * half;
            std::uint32_t colour = 0;
            if (width > 0 && std::abs(v) <= width)
                colour = std::abs(v) > width - 1.5 ? Darker(ship.hull, 0.6)
                                                   : (std::abs(v) > width - 3 ? ship.hull : ship.deck);
            for (int m = 0; m < ship.masts; ++m) {
                const double at = ship.masts == 1 ? 0.5 : 0.25 + 0.5 * m / (ship.masts - 1);
                const double mu = (at - 0.5) * ship.length;
                // A sail on its yard, bellied forward by the wind.
                const double across = v / (half * 1.25);
                const double belly = 3.0 * (1 - across * across);
                if (std::abs(across) < 1 && u - mu > -1.2 && u - mu < 1.2 + belly)
                    colour = u - mu < 0.6 ? Darker(ship.sail, 0.7) : 0xFF000000u | ship.sail;
            }
            sheet[static_cast<std::size_t>(r.top + py) * 400 + static_cast<std::size_t>(r.left + px)] = colour;
        }
}

// The ship from the side: hull with its deck line and stern castle, the masts with their sails
// (the tallest in the middle), a bowsprit and a pennant on the main mast.
std::vector<std::uint32_t> PaintHarbourShip(const SShip& ship, int& width, int& height)
{
    const double length = ship.length * 2.2;
    width = static_cast<int>(length) + 40;
    height = static_cast<int>(ship.length * 1.9) + 30;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    auto put = [&](int x, int y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = c;
    };
    const int waterline = height - 8;
    const int deck = waterline - static_cast<int>(ship.beam * 0.7) - 6;
    const double stern = 20, bow = stern + length;
    const std::uint32_t hull = 0xFF000000u | ship.hull, light = 0xFF000000u | ship.deck;
    for (int y = deck; y < height; ++y) {
        const double f = static_cast<double>(y - deck) / (height - deck);
        const int left = static_cast<int>(stern + f * 10);
        const int right = static_cast<int>(bow - f * f * length * 0.35);
        for (int x = left; x <= right; ++x) {
            std::uint32_t c =
                y < deck + 3 ? light : (y == deck + 3 || x == left || x == right ? Darker(hull, 0.6) : hull);
            if (y > waterline)
                c = (c & 0x00FFFFFFu) | 0x70000000u;
            put(x, y, c);
        }
    }
    // The stern castle and its windows.
    const int castle = static_cast<int>(ship.beam * 0.5) + 4;
    for (int y = deck - castle; y < deck; ++y)
        for (int x = static_cast<int>(stern); x < static_cast<int>(stern + length * 0.2); ++x)
            put(x, y, y == deck - castle || x == static_cast<int>(stern) ? Darker(hull, 0.6) : light);
    for (int x = static_cast<int>(stern + 4); x < static_cast<int>(stern + length * 0.2) - 2; x += 5)
        put(x, deck - castle / 2, 0xFFE8D890u);
    // The bowsprit.
    for (int i = 0; i < static_cast<int>(length * 0.18); ++i)
        put(static_cast<int>(bow) + i - 2, deck - i / 2, Darker(hull, 0.5));
    for (int m = 0; m < ship.masts; ++m) {
        const double at = ship.masts == 1 ? 0.5 : 0.3 + 0.45 * m / (ship.masts - 1);
        const int mx = static_cast<int>(stern + at * length);
        const bool main = ship.masts == 1 || m == ship.masts / 2;
        const int top = static_cast<int>(deck - (height - 30) * (main ? 0.95 : 0.8));
        for (int y = std::max(top, 0); y < deck; ++y) {
            put(mx, y, 0xFF3A2614u);
            put(mx + 1, y, 0xFF3A2614u);
        }
        // Three sails, narrower toward the top, bellied by the wind.
        const int span = deck - 6 - top;
        for (int k = 0; k < 3; ++k) {
            const int y0 = top + 6 + span * k / 3, y1 = top + 4 + span * (k + 1) / 3;
            const int half = static_cast<int>(length * (0.09 + 0.03 * k));
            for (int y = y0; y < y1; ++y) {
                const double v = static_cast<double>(y - y0) / std::max(1, y1 - y0);
                const int belly = static_cast<int>(3 * std::sin(v * 3.14159265358979323846));
                for (int x = mx - half + belly; x <= mx + half + belly; ++x)
                    put(x, y,
                        y == y0 || x == mx - half + belly ? Darker(0xFF000000u | ship.sail, 0.75)
                                                          : 0xFF000000u | ship.sail);
            }
        }
        if (main)
            for (int y = top; y < top + 5; ++y)
                for (int x = mx + 2; x < mx + 14 - 2 * (y - top); ++x)
                    put(x, y, 0xFFC02020u);
    }
    return px;
}

void WriteShipSymbols(const SContext& context)
{
    std::vector<SShip> ships;
    ForEachDataLine(
        ReadText(context.source / "shipsymbols.txt"), "shipsymbols.txt",
        [&](std::istringstream& words, const LineFault& fail) {
            SShip s;
            std::string hull, deck, sail, rest;
            if (!(words >> s.file >> s.length >> s.beam >> s.masts >> hull >> deck >> sail) || (words >> rest))
                fail("a ship is: file length beam masts hull deck sail");
            if (s.length < 20 || s.length > 90 || s.beam < 6 || s.beam > 40 || s.masts < 1 || s.masts > 4)
                fail("length 20 to 90, beam 6 to 40, masts 1 to 4");
            for (const std::string* c : {&hull, &deck, &sail})
                if (c->size() != 6 || c->find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    fail("a colour is six hexadecimal digits");
            const std::size_t type = ships.size();
            if (type >= CShipSymbols::SHEETS.size() || "images\\schiffstypen\\" + s.file != CShipSymbols::SHEETS[type])
                fail("ship type " + std::to_string(type) + " is not " + s.file);
            s.hull = static_cast<std::uint32_t>(std::stoul(hull, nullptr, 16));
            s.deck = static_cast<std::uint32_t>(std::stoul(deck, nullptr, 16));
            s.sail = static_cast<std::uint32_t>(std::stoul(sail, nullptr, 16));
            ships.push_back(s);
        });
    if (ships.size() != CShipSymbols::SHEETS.size())
        throw std::runtime_error("shipsymbols.txt: needs all " + std::to_string(CShipSymbols::SHEETS.size()) +
                                 " ship types");
    for (std::size_t type = 0; type < ships.size(); ++type) {
        std::vector<std::uint32_t> sheet(400u * 400u, 0);
        for (int f = 0; f < CShipSymbols::HEADINGS; ++f) {
            SShip ship = ships[type];
            ship.hull |= 0xFF000000u;
            ship.deck |= 0xFF000000u;
            PaintFrame(sheet, f, ship);
        }
        WriteBytes(context.output / DiscName(CShipSymbols::SHEETS[type]), NVelData::PngBytes(400, 400, sheet));
        int w = 0, h = 0;
        const std::vector<std::uint32_t> side = PaintHarbourShip(ships[type], w, h);
        char name[64];
        std::snprintf(name, sizeof name, "Images/Hafenschiffe/%02zu.aim", type);
        WriteBytes(context.output / DiscName(name), NVelData::PngBytes(w, h, side));
    }
}

const bool regShipSymbols = RegisterEntry("shipsymbols", WriteShipSymbols);

}  // namespace

}  // namespace NDemoData

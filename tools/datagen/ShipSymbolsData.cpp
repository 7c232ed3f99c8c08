// Demo data entry for the sea map's ship symbols: every line of data/shipsymbols.txt becomes a
// 400 x 400 sheet "images\schiffstypen\<file>" of the 16 headings, each a 100 x 100 frame with
// the ship painted top down (hull, deck, sails across it) about the frame's centre, turned so
// that the frame the game draws for a heading shows the ship sailing that way. Outside the ship
// the sheet is clear: the game hit-tests the opaque pixels.
#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"

#include "Frontend2D/CShipSymbols.h"

#include <algorithm>
#include <cmath>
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
    }
}

const bool regShipSymbols = RegisterEntry("shipsymbols", WriteShipSymbols);

}  // namespace

}  // namespace NDemoData

// Demo data entry for the sea map's picture: tiles of 256 x 256 pixels, one map unit a pixel,
// painted from the navigation grid the "seamap" entry wrote (read back with the game's own
// reader), so that land and water on the map are exactly where convoys cannot and can sail;
// "tiles.txt" beside them gives the map's size. Water darkens away from the coast, land turns
// from sand to green inland. Also the sea map's own textures of data/seamappictures.txt.
#include "Simulation/Map/CNavData.h"
#include "Support/CArchiveManager.h"
#include "datagen/CPicturePainter.h"
#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

constexpr int kTile = 256;
constexpr int kCell = 4;  // map units per grid cell
constexpr int kReach = 24;  // cells of shading from the coast

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t)
{
    auto channel = [&](int shift) {
        const double ca = (a >> shift) & 0xFFu, cb = (b >> shift) & 0xFFu;
        return static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Cells to the nearest cell of the other kind (water to land, land to water), up to kReach.
std::vector<std::uint8_t> CoastDistance(const std::vector<bool>& water, int w, int h)
{
    std::vector<std::uint8_t> d(water.size(), kReach);
    std::deque<int> open;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h &&
                    water[std::size_t(ny * w + nx)] != water[std::size_t(i)]) {
                    d[std::size_t(i)] = 0;
                    open.push_back(i);
                    break;
                }
            }
        }
    while (!open.empty()) {
        const int i = open.front();
        open.pop_front();
        const int x = i % w, y = i / w;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            const std::size_t j = std::size_t(ny * w + nx);
            if (water[j] == water[std::size_t(i)] && d[j] > d[std::size_t(i)] + 1) {
                d[j] = std::uint8_t(d[std::size_t(i)] + 1);
                open.push_back(int(j));
            }
        }
    }
    return d;
}

void WriteTiles(const SContext& context, const CNavData& nav)
{
    const int cw = nav.GetWidth(), ch = nav.GetHeight();
    if (cw < 1 || ch < 1)
        throw std::runtime_error("seamaptiles: the navigation grid is empty");
    const int mapW = cw * kCell, mapH = ch * kCell;
    std::vector<bool> water(std::size_t(cw) * std::size_t(ch));
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            water[std::size_t(y * cw + x)] = !nav.IsCellBlocked(MapPos(x, y));
    const std::vector<std::uint8_t> dist = CoastDistance(water, cw, ch);
    // The distance at a map point, smoothed between the cells' centres.
    auto field = [&](double mx, double my) {
        const double fx = std::clamp(mx / kCell - 0.5, 0.0, cw - 1.0), fy = std::clamp(my / kCell - 0.5, 0.0, ch - 1.0);
        const int x0 = int(fx), y0 = int(fy), x1 = std::min(x0 + 1, cw - 1), y1 = std::min(y0 + 1, ch - 1);
        const double tx = fx - x0, ty = fy - y0;
        auto at = [&](int x, int y) { return double(dist[std::size_t(y * cw + x)]); };
        return (at(x0, y0) * (1 - tx) + at(x1, y0) * tx) * (1 - ty) + (at(x0, y1) * (1 - tx) + at(x1, y1) * tx) * ty;
    };
    const std::filesystem::path folder = context.output / "images" / "seekarte";
    std::filesystem::create_directories(folder);
    const std::filesystem::path charts = context.output / "images" / "karte" / "images";
    std::filesystem::create_directories(charts);
    WriteBytes(folder / "tiles.txt",
               "size " + std::to_string(mapW) + " " + std::to_string(mapH) + " " + std::to_string(kTile) + "\n");
    const int columns = (mapW + kTile - 1) / kTile, rows = (mapH + kTile - 1) / kTile;
    std::vector<std::uint32_t> pixels;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int w = std::min(kTile, mapW - column * kTile), h = std::min(kTile, mapH - row * kTile);
            pixels.assign(std::size_t(w) * std::size_t(h), 0);
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) {
                    const int mx = column * kTile + px, my = row * kTile + py;
                    const bool wet = water[std::size_t((my / kCell) * cw + mx / kCell)];
                    const double t = std::min(field(mx + 0.5, my + 0.5) / kReach, 1.0);
                    std::uint32_t c = 0;
                    if (wet) {
                        c = t < 0.08 ? Mix(0xFF8CC8D0u, 0xFF5FA8C0u, t / 0.08)
                                     : Mix(0xFF5FA8C0u, 0xFF1E4F7Au, (t - 0.08) / 0.92);
                    } else {
                        c = t < 0.1 ? Mix(0xFFE6D6A0u, 0xFFB8B070u, t / 0.1) : Mix(0xFF8AA058u, 0xFF5A7A3Au, t);
                        if (t <= 0.0)
                            c = 0xFF6A5A3Au;  // the coast line itself
                    }
                    pixels[std::size_t(py * w + px)] = c;
                }
            const std::string png = NVelData::PngBytes(w, h, pixels);
            WriteBytes(folder / ("tile_" + std::to_string(column) + "_" + std::to_string(row) + ".png"), png);
            // The treasure maps cut their charts from the same tiles under the names they read.
            WriteBytes(charts / ("map" + std::to_string(column) + "_" + std::to_string(row) + ".aim"), png);
        }
}

void WritePictures(const SContext& context)
{
    ForEachDataLine(ReadText(context.source / "seamappictures.txt"), "seamappictures.txt",
                    [&](std::istringstream& words, const LineFault& fail) {
                        std::string file, background, look;
                        int w = 0, h = 0;
                        if (!(words >> file >> w >> h >> background >> look) || w < 1 || h < 1 || w > 1024 || h > 1024)
                            fail("not: file width height background look colours");
                        std::vector<std::uint32_t> colours;
                        for (std::string c; words >> c;)
                            colours.push_back(static_cast<std::uint32_t>(std::stoul(c, nullptr, 16)));
                        CPicturePainter picture(w, h, static_cast<std::uint32_t>(std::stoul(background, nullptr, 16)));
                        try {
                            picture.Paint(look, 0, 0, w, h, colours);
                        } catch (const std::invalid_argument& e) {
                            fail(e.what());
                        }
                        WriteBytes(context.output / DiscName(file), NVelData::PngBytes(w, h, picture.Pixels()));
                    });
}

void WriteSeaMapTiles(const SContext& context)
{
    NVelLib::CArchiveManager archives;
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archives;
    std::unique_ptr<CNavData> nav;
    if (archives.AddArchive(context.output.c_str()))
        nav = CNavData::Read();
    NVelLib::g_pArchiveMgr = previous;
    if (!nav)
        throw std::runtime_error("seamaptiles: the navigation files do not read back: " + CNavData::LastError());
    WriteTiles(context, *nav);
    WritePictures(context);
}

const bool reg = RegisterEntry("seamaptiles", WriteSeaMapTiles);

}  // namespace

}  // namespace NDemoData

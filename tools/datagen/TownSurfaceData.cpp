// Demo data entry for the town view's ground: from data/townground.txt, per town the five
// ground layers painted over the town's house map (land, meadows, the beach by the water, dry
// grass and the streets), and those of the harbour battle, whose town lies shifted towards the
// sea (the same without the streets), the detail layers of the three ground types, the plot picture of the
// building placement and the town's surface objects (trees on open land). The surface objects
// are the records of the view.s surface-objects files.
#include "Simulation/Towns/CHouseMap.h"
#include "Simulation/Towns/CTownData.h"
#include "Support/CArchiveManager.h"
#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"
#include "townview/CLightningView.h"

#include <map>
#include <memory>
#include <sstream>

namespace NDemoData {

namespace {

struct SGround {
    std::map<std::string, std::uint32_t> colours;
    int trees = 19;
    std::uint32_t detail[3] = {0x808080, 0x808080, 0x808080};
};

SGround ReadGround(const SContext& context)
{
    SGround g;
    ForEachDataLine(ReadText(context.source / "townground.txt"), "townground.txt",
                    [&](std::istringstream& words, const LineFault& fail) {
                        std::string key, a, b, rest;
                        if (!(words >> key >> a) || (key != "trees" && !(words >> b)) || (words >> rest))
                            fail("colour <name> RRGGBB, trees <n> or detail <ground> RRGGBB");
                        auto hex = [&](const std::string& t) {
                            if (t.size() != 6 || t.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                                fail("colours are six hexadecimal digits");
                            return static_cast<std::uint32_t>(std::stoul(t, nullptr, 16));
                        };
                        if (key == "colour") {
                            g.colours[a] = hex(b);
                        } else if (key == "trees") {
                            g.trees = std::stoi(a);
                            if (g.trees < 2 || g.trees > 1000)
                                fail("trees: 2-1000");
                        } else if (key == "detail") {
                            const int ground = std::stoi(a);
                            if (ground < 0 || ground > 2)
                                fail("ground types are 0-2");
                            g.detail[ground] = hex(b);
                        } else {
                            fail("unknown line " + key);
                        }
                    });
    for (const char* name : {"grass", "meadow", "water", "sand", "flowers", "street"})
        if (g.colours.count(name) == 0)
            throw std::runtime_error(std::string("townground.txt: no colour ") + name);
    return g;
}

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t salt)
{
    std::uint32_t h = x * 374761393u + y * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A soft value 0-255 that changes over about `scale` texels.
int Smooth(int x, int y, int scale, std::uint32_t salt)
{
    const int cx = x / scale, cy = y / scale, fx = x % scale, fy = y % scale;
    auto at = [&](int i, int j) {
        return static_cast<int>(Hash(std::uint32_t(cx + i), std::uint32_t(cy + j), salt) & 255);
    };
    const int top = at(0, 0) * (scale - fx) + at(1, 0) * fx, bottom = at(0, 1) * (scale - fx) + at(1, 1) * fx;
    return (top * (scale - fy) + bottom * fy) / (scale * scale);
}

std::uint32_t Argb(std::uint32_t rgb, int alpha, double shade = 1.0)
{
    auto c = [&](int s) {
        return static_cast<std::uint32_t>(std::clamp(static_cast<int>(((rgb >> s) & 0xff) * shade), 0, 255)) << s;
    };
    return static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24 | c(16) | c(8) | c(0);
}

constexpr int S = 256;

// The five ground layers of a town whose cells are drawn moved by (offsetX, offsetY) map units:
// each texel takes the kind of the cell the town puts under it; off the town lies the sea.
template <class Write>
void PaintGround(const SGround& g, const CHouseMap& map, int offsetX, int offsetY, Write&& write)
{
    std::vector<std::uint8_t> kind(S * S), street(S * S), shore(S * S);
    for (int v = 0; v < S; ++v)
        for (int u = 0; u < S; ++u) {
            const int x = u * 4352 / S + 8 - offsetX, y = v * 2373 / S + 4 - offsetY;
            int column = 0, row = 0;
            const bool on = x >= 0 && y >= 0 && x < 4352 && y < 2373 && CLightningView::ScreenToTile(x, y, column, row);
            const int cell = on ? CHouseMap::Index(column, row) : -1;
            const std::uint8_t k = cell >= 0 ? map.GetKind(cell) : std::uint8_t(CHouseMap::WATER);
            kind[std::size_t(v) * S + u] = k;
            street[std::size_t(v) * S + u] =
                cell >= 0 && (k == CHouseMap::STREET || k == CHouseMap::MARKET_PLACE || k == CHouseMap::GATE ||
                              k == CHouseMap::GATE_APPROACH || map.GetStreetCount(cell) > 0);
        }
    for (int v = 0; v < S; ++v)
        for (int u = 0; u < S; ++u) {
            bool near = false;
            for (int dv = -3; dv <= 3 && !near; ++dv)
                for (int du = -3; du <= 3 && !near; ++du) {
                    const int x = u + du, y = v + dv;
                    near = x >= 0 && y >= 0 && x < S && y < S && kind[std::size_t(y) * S + x] >= CHouseMap::WATER;
                }
            shore[std::size_t(v) * S + u] = near;
        }
    std::vector<std::uint32_t> layers[5];
    for (auto& l : layers)
        l.assign(S * S, 0);
    for (int v = 0; v < S; ++v)
        for (int u = 0; u < S; ++u) {
            const std::size_t i = std::size_t(v) * S + u;
            const bool water = kind[i] >= CHouseMap::WATER;
            // The street layer is street-coloured throughout and clear off the streets, so
            // that the streets the town lays later and the wear around its buildings show
            // in the street's colour.
            layers[4][i] = Argb(g.colours.at("street"), 0);
            const double wave = 0.92 + 0.16 * Smooth(u, v, 8, 1) / 255.0;
            // The water is see-through: the town's 3D scene draws the moving sea under it.
            layers[0][i] = water ? Argb(g.colours.at("water"), 110, wave)
                                 : Argb(g.colours.at("grass"), 255, 0.94 + 0.12 * Smooth(u, v, 16, 2) / 255.0);
            if (!water) {
                const int m = Smooth(u, v, 24, 3);
                layers[1][i] = Argb(g.colours.at("meadow"), m > 150 ? (m - 150) * 2 : 0);
                if (shore[i])
                    layers[2][i] = Argb(g.colours.at("sand"), 210);
                const int f = Smooth(u, v, 12, 5);
                layers[3][i] = Argb(g.colours.at("flowers"), f > 190 ? f - 190 : 0);
                if (street[i])
                    layers[4][i] = Argb(g.colours.at("street"), 190);
            }
        }
    for (int layer = 0; layer < 5; ++layer)
        write(layer, layers[layer]);
}

void WriteTownSurface(const SContext& context)
{
    const SGround g = ReadGround(context);
    NVelLib::CArchiveManager archives;
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archives;
    archives.AddArchive(context.output.c_str());
    for (unsigned town = 0; town < NTownData::CountTownNames(); ++town) {
        const std::string name = NTownData::GetTownName(town);
        auto map = std::make_unique<CHouseMap>();
        map->LoadLayout(town);
        // Variant 0 is the town as it lies; variant 1 the town of the harbour battle, which the
        // view draws shifted by the place's battle shift, so that its ground lies under it.
        int shiftColumn = 0, shiftRow = 0, shiftX = 0, shiftY = 0;
        CLightningView::HarbourBattleShift(static_cast<int>(town), shiftColumn, shiftRow);
        CLightningView::TileToScreen(shiftColumn, shiftRow, shiftX, shiftY);
        for (int variant = 0; variant < 2; ++variant) {
            const int offsetX = variant == 0 ? 0 : 17 - shiftX, offsetY = variant == 0 ? 0 : 11 - shiftY;
            PaintGround(g, *map, offsetX, offsetY, [&](int layer, const std::vector<std::uint32_t>& pixels) {
                // No streets in the harbour battle.
                if (variant == 0 || layer != 4)
                    WriteBytes(context.output / "towns" /
                                   (name + "_" + std::to_string(layer) + "_" + std::to_string(variant) + ".aim"),
                               NVelData::PngBytes(S, S, pixels));
            });
        }
        // Trees on open land, away from the streets, the water and the town's sites.
        std::string records;
        for (int column = 1; column < CHouseMap::W - 1; ++column)
            for (int row = 2; row < CHouseMap::H - 2; ++row) {
                if (Hash(std::uint32_t(column), std::uint32_t(row), 6 + town) % std::uint32_t(g.trees) != 0)
                    continue;
                bool open = true;
                for (int dc = -1; dc <= 1 && open; ++dc)
                    for (int dr = -2; dr <= 2 && open; ++dr)
                        open = map->GetKindAt(column + dc, row + dr) == CHouseMap::OPEN &&
                               map->GetStreetCount(CHouseMap::Index(column + dc, row + dr)) == 0;
                if (!open)
                    continue;
                const int variant = static_cast<int>(Hash(std::uint32_t(column), std::uint32_t(row), 7) % 7);
                const char r[8] = {
                    static_cast<char>(column), static_cast<char>(row), 0, 0, static_cast<char>(variant), 0, 5, 0};
                records.append(r, 8);
            }
        records.push_back(static_cast<char>(255));
        WriteBytes(context.output / "towns" / (name + "_SurfaceObjects.dat"), records);
    }
    // The detail layers: grey around the tint, so that the ground keeps its colour.
    for (int ground = 0; ground < 3; ++ground)
        for (int layer = 0; layer < 5; ++layer) {
            std::vector<std::uint32_t> px(64 * 64);
            for (int v = 0; v < 64; ++v)
                for (int u = 0; u < 64; ++u)
                    px[std::size_t(v) * 64 + u] =
                        Argb(g.detail[ground], 255,
                             0.9 + 0.2 * (Hash(std::uint32_t(u), std::uint32_t(v), 9 + layer) & 255) / 255.0);
            WriteBytes(context.output / "Images" / "Bodentexturen" /
                           ("Bodentextur_" + std::to_string(ground) + "_" + std::to_string(layer) + ".aim"),
                       NVelData::PngBytes(64, 64, px));
        }
    // The plot of a free cell while a building is placed: a light diamond.
    std::vector<std::uint32_t> plot(34 * 21, 0);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 34; ++x)
            if (std::abs(x - 17) * 21 + std::abs(y - 10) * 34 <= 17 * 21)
                plot[std::size_t(y) * 34 + x] = 0xC0F0E8C0u;
    WriteBytes(context.output / "Images" / "Bodentexturen" / "Bauplatz_1x1.aim", NVelData::PngBytes(34, 21, plot));
    NVelLib::g_pArchiveMgr = previous;
}

// After the town squares, whose layouts it paints.
const bool regTownSurface = RegisterEntry("townsurface", WriteTownSurface);

}  // namespace

}  // namespace NDemoData

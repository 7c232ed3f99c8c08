// Demo data entry for the town's 3D scene and effects: per town its coast file
// "towns/Kuesten/<name>_Coast.coa" (the shore lines where the town's land meets the water, traced
// over its house map), the surf texture, the smoke puff "Stadtansicht3D/KanonenRauch05.aim" and
// the ten frames of the fire "Stadtansicht3D/Fire_000.aim" to "Fire_009.aim". The models and the
// water descriptions are engine files of data/scenes/engine/.
#include "Simulation/Towns/CHouseMap.h"
#include "Simulation/Towns/CTownData.h"
#include "Support/CArchiveManager.h"
#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"
#include "townview/CLightningView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

namespace NDemoData {

namespace {

std::uint32_t Argb(int a, int r, int g, int b)
{
    auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// A soft grey puff, densest in the middle.
std::vector<std::uint32_t> SmokePuff()
{
    constexpr int S = 128;
    std::vector<std::uint32_t> px(S * S);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const double dx = (x + 0.5 - S / 2.0) / (S / 2.0), dy = (y + 0.5 - S / 2.0) / (S / 2.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            // Lumps of the cloud: a few rings of different thickness.
            const double lumps = 0.85 + 0.15 * std::sin(7.0 * std::atan2(dy, dx) + 5.0 * d);
            const double a = d >= 1.0 ? 0.0 : std::pow(1.0 - d, 1.4) * lumps;
            const int v = 200 + static_cast<int>(40 * (1.0 - d));
            px[std::size_t(y) * S + x] = Argb(static_cast<int>(a * 255), v, v, v);
        }
    return px;
}

// Frame f of the fire: three tongues of flame that rise and sway, yellow at the root and red at
// the tips.
std::vector<std::uint32_t> FireFrame(int f)
{
    constexpr int W = 32, H = 64;
    std::vector<std::uint32_t> px(W * H, 0);
    const double t = f * 0.6283185;
    const double tongues[3][3] = {{16, 1.0, 0.0}, {9, 0.7, 2.1}, {23, 0.75, 4.2}};
    for (int y = 0; y < H; ++y) {
        const double up = 1.0 - (y + 0.5) / H;  // 0 at the foot, 1 at the top
        for (int x = 0; x < W; ++x) {
            double heat = 0;
            for (const auto& tongue : tongues) {
                const double height = tongue[1] * (0.8 + 0.2 * std::sin(t * 2 + tongue[2]));
                if (up > height)
                    continue;
                const double centre = tongue[0] + 3.0 * up * std::sin(t + tongue[2] + up * 4.0);
                const double width = 7.0 * (1.0 - up / height) + 1.0;
                const double d = std::fabs(x + 0.5 - centre) / width;
                if (d < 1.0)
                    heat = std::max(heat, (1.0 - d) * (1.0 - 0.6 * up / height));
            }
            if (heat <= 0.0)
                continue;
            const int r = 255, g = static_cast<int>(60 + 190 * heat), b = static_cast<int>(30 * heat);
            px[std::size_t(y) * W + x] = Argb(static_cast<int>(std::min(1.0, heat * 1.6) * 255), r, g, b);
        }
    }
    return px;
}

// Foam: white with a ragged edge.
std::vector<std::uint32_t> Surf()
{
    constexpr int W = 64, H = 16;
    std::vector<std::uint32_t> px(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double edge = 8 + 4 * std::sin(x * 0.4) + 2 * std::sin(x * 1.3);
            px[std::size_t(y) * W + x] = Argb(y < edge ? 230 - y * 10 : 0, 244, 250, 255);
        }
    return px;
}

bool IsWater(const CHouseMap& map, int x, int y)
{
    int column = 0, row = 0;
    if (!CLightningView::ScreenToTile(x, y, column, row))
        return true;
    const int cell = CHouseMap::Index(column, row);
    return cell < 0 || map.GetKind(cell) >= CHouseMap::WATER;
}

// The coast of a town: down each column of map points 8 units apart, every change between land
// and water (found to 2 units) is a shore point; points of neighbouring columns less than 24
// units apart join into one line.
std::string CoastText(const CHouseMap& map, const std::string& name)
{
    constexpr int StepX = 8, StepY = 4;
    struct SLine {
        std::vector<int> points;
        int lastX = 0, lastY = 0;
        bool open = true;
    };
    std::vector<SLine> lines;
    long long sumY = 0;
    int count = 0, minX = CLightningView::MAP_WIDTH, maxX = 0;
    for (int x = 4; x < CLightningView::MAP_WIDTH; x += StepX) {
        std::vector<int> changes;
        bool before = IsWater(map, x, 0);
        for (int y = StepY; y < CLightningView::MAP_HEIGHT; y += StepY) {
            const bool now = IsWater(map, x, y);
            if (now == before)
                continue;
            int at = y - StepY;
            while (at < y && IsWater(map, x, at) == before)
                at += 2;
            // Only the shores between the town's land and the sea, not the map's own edge.
            if (x > 8 && x < CLightningView::MAP_WIDTH - 8)
                changes.push_back(at);
            before = now;
        }
        for (SLine& l : lines)
            if (l.open && l.lastX < x - StepX)
                l.open = false;
        for (int y : changes) {
            SLine* best = nullptr;
            for (SLine& l : lines)
                if (l.open && l.lastX == x - StepX && std::abs(l.lastY - y) < 24 &&
                    (best == nullptr || std::abs(l.lastY - y) < std::abs(best->lastY - y)))
                    best = &l;
            if (best == nullptr) {
                lines.push_back({});
                best = &lines.back();
            }
            best->points.insert(best->points.end(), {x, y});
            best->lastX = x;
            best->lastY = y;
            sumY += y;
            ++count;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    }
    std::ostringstream out;
    out << "# The coast of " << name << ": where its land meets the water, in map units.\n";
    out << "data " << (count > 0 ? sumY / count : 0) << " " << (count > 0 ? minX : 0) << " " << (count > 0 ? maxX : 0)
        << "\n";
    int written = 0;
    for (const SLine& l : lines) {
        if (l.points.size() < 4 || written >= 256)
            continue;
        ++written;
        out << "shore";
        for (std::size_t i = 0; i < l.points.size() && i < 8192; ++i)
            out << " " << l.points[i];
        out << "\n";
    }
    return out.str();
}

void WriteTownScene(const SContext& context)
{
    WriteBytes(context.output / "Stadtansicht3D" / "KanonenRauch05.aim", NVelData::PngBytes(128, 128, SmokePuff()));
    for (int f = 0; f < 10; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "Fire_%03d.aim", f);
        WriteBytes(context.output / "Stadtansicht3D" / name, NVelData::PngBytes(32, 64, FireFrame(f)));
    }
    WriteBytes(context.output / "towns" / "Kuesten" / "surf.aim", NVelData::PngBytes(64, 16, Surf()));

    // The towns' layouts are read back from the files written before.
    NVelLib::CArchiveManager archives;
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archives;
    archives.AddArchive(context.output.c_str());
    for (unsigned town = 0; town < NTownData::CountTownNames(); ++town) {
        const std::string name = NTownData::GetTownName(town);
        auto map = std::make_unique<CHouseMap>();
        map->LoadLayout(town);
        WriteBytes(context.output / "towns" / "Kuesten" / (name + "_Coast.coa"), CoastText(*map, name));
    }
    NVelLib::g_pArchiveMgr = previous;
}

const bool regTownScene = RegisterEntry("townscene", WriteTownScene);

}  // namespace

}  // namespace NDemoData

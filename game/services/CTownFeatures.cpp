// The engine extension's features of the town's 3D scene: the water's town calls, the mirror
// target, the coast and the landscape grid.
#include "services/CTM2Extension.h"

#include "Src/VelLibEngine.h"

#include "Vantorra.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// "%g" keeps six significant digits and drops trailing zeros: 0.5 gives "0.5", 1234567 gives
// "1.23457e+06".
std::string Num(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// Turns a 0..1 share into a byte, halves rounding up: 0.5 gives 127.5 and so 128. A value that is
// not finite becomes 0 first, because clamp would let a NaN through to lround.
std::uint32_t Channel(float v)
{
    return static_cast<std::uint32_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
}

// A small hash of three numbers, for the grid's shades.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // The same three numbers give the same hash, so the shades need no stored seed. The products
    // wrap as unsigned values.
    std::uint32_t h = a * 0x9E3779B1u ^ b * 0x85EBCA77u ^ c * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

}  // namespace

void CExtFeature::Record(std::string call)
{
    // The total goes on counting while the list keeps the latest 512 calls, so the two differ once
    // the oldest entries drop out.
    ++m_callTotal;
    m_calls.push_back(std::move(call));
    if (m_calls.size() > 512)
        m_calls.pop_front();
}

// ---- water -----------------------------------------------------------------------------------

void CWaterFeature::SetDynamic(bool dynamic)
{
    m_dynamic = dynamic;
    Record(std::string("SetDynamic ") + (dynamic ? "1" : "0"));
}

void CWaterFeature::SetColour(float red, float green, float blue)
{
    // Logs the shares as given, then hands a packed colour to the one-argument overload. Shares of
    // 1, 1, 1 give 41, 94 and 150, packed as 0xB0295E96.
    Record("SetColour " + Num(red) + " " + Num(green) + " " + Num(blue));
    // The tint keeps the description's alpha; the channels scale its colour.
    SetColour(0xB0000000u | Channel(red * 0.16f) << 16 | Channel(green * 0.37f) << 8 | Channel(blue * 0.59f));
}

void CWaterFeature::SetImpulse(int slot, float x, float y, float z, float strength)
{
    Record("SetImpulse " + std::to_string(slot) + " " + Num(x) + " " + Num(y) + " " + Num(z) + " " + Num(strength));
    float& last = m_slots[slot];
    // A ripple of the engine runs on by itself: it starts when the slot does.
    if (!(last > 0.0f) && strength > 0.0f)
        if (NVantorra::IWaterSurface* water = EngineWater())
            water->SetImpulse(x, z, strength * 4.0f);
    // Stored even when there is no water surface, so a start missed that way is not made up until
    // the strength has dropped to 0 again.
    last = strength;
}

void CWaterFeature::Draw(int pass)
{
    // Every pass is logged, but only pass 0 draws, so several passes in a frame put the water down
    // once.
    Record("Draw " + std::to_string(pass));
    if (pass == 0 && m_ready && NVelLib::g_pRenderer3D)
        NVelLib::g_pRenderer3D->DrawWater(m_mirror != nullptr);
}

void CWaterFeature::Place(float x, float z, float width)
{
    // The call is logged before the checks, so a refused placement still shows in the log. The
    // negated comparison also turns away a NaN width.
    Record("Place " + Num(x) + " " + Num(z) + " " + Num(width));
    if (!m_ready || !(width > 0.0f))
        return;
    // The engine's grid: at most 16 cells a side, each split finer by the engine.
    const int cells = std::clamp(m_columns, 1, 16);
    if (NVantorra::IWaterSurface* water = EngineWater()) {
        water->Init(1.0f, cells, cells, m_file.c_str(), m_flag);
        // The cell size comes from the limited count, so the grid still spans the whole width: 32
        // columns and a width of 800 give 16 cells of 50.
        water->Place(x, z, width / static_cast<float>(cells));
    }
}

// ---- mirror ----------------------------------------------------------------------------------

void CMirrorFeature::Begin(const float* point, const float* normal)
{
    // Counts and logs the call even when no mirror target was made. The same condition guards
    // EndMirror in End, so the engine calls stay paired while the target and the renderer stay as
    // they are.
    ++m_begun;
    std::string call = "Begin";
    // Four floats are read from each pointer that is not null, so callers must pass arrays of at
    // least four. They go into the log only; BeginMirror takes none of them.
    for (const float* v : {point, normal})
        if (v != nullptr)
            for (int i = 0; i < 4; ++i)
                call += " " + Num(v[i]);
    Record(call);
    if (m_made && NVelLib::g_pRenderer3D)
        NVelLib::g_pRenderer3D->BeginMirror();
}

void CMirrorFeature::End()
{
    ++m_ended;
    Record("End");
    if (m_made && NVelLib::g_pRenderer3D)
        NVelLib::g_pRenderer3D->EndMirror();
}

// ---- coast -----------------------------------------------------------------------------------

bool CCoastFeature::Parse(const std::string& text, std::string* reason)
{
    // Returns false so that a failing check can report its line and leave Parse in one statement.
    auto refuse = [&](const std::string& why, int line) {
        if (reason)
            *reason = "line " + std::to_string(line) + ": " + why;
        return false;
    };
    // Everything is gathered in locals and moved to the members at the very end, so a refused text
    // leaves the coast as it was before Parse.
    std::vector<std::vector<float>> lines;
    float data[3] = {};
    bool haveData = false;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and "#" lines are skipped, so a reported number matches the line in
        // the text.
        ++number;
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        std::vector<float> values;
        for (std::string w; words >> w;) {
            char* end = nullptr;
            const float v = std::strtof(w.c_str(), &end);
            // The whole word must be used up, so "12x" is refused. strtof also accepts "inf" and
            // "nan", which the finite check stops.
            if (end != w.c_str() + w.size() || !std::isfinite(v) || std::fabs(v) > 100000.0f)
                return refuse("not a number: " + w, number);
            if (values.size() >= 2 * MaxPoints)
                return refuse("too many points", number);
            values.push_back(v);
        }
        if (kind == "data") {
            if (haveData || values.size() != 3)
                return refuse("data takes three values, once", number);
            std::copy(values.begin(), values.end(), data);
            haveData = true;
        } else if (kind == "shore") {
            // Values are x, y pairs: 4 values make the shortest shore of two points, and 5 would
            // leave half a point.
            if (values.size() < 4 || values.size() % 2 != 0)
                return refuse("a shore needs whole points, two at least", number);
            if (lines.size() >= MaxLines)
                return refuse("too many shores", number);
            lines.push_back(std::move(values));
        } else {
            return refuse("unknown: " + kind, number);
        }
    }
    // Only the data line is required; a text without any shore is accepted and draws nothing.
    if (!haveData)
        return refuse("no data line", number);
    m_lines = std::move(lines);
    std::copy(data, data + 3, m_data);
    m_loaded = true;
    return true;
}

bool CCoastFeature::Load(const std::string& file, const std::string& surf)
{
    Record("Load " + file + " " + surf);
    // The old coast goes before the new one is read, so a failed load leaves an empty coast, not
    // the former one. Release does not touch the surf name, which is set afterwards.
    Release();
    m_surf = surf;
    NVantorra::IResourceManager* res = NVelLib::g_pEngineResMgr;
    // The cast gives null both for a failed load and for a resource of another type.
    auto* data = res ? dynamic_cast<NVantorra::IResrcData*>(res->Load(file.c_str(), NVantorra::RESRC_DATA, nullptr, 0))
                     : nullptr;
    if (data == nullptr)
        return false;
    // The bytes are copied into the string before the resource is released, since Parse reads them
    // afterwards.
    const std::string text(reinterpret_cast<const char*>(data->Data()), data->Size());
    data->Release();
    return Parse(text);
}

// Turns the shore with the most points into x, 0, z triples, six per segment: four at its start
// and two at its end. Three points give 2 segments, 12 records and 36 floats. On a tie the first
// shore wins.
std::vector<float> CCoastFeature::ShoreRecords(float mapHeight, float stretch) const
{
    const std::vector<float>* longest = nullptr;
    for (const std::vector<float>& line : m_lines)
        if (longest == nullptr || line.size() > longest->size())
            longest = &line;
    std::vector<float> records;
    if (longest == nullptr)
        return records;
    // Parse admits no shore below two points, so points - 1 cannot wrap around.
    const std::size_t points = longest->size() / 2;
    records.reserve((points - 1) * 18);
    for (std::size_t k = 0; k + 1 < points; ++k)
        for (int r = 0; r < 6; ++r) {
            const std::size_t i = r < 4 ? k : k + 1;
            // The map's y is flipped and stretched into z: with a height of 1000 and a stretch of
            // 1.5, y = 400 becomes 900.
            records.insert(records.end(), {(*longest)[2 * i], 0.0f, (mapHeight - (*longest)[2 * i + 1]) * stretch});
        }
    return records;
}

void CCoastFeature::Place(float x, float y)
{
    Record("Place " + Num(x) + " " + Num(y));
    m_x = x;
    m_y = y;
}

void CCoastFeature::Animate()
{
    // Draw takes its phase from this count, 80 steps to a cycle, so the 3.2 s hold when Animate
    // runs every 40 ms.
    ++m_steps;
}

void CCoastFeature::Draw(NVantorra::IRenderer2D* r, float left, float top, float scale, float tilt)
{
    Record("Draw");
    if (!m_loaded || r == nullptr)
        return;
    // The surf rises and falls in 3.2 s: the foam's line moves off the shore and back, fading.
    const float phase = static_cast<float>(m_steps % 80) / 80.0f;
    // The cosine starts and ends a cycle at 0, so the wrap from step 79 to 0 shows no jump. Step 0
    // gives wave 0, foam alpha 230 and an offset of 2; step 40 gives wave 1, alpha 90 and an
    // offset of 7.
    const float wave = 0.5f - 0.5f * std::cos(phase * 6.2831853f);
    struct SEdge {
        float dy;
        std::uint32_t colour;
    };
    const auto foam = static_cast<std::uint32_t>(90 + 140 * (1.0f - wave));
    // The offsets dy are added after scaling, so the lines keep their distance in pixels at any
    // zoom. The fifth line trails the foam by one pixel at half its alpha.
    const SEdge edges[] = {{-1.0f, 0xC06E5A3Cu},
                           {0.0f, 0xE0F4EEDCu},
                           {1.0f, 0xB0FFFFFFu},
                           {2.0f + 5.0f * wave, foam << 24 | 0xF0F8FFu},
                           {3.0f + 5.0f * wave, (foam / 2) << 24 | 0xE0F0FFu}};
    // The constant colour is renderer state shared with other drawing, so the old value is kept
    // and put back at the end.
    const std::uint32_t previous = r->SetConstantColor(0xFFFFFFFFu);
    const float rows = std::isfinite(tilt) ? -m_y * tilt : 0.0f;
    std::vector<NVantorra::LinePoint> points;
    for (const SEdge& e : edges) {
        r->SetConstantColor(e.colour);
        for (const std::vector<float>& line : m_lines) {
            points.clear();
            for (std::size_t i = 0; i + 1 < line.size(); i += 2)
                points.push_back({static_cast<std::int32_t>(std::floor((line[i] + m_x - left) * scale)),
                                  static_cast<std::int32_t>(std::floor((line[i + 1] + rows - top) * scale + e.dy))});
            r->DrawPolyline(points.data(), static_cast<int>(points.size()));
        }
    }
    r->SetConstantColor(previous);
}

void CCoastFeature::Release()
{
    // Also resets the position and the animation, so Place must be called again after a new Load.
    m_loaded = false;
    m_lines.clear();
    m_data[0] = m_data[1] = m_data[2] = 0.0f;
    m_x = m_y = 0.0f;
    m_steps = 0;
}

// ---- landscape grid --------------------------------------------------------------------------

void CLandscapeGrid::Setup(int detail, int town, int columns, int rows, int cellX, int cellY)
{
    Record("Setup " + std::to_string(detail) + " " + std::to_string(town) + " " + std::to_string(columns) + " " +
           std::to_string(rows) + " " + std::to_string(cellX) + " " + std::to_string(cellY));
    // Clearing first means that refused arguments leave an empty grid, which Draw skips. The
    // limits keep the shades to 257 x 257 entries at most.
    Clear();
    if (columns < 1 || rows < 1 || columns > 256 || rows > 256 || detail < 1 || detail > 1024)
        return;
    m_town = town;
    m_columns = columns;
    m_rows = rows;
    m_cellX = cellX;
    m_cellY = cellY;
    // A shade per grid corner: sand and weed of the sea bed, darker away from the middle.
    m_shades.resize(std::size_t(columns + 1) * std::size_t(rows + 1));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            // Hashes the absolute cell, not the index within the grid, so a cell keeps its shade
            // when the grid's origin moves.
            const std::uint32_t h = Mix(static_cast<std::uint32_t>(town), static_cast<std::uint32_t>(i + cellX),
                                        static_cast<std::uint32_t>(j + cellY));
            // Light runs from 70 to 109 and weed from 0 to 23, so red stays in 100..139, green in
            // 94..156 and blue in 60..99, and no channel spills into the next.
            const int light = 70 + static_cast<int>(h % 40);
            const int weed = static_cast<int>((h >> 8) % 24);
            m_shades[std::size_t(j) * std::size_t(columns + 1) + std::size_t(i)] =
                0xFF000000u | std::uint32_t(light + 30) << 16 | std::uint32_t(light + 24 + weed) << 8 |
                std::uint32_t(light - 10);
        }
}

void CLandscapeGrid::Draw(NVantorra::IRenderer2D* r, float left, float top, float scale)
{
    Record("Draw");
    if (r == nullptr || m_columns == 0)
        return;
    // A cell is 160 units wide and 160 world units deep: 160 x 21 / 34 map rows. Each cell lies
    // flat in the shade of its top-left corner; cells off the picture are passed over.
    constexpr float side = 160.0f, depth = 160.0f * 21.0f / 34.0f;
    const NVantorra::ClipRect clip = r->GetClipRect();
    const bool clipped = r->GetClipMode() != 0;
    for (int j = 0; j < m_rows; ++j) {
        // Both edges come from the same formula, so a row ends exactly where the next begins. With
        // top 0 and scale 0.5, row 0 covers 0 to 49 and row 1 covers 49 to 98.
        const auto y0 = static_cast<int>(std::floor((static_cast<float>(j + m_cellY) * depth - top) * scale));
        const auto y1 = static_cast<int>(std::floor((static_cast<float>(j + 1 + m_cellY) * depth - top) * scale));
        if (y1 <= 0 || (clipped && (y1 <= clip.top || y0 >= clip.bottom)) || y0 >= 4096)
            continue;
        for (int i = 0; i < m_columns; ++i) {
            const auto x0 = static_cast<int>(std::floor((static_cast<float>(i + m_cellX) * side - left) * scale));
            const auto x1 = static_cast<int>(std::floor((static_cast<float>(i + 1 + m_cellX) * side - left) * scale));
            if (x1 <= 0 || x0 >= 4096 || (clipped && (x1 <= clip.left || x0 >= clip.right)))
                continue;
            // The row stride is columns + 1, as in Setup, because the shades belong to corners and
            // not to cells.
            r->SetColor(m_shades[std::size_t(j) * std::size_t(m_columns + 1) + std::size_t(i)]);
            r->FillRect(x0, y0, x1 - x0, y1 - y0);
        }
    }
}

void CLandscapeGrid::Release()
{
    Record("Release");
    Clear();
}

void CLandscapeGrid::Clear()
{
    // Zero columns is the mark of an empty grid that Draw tests. Setup calls this instead of
    // Release, so its reset leaves no entry in the call log.
    m_columns = m_rows = 0;
    m_shades.clear();
}

// The engine's water surface and particle system, and the reader of their description files.
//
// A description is text, one setting a line ("name values..."); empty lines and lines starting
// with '#' are skipped. A water description ("TM2Water/...") holds
//   tint AARRGGBB                        the water's colour; alpha: how much it covers
//   waves <amplitude> <length> <speed>   height and length of the waves in world units, and
//                                        how fast they run (1 the usual pace)
// A particle effect ("TM2Particle/...") holds one or more kinds, each begun by "particles":
//   rate <per second>  life <ms>  velocity <x> <y> <z>  spread <units a second>
//   size <from> <to>  colour <AARRGGBB from> <AARRGGBB to>  blend normal|additive
// Numbers are finite and within +-1e4 (rate 0 to 1000, life 1 to 60000 ms); at most 8 kinds.
#include "VantorraCallLog.h"
#include "VantorraEngine.h"
#include "VantorraRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

namespace NVantorra::NEngine {

namespace {

// Runs two effects described by text files: a water grid raised by sine waves and spreading rings,
// and particles born from emitters or bursts. Both go through one settings reader, which refuses
// the whole description at the first bad line. Time moves only in fixed steps of 40 ms, one for
// each Animate or Step call, and this constant is that step in seconds. The water hands its caller
// filled triangles; the particles draw themselves as sprites once Start was called. Particles
// point into their effect's settings, so an effect may go only after its particles.
constexpr float kStepSeconds = 0.04f;
// An impulse lives 75 steps of 40 ms. By then exp(-3 / 1.2) has brought it down to about 8% of its
// strength, so its removal makes only a small jump.
constexpr std::uint32_t kRippleMs = 3000;
constexpr int kSpriteSide = 32;
// Water grids with this many corners are worked out on the renderer's workers.
constexpr std::size_t kBandedCorners = 1024;
// How far before or behind its ring an impulse of the water may still raise it.
constexpr float kImpulseReach = 11.0f;

// The word must be used up to its end, so "1.5x" is refused although stof reads 1.5 from it. A
// value outside the range is refused after it was written to out, so callers must drop what they
// read when this returns false.
bool ParseNumber(const std::string& word, float low, float high, float& out)
{
    std::size_t used = 0;
    try {
        out = std::stof(word, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == word.size() && std::isfinite(out) && out >= low && out <= high;
}

// The length and the digits are checked before stoul runs, which therefore can neither throw nor
// accept a sign or a "0x" prefix. out is written only on success.
bool ParseColour(const std::string& word, std::uint32_t& out)
{
    if (word.size() != 8 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    out = static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
    return true;
}

// Calls line(name, values) for every setting; false as soon as a line is refused.
bool ReadSettings(const std::string& text,
                  const std::function<bool(const std::string&, const std::vector<std::string>&)>& line)
{
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        std::istringstream words(row);
        std::string name;
        // Reading by words skips leading blanks and a carriage return at the end of a row. A '#'
        // further along a line starts no comment: it counts as one more value, and the settings
        // that check their number of values refuse the line.
        if (!(words >> name) || name[0] == '#')
            continue;
        std::vector<std::string> values;
        for (std::string w; words >> w;)
            values.push_back(w);
        if (!line(name, values))
            return false;
    }
    return true;
}

// Reads a whole file of at most 64 KiB; a longer one or a short read fails. An empty file succeeds
// with empty text, which leaves a water surface on its defaults but is refused as a particle
// effect.
bool ReadFile(CResourceManager* res, const char* file, std::string& text)
{
    const arc_file f = arc_CreateFile(res ? res->Container() : 0, file ? file : "");
    if (!f)
        return false;
    const std::uint32_t length = arc_FileLength(f);
    bool ok = length <= 65536;
    if (ok) {
        text.assign(length, '\0');
        ok = length == 0 || arc_Read(f, text.data(), length) == length;
    }
    // Success and failure after the opening both come through here, so the handle is given back
    // either way.
    arc_ReleaseFile(f);
    return ok;
}

// Blends the four bytes of a colour one by one, alpha included; t = 0 gives a and t = 1 gives b. A
// byte going from 0 to 255 at t = 0.25 becomes 63.75, rounded to 64.
std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, float t)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float v =
            static_cast<float>((a >> shift) & 0xFF) * (1.0f - t) + static_cast<float>((b >> shift) & 0xFF) * t;
        out |= static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    return out;
}

}  // namespace

// ---- Water ---------------------------------------------------------------------------------

bool CWaterSurface::Init(float size, int columns, int rows, const char* file, int flag)
{
    m_renderer.Record("Water::Init " + Num(size) + " " + std::to_string(columns) + " " + std::to_string(rows) + " " +
                      (file ? file : "-") + " " + std::to_string(flag));
    // The old state goes before anything is checked, so an Init that fails leaves a surface that
    // is not ready, not the previous water.
    m_ready = false;
    m_mirrored = false;
    m_impulses.clear();
    m_steps = 0;
    m_centreX = m_centreZ = 0.0f;
    std::string text;
    // Written as a negated range so that a size that is no number is refused too. The limits on
    // columns and rows keep the grid at 384 by 384 cells or fewer after the split below.
    if (!(size > 0.0f && size <= 1000.0f) || columns < 1 || columns > 64 || rows < 1 || rows > 64 ||
        !ReadFile(m_resMgr, file, text))
        return false;
    // The defaults for settings the description leaves out. The lines are read into locals, so a
    // file refused halfway changes none of the members.
    std::uint32_t colour = 0xC0285A8Cu;
    float amplitude = 0.15f, wavelength = 6.0f, speed = 1.0f;
    const bool ok = ReadSettings(text, [&](const std::string& name, const std::vector<std::string>& v) {
        if (name == "tint")
            return v.size() == 1 && ParseColour(v[0], colour);
        if (name == "waves")
            return v.size() == 3 && ParseNumber(v[0], 0.0f, 100.0f, amplitude) &&
                   ParseNumber(v[1], 0.01f, 10000.0f, wavelength) && ParseNumber(v[2], 0.0f, 100.0f, speed);
        return false;
    });
    if (!ok)
        return false;
    // The size is that of one column or row, not of the whole water: 10 columns of size 2 span 20
    // units.
    m_size = size;
    m_columns = columns;
    m_rows = rows;
    // Each column and row is cut into this many cells for drawing, so 10 columns give 40 cells
    // with flag 1 and 60 with any other flag.
    m_split = flag == 1 ? 4 : 6;
    m_colour = colour;
    m_amplitude = amplitude;
    m_wavelength = wavelength;
    m_speed = speed;
    m_ready = true;
    return true;
}

// One call is one step of 40 ms, however much time really passed. A surface that is not ready does
// not age.
void CWaterSurface::Animate()
{
    m_renderer.Record("Water::Animate");
    if (!m_ready)
        return;
    ++m_steps;
    for (SImpulse& i : m_impulses)
        i.age += 40;
    m_impulses.erase(
        std::remove_if(m_impulses.begin(), m_impulses.end(), [](const SImpulse& i) { return i.age >= kRippleMs; }),
        m_impulses.end());
}

// Adds a ring starting at (x, z) with age 0, which raises its centre by the full strength at once.
// Strengths beyond 10 either way are cut, so 25 is kept as 10; when the list is full the new
// impulse is refused and the old ones stay.
bool CWaterSurface::SetImpulse(float x, float z, float strength)
{
    m_renderer.Record("Water::SetImpulse " + Num(x) + " " + Num(z) + " " + Num(strength));
    if (!m_ready || !std::isfinite(x) || !std::isfinite(z) || !std::isfinite(strength) ||
        m_impulses.size() >= static_cast<std::size_t>(MAX_IMPULSES))
        return false;
    m_impulses.push_back(SImpulse{x, z, std::clamp(strength, -10.0f, 10.0f), 0});
    return true;
}

// Replaces the tint from the description, alpha included, until the next successful Init sets it
// again.
void CWaterSurface::SetColour(std::uint32_t colour)
{
    m_renderer.Record("Water::SetColour " + Hex(colour));
    m_colour = colour;
}

void CWaterSurface::SetMirrorTexture(IResrcTexture* texture)
{
    m_renderer.Record(std::string("Water::SetMirrorTexture ") + (texture ? texture->Name() : "-"));
}

void CWaterSurface::SetMirrored(bool on)
{
    if (on != m_mirrored)
        m_renderer.Record(std::string("Water::SetMirrored ") + (on ? "1" : "0"));
    m_mirrored = on;
}

// A centre that is not finite or lies too far out refuses the whole call. A cell size outside its
// range, such as 0, is merely ignored: the water moves and keeps its size.
void CWaterSurface::Place(float x, float z, float cellSize)
{
    m_renderer.Record("Water::Place " + Num(x) + " " + Num(z) + " " + Num(cellSize));
    if (!std::isfinite(x) || !std::isfinite(z) || std::fabs(x) > 1e6f || std::fabs(z) > 1e6f)
        return;
    m_centreX = x;
    m_centreZ = z;
    if (cellSize > 0.0f && cellSize <= 1e5f)
        m_size = cellSize;
}

// Stops the water but does not destroy the object: Triangles gives nothing until another Init
// succeeds.
void CWaterSurface::Release()
{
    m_renderer.Record("Water::Release");
    m_ready = false;
    m_mirrored = false;
    m_impulses.clear();
}

// The height of the water at a point: two travelling sines plus what each impulse adds. The
// weights 0.6 and 0.4 keep the sines within the amplitude either way. It only reads members, which
// lets the bands of Triangles call it at the same time; nothing may change the surface meanwhile.
float CWaterSurface::HeightAt(float x, float z) const
{
    const float t = static_cast<float>(m_steps) * kStepSeconds * m_speed;
    // The divisor is not zero after a successful Init, since a description's wavelength must be at
    // least 0.01.
    const float k = 6.2831853f / m_wavelength;
    float h =
        m_amplitude * (0.6f * std::sin(k * x + 1.7f * t) + 0.4f * std::sin(0.7f * k * z - 2.3f * t + 0.3f * k * x));
    for (const SImpulse& i : m_impulses) {
        const float age = static_cast<float>(i.age) / 1000.0f;
        const float run = 3.0f * age;  // the ring runs out at 3 units a second
        // More than 11 units before or behind its ring an impulse adds nothing: exp(-front^2)
        // is 0 in floats from front^2 = 104 on. Told by a distance within far less than a unit
        // of the exact one, so that no impulse that adds something is left out.
        const float dx = x - i.x, dz = z - i.z;
        if (std::fabs(std::sqrt(dx * dx + dz * dz) - run) > kImpulseReach)
            continue;
        const float d = std::hypot(x - i.x, z - i.z);
        const float front = d - run;
        // On the ring itself front is 0 and both the cosine and the last factor are 1. An impulse
        // of strength 2 at 1200 ms has its ring 3.6 units out, with a height of 2 * exp(-1), about
        // 0.74; away from the ring the height ripples and dies out quickly.
        h += i.strength * std::exp(-age / 1.2f) * std::cos(4.0f * front) * std::exp(-front * front);
    }
    return h;
}

// The values that heights and colours follow from, as floats to compare. Colour and step count are
// split into 16-bit halves because a float holds whole numbers exactly only up to 2^24: 0xC0285A8C
// becomes 49192 and 23180. The camera and the viewport are not in the key, though the triangles
// depend on them too.
std::vector<float> CWaterSurface::StateKey() const
{
    std::vector<float> key{m_size,
                           m_centreX,
                           m_centreZ,
                           static_cast<float>(m_columns),
                           static_cast<float>(m_rows),
                           static_cast<float>(m_split),
                           static_cast<float>(m_colour >> 16),
                           static_cast<float>(m_colour & 0xFFFF),
                           m_amplitude,
                           m_wavelength,
                           m_speed,
                           static_cast<float>(m_steps & 0xFFFFu),
                           static_cast<float>(m_steps >> 16)};
    for (const SImpulse& i : m_impulses)
        key.insert(key.end(), {i.x, i.z, i.strength, static_cast<float>(i.age)});
    return key;
}

void CWaterSurface::Triangles(std::vector<NRaster::SFilled>& triangles) const
{
    // Emptied first, so a surface that is not ready, or a missing picture, leaves an empty list
    // and not the triangles of an earlier call.
    triangles.clear();
    int w = 0, h = 0;
    // Only the picture's size is asked: what waits to be drawn may wait on.
    if (!m_ready || !m_renderer.Renderer2D().RawPixels(w, h))
        return;
    const Viewport vp = m_renderer.CurrentViewport();
    const int nx = m_columns * m_split, nz = m_rows * m_split;
    const float step = m_size / static_cast<float>(m_split);
    // The grid lies evenly around the centre: 10 columns of size 2 around x = 0 start at -10, and
    // with a split of 4 their corners lie 0.5 apart.
    const float left = m_centreX - 0.5f * m_size * static_cast<float>(m_columns);
    const float back = m_centreZ - 0.5f * m_size * static_cast<float>(m_rows);
    // Flat water, with amplitude 0, is a valid description; 1 stands in so that the shading below
    // does not divide by zero.
    const float amplitude = m_amplitude > 0.0f ? m_amplitude : 1.0f;
    // The corners of the grid on the picture, with their heights.
    const std::size_t corners = static_cast<std::size_t>((nx + 1) * (nz + 1));
    std::vector<float> screen(corners * 4), height(corners);
    // Bytes and not vector<bool>, which packs neighbours into one word: bands writing the flags of
    // different corners at the same time would then disturb each other.
    std::vector<std::uint8_t> seen(corners);
    // A corner's colour: crests lighter, troughs darker.
    const auto colour = [&](std::size_t n) {
        // The sines alone keep this between 0.65 and 1.35; only the rings can drive it to the
        // limits. The factor applies to red, green and blue, while the alpha stays that of the
        // tint.
        const float light = std::clamp(1.0f + 0.35f * height[n] / amplitude, 0.55f, 1.6f);
        std::uint32_t c = m_colour & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            c |= static_cast<std::uint32_t>(
                     std::clamp(std::lround(static_cast<float>((m_colour >> shift) & 0xFF) * light), 0L, 255L))
                 << shift;
        return c;
    };
    const NRaster::SClip clip = CRenderer3D::ClipOf(vp, w, h);
    // Each corner and each row of cells is worked out alone, so that rows of them go to the
    // renderer's workers; the triangles of each band of cell rows are put together in order.
    CBandPool& pool = m_renderer.Renderer2D().Bands();
    // A surface of 8 by 8 columns split by 4 has 33 * 33 = 1089 corners and is banded; one of 7 by
    // 7 has 841 and stays on the calling thread as a single band 0.
    const bool banded = corners >= kBandedCorners && pool.Bands(nz) > 1;
    const auto over = [&](int rows, auto&& band) {
        if (banded)
            pool.Run(0, rows, band);
        else
            band(0, 0, rows);
    };
    // This pass must be finished before the next begins, because a row of cells reads the corner
    // rows on both its sides and one of them may belong to another band. It runs over one row more
    // than the cells and may be cut differently, so it makes no use of the band index.
    over(nz + 1, [&](int, int j0, int j1) {
        for (int j = j0; j < j1; ++j)
            for (int i = 0; i <= nx; ++i) {
                const std::size_t n = static_cast<std::size_t>(j * (nx + 1) + i);
                const float x = left + step * static_cast<float>(i), z = back + step * static_cast<float>(j);
                height[n] = HeightAt(x, z);
                const float at[3] = {x, height[n], z};
                seen[n] = m_renderer.ToScreen(at, &screen[n * 4]) ? 1 : 0;
            }
    });
    // One list for each band, so that the workers add triangles without sharing a vector. The
    // count must come from the same number of rows, nz, as the pass that indexes the lists.
    std::vector<std::vector<NRaster::SFilled>> bands(static_cast<std::size_t>(banded ? pool.Bands(nz) : 1));
    over(nz, [&](int band, int j0, int j1) {
        std::vector<NRaster::SFilled>& out = bands[static_cast<std::size_t>(band)];
        const auto add = [&](std::size_t p, std::size_t q, std::size_t r) {
            NRaster::SFilled t{{}, {{colour(p), colour(q), colour(r)}, true, vp.minZ}};
            if (t.triangle.Setup(&screen[p * 4], &screen[q * 4], &screen[r * 4], clip))
                out.push_back(t);
        };
        for (int j = j0; j < j1; ++j)
            for (int i = 0; i < nx; ++i) {
                // The corners of a cell: a and b on its row, c and d on the next. With 40 cells
                // across, cell 0 has corners 0, 1, 41 and 42.
                const std::size_t a = static_cast<std::size_t>(j * (nx + 1) + i), b = a + 1,
                                  c = a + static_cast<std::size_t>(nx + 1), d = c + 1;
                if (!seen[a] || !seen[b] || !seen[c] || !seen[d])
                    continue;  // a cell reaching before the near plane lies out of sight
                const float* cell[4] = {&screen[a * 4], &screen[b * 4], &screen[c * 4], &screen[d * 4]};
                if (NRaster::BeyondClip(cell, 4, clip))
                    continue;  // neither of its triangles would be set up
                // Both triangles share the diagonal from a to d, so they cover the cell without a
                // gap between them.
                add(a, b, d);
                add(a, d, c);
            }
    });
    std::size_t count = 0;
    for (const auto& band : bands)
        count += band.size();
    // Joined in band order, the triangles come out row by row just as from a single band, so their
    // order does not depend on the number of threads.
    triangles.reserve(count);
    for (const auto& band : bands)
        triangles.insert(triangles.end(), band.begin(), band.end());
}

// ---- Particles -----------------------------------------------------------------------------

bool CParticleSystem::ParseEffect(const std::string& text, std::vector<SKind>& kinds)
{
    // On a refusal the list may still hold the kinds read so far; LoadEffect throws it away then.
    kinds.clear();
    const bool ok = ReadSettings(text, [&](const std::string& name, const std::vector<std::string>& v) {
        if (name == "particles") {
            if (!v.empty() || kinds.size() >= 8)
                return false;
            kinds.emplace_back();
            return true;
        }
        // A setting belongs to the "particles" line before it, so one that comes ahead of the
        // first such line refuses the file.
        if (kinds.empty())
            return false;
        SKind& k = kinds.back();
        float f = 0.0f;
        if (name == "rate")
            return v.size() == 1 && ParseNumber(v[0], 0.0f, 1000.0f, k.rate);
        if (name == "life") {
            if (v.size() != 1 || !ParseNumber(v[0], 1.0f, 60000.0f, f))
                return false;
            // The fraction is cut off, so 1.5 becomes 1. The lower bound of 1 keeps the life from
            // becoming 0, by which Draw divides.
            k.life = static_cast<std::uint32_t>(f);
            return true;
        }
        if (name == "velocity")
            return v.size() == 3 && ParseNumber(v[0], -1e4f, 1e4f, k.velocity[0]) &&
                   ParseNumber(v[1], -1e4f, 1e4f, k.velocity[1]) && ParseNumber(v[2], -1e4f, 1e4f, k.velocity[2]);
        if (name == "spread")
            return v.size() == 1 && ParseNumber(v[0], 0.0f, 1e4f, k.spread);
        if (name == "size")
            return v.size() == 2 && ParseNumber(v[0], 0.0f, 1e4f, k.sizeFrom) &&
                   ParseNumber(v[1], 0.0f, 1e4f, k.sizeTo);
        if (name == "colour")
            return v.size() == 2 && ParseColour(v[0], k.colourFrom) && ParseColour(v[1], k.colourTo);
        if (name == "blend") {
            if (v.size() != 1 || (v[0] != "normal" && v[0] != "additive"))
                return false;
            k.additive = v[0] == "additive";
            return true;
        }
        return false;
    });
    return ok && !kinds.empty();
}

CParticleSystem::CParticleSystem(CRenderer3D& renderer, CRenderer2D& renderer2D)
    : m_renderer(renderer), m_renderer2D(renderer2D)
{
    // A soft round spot: white, its alpha falling off to the rim.
    std::vector<std::uint32_t> pixels(kSpriteSide * kSpriteSide);
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x) {
            // Takes the middle of each pixel into the range -1 to 1: column 0 gives -0.96875 and
            // column 31 gives 0.96875, so the spot is symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / (kSpriteSide / 2.0f) - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / (kSpriteSide / 2.0f) - 1.0f;
            const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            // Squaring makes the edge soft: halfway out the alpha is 64, not 128. The corners lie
            // beyond the rim, where r is held at 1 and the alpha is 0.
            const auto a = static_cast<std::uint32_t>(std::lround(255.0f * (1.0f - r) * (1.0f - r)));
            pixels[static_cast<std::size_t>(y * kSpriteSide + x)] = (a << 24) | 0xFFFFFFu;
        }
    m_sprite = new CTexture(RESRC_TEXTURE, "particle", kSpriteSide, kSpriteSide, std::move(pixels));
}

CParticleSystem::~CParticleSystem()
{
    m_sprite->Release();
}

// Returns the effect's id, or 0 when the file cannot be read or is refused. The counter goes on
// even across Stop, so an old id does not come to mean a newer effect. The stored kinds must not
// be resized or replaced while particles live, for these point to them.
int CParticleSystem::LoadEffect(const char* file)
{
    std::string text;
    std::vector<SKind> kinds;
    const bool ok = ReadFile(m_resMgr, file, text) && ParseEffect(text, kinds);
    const int id = ok ? ++m_lastEffect : 0;
    if (ok)
        m_effects[id] = std::move(kinds);
    m_renderer.Record(std::string("Particles::LoadEffect ") + (file ? file : "-") + " -> " + std::to_string(id));
    return id;
}

void CParticleSystem::ReleaseEffect(int effect)
{
    m_renderer.Record("Particles::ReleaseEffect " + std::to_string(effect));
    // Also keeps the [] below from adding an empty effect under an unknown id.
    if (!m_effects.count(effect))
        return;
    // Its emitters and particles go with it.
    for (auto it = m_emitters.begin(); it != m_emitters.end();)
        it = it->second.effect == effect ? m_emitters.erase(it) : std::next(it);
    // A particle does not store its effect's id; it belongs to this effect when its kind pointer
    // lies inside this vector. The particles must therefore go before the erase at the end, or
    // they would point at freed settings.
    const std::vector<SKind>& kinds = m_effects[effect];
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [&](const SParticle& p) {
                                         return p.kind >= kinds.data() && p.kind < kinds.data() + kinds.size();
                                     }),
                      m_particles.end());
    m_effects.erase(effect);
}

int CParticleSystem::NewEmitter(int effect, float x, float y, float z, float scale)
{
    const auto it = m_effects.find(effect);
    const bool ok = it != m_effects.end() && std::isfinite(x) && std::isfinite(y) && std::isfinite(z) &&
                    std::isfinite(scale) && scale > 0.0f && scale <= 100.0f;
    const int id = ok ? ++m_lastEmitter : 0;
    // Holds one running count for each kind of the effect; Step indexes them by kind, so both
    // lengths must stay equal.
    if (ok)
        m_emitters[id] = SEmitter{effect, {x, y, z}, scale, std::vector<float>(it->second.size(), 0.0f)};
    m_renderer.Record("Particles::NewEmitter " + std::to_string(effect) + " " + Num(x) + " " + Num(y) + " " + Num(z) +
                      " " + Num(scale) + " -> " + std::to_string(id));
    return id;
}

bool CParticleSystem::HasEmitter(int effect, int emitter) const
{
    const auto it = m_emitters.find(emitter);
    return it != m_emitters.end() && it->second.effect == effect;
}

// Only the source goes: particles it has already sent out live on to their end. An unknown id
// changes nothing.
void CParticleSystem::RemoveEmitter(int emitter)
{
    m_renderer.Record("Particles::RemoveEmitter " + std::to_string(emitter));
    m_emitters.erase(emitter);
}

// A xorshift generator giving values from 0 up to but not including 1. The upper bits over 2^24
// fit a float exactly, so no rounding reaches 1. The seed must never be 0, since these steps would
// keep it at 0 for good.
float CParticleSystem::Random()
{
    m_seed ^= m_seed << 13;
    m_seed ^= m_seed >> 17;
    m_seed ^= m_seed << 5;
    return static_cast<float>(m_seed >> 8) / 16777216.0f;
}

// Adds one particle, or silently none when the pool is full. The particle keeps a pointer to its
// kind, which must therefore live in m_effects and not in a temporary.
void CParticleSystem::Spawn(const SKind& kind, const float* at, float scale)
{
    if (m_particles.size() >= MAX_PARTICLES)
        return;
    SParticle p{&kind, {}, {}, scale, 0};
    for (int i = 0; i < 3; ++i) {
        // Scatters the start by at most a quarter of the starting size along each axis: within 0.5
        // units for size 2 and scale 1.
        p.at[i] = at[i] + (Random() - 0.5f) * 0.5f * kind.sizeFrom * scale;
        // The scale applies to the speed as well. A velocity of 3 with spread 1 and scale 2 gives
        // between 4 and 8.
        p.velocity[i] = (kind.velocity[i] + (Random() * 2.0f - 1.0f) * kind.spread) * scale;
    }
    m_particles.push_back(p);
}

// The count is for each kind: 3 with an effect of two kinds makes 6 particles. A burst is accepted
// before Start, but its particles neither move nor show until then.
void CParticleSystem::Burst(int effect, float x, float y, float z, int count)
{
    m_renderer.Record("Particles::Burst " + std::to_string(effect) + " " + Num(x) + " " + Num(y) + " " + Num(z) + " " +
                      std::to_string(count));
    const auto it = m_effects.find(effect);
    if (it == m_effects.end() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return;
    const float at[3] = {x, y, z};
    // The kinds take turns within each round, so when the pool fills up the last kind is not left
    // out altogether.
    for (int n = 0; n < std::clamp(count, 0, static_cast<int>(MAX_PARTICLES)); ++n)
        for (const SKind& kind : it->second)
            Spawn(kind, at, 1.0f);
}

void CParticleSystem::Start()
{
    m_renderer.Record("Particles::Start");
    m_running = true;
}

// The order matters: the living move and age, the expired go, and only then do the emitters add.
// That makes room under the limit first, and new particles begin at their emitter with age 0 and
// do not move until the next step.
void CParticleSystem::Step()
{
    m_renderer.Record("Particles::Step");
    if (!m_running)
        return;
    for (SParticle& p : m_particles) {
        p.age += 40;
        for (int i = 0; i < 3; ++i)
            p.at[i] += p.velocity[i] * kStepSeconds;
    }
    // Leaves only particles younger than their life, which keeps the fraction of life that Draw
    // works out below 1.
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const SParticle& p) { return p.age >= p.kind->life; }),
                      m_particles.end());
    for (auto& [id, e] : m_emitters) {
        // The effect is present for every emitter: NewEmitter demands it and ReleaseEffect removes
        // both together.
        const std::vector<SKind>& kinds = m_effects[e.effect];
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            // Carries the fraction over between steps. A rate of 10 adds 0.4 a step, so the third
            // step reaches 1.2, sends one particle and keeps 0.2.
            e.due[k] += kinds[k].rate * kStepSeconds;
            // The count falls even when Spawn finds the pool full, so no backlog bursts out once
            // there is room.
            for (; e.due[k] >= 1.0f; e.due[k] -= 1.0f)
                Spawn(kinds[k], e.at, e.scale);
        }
    }
}

// Projects the particles, drops those that would not show, sorts the rest by depth, and then
// either lays in the result kept from the last drawing or draws anew and keeps that. The 2D
// renderer's blend mode, colour operation and constant colour are put back after drawing.
void CParticleSystem::Draw()
{
    m_renderer.Record("Particles::Draw " + std::to_string(m_particles.size()));
    if (!m_running || m_particles.empty())
        return;
    struct SSprite {
        float screen[4];
        float size;
        std::uint32_t colour;
        bool additive;
    };
    std::vector<SSprite> sprites;
    sprites.reserve(m_particles.size());
    const Viewport vp = m_renderer.CurrentViewport();
    for (const SParticle& p : m_particles) {
        SSprite s{};
        // A particle at or behind the eye's depth has no size to scale by (an orthographic
        // camera's near plane lies behind the eye): it is not drawn.
        if (!m_renderer.ToScreen(p.at, s.screen) || !(s.screen[3] > 0.0f))
            continue;
        const float t = static_cast<float>(p.age) / static_cast<float>(p.kind->life);
        const float size = (p.kind->sizeFrom + (p.kind->sizeTo - p.kind->sizeFrom) * t) * p.scale;
        // The size in pixels shrinks with depth: a particle of size 1 at depth 10, with a Y scale
        // of 1 in a viewport 600 high, is 30 pixels across.
        s.size = size * m_renderer.YScale() * 0.5f * static_cast<float>(vp.height) / s.screen[3];
        s.colour = Lerp(p.kind->colourFrom, p.kind->colourTo, t);
        s.additive = p.kind->additive;
        // These bounds keep the rounding to int below within range, and a position that is no
        // number fails them as well.
        const bool onPicture = std::fabs(s.screen[0]) < 1e6f && std::fabs(s.screen[1]) < 1e6f;
        if (onPicture && s.size >= 1.0f && s.size < 4096.0f && (s.colour >> 24) != 0)
            sprites.push_back(s);
    }
    // The farthest first, so that the nearer ones lie over them.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const SSprite& a, const SSprite& b) { return a.screen[3] > b.screen[3]; });
    // The square in whole pixels, rounded once, so that the key, the region and the draw calls all
    // use the same numbers.
    struct SPlaced {
        int x, y, side;
    };
    std::vector<SPlaced> placed;
    placed.reserve(sprites.size());
    for (const SSprite& s : sprites)
        placed.push_back({static_cast<int>(std::lround(s.screen[0] - s.size / 2)),
                          static_cast<int>(std::lround(s.screen[1] - s.size / 2)),
                          static_cast<int>(std::lround(s.size))});
    // In the picture the sprites write only inside their squares, and what they write follows
    // from the sprites, the clip and the picture and depths there before: drawn again from the
    // same they leave what they left the last time, which is laid in instead.
    int w = 0, h = 0;
    std::uint32_t* pixels = m_renderer2D.Pixels(w, h);
    std::vector<float> key;
    NRaster::SRegion reach{0, 0, 0, 0};
    // Without pixels to read there is nothing to compare or keep; the sprites are then drawn every
    // time.
    if (pixels) {
        const ClipRect clip = m_renderer2D.GetClipRect();
        // Everything the drawing takes from outside the sprites' own pixels must be in this key,
        // or a stale result could be laid in. Blend mode and constant colour are missing because
        // the loop below sets them for each sprite.
        key = {static_cast<float>(w),
               static_cast<float>(h),
               static_cast<float>(m_renderer2D.GetClipMode()),
               static_cast<float>(clip.left),
               static_cast<float>(clip.top),
               static_cast<float>(clip.right),
               static_cast<float>(clip.bottom)};
        bool any = false;
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const SSprite& s = sprites[i];
            const SPlaced& p = placed[i];
            key.insert(key.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.side),
                                   s.screen[2], static_cast<float>(s.colour >> 16),
                                   static_cast<float>(s.colour & 0xFFFF), s.additive ? 1.0f : 0.0f});
            const int x0 = std::clamp(p.x, 0, w), y0 = std::clamp(p.y, 0, h);
            const int x1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{p.x} + p.side, 0, w));
            const int y1 = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{p.y} + p.side, 0, h));
            if (x0 >= x1 || y0 >= y1)
                continue;
            // Grows to the box around the sprites' visible parts: columns 10 to 20 and 50 to 60
            // give 10 to 60. Squares outside the picture add nothing to it.
            reach = any ? NRaster::SRegion{std::min(reach.x0, x0), std::min(reach.y0, y0), std::max(reach.x1, x1),
                                           std::max(reach.y1, y1)}
                        : NRaster::SRegion{x0, y0, x1, y1};
            any = true;
        }
        SDrawn& d = m_drawn;
        float* depth = m_renderer.DepthBuffer(w, h);
        // An equal key is not enough: the blending works on what lies beneath, so both the picture
        // and the depths in the region must match what was there before the last drawing.
        if (d.valid && d.key == key && NRaster::SameAs(pixels, w, reach, d.pixelsBefore) &&
            NRaster::SameAs(depth, w, reach, d.depthBefore)) {
            NRaster::CopyIn(d.pixelsAfter, w, reach, pixels);
            NRaster::CopyIn(d.depthAfter, w, reach, depth);
            // Leaves the same state as the drawing path, which also ends with no texture selected.
            m_renderer2D.SelectTexture(nullptr);
            return;
        }
        NRaster::CopyOut(pixels, w, reach, d.pixelsBefore);
        NRaster::CopyOut(depth, w, reach, d.depthBefore);
        // The kept result counts as invalid from here until both copies after the drawing are
        // made, so a half-renewed one is not used.
        d.valid = false;
    }
    const int op = m_renderer2D.ColorOp();
    const int blend = m_renderer2D.GetBlendMode();
    const std::uint32_t constant = m_renderer2D.SetConstantColor(0xFFFFFFFFu);
    m_renderer2D.SelectTexture(m_sprite);
    // The sprite is white, so multiplying by the constant colour gives the particle's own colour
    // with the spot's soft alpha.
    m_renderer2D.SetColorOp(R2D_COLOROP_MODULATE);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SSprite& s = sprites[i];
        const SPlaced& p = placed[i];
        m_renderer2D.SetBlendMode(s.additive ? R2D_BLEND_ADDITIVE : R2D_BLEND_NORMAL);
        m_renderer2D.SetConstantColor(s.colour);
        m_renderer2D.DrawSpriteDepth(p.x, p.y, s.screen[2], p.side, p.side, 0.0f, 0, 0, kSpriteSide, kSpriteSide);
    }
    m_renderer2D.SetBlendMode(blend);
    m_renderer2D.SetColorOp(op);
    m_renderer2D.SetConstantColor(constant);
    if (pixels) {
        SDrawn& d = m_drawn;
        const float* depth = m_renderer.DepthBuffer(w, h);
        NRaster::CopyOut(pixels, w, reach, d.pixelsAfter);
        NRaster::CopyOut(depth, w, reach, d.depthAfter);
        d.key = std::move(key);
        d.valid = true;
    }
    // No texture is left selected: the one before may be gone by now, and every draw of the
    // library selects its own.
    m_renderer2D.SelectTexture(nullptr);
}

// Drops the effects too, so callers must load them again before making emitters or bursts. The
// particles are cleared before the effects they point into.
void CParticleSystem::Stop()
{
    m_renderer.Record("Particles::Stop");
    m_running = false;
    m_particles.clear();
    m_emitters.clear();
    m_effects.clear();
}

}  // namespace NVantorra::NEngine

/*
 * Keeps the display settings and the feature objects, and passes water, particle and effect calls
 * on to the engine. Each such call first updates the feature's own state, then looks up the engine
 * object and skips it when there is none, so counts and numbers stay valid without an engine.
 * Effects and emitters carry two numbers, the one callers get and the engine's, and the calls
 * translate between them.
 */
#include "services/CTM2Extension.h"

#include "Src/VelLibEngine.h"

#include "Vantorra.h"

#include <cstdlib>
#include <fstream>
#include <utility>

namespace {

// Inner blanks stay: in "\t a b \r" the first kept index is 2 and the last 4, so 3 characters
// remain, "a b". Removing \r lets files with Windows line ends match section names and values.
std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

CTM2Extension::CTM2Extension(const std::string& settingsFile)
{
    // Defaults go in first, so a key in the file overwrites its default and a repeated key keeps
    // its last value.
    m_settings = {{"FULLSCREEN", "0"},
                  {"COLOR_CURSOR", "1"},
                  {"SoftwareCursor", "0"},
                  {"REFLECTION", "1"},
                  {"REFLECTION_COMPATIBILITY", "0"}};
    std::ifstream in(settingsFile);
    std::string line;
    bool inSettings = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // The match is exact and case-sensitive; any other section header switches reading off
            // until [Settings] comes again.
            inSettings = line == "[Settings]";
            continue;
        }
        // Splits at the first '=', so "A=b=c" stores "b=c" under "A". Lines without '=' are
        // skipped.
        const auto eq = line.find('=');
        if (inSettings && eq != std::string::npos)
            m_settings[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    }
}

NVantorra::ISeaMapRenderer* CTM2Extension::CSeaMapFeature::SeaMapRenderer()
{
    // Counted before the lookup, so a request that ends in null counts too.
    Run();
    const auto create =
        reinterpret_cast<VantorraCreateSeaMapRendererFn>(NVelLib::EngineExport("VantorraCreateSeaMapRenderer"));
    return create ? create() : nullptr;
}

NVantorra::IWaterSurface* EngineWater()
{
    const auto get = reinterpret_cast<VantorraWaterFn>(NVelLib::EngineExport("VantorraWater"));
    return get ? get() : nullptr;
}

NVantorra::IParticleSystem* EngineParticles()
{
    const auto get = reinterpret_cast<VantorraParticlesFn>(NVelLib::EngineExport("VantorraParticles"));
    return get ? get() : nullptr;
}

void CWaterFeature::Init(float size, int columns, int rows, const std::string& file, int flag)
{
    m_size = size;
    m_columns = columns;
    m_rows = rows;
    m_file = file;
    m_flag = flag;
    m_ready = true;
    // A new surface starts without the previous mirror image and slot strengths; the step count
    // runs on.
    m_mirror = nullptr;
    m_slots.clear();
    if (NVantorra::IWaterSurface* water = EngineWater())
        water->Init(size, columns, rows, file.c_str(), flag);
}

void CWaterFeature::Animate()
{
    ++m_steps;
    if (NVantorra::IWaterSurface* water = EngineWater())
        water->Animate();
}

bool CWaterFeature::SetImpulse(float x, float z, float strength)
{
    NVantorra::IWaterSurface* water = EngineWater();
    // Also false while there is no engine water.
    return water && water->SetImpulse(x, z, strength);
}

void CWaterFeature::SetColour(std::uint32_t colour)
{
    if (NVantorra::IWaterSurface* water = EngineWater())
        water->SetColour(colour);
}

void CWaterFeature::SetMirrorTexture(const void* texture)
{
    m_mirror = texture;
    // Mirroring is switched on only between Init and Release; outside that the texture is
    // remembered but the engine is told false.
    if (NVantorra::IWaterSurface* water = EngineWater())
        water->SetMirrored(m_ready && texture != nullptr);
}

void CWaterFeature::Release()
{
    m_ready = false;
    m_mirror = nullptr;
    if (NVantorra::IWaterSurface* water = EngineWater())
        water->Release();
}

void CParticleFeature::Start()
{
    m_running = true;
    if (NVantorra::IParticleSystem* p = EngineParticles())
        p->Start();
}

void CParticleFeature::Step()
{
    // Steps count whether or not Start was called, unlike the ticks of CSteppedFeature.
    ++m_steps;
    if (NVantorra::IParticleSystem* p = EngineParticles())
        p->Step();
}

void CParticleFeature::Draw()
{
    ++m_draws;
    if (NVantorra::IParticleSystem* p = EngineParticles())
        p->Draw();
}

void CParticleFeature::Stop()
{
    m_running = false;
    if (NVantorra::IParticleSystem* p = EngineParticles())
        p->Stop();
}

int CEffectsFeature::Load(const std::string& file)
{
    // Numbers are raised before use and never handed out twice, which leaves 0 free to mean none.
    // With no engine the first Load still returns 1 and files engine number 0 under it.
    m_effects[++m_lastEffect] = file;
    NVantorra::IParticleSystem* p = EngineParticles();
    m_engineEffects[m_lastEffect] = p ? p->LoadEffect(file.c_str()) : 0;
    return m_lastEffect;
}

int CEffectsFeature::NewEmitter(int effect, float x, float y, float z, float w)
{
    if (m_effects.count(effect) == 0)
        return 0;
    m_emitters[++m_lastEmitter] = SEmitter{effect, x, y, z, w};
    NVantorra::IParticleSystem* p = EngineParticles();
    // Load and Release change both effect maps together, so after the check above this lookup
    // finds an existing entry and adds none.
    const int engineEffect = m_engineEffects[effect];
    m_engineEmitters[m_lastEmitter] = p && engineEffect ? p->NewEmitter(engineEffect, x, y, z, w) : 0;
    return m_lastEmitter;
}

void CEffectsFeature::RemoveEmitter(int emitter)
{
    // An unknown emitter is ignored, and an engine number of 0 is dropped here without calling the
    // engine.
    const auto it = m_engineEmitters.find(emitter);
    if (it != m_engineEmitters.end() && it->second)
        if (NVantorra::IParticleSystem* p = EngineParticles())
            p->RemoveEmitter(it->second);
    if (it != m_engineEmitters.end())
        m_engineEmitters.erase(it);
    m_emitters.erase(emitter);
}

void CEffectsFeature::Burst(int effect, float x, float y, float z, int count)
{
    if (m_effects.count(effect) == 0)
        return;
    ++m_bursts;
    // Recorded and counted before the engine is asked, so a burst the engine cannot draw still
    // shows in the calls.
    Record("Burst " + m_effects[effect] + " " + std::to_string(count));
    NVantorra::IParticleSystem* p = EngineParticles();
    const int engineEffect = m_engineEffects[effect];
    if (p != nullptr && engineEffect != 0)
        p->Burst(engineEffect, x, y, z, count);
}

void CEffectsFeature::Release(int effect)
{
    const auto it = m_engineEffects.find(effect);
    if (it != m_engineEffects.end() && it->second)
        if (NVantorra::IParticleSystem* p = EngineParticles())
            p->ReleaseEffect(it->second);
    if (it != m_engineEffects.end())
        m_engineEffects.erase(it);
    // The number is then refused by NewEmitter and Burst, which look it up in this map.
    m_effects.erase(effect);
}

void CSteppedFeature::Begin(std::string call)
{
    // Works on a feature already running as well: its counts restart from 0 without a Release in
    // between.
    Record(std::move(call));
    m_running = true;
    m_ticks = m_draws = 0;
}

void CSeaDecoration::Init(int first, int second, int third)
{
    m_counts[0] = first;
    m_counts[1] = second;
    m_counts[2] = third;
    Begin("Init " + std::to_string(first) + " " + std::to_string(second) + " " + std::to_string(third));
}

// The pointers are to members of the extension: callers must not delete them, and they end with
// it.
CExtFeature* CTM2Extension::Feature(int n)
{
    if (n == 0)
        return &m_seaMap;
    if (n == 1)
        return &m_battle;
    if (n == 2)
        return &m_water;
    if (n == 3)
        return &m_coast;
    if (n == 4)
        return &m_cameraMove;
    if (n == 5)
        return &m_mirror;
    if (n == 7)
        return &m_grid;
    if (n == 8)
        return &m_particles;
    if (n == 10)
        return &m_decoration;
    if (n == 11)
        return &m_particleEffects;
    if (n == 12)
        return &m_effects;
    return nullptr;
}

std::int32_t CTM2Extension::GetIntSetting(const char* key) const
{
    // A null key counts as not found, since a string cannot be built from it for the search.
    const auto it = key ? m_settings.find(key) : m_settings.end();
    // Reads leading decimal digits: "12x" gives 12, "true" gives 0.
    return it == m_settings.end() ? 0 : static_cast<std::int32_t>(std::strtol(it->second.c_str(), nullptr, 10));
}

bool CTM2Extension::GetBoolSetting(const char* key) const
{
    const auto it = key ? m_settings.find(key) : m_settings.end();
    if (it == m_settings.end())
        return false;
    const std::string& v = it->second;
    // Only these four spellings are true, so "2" is false here though GetIntSetting returns 2, and
    // "True" is false as well.
    return v == "1" || v == "true" || v == "TRUE" || v == "yes";
}

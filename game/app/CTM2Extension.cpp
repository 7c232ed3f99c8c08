/*
 * Reads the display settings as text over built-in defaults, turns them into numbers or truth
 * values when asked, and hands out the numbered feature objects, which are members of the
 * extension and live as long as it does.
 */
#include "app/CTM2Extension.h"

#include "Src/VelLibEngine.h"

#include "Vantorra.h"

#include <cstdlib>
#include <fstream>

namespace {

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
    // The defaults go in first, so a key the file lacks keeps its value, and a file that does not
    // open changes nothing because the loop then reads no line.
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
            inSettings = line == "[Settings]";
            continue;
        }
        const auto eq = line.find('=');
        // The first '=' splits the line: "A = b=c" gives key "A" and value "b=c". A repeated key
        // keeps its last value.
        if (inSettings && eq != std::string::npos)
            m_settings[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    }
}

NVantorra::ISeaMapRenderer* CTM2Extension::CSeaMapFeature::SeaMapRenderer()
{
    // The run is counted even when the engine lacks the export and null goes back.
    Run();
    const auto create =
        reinterpret_cast<VantorraCreateSeaMapRendererFn>(NVelLib::EngineExport("VantorraCreateSeaMapRenderer"));
    return create ? create() : nullptr;
}

CExtFeature* CTM2Extension::Feature(int n)
{
    if (n == 0)
        return &m_seaMap;
    if (n == 1)
        return &m_battle;
    if (n == 2)
        return &m_water;
    if (n == 5)
        return &m_mirror;
    if (n == 8)
        return &m_particles;
    if (n == 11)
        return &m_particleEffects;
    if (n == 12)
        return &m_effects;
    return nullptr;
}

std::int32_t CTM2Extension::GetIntSetting(const char* key) const
{
    const auto it = key ? m_settings.find(key) : m_settings.end();
    // A null or unknown key gives 0, as does text that does not begin with a number; "12px" gives
    // 12.
    return it == m_settings.end() ? 0 : static_cast<std::int32_t>(std::strtol(it->second.c_str(), nullptr, 10));
}

bool CTM2Extension::GetBoolSetting(const char* key) const
{
    const auto it = key ? m_settings.find(key) : m_settings.end();
    if (it == m_settings.end())
        return false;
    const std::string& v = it->second;
    return v == "1" || v == "true" || v == "TRUE" || v == "yes";
}

// The engine extension of our own: what the game asks of the engine's game-specific side. It
// lives in the program (no library is loaded by name). Feature 0 (the sea-map renderer) hands
// out the engine's sea-map renderers; 2 (water) is the engine's water surface, 8 (the particle
// system) and 11 (particle effects) its particle system, each reached anew at every call so that
// they follow the engine's stops and starts; 1 (the battle renderer), 5 (the mirror target, which
// makes no picture) and 12 (the effects of a game) keep what they are asked. All of them count
// their calls for tests; the others are not built and answer null.
// The display settings come from "VanExtTM2.ini" in the data folder ([Settings] KEY=value).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace NVantorra {
class ISeaMapRenderer;
class IWaterSurface;
class IParticleSystem;
}  // namespace NVantorra

// The running engine's water surface and particle system, or null while it is not started.
NVantorra::IWaterSurface* EngineWater();
NVantorra::IParticleSystem* EngineParticles();

class CExtFeature {
public:
    explicit CExtFeature(int number) : m_number(number) {}
    virtual ~CExtFeature() = default;
    CExtFeature(const CExtFeature&) = delete;
    CExtFeature& operator=(const CExtFeature&) = delete;
    // Feature 0: a new sea-map renderer of the running engine for its caller (who releases it),
    // or null while the engine is not started; the other features have none.
    virtual NVantorra::ISeaMapRenderer* SeaMapRenderer() { return nullptr; }
    void Run() { ++m_runs; }
    void End() { ++m_ends; }
    // The shipyard's ship picture (feature 1): draws the ship type under the flag kind. Counted
    // with the last type and flag; the engine has no ship models to show.
    void ShowShip(std::uint8_t type, std::uint8_t flag)
    {
        ++m_ships;
        m_shipType = type;
        m_shipFlag = flag;
    }
    int ShipsShown() const { return m_ships; }
    std::uint8_t LastShipType() const { return m_shipType; }
    std::uint8_t LastShipFlag() const { return m_shipFlag; }
    int Number() const { return m_number; }
    int Runs() const { return m_runs; }
    int Ends() const { return m_ends; }

private:
    int m_number;
    int m_runs = 0;
    int m_ends = 0;
    int m_ships = 0;
    std::uint8_t m_shipType = 255;
    std::uint8_t m_shipFlag = 0;
};

// Feature 2: an animated water surface of a scene.
class CWaterFeature final : public CExtFeature {
public:
    CWaterFeature() : CExtFeature(2) {}
    void Init(float size, int columns, int rows, const std::string& file, int flag);
    void Animate();
    // A ripple at (x, z); false when the surface holds as many as it can.
    bool SetImpulse(float x, float z, float strength);
    void SetColour(std::uint32_t colour);
    void SetMirrorTexture(const void* texture) { m_mirror = texture; }
    void Release();
    bool IsReady() const { return m_ready; }
    float Size() const { return m_size; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    const std::string& File() const { return m_file; }
    int Flag() const { return m_flag; }
    int Steps() const { return m_steps; }
    const void* MirrorTexture() const { return m_mirror; }

private:
    bool m_ready = false;
    float m_size = 0;
    int m_columns = 0, m_rows = 0, m_flag = 0, m_steps = 0;
    std::string m_file;
    const void* m_mirror = nullptr;
};

// Feature 5: the render target of a mirror image; it reports no texture of its own.
class CMirrorFeature final : public CExtFeature {
public:
    CMirrorFeature() : CExtFeature(5) {}
    bool CreateTarget(int width, int height)
    {
        m_width = width;
        m_height = height;
        return width > 0 && height > 0 && width <= 4096 && height <= 4096;
    }
    void Begin() { ++m_begun; }
    void End() { ++m_ended; }
    const void* Texture() const { return nullptr; }
    void Release() { m_width = m_height = 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Begun() const { return m_begun; }

private:
    int m_width = 0, m_height = 0, m_begun = 0, m_ended = 0;
};

// Feature 8: the particle system that steps and draws the effects' particles.
class CParticleFeature final : public CExtFeature {
public:
    CParticleFeature() : CExtFeature(8) {}
    void Start();
    void Step();
    // Draws through the camera handed to the 3D renderer last.
    void Draw();
    void Stop();
    bool IsRunning() const { return m_running; }
    int Steps() const { return m_steps; }
    int Draws() const { return m_draws; }

private:
    bool m_running = false;
    int m_steps = 0, m_draws = 0;
};

// Feature 11: particle effects loaded from description files, with emitters at points.
class CEffectsFeature final : public CExtFeature {
public:
    struct SEmitter {
        int effect = 0;
        float x = 0, y = 0, z = 0, w = 0;
    };
    CEffectsFeature() : CExtFeature(11) {}
    // The effect's number (from 1); the engine's particles draw it when its file loads there.
    int Load(const std::string& file);
    // The emitter's number (from 1), 0 for an effect not loaded.
    int NewEmitter(int effect, float x, float y, float z, float w);
    bool HasEmitter(int effect, int emitter) const
    {
        const auto it = m_emitters.find(emitter);
        return it != m_emitters.end() && it->second.effect == effect;
    }
    void RemoveEmitter(int emitter);
    void Release(int effect);
    const std::map<int, std::string>& Effects() const { return m_effects; }
    const std::map<int, SEmitter>& Emitters() const { return m_emitters; }

private:
    std::map<int, std::string> m_effects;
    std::map<int, SEmitter> m_emitters;
    // The engine's numbers of our effects and emitters (0: the engine has none).
    std::map<int, int> m_engineEffects, m_engineEmitters;
    int m_lastEffect = 0, m_lastEmitter = 0;
};

class CTM2Extension {
public:
    // Reads the settings file; a missing file keeps the defaults (windowed, coloured cursor).
    explicit CTM2Extension(const std::string& settingsFile = "VanExtTM2.ini");

    CExtFeature* Feature(int n);
    void OnDeviceLost() { ++m_lost; }
    void OnDeviceRestored() { ++m_restored; }
    std::int32_t GetIntSetting(const char* key) const;
    bool GetBoolSetting(const char* key) const;
    // Tests and the settings page switch settings while the program runs.
    void SetSetting(const std::string& key, const std::string& value) { m_settings[key] = value; }

    int DeviceLostCount() const { return m_lost; }
    int DeviceRestoredCount() const { return m_restored; }

private:
    std::map<std::string, std::string> m_settings;
    class CSeaMapFeature final : public CExtFeature {
    public:
        CSeaMapFeature() : CExtFeature(0) {}
        NVantorra::ISeaMapRenderer* SeaMapRenderer() override;
    };
    CSeaMapFeature m_seaMap;
    CExtFeature m_battle{1};
    CWaterFeature m_water;
    CMirrorFeature m_mirror;
    CParticleFeature m_particles;
    CEffectsFeature m_particleEffects;
    CExtFeature m_effects{12};
    int m_lost = 0;
    int m_restored = 0;
};

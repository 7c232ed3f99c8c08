// The engine extension of our own: what the game asks of the engine's game-specific side. It
// lives in the program (no library is loaded by name). Feature 0 (the sea-map renderer) hands
// out the engine's sea-map renderers; 2 (water) is the engine's water surface, 8 (the particle
// system) and 11 (particle effects) its particle system, each reached anew at every call so that
// they follow the engine's stops and starts; 3 (the coast), 5 (the mirror target) and 7 (the
// landscape grid) draw the town's shore, mirror image and sea bed, 7 also the open sea battle's coast
// scenery, 4 its end scene's camera move and 10 its sea decoration; 1 (the battle renderer) and 12
// (the effects of a game) keep what they are asked. All of them count their calls for tests; the
// others are not built and answer null.
// The display settings come from "VanExtTM2.ini" in the data folder ([Settings] KEY=value).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace NVantorra {
class ISeaMapRenderer;
class IWaterSurface;
class IParticleSystem;
class IRenderer2D;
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
    // The calls a feature keeps for tests, one text each: the newest 512, all counted.
    void Record(std::string call);
    const std::deque<std::string>& Calls() const { return m_calls; }
    std::uint64_t CallTotal() const { return m_callTotal; }
    void ClearCalls() { m_calls.clear(); }

private:
    std::deque<std::string> m_calls;
    std::uint64_t m_callTotal = 0;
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
    // The mirror image the water shows (the mirror target's token, null for none); the scene's
    // water drawn by the engine shows it from now on.
    void SetMirrorTexture(const void* texture);
    void Release();
    // The town's and the sea battle's water: waves that follow the battle or stand, the colour as
    // three channels of 0 to 1, the impulse of a slot (a ripple starts where a slot's strength
    // rises above 0), and the drawing passes (0 the water with the mirror image it was given, 1
    // the crests over it, 3 the water inside the mirror image).
    void SetDynamic(bool dynamic);
    void SetColour(float red, float green, float blue);
    void SetImpulse(int slot, float x, float y, float z, float strength);
    void Draw(int pass);
    // Lays the surface over a square of the world centred on (x, z), width units a side, in
    // cells of at most 16 a side.
    void Place(float x, float z, float width);
    bool Dynamic() const { return m_dynamic; }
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
    bool m_dynamic = false;
    std::map<int, float> m_slots;
};

// Feature 5: the render target of a mirror image. Between Begin and End the 3D renderer draws
// into the engine's mirror image (reflected in the water's plane), which the water shows; its
// texture is a token of that image, null until a target was made.
class CMirrorFeature final : public CExtFeature {
public:
    CMirrorFeature() : CExtFeature(5) {}
    bool CreateTarget(int width, int height)
    {
        m_width = width;
        m_height = height;
        m_made = width > 0 && height > 0 && width <= 4096 && height <= 4096;
        Record("CreateTarget " + std::to_string(width) + " " + std::to_string(height));
        return m_made;
    }
    // The plane through the point with the normal (four values each); the renderer's mirror
    // reflects in y = 0, the water's plane.
    void Begin(const float* point = nullptr, const float* normal = nullptr);
    void End();
    const void* Texture() const { return m_made ? this : nullptr; }
    void Release()
    {
        m_width = m_height = 0;
        m_made = false;
        Record("Release");
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Begun() const { return m_begun; }

private:
    int m_width = 0, m_height = 0, m_begun = 0, m_ended = 0;
    bool m_made = false;
};

// Feature 3: the coast of a town, read from its coast file (text: "data <a> <b> <c>" once, then
// "shore <x> <y> <x> <y> ..." lines of at least two points each, map pixels; '#' comments). It is
// drawn as the shore's edge: the sand's dark rim and the surf's foam running along it, which the
// 40 ms steps move on.
class CCoastFeature final : public CExtFeature {
public:
    static constexpr std::size_t MaxLines = 256;
    static constexpr std::size_t MaxPoints = 4096;
    CCoastFeature() : CExtFeature(3) {}
    // False (and nothing drawn) for a missing or refused file; the surf texture is kept by name.
    bool Load(const std::string& file, const std::string& surf);
    // Reads a coast text; false with the reason for a refused one (nothing kept then).
    bool Parse(const std::string& text, std::string* reason = nullptr);
    float Data(int i) const { return i >= 0 && i < 3 ? m_data[i] : 0.0f; }
    // Moves the coast by x and z world units (z up the map).
    void Place(float x, float z);
    void Animate();
    // Draws the shore on the 2D renderer: map point p lies at (p + (place x, -place z x tilt) -
    // (left, top)) * scale, tilt the map rows of one world unit of z.
    void Draw(NVantorra::IRenderer2D* renderer, float left, float top, float scale, float tilt);
    void Release();
    const std::vector<std::vector<float>>& Lines() const { return m_lines; }
    // The coast's point records as a sea battle at the town takes them: three floats each (x, 0,
    // z in world units, z = (mapHeight - map y) x stretch), along the longest shore in groups of
    // six per stretch between two of its points, the stretch's start in the first four records
    // and its end in the last two. Empty without a shore.
    std::vector<float> ShoreRecords(float mapHeight, float stretch) const;
    bool Loaded() const { return m_loaded; }
    const std::string& Surf() const { return m_surf; }

private:
    bool m_loaded = false;
    float m_data[3] = {};
    float m_x = 0, m_y = 0;
    int m_steps = 0;
    std::string m_surf;
    std::vector<std::vector<float>> m_lines;
};

// Feature 7: the landscape grid, the ground the town's scene lies on: columns x rows cells of
// world units (160 in the town, whose world rows are the map's rows stretched by 34 / 21), the
// sea bed under the water, its shades drawn from the town's number.
class CLandscapeGrid final : public CExtFeature {
public:
    CLandscapeGrid() : CExtFeature(7) {}
    void Setup(int detail, int town, int columns, int rows, int cellX, int cellY);
    // Draws the grid's cells on the 2D renderer: map point p lies at (p - (left, top)) * scale.
    void Draw(NVantorra::IRenderer2D* renderer, float left, float top, float scale);
    void Release();
    bool IsSetUp() const { return m_columns > 0; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }

private:
    void Clear();

    int m_town = 0, m_columns = 0, m_rows = 0, m_cellX = 0, m_cellY = 0;
    std::vector<std::uint32_t> m_shades;
};

// A feature the sea battle's scene starts, steps with its 40 ms ticks, draws each frame and
// releases with the scene; it keeps its steps and draws for tests.
class CSteppedFeature : public CExtFeature {
public:
    explicit CSteppedFeature(int number) : CExtFeature(number) {}
    void Tick()
    {
        if (m_running)
            ++m_ticks;
    }
    void Draw()
    {
        if (m_running)
            ++m_draws;
    }
    void Release()
    {
        Record("Release");
        m_running = false;
    }
    bool IsRunning() const { return m_running; }
    int Ticks() const { return m_ticks; }
    int Draws() const { return m_draws; }

protected:
    // Runs from now on, its steps and draws counted anew; the call is recorded.
    void Begin(std::string call);

private:
    bool m_running = false;
    int m_ticks = 0, m_draws = 0;
};

// Feature 4: the camera-move object of a sea battle's end scene, started for each move.
class CCameraMoveFeature final : public CSteppedFeature {
public:
    CCameraMoveFeature() : CSteppedFeature(4) {}
    bool Start()
    {
        Begin("Start");
        return true;
    }
};

// Feature 10: the sea decoration of an open sea battle, what drifts and flies over its water:
// made with its three counts and drawn over the coast scenery.
class CSeaDecoration final : public CSteppedFeature {
public:
    CSeaDecoration() : CSteppedFeature(10) {}
    void Init(int first, int second, int third);
    int Count(int i) const { return i >= 0 && i < 3 ? m_counts[i] : 0; }

private:
    int m_counts[3] = {};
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
    // Count particles of the effect at the point at once (counted; drawn when the engine has it).
    void Burst(int effect, float x, float y, float z, int count);
    int Bursts() const { return m_bursts; }
    void Release(int effect);
    const std::map<int, std::string>& Effects() const { return m_effects; }
    const std::map<int, SEmitter>& Emitters() const { return m_emitters; }

private:
    std::map<int, std::string> m_effects;
    std::map<int, SEmitter> m_emitters;
    // The engine's numbers of our effects and emitters (0: the engine has none).
    std::map<int, int> m_engineEffects, m_engineEmitters;
    int m_lastEffect = 0, m_lastEmitter = 0;
    int m_bursts = 0;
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
    CCoastFeature m_coast;
    CLandscapeGrid m_grid;
    CParticleFeature m_particles;
    CCameraMoveFeature m_cameraMove;
    CSeaDecoration m_decoration;
    CEffectsFeature m_particleEffects;
    CExtFeature m_effects{12};
    int m_lost = 0;
    int m_restored = 0;
};

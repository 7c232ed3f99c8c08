// The engine extension of our own: what the game asks of the engine's game-specific side. It
// lives in the program (no library is loaded by name). Feature 0 (the sea-map renderer) hands
// out the engine's sea-map renderers; feature objects 1 (the battle renderer) and 12 (the effects
// of a game) record their calls; the others are not built and answer null.
// The display settings come from "VanExtTM2.ini" in the data folder ([Settings] KEY=value).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace NVantorra {
class ISeaMapRenderer;
}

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

class CTM2Extension {
public:
    // Reads the settings file; a missing file keeps the defaults (windowed, coloured cursor).
    explicit CTM2Extension(const std::string& settingsFile = "VanExtTM2.ini");

    CExtFeature* Feature(int n);
    void OnDeviceLost() { ++m_lost; }
    void OnDeviceRestored() { ++m_restored; }
    std::int32_t GetIntSetting(const char* key) const;
    bool GetBoolSetting(const char* key) const;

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
    CExtFeature m_effects{12};
    int m_lost = 0;
    int m_restored = 0;
};

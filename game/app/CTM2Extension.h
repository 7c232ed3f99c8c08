// The engine extension of our own: what the game asks of the engine's game-specific side. It
// lives in the program (no library is loaded by name). Feature objects 1 (the battle renderer)
// and 12 (the effects of a game) record their calls; the others are not built and answer null.
// The display settings come from "VanExtTM2.ini" in the data folder ([Settings] KEY=value).
#pragma once

#include <cstdint>
#include <map>
#include <string>

class CExtFeature {
public:
    explicit CExtFeature(int number) : m_number(number) {}
    void Run() { ++m_runs; }
    void End() { ++m_ends; }
    int Number() const { return m_number; }
    int Runs() const { return m_runs; }
    int Ends() const { return m_ends; }

private:
    int m_number;
    int m_runs = 0;
    int m_ends = 0;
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
    CExtFeature m_battle{1};
    CExtFeature m_effects{12};
    int m_lost = 0;
    int m_restored = 0;
};

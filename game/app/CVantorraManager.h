// The engine manager: keeps the game states by name, runs the current one's logic steps and
// paints it once a frame, and switches states at the end of a frame. Registered with the
// plug-in manager as "VantorraManager".
#pragma once

#include "services/IGameStates.h"

#include "Src/IVantorraServer.h"

#include <map>
#include <string>

class CVantorraManager final : public NVelLib::IVantorraServer, public IGameStates {
public:
    CVantorraManager();

    void SwitchTo(const char* name) override;
    void AddClient(const char* name, NVelLib::CW32VantorraClient* client) override;
    void RemoveClient(const char* name) override;
    bool AttachWindow(HWND window) override;
    void Shutdown() override;
    void SetupClient(NVelLib::CW32VantorraClient* client) override;
    void Frame() override;
    bool Paint(NVelLib::CW32VantorraClient* client) override;
    NVelLib::CW32VantorraClient* GetCurrentClient() override { return m_current; }
    HWND GetWindow() override { return m_window; }
    NVelLib::CW32VantorraClient* FindClient(const char* name) override;
    void SetActive(bool enable) override { m_paintingEnabled = enable; }
    std::uint32_t* GetPresentationParameters() override { return m_parameters; }

    // The detail levels the 3D views draw at (water, ship and town, 0 low to 2 high; a higher
    // byte counts as 2), taken from the player's options when a state is set up and when the
    // graphics options page changes one; a change is written to the log.
    struct SGraphicsDetail {
        int water = 2;
        int ship = 2;
        int town = 2;
        bool operator==(const SGraphicsDetail&) const = default;
    };
    void ApplyGraphicsOptions() override;
    const SGraphicsDetail& GraphicsDetail() const { return m_detail; }
    int StartMenuPage() const override { return m_startMenuPage; }
    void SetStartMenuPage(int page) override { m_startMenuPage = page; }

    const std::string& CurrentName() const { return m_currentName; }
    bool IsSwitchPending() const { return m_switchPending; }
    bool IsPaintingEnabled() const { return m_paintingEnabled; }
    bool IsDeviceReady() const { return m_deviceReady; }
    // Frames painted since the start (tests and the benchmark).
    std::uint64_t PaintCount() const { return m_paintCount; }
    // Painted frames that kept the last picture because their state said nothing it shows
    // changed (`KeepsPicture`); such a frame is still shown, and found the same. Off, every
    // frame is drawn anew (tests compare the two).
    std::uint64_t KeptPictures() const { return m_keptPictures; }
    void SetKeepingPictures(bool keep) { m_keepPictures = keep; }
    std::uint64_t FrameCount() const { return m_frameCount; }

private:
    void DefaultParameters();
    void ApplyWindowMode();

    HWND m_window = nullptr;
    PresentationParameters m_parameters = {};
    bool m_deviceReady = false;
    bool m_deviceCreated = false;
    NVelLib::CW32VantorraClient* m_current = nullptr;
    NVelLib::CW32VantorraClient* m_pending = nullptr;
    std::string m_pendingName;
    bool m_switchPending = false;
    std::string m_currentName;
    std::map<std::string, NVelLib::CW32VantorraClient*> m_clients;
    bool m_inReset = false;
    int m_startMenuPage = 1;
    bool m_paintingEnabled = true;
    bool m_engineHeld = false;
    SGraphicsDetail m_detail;
    bool m_detailLogged = false;
    std::uint64_t m_paintCount = 0;
    std::uint64_t m_keptPictures = 0;
    bool m_keepPictures = true;
    std::uint64_t m_frameCount = 0;
};

CVantorraManager& GetVantorraManager();

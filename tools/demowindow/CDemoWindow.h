// What the small window programs of the library and the game share: the game's window with its
// server and client, the frames shown in it with the framebuffer dumps the window tests ask for,
// and the writer of a text button's file.
#pragma once

#include "Src/CW32VantorraClient.h"
#include "Src/IVantorraServer.h"

#include "Win32Window.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

class CDemoWindow {
public:
    struct SRun {
        int frames = -1;  // frames before the first dump; -1 until the window closes
        std::string dump;  // the framebuffer as a PPM picture after those frames
        std::string waitFile;  // then frames until it exists, each "<dump>.request" answered; while
            // "<dump>.still" exists the scene is asked to hold still
        int timeoutMs = 20000;
    };

    // Opens the window and registers its server; the client is not started yet.
    CDemoWindow(const char* title, int width, int height);
    ~CDemoWindow();
    CDemoWindow(const CDemoWindow&) = delete;
    CDemoWindow& operator=(const CDemoWindow&) = delete;

    bool IsReal() const { return NWin32::IsRealWindow(m_window); }
    // Starts the client at the engine's presentation parameters.
    void Start();
    // The frames; false when a dump could not be written.
    bool Run(const SRun& run);
    // One more frame for what was destroyed, then the client leaves and exits.
    void Stop();

    // The engine on its software framebuffer, then the library; and both stopped again.
    static void StartLibrary(std::ostream& report);
    static void StopLibrary(std::ostream& report);
    // Whether the window test asks the scene to hold still (for a screenshot of a moving
    // picture).
    static bool StillRequested();
    // The engine's framebuffer as a binary PPM picture.
    static bool WritePpm(const std::string& path);
    // A button's drawable file: no pictures, the text in the font, centred, in the colour given
    // for every state, with the shadow type and size given.
    static bool WriteTextButtonFile(const std::filesystem::path& path, int x, int y, int w, int h, const char* font,
                                    std::uint32_t textColour, int shadowType, int shadowSize);

private:
    class CClient : public NVelLib::CW32VantorraClient {
    public:
        void AppInit() override {}
        void AppExit() override {}
    };
    class CServer : public NVelLib::IVantorraServer {
    public:
        explicit CServer(HWND window) : m_window(window) {}
        HWND GetWindow() override { return m_window; }

    private:
        HWND m_window;
    };

    bool Frame();

    HWND m_window;
    CServer m_server;
    CClient m_client;
    bool m_started = false;
};

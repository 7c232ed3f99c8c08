/*
 * Owns the program's single application object and ties it into the module start and exit.
 * InitModule creates and registers the object, and ExitModule takes it apart again. In between,
 * CreateMainWindow makes the window for the display mode set beforehand and attaches it to the
 * manager kept in m_manager. WndProc reads that pointer for each message it passes on, so window
 * messages reach a game state only between CreateMainWindow and Shutdown.
 */
#include "app/CApplication.h"

#include "app/CCursorPictures.h"
#include "app/CVantorraManager.h"
#include "services/CUserFiles.h"

#include "Src/CW32VantorraClient.h"
#include "Src/VelLibEngine.h"
#include "Support/CArchiveManager.h"

#include "OrvaneCore.h"
#include "Win32Float.h"
#include "Win32Version.h"

#include <ctime>
#include <filesystem>
#include <ostream>

IApplication* g_pApplication = nullptr;

namespace {

CApplication* g_application = nullptr;

void InitModule(std::ostream& stream)
{
    stream << "Tidemark2 init...\n";
    NOrvane::PluginManager().Register<IApplication>(kApplicationName, &GetApplication());
    RegisterProgramVersion();
    char file[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, file, MAX_PATH) != 0)
        GetApplication().VersionInfo().Load(file);
    g_pApplication = &GetApplication();
}

// Tests g_application directly, because GetApplication would build a new object during exit if
// none existed. The window goes before the object that holds its handle.
void ExitModule()
{
    if (g_application)
        g_application->VersionInfo().Free();
    NOrvane::PluginManager().Unregister(kApplicationName);
    if (g_application)
        g_application->DestroyWindow();
    delete g_application;
    g_application = nullptr;
    g_pApplication = nullptr;
}

const bool g_registered = NOrvane::RegisterDelayedInitialization(InitModule, ExitModule, "Application");

}  // namespace

CApplication& GetApplication()
{
    (void)g_registered;
    // Created on first use without a lock, so the first call belongs on the main thread; the
    // constructor also changes that thread's floating-point control word.
    if (!g_application)
        g_application = new CApplication;
    return *g_application;
}

IApplication& TheApplication()
{
    return GetApplication();
}

CApplication::CApplication()
{
    // A set bit masks an exception, so clearing the three bits makes them trap. The inner call,
    // with a zero mask, only reads the current word.
    _controlfp(_controlfp(0, 0) & ~(_EM_INVALID | _EM_ZERODIVIDE | _EM_OVERFLOW), _MCW_EM);
}

bool CApplication::CreateMainWindow(HINSTANCE instance)
{
    m_instance = instance;
    if (m_displayMode > 2)
        return false;
    // The game's picture is 1024 x 768, scaled into the window. Modes 0 and 2 start as a
    // borderless window covering the screen (the engine manager switches to full screen),
    // mode 1 as a window with caption.
    m_window = NWin32::CreateGameWindow("Tidemark 2", 1024, 768);
    if (!m_window)
        return false;
    // The class cursor, until a game state sets its own.
    CursorPicture cursor;
    if (LoadCursorPicture(155, cursor))
        NWin32::SetWindowCursor(m_window, 155, cursor.picture, cursor.hotX, cursor.hotY);
    NWin32::SetWindowMode(m_window, m_displayMode == 1 ? 1 : 2, 1024, 768);
    // Stored before attaching, so Shutdown still reaches the manager when AttachWindow fails.
    m_manager = &GetVantorraManager();
    return m_manager->AttachWindow(m_window);
}

void CApplication::Shutdown()
{
    if (m_manager)
        m_manager->Shutdown();
    // With the pointer cleared, a second Shutdown does nothing and WndProc falls back to
    // DefWindowProcA.
    m_manager = nullptr;
}

void CApplication::DestroyWindow()
{
    m_background = NWin32::Picture();
    if (m_window)
        NWin32::DestroyGameWindow(m_window);
    m_window = nullptr;
}

bool CApplication::AddArchives()
{
    // No archive manager counts as success.
    NVelLib::CArchiveManager* archives = NVelLib::g_pArchiveMgr;
    if (!archives)
        return true;
    // Files in the game's folder come before the archives, so that a loose file replaces one packed.
    archives->EnableDiscSearch(true);
    archives->SearchDiscFirst(true);
    // The packed archives when the data set ships them, else the data folder itself.
    static const char* const packed[] = {"tm2_arcd.cpr", "tm2_arct.cpr", "tm2_arcs.cpr", "tm2_loca.cpr"};
    std::error_code ec;
    // The first name decides for the whole set: once it exists, a failure to add any of the four
    // fails the call. An error while checking counts as absent and leads to the data folder.
    if (std::filesystem::exists(packed[0], ec)) {
        for (const char* name : packed)
            if (!archives->AddArchive(name))
                return false;
    } else if (!archives->AddArchive(".")) {
        return false;
    }
    // The patch is optional, and a failure to add it is ignored.
    if (std::filesystem::exists("tm2_patch.cpr", ec))
        archives->AddArchive("tm2_patch.cpr");
    return true;
}

void CApplication::SetCursor(int resourceId)
{
    if (m_plainCursor)
        resourceId = resourceId == 157 ? 162 : 161;
    // Keeps the number after the plain mapping, even without a window or picture: with plain
    // cursors, SetCursor(155) leaves 161 here.
    m_cursor = resourceId;
    CursorPicture cursor;
    if (m_window && LoadCursorPicture(resourceId, cursor))
        NWin32::SetWindowCursor(m_window, resourceId, cursor.picture, cursor.hotX, cursor.hotY);
}

NWin32::Picture CApplication::BuiltInBackground()
{
    // The deep blue of the sea at night, darker towards the bottom.
    NWin32::Picture picture;
    picture.width = 1;
    picture.height = 4;
    picture.pixels = {0xFF1E3A5Au, 0xFF19324Eu, 0xFF142A42u, 0xFF0F2236u};
    return picture;
}

void CApplication::SetBackgroundBitmap(const char* file)
{
    // Null or an empty name leaves no background, while an unreadable file gives the built-in one.
    m_background = NWin32::Picture();
    if (!file || !*file)
        return;
    if (!NWin32::LoadBitmapFile(file, m_background))
        m_background = BuiltInBackground();
}

void CApplication::ShowMainWindow()
{
    m_shown = true;
    if (m_window)
        ShowWindow(m_window, m_displayMode == 1 ? SW_SHOW : SW_SHOWMAXIMIZED);
}

void CApplication::HideMainWindow()
{
    m_shown = false;
    if (m_window)
        ShowWindow(m_window, SW_HIDE);
}

LRESULT CApplication::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        // Cleared first, so PaintedBackground is empty after an erase without a picture.
        m_painted = NWin32::Picture();
        if (m_background.Empty())
            return 0;
        int width = 0, height = 0;
        NWin32::GetClientSize(window, width, height);
        m_painted = NWin32::StretchPicture(m_background, width, height);
        NWin32::PresentFramebuffer(window, m_painted.pixels.data(), m_painted.width, m_painted.height);
        return 1;
    }
    // The key message is not consumed; it still goes on to the game state.
    if (message == WM_KEYUP && (wParam == VK_PRINT || wParam == VK_SNAPSHOT))
        TakeScreenshot();
    NVelLib::CW32VantorraClient* client = m_manager ? m_manager->GetCurrentClient() : nullptr;
    if (!client)
        return DefWindowProcA(window, message, wParam, lParam);
    // The low word is the width and the high word the height: 0x03000400 gives 1024 x 768. The
    // state learns the size before it sees the message itself.
    if (message == WM_SIZE)
        client->OnSizeChange(static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
    return client->WndProc(window, message, wParam, lParam);
}

std::string CApplication::TakeScreenshot()
{
    char name[256] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (std::strftime(name, sizeof name, "screen_dump_%d-%m_%H-%M-%S.png", &local) == 0)
        return {};
    try {
        const std::string path = GetUserFiles().FilePath(CUserFiles::SCREENSHOTS) + name;
        NVantorra::IDevice* device = NVelLib::g_pEngineDevice;
        if (!device || !device->SaveScreenshot(path.c_str()))
            return {};
        return path;
    } catch (const NOrvane::CException&) {
        return {};
    } catch (NVantorra::IBaseException* e) {
        if (e)
            e->Release();
        return {};
    }
}

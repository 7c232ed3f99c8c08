/*
 * Finds the player's two base folders when the single instance is first asked for, and builds the
 * path of each folder kind from them. FilePath joins a base with a subfolder and creates the
 * result at each call, so a folder deleted meanwhile comes back. The savegame folder's name is
 * kept outside the instance, so it survives DestroyUserFiles and a change counts from the next
 * FilePath call.
 */
#include "services/CUserFiles.h"

#include "OrvaneCore.h"
#include "OrvaneException.h"
#include "Win32Compat.h"

#include <cerrno>
#include <memory>

namespace {

constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr const char* GAME_FOLDER = "/Orvane Entertainment/Tidemark 2/";

std::unique_ptr<CUserFiles> g_userFiles;
std::string g_saveFolder = CUserFiles::SAVE_FOLDER;

std::string BaseFolder(int csidl, const char* failGet, const char* failCreate)
{
    char path[MAX_PATH];
    if (SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        throw NOrvane::CException(0, "%s", failGet);
    std::string folder = std::string(path) + GAME_FOLDER;
    if (folder.size() >= static_cast<std::size_t>(MAX_PATH))
        folder.resize(MAX_PATH - 1);
    // Creates the directories up to the last separator, which is why the folder constants end with
    // one.
    if (!MakeSureDirectoryPathExists(folder.c_str())) {
        NOrvane::CException e(0, "%s", failCreate);
        e.AddInfo("Folder", "%s", folder.c_str());
        e.AddInfo("LastError", "%u", static_cast<unsigned>(errno));
        throw e;
    }
    return folder;
}

// Registered while the module's statics are set up; the constructor mentions the flag to keep it
// in use.
const bool g_registered = NOrvane::RegisterDelayedInitialization(nullptr, DestroyUserFiles, "UserFiles:Application");

}  // namespace

CUserFiles::CUserFiles()
    : m_appData(BaseFolder(CSIDL_APPDATA, "CUserFiles::CUserFiles - Failed to get CSIDL_APPDATA",
                           "CUserFiles::CUserFiles - Unable to locate or create AppData folder")),
      m_userData(BaseFolder(CSIDL_PERSONAL, "CUserFiles::CUserFiles - Failed to get CSIDL_PERSONAL",
                            "CUserFiles::CUserFiles - Unable to locate or create UserData folder"))
{
    (void)g_registered;
}

std::string CUserFiles::FilePath(int kind) const
{
    static const char* const SUB[] = {"Save/", "Autoroute/", "Logos/", "Logos/Small/", "Run/", "Screenshots/"};
    // Guards the index into SUB: -1 and 6 both give an empty path.
    if (kind < 0 || kind > SCREENSHOTS)
        return "";
    // Only RUN lies below the application data. SAVE takes the changeable name in place of its
    // table entry.
    const std::string path = (kind == RUN ? m_appData : m_userData) + (kind == SAVE ? g_saveFolder : SUB[kind]);
    if (!MakeSureDirectoryPathExists(path.c_str())) {
        NOrvane::CException e(0, "CUserFiles::FilePath - failed to locate or create data folder!");
        e.AddInfo("Folder", "%s", path.c_str());
        e.AddInfo("LastError", "%u", static_cast<unsigned>(errno));
        throw e;
    }
    return path;
}

void CUserFiles::SetSaveFolder(const char* folder)
{
    // Null brings back the standard folder.
    g_saveFolder = folder ? folder : SAVE_FOLDER;
}

CUserFiles& GetUserFiles()
{
    if (!g_userFiles)
        g_userFiles = std::make_unique<CUserFiles>();
    return *g_userFiles;
}

void DestroyUserFiles()
{
    g_userFiles.reset();
}

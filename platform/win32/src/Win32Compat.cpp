/*
 * Answers the Windows calls through the C++ standard library and a few POSIX calls. Folder lookups
 * go through environment variables with fixed fallbacks, and StateFolder builds on the same
 * lookup. The values tests can set, the last message box and the lock folder are shared between
 * threads and touched only under g_mutex, while the error code is kept per thread. Named locks
 * rest on flock, so the system drops a lock when its descriptor is closed, including at process
 * exit.
 */
#include "Win32Compat.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

thread_local DWORD g_lastError = ERROR_SUCCESS;
std::mutex g_mutex;
std::optional<DWORD> g_timeOverride;
std::optional<NWin32::MessageBoxRecord> g_lastBox;
std::optional<int> g_answer;

const auto g_start = std::chrono::steady_clock::now();

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return (v && *v) ? std::string(v) : fallback;
}

std::string Home()
{
    return EnvOr("HOME", "/tmp");
}

// A lock is a file descriptor holding flock on a file in the runtime folder.
struct LockHandle {
    int fd = -1;
};

std::string g_lockFolder;

std::string LockFolder()
{
    {
        // The block gives up the mutex before the folder is created below. A folder chosen through
        // SetLockFolder is used as it is and not created here.
        std::lock_guard lock(g_mutex);
        if (!g_lockFolder.empty())
            return g_lockFolder;
    }
    std::string dir = EnvOr("XDG_RUNTIME_DIR", "");
    if (dir.empty())
        dir = "/tmp/tidemark2-" + std::to_string(getuid());
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string SafeFileName(const char* name)
{
    std::string out;
    for (const char* p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Slashes and other odd characters become '_', which keeps the name a single path
        // component: "Local\Game 1" gives "Local_Game_1".
        out += (std::isalnum(c) || c == '-' || c == '_' || c == '.') ? static_cast<char>(c) : '_';
    }
    return out.empty() ? std::string("unnamed") : out;
}

}  // namespace

DWORD timeGetTime()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_timeOverride)
            return *g_timeOverride;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start);
    // The narrowing keeps the low 32 bits, which makes the count wrap to 0 after 4294967295.
    return static_cast<DWORD>(static_cast<std::uint64_t>(ms.count()));
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT type)
{
    const std::string t = text ? text : "";
    const std::string c = caption ? caption : "";
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    std::lock_guard lock(g_mutex);
    g_lastBox = NWin32::MessageBoxRecord{t, c, type};
    if (g_answer)
        return *g_answer;
    return (type & 0xF) == MB_ABORTRETRYIGNORE ? IDIGNORE : IDOK;
}

HANDLE CreateMutexA(void*, BOOL, const char* name)
{
    auto* h = new LockHandle;
    // Cleared first, so a caller that checks GetLastError afterwards does not see an older error.
    // A null name gives a handle without a lock.
    g_lastError = ERROR_SUCCESS;
    if (!name)
        return h;
    const std::string path = LockFolder() + "/" + SafeFileName(name) + ".lock";
    h->fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock belongs to the open file, not the process, so a second open in this process collides
    // as well.
    if (h->fd >= 0 && ::flock(h->fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        g_lastError = ERROR_ALREADY_EXISTS;
    return h;
}

BOOL CloseHandle(HANDLE handle)
{
    auto* h = static_cast<LockHandle*>(handle);
    if (!h)
        return 0;
    // Closing the descriptor gives up the lock; the file itself stays on disc.
    if (h->fd >= 0)
        ::close(h->fd);
    delete h;
    return 1;
}

DWORD GetLastError()
{
    return g_lastError;
}

void SetLastError(DWORD error)
{
    g_lastError = error;
}

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, char* path)
{
    std::string dir;
    // Only the low byte is the folder id; flag bits above it are ignored.
    switch (folder & 0xff) {
    case CSIDL_PERSONAL:
        dir = EnvOr("XDG_DATA_HOME", Home() + "/.local/share");
        break;
    case CSIDL_APPDATA:
        dir = EnvOr("XDG_CONFIG_HOME", Home() + "/.config");
        break;
    case CSIDL_LOCAL_APPDATA:
        dir = EnvOr("XDG_STATE_HOME", Home() + "/.local/state");
        break;
    default:
        return E_FAIL;
    }
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    // The terminator needs a byte too, so 259 characters is the longest folder that fits.
    if (!path || dir.size() >= static_cast<std::size_t>(MAX_PATH))
        return E_FAIL;
    std::memcpy(path, dir.c_str(), dir.size() + 1);
    return S_OK;
}

BOOL MakeSureDirectoryPathExists(const char* path)
{
    if (!path)
        return 0;
    std::string p(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    const auto cut = p.find_last_of('/');
    if (cut == std::string::npos)
        return 1;
    p.resize(cut);
    if (p.empty())
        return 1;
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    // The result rests on the folder being there, so one that existed already counts as success.
    return std::filesystem::is_directory(p, ec) ? 1 : 0;
}

namespace NWin32 {

std::string StateFolder()
{
    char base[MAX_PATH];
    std::string dir = (SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, base) == S_OK) ? base : "/tmp";
    dir += "/Tidemark2";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

void SetLockFolder(const std::string& folder)
{
    std::lock_guard lock(g_mutex);
    g_lockFolder = folder;
    while (g_lockFolder.size() > 1 && g_lockFolder.back() == '/')
        g_lockFolder.pop_back();
}

void SetTimeOverride(std::optional<DWORD> ms)
{
    std::lock_guard lock(g_mutex);
    g_timeOverride = ms;
}

void SetMessageBoxAnswer(std::optional<int> answer)
{
    std::lock_guard lock(g_mutex);
    g_answer = answer;
}

std::optional<MessageBoxRecord> LastMessageBox()
{
    std::lock_guard lock(g_mutex);
    return g_lastBox;
}

}  // namespace NWin32

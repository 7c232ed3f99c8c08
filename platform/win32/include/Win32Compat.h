// The small part of the Windows interface that the game and the 2D library call, on Linux.
// Headless by default: message boxes go to standard error, user folders live under the XDG
// folders, the single-instance lock is a file lock in the runtime folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using BOOL = int;
using HRESULT = std::int32_t;
using HANDLE = void*;
using HWND = void*;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_ICONERROR = 0x10;
constexpr int IDOK = 1;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int MAX_PATH = 260;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// Shell folder ids that the game asks for.
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// Milliseconds since the process started; wraps after 49.7 days like the original.
DWORD timeGetTime();

// Headless: writes "caption: text" to standard error and answers IDOK (IDIGNORE for
// MB_ABORTRETRYIGNORE: nobody is there to choose, and the program goes on), or the answer a test
// set.
int MessageBoxA(HWND window, const char* text, const char* caption, UINT type);

// A named lock that only one process (and one open in this process) can hold. When the name is
// held already, the handle is still returned and GetLastError() answers ERROR_ALREADY_EXISTS.
HANDLE CreateMutexA(void* attributes, BOOL initialOwner, const char* name);
BOOL CloseHandle(HANDLE handle);
DWORD GetLastError();
void SetLastError(DWORD error);

// Writes the folder into path (MAX_PATH bytes), with '/' separators and no trailing separator.
HRESULT SHGetFolderPathA(HWND window, int folder, HANDLE token, DWORD flags, char* path);

// Creates every folder of the path up to its last separator ("a/b/" creates a and a/b,
// "a/b/c.txt" creates a and a/b). Either slash separates.
BOOL MakeSureDirectoryPathExists(const char* path);

namespace NWin32 {

// The folder for the program's own files that are not the player's (log, crash reports):
// $XDG_STATE_HOME/Tidemark2, created on first use.
std::string StateFolder();

// The folder where the named locks of CreateMutexA live from now on (the runtime folder until
// one is set): a lock guards what lies beside it, so two processes that share that folder share
// the lock whatever their runtime folders are.
void SetLockFolder(const std::string& folder);

// Tests drive the clock: while set, timeGetTime() answers this value.
void SetTimeOverride(std::optional<DWORD> ms);

// The last message box shown, for tests of headless runs.
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT type = 0;
};
std::optional<MessageBoxRecord> LastMessageBox();
// Tests choose the button of the following message boxes; none: the headless answer.
void SetMessageBoxAnswer(std::optional<int> answer);

}  // namespace NWin32

// Start and stop of the library as a module of the core library, and the script folders.
#pragma once

#include "Src/VelFormat.h"

#include <iosfwd>
#include <string>

namespace NVelLib {

// The module text the library registers with.
inline constexpr const char* kModuleText = "VelLib: VantorraManager";

// Counted: the first start creates the managers, the last stop deletes them. Every call binds
// and releases the engine and the media plug-in.
void VelLibInit(std::ostream& report);
void VelLibExit(std::ostream& report);

// The number of starts not yet matched by a stop.
int VelLibStartCount();

// The folder with "\" appended unless it ends in "\" or "/"; empty for an empty folder. False
// when it does not fit 259 characters.
bool MakeScriptDirForm(const char* folder, std::string& form);

void VelTraceFuncV(const char* format, const CFormatArg* args, std::size_t count);

// The library's assertion report: "Assertion failed\n<expression>\nFile: <file>\n\nLine: <line>\n\n
// Description: <description>", cut to 255 characters, in a message box "VEL Failure" with Abort,
// Retry and Ignore. Abort ends the process (exit code 0), Retry answers true, Ignore false.
bool ReportAssertion(const char* expression, const char* description, int line, const char* file);

// Formats into 1024 characters and hands the text to the debugger output.
template <class... Args>
void VelTraceFunc(const char* format, const Args&... args)
{
    const CFormatArg list[] = {CFormatArg(args)..., CFormatArg(0)};
    VelTraceFuncV(format, list, sizeof...(Args));
}

}  // namespace NVelLib

// Makes the folder's part map and (optionally) string table known. Failures are logged; false
// when the string table asked for was not added.
bool AddScriptDir(const char* folder, bool loadStrings);
void RemoveScriptDir(const char* folder);

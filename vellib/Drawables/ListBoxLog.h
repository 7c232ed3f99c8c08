// The list box's messages to the library's log, under the source name of the list box.
#pragma once

#include "Src/CLogger.h"
#include "Src/VelLibGlobals.h"

namespace NVelLib::NListBoxLog {

inline constexpr const char* kSource = "VelListBox";

// The line and message number go to the logger unchanged, with the arguments behind them. Without
// a logger the message is dropped, so callers need no check of their own.
template <class... Args>
void Error(unsigned line, unsigned message, const Args&... args)
{
    if (g_pLogger)
        g_pLogger->Add(CLogger::ERROR, kSource, line, message, args...);
}

template <class... Args>
void Warning(unsigned line, unsigned message, const Args&... args)
{
    if (g_pLogger)
        g_pLogger->Add(CLogger::WARNING, kSource, line, message, args...);
}

// Here the caller gives the format text itself instead of a message number, and the arguments must
// fit it.
template <class... Args>
void ErrorText(unsigned line, const char* format, const Args&... args)
{
    if (g_pLogger)
        g_pLogger->Add(CLogger::ERROR, kSource, line, format, args...);
}

template <class... Args>
void WarningText(unsigned line, const char* format, const Args&... args)
{
    if (g_pLogger)
        g_pLogger->Add(CLogger::WARNING, kSource, line, format, args...);
}

}  // namespace NVelLib::NListBoxLog

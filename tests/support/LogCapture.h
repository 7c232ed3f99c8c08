// The 2D library's log lines from a point on: the error, warning and notice channels opened, what
// was written before dropped, then the lines that hold a text counted. A refusal is told from the
// others by its source and number as the log writes them, e.g. "VelListBox(720)".
#pragma once

#include "Src/CLogger.h"
#include "Src/VelLibGlobals.h"

#include "Win32System.h"

#include <string>

namespace NTestSupport {

class CLogCapture {
public:
    CLogCapture()
    {
        if (NVelLib::g_pLogger)
            NVelLib::g_pLogger->EnableChannels(
                NVelLib::CLogger::ERROR | NVelLib::CLogger::WARNING | NVelLib::CLogger::NOTIFY, true);
        NWin32::ClearDebugOutput();
    }
    // The lines written since the capture began (or was cleared) that hold the text.
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : NWin32::DebugOutput())
            n += line.find(text) != std::string::npos;
        return n;
    }
    bool Has(const std::string& text) const { return Count(text) > 0; }
    std::string All() const
    {
        std::string all;
        for (const std::string& line : NWin32::DebugOutput())
            all += line;
        return all;
    }
    void Clear() const { NWin32::ClearDebugOutput(); }
};

}  // namespace NTestSupport

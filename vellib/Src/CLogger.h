// The library's diagnostic log: 32 channels by bit, each line to the debugger output and, for
// channels switched to file, to "vellib.log". Every channel is disabled until the application
// enables it.
#pragma once

#include "Src/VelFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace NVelLib {

class CLogger {
public:
    enum : unsigned int {
        ERROR = 1,
        WARNING = 2,
        NOTIFY = 4,
        PERFORMANCE = 8,
    };

    CLogger();
    // Flushes, then closes the log file.
    virtual ~CLogger();
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Defines the standard channels, none enabled; true.
    bool Init();

    void EnableChannels(const unsigned int& mask, bool on);
    void LogChannels(const unsigned int& mask, bool on);
    // The highest channel not yet defined gets the name; its bit, or 0 (null name, all used).
    unsigned int CreateChannel(const char* name, bool unused);
    void DestroyChannels(const unsigned int& mask);

    // A line per channel of the mask that is defined and enabled, printf-style.
    template <class... Args>
    void Add(const unsigned int& mask, const char* file, unsigned int line, const char* format, const Args&... args)
    {
        if (!Wanted(mask))
            return;
        const CFormatArg list[] = {CFormatArg(args)..., CFormatArg(0)};
        Write(mask, file, line, format, list, sizeof...(Args));
    }
    // The same with the text of a library message as the format; an unknown number writes
    // nothing.
    template <class... Args>
    void Add(const unsigned int& mask, const char* file, unsigned int line, unsigned int message, const Args&... args)
    {
        if (!Wanted(mask))
            return;
        const char* format = MessageText(message);
        if (!format)
            return;
        const CFormatArg list[] = {CFormatArg(args)..., CFormatArg(0)};
        Write(mask, file, line, format, list, sizeof...(Args));
    }
    template <class... Args>
    void Add(const unsigned int& mask, const char* file, unsigned int line, int message, const Args&... args)
    {
        Add(mask, file, line, static_cast<unsigned int>(message), args...);
    }

    void Flush();
    void ClearAll();

    unsigned int DefinedChannels() const;
    unsigned int EnabledChannels() const;

private:
    struct State;

    bool Wanted(unsigned int mask) const;
    static const char* MessageText(unsigned int message);
    void Write(unsigned int mask, const char* file, unsigned int line, const char* format, const CFormatArg* args,
               std::size_t count);

    std::unique_ptr<State> m_pState;
};

// Made by the library's start and ended by its stop; null outside them.
extern CLogger* g_pLogger;

}  // namespace NVelLib

/*
 * Writes formatted lines to the debugger output and, where asked, to a log file, with channels
 * held as bits of three masks: defined, enabled and toFile. The Add templates test Wanted first
 * and then hand their arguments to Write, which formats the message once and emits a line per
 * enabled channel. Init must run before the standard channels can be switched on, because
 * EnableChannels and LogChannels ignore undefined bits. Write opens the file channel on demand,
 * and Flush and ClearAll do nothing until then.
 */
#include "Src/CLogger.h"

#include "Src/CMessageProvider.h"

#include "OrvaneLogging.h"
#include "Win32System.h"

namespace NVelLib {

CLogger* g_pLogger = nullptr;

namespace {
constexpr std::size_t kBufferSize = 4096;
constexpr const char* kChannelName = "VEL_LOGGING_CHANNEL";
constexpr const char* kLogFile = "vellib.log";
}  // namespace

// Index i of names belongs to bit 1u << i in each mask. A logHandle of 0 means no file channel is
// open.
struct CLogger::State {
    std::uint32_t logHandle = 0;
    std::array<std::string, 32> names;
    unsigned int defined = 0;
    unsigned int enabled = 0;
    unsigned int toFile = 0;
    std::string message;
    std::string line;
};

CLogger::CLogger() : m_pState(std::make_unique<State>())
{
}

CLogger::~CLogger()
{
    Flush();
    if (m_pState->logHandle) {
        NOrvane::Log().FlushChannel(m_pState->logHandle);
        NOrvane::Log().CloseChannel(m_pState->logHandle);
    }
}

bool CLogger::Init()
{
    State& s = *m_pState;
    s.logHandle = 0;
    s.names = {};
    s.names[0] = "ERROR";
    s.names[1] = "WARNING";
    s.names[2] = "NOTIFY";
    s.names[3] = "PERFORMANCE";
    // Bits 0 to 3, one for each of the four names above.
    s.defined = 15;
    s.enabled = 0;
    s.toFile = 0;
    return true;
}

void CLogger::EnableChannels(const unsigned int& mask, bool on)
{
    const unsigned int bits = mask & m_pState->defined;
    if (on)
        m_pState->enabled |= bits;
    else
        m_pState->enabled &= ~bits;
}

void CLogger::LogChannels(const unsigned int& mask, bool on)
{
    const unsigned int bits = mask & m_pState->defined;
    if (on)
        m_pState->toFile |= bits;
    else
        m_pState->toFile &= ~bits;
}

unsigned int CLogger::CreateChannel(const char* name, bool)
{
    if (!name)
        return 0;
    // Searching from bit 31 down keeps new channels away from the low standard bits; after Init
    // the first one gets 0x80000000.
    for (int i = 31; i >= 0; --i) {
        const unsigned int bit = 1u << i;
        if (!(m_pState->defined & bit)) {
            m_pState->names[static_cast<std::size_t>(i)] = name;
            m_pState->defined |= bit;
            return bit;
        }
    }
    return 0;
}

void CLogger::DestroyChannels(const unsigned int& mask)
{
    for (std::size_t i = 0; i < 32; ++i) {
        if (mask & (1u << i)) {
            m_pState->names[i].clear();
            m_pState->defined &= ~(1u << i);
        }
    }
}

bool CLogger::Wanted(unsigned int mask) const
{
    return (mask & m_pState->defined) && (mask & m_pState->enabled);
}

// Null without a provider, which makes Add drop the message.
const char* CLogger::MessageText(unsigned int message)
{
    return g_pMsgProvider ? g_pMsgProvider->GetMessageA(message) : nullptr;
}

void CLogger::Write(unsigned int mask, const char* file, unsigned int line, const char* format, const CFormatArg* args,
                    std::size_t count)
{
    State& s = *m_pState;
    if (!(mask & s.enabled))
        return;
    // Waits for a write whose mask has a toFile bit; if the handle is still 0 afterwards, the file
    // output below is skipped.
    if (!s.logHandle && (mask & s.toFile))
        s.logHandle = NOrvane::Log().OpenChannel(kChannelName, 16000, kLogFile, 1);
    VelFormat(s.message, format, args, count, kBufferSize - 1);
    for (std::size_t i = 0; i < 32; ++i) {
        const unsigned int bit = 1u << i;
        if (!(mask & bit) || !(s.enabled & bit))
            continue;
        const CFormatArg lineArgs[] = {CFormatArg(s.names[i]), CFormatArg(file ? file : ""),
                                       CFormatArg(static_cast<int>(line)), CFormatArg(s.message)};
        VelFormat(s.line, "%s: %s(%d): %s\n", lineArgs, 4, kBufferSize - 1);
        OutputDebugStringA("VELLIB: ");
        OutputDebugStringA(s.line.c_str());
        if ((s.toFile & bit) && s.logHandle)
            NOrvane::Log().WriteChannel(s.logHandle, s.line.c_str());
    }
}

void CLogger::Flush()
{
    if (m_pState->logHandle)
        NOrvane::Log().FlushChannel(m_pState->logHandle);
}

void CLogger::ClearAll()
{
    if (m_pState->logHandle)
        NOrvane::Log().ClearChannel(m_pState->logHandle);
}

unsigned int CLogger::DefinedChannels() const
{
    return m_pState->defined;
}

unsigned int CLogger::EnabledChannels() const
{
    return m_pState->enabled;
}

}  // namespace NVelLib

/*
 * Maps the Windows control word onto the trap switches of the C library's floating-point
 * environment. The two run opposite ways: a set bit in the control word silences an exception,
 * while an enabled bit in the environment lets it trap. No copy of the word is kept; each read
 * rebuilds it from the environment, which belongs to the calling thread. The check handler is
 * separate and shared by all threads.
 */
#include "Win32Float.h"

#include <atomic>
#include <cfenv>

namespace {

struct SFlag {
    unsigned em;
    int fe;
};
constexpr SFlag kFlags[] = {{_EM_INEXACT, FE_INEXACT},
                            {_EM_UNDERFLOW, FE_UNDERFLOW},
                            {_EM_OVERFLOW, FE_OVERFLOW},
                            {_EM_ZERODIVIDE, FE_DIVBYZERO},
                            {_EM_INVALID, FE_INVALID}};

const char* const kCheckNames[] = {
    "Stack pointer corruption",
    "Cast to smaller type causing loss of data",
    "Stack memory corruption",
    "Local variable used before initialization",
    "Stack memory around _alloca corrupted",
};

std::atomic<_RTC_error_fn> g_checkHandler{nullptr};

unsigned ReadControlWord()
{
    const int enabled = fegetexcept();
    unsigned word = _EM_DENORMAL;  // denormal operands never trap here
    for (const SFlag& f : kFlags)
        if (!(enabled & f.fe))
            word |= f.em;
    return word;
}

}  // namespace

unsigned _controlfp(unsigned value, unsigned mask)
{
    mask &= _MCW_EM;
    if (mask != 0) {
        // Starting from everything masked (0x8001f), value 0 with mask _EM_ZERODIVIDE gives
        // 0x80017, so only FE_DIVBYZERO ends up in enable.
        const unsigned word = (ReadControlWord() & ~mask) | (value & mask);
        int enable = 0;
        for (const SFlag& f : kFlags)
            if (!(word & f.em))
                enable |= f.fe;
        // A flag left raised would trap at the next instruction once unmasked.
        std::feclearexcept(FE_ALL_EXCEPT);
        fedisableexcept(FE_ALL_EXCEPT & ~enable);
        feenableexcept(enable);
    }
    return ReadControlWord();
}

unsigned _clearfp()
{
    unsigned raised = 0;
    for (const SFlag& f : kFlags)
        if (std::fetestexcept(f.fe))
            raised |= f.em;
    std::feclearexcept(FE_ALL_EXCEPT);
    return raised;
}

_RTC_error_fn _RTC_SetErrorFunc(_RTC_error_fn handler)
{
    // Swapped in one step, so two threads installing handlers each get the one they replaced.
    return g_checkHandler.exchange(handler);
}

int _RTC_NumErrors()
{
    return static_cast<int>(sizeof kCheckNames / sizeof kCheckNames[0]);
}

const char* _RTC_GetErrDesc(int check)
{
    return check >= 0 && check < _RTC_NumErrors() ? kCheckNames[check] : nullptr;
}

namespace NWin32 {

CMaskedFloatTraps::CMaskedFloatTraps() : m_saved(_controlfp(0, 0))
{
    fedisableexcept(FE_ALL_EXCEPT);
}

CMaskedFloatTraps::~CMaskedFloatTraps()
{
    // Goes through _controlfp because it drops raised flags before it enables traps; flags left by
    // the guarded code could otherwise trap later.
    _controlfp(m_saved, _MCW_EM);
}

}  // namespace NWin32

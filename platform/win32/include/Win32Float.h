// The run-time library's floating-point control word and run-time checks.
//
// The control word, as the game sets it: the exception mask
// bits of `_controlfp` (a set bit masks the exception, a clear one makes it trap). Only the
// exception mask is kept; the other parts of the control word answer their defaults.
//
// A trapping exception raises SIGFPE; once the exception library's "catch_all" is configured
// (OrvaneException.h) it becomes a NOrvane::CException thrown from the faulting instruction, so it
// reaches the program's crash path.
#pragma once

constexpr unsigned _EM_INEXACT = 0x00000001;
constexpr unsigned _EM_UNDERFLOW = 0x00000002;
constexpr unsigned _EM_OVERFLOW = 0x00000004;
constexpr unsigned _EM_ZERODIVIDE = 0x00000008;
constexpr unsigned _EM_INVALID = 0x00000010;
constexpr unsigned _EM_DENORMAL = 0x00080000;
constexpr unsigned _MCW_EM = 0x0008001f;

// Sets the bits of `mask` to those of `value` and answers the new control word; (0, 0) only reads.
unsigned _controlfp(unsigned value, unsigned mask);
// Clears the raised exception flags and answers those that were raised (as `_EM_` bits).
unsigned _clearfp();

namespace NWin32 {

// Masks every floating-point exception while it lives, then clears what was raised meanwhile
// and restores the traps. Put around calls into outside libraries (SDL, FFmpeg, FreeType,
// SDL2_mixer, the GL driver) whose own arithmetic relies on masked exceptions.
class CMaskedFloatTraps {
public:
    CMaskedFloatTraps();
    ~CMaskedFloatTraps();
    CMaskedFloatTraps(const CMaskedFloatTraps&) = delete;
    CMaskedFloatTraps& operator=(const CMaskedFloatTraps&) = delete;

private:
    unsigned m_saved;
};

}  // namespace NWin32

// The run-time library's run-time checks: the error handler a program installs (the previous
// one is answered), the number of checks and their descriptions by number (null outside
// 0 to _RTC_NumErrors() - 1). The handler is called with the check's number, the source file,
// the line and the module (each may be null) and a printf format with its arguments.
using _RTC_error_fn = int (*)(int check, const char* file, int line, const char* module, const char* format, ...);
_RTC_error_fn _RTC_SetErrorFunc(_RTC_error_fn handler);
int _RTC_NumErrors();
const char* _RTC_GetErrDesc(int check);

/*
 * Formats exception texts, writes crash reports and turns arithmetic signals into exceptions. The
 * variadic functions hand their argument lists to FormatV, which does the printf work in two
 * passes. Report builds its text through ReportText and prints it before it tries the file, so a
 * failed file still leaves the text on standard error. Settings live in one map under a mutex, and
 * setting "catch_all" also installs the signal handler.
 */
#include "OrvaneException.h"

#include "Win32Compat.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

namespace NOrvane {

namespace {

std::mutex g_settingsMutex;
std::map<std::string, std::string>& Settings()
{
    static std::map<std::string, std::string> settings;
    return settings;
}

// Tells apart the files of reports made by one process within the same second.
std::atomic<unsigned> g_reportSerial{0};

const char* FloatFaultName(int code)
{
    switch (code) {
    case FPE_FLTDIV:
        return "division by zero";
    case FPE_FLTINV:
        return "invalid operation";
    case FPE_FLTOVF:
        return "overflow";
    case FPE_FLTUND:
        return "underflow";
    case FPE_FLTRES:
        return "inexact result";
    case FPE_INTDIV:
        return "integer division by zero";
    case FPE_INTOVF:
        return "integer overflow";
    default:
        return "arithmetic fault";
    }
}

// The faulting instruction throws: the program is built with exceptions from trapping
// instructions (-fnon-call-exceptions), so the exception unwinds from it through the signal
// frame like one thrown by a call. The signal is not blocked in the handler (it never returns).
[[noreturn]] void OnArithmeticFault(int, siginfo_t* info, void*)
{
    throw CException(0, "Floating-point exception: %s", FloatFaultName(info ? info->si_code : 0));
}

void CatchArithmeticFaults()
{
    struct sigaction action {};
    action.sa_sigaction = OnArithmeticFault;
    // The throw leaves the handler without returning, so a blocked SIGFPE would stay blocked and
    // the next fault would end the process.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
}

}  // namespace

std::string FormatV(const char* format, va_list args)
{
    if (!format)
        return {};
    va_list copy;
    // The measuring pass uses up its list, so it gets a copy and args stays fresh for the writing
    // pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    // The extra byte is the place of the string's own terminator: for n = 5, vsnprintf writes 6
    // bytes, the last a null.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = FormatV(format, args);
    va_end(args);
    return out;
}

CException::CException() = default;

CException::CException(int code, const char* format, ...) : m_code(code)
{
    va_list args;
    va_start(args, format);
    m_text = FormatV(format, args);
    va_end(args);
}

CException::~CException() = default;

CException& CException::AddInfo(const char* key, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_infos.emplace_back(key ? key : "", FormatV(format, args));
    va_end(args);
    return *this;
}

std::string CException::ReportText() const
{
    std::string out = m_text;
    if (out.empty() || out.back() != '\n')
        out += '\n';
    for (const auto& [key, value] : m_infos)
        out += key + ": " + value + "\n";
    return out;
}

std::string CException::Report() const
{
    const std::string text = Format("Exception %d: ", m_code) + ReportText();
    std::fputs(text.c_str(), stderr);

    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string path = NWin32::StateFolder() + "/crash-" + stamp + "-" + std::to_string(getpid()) + "-" +
                             std::to_string(g_reportSerial++) + ".txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return {};
    const bool ok = std::fputs(text.c_str(), f) >= 0;
    // fclose stands first so that the file is closed even when writing failed. Buffered text may
    // reach the disk only here, so its result counts too.
    return (std::fclose(f) == 0 && ok) ? path : std::string();
}

void ConfigureExceptionDialog(const char* key, const char* value)
{
    if (!key)
        return;
    std::lock_guard lock(g_settingsMutex);
    Settings()[key] = value ? value : "";
    // The handler goes in whatever the value is, and it holds for the whole process.
    if (std::string(key) == "catch_all")
        CatchArithmeticFaults();
}

std::string ExceptionDialogSetting(const char* key)
{
    std::lock_guard lock(g_settingsMutex);
    const auto it = Settings().find(key ? key : "");
    // An unset key and one set to an empty value both give an empty string.
    return it == Settings().end() ? std::string() : it->second;
}

}  // namespace NOrvane

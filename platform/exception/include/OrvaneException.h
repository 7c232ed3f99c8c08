// The maker's exception library: an exception with a code, a formatted text and named details,
// and the crash report that shows them. Reports stay on this machine: the text goes to standard
// error and into a report file in the program's state folder; no network endpoint is contacted.
#pragma once

#include <cstdarg>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace NOrvane {

class CException : public std::exception {
public:
    // printf-style text.
    CException(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    ~CException() override;

    // Attaches a detail under a key, printf-style. Returns the exception for chaining.
    CException& AddInfo(const char* key, const char* format, ...) __attribute__((format(printf, 3, 4)));

    int GetCode() const { return m_code; }
    const std::string& GetText() const { return m_text; }
    const std::vector<std::pair<std::string, std::string>>& GetInfos() const { return m_infos; }
    const char* what() const noexcept override { return m_text.c_str(); }

    // The report as shown: the text, then one "key: value" line per detail.
    std::string ReportText() const;

    // Shows the report: writes it to standard error and to a new report file. Returns the path
    // of the report file (empty when it could not be written).
    std::string Report() const;

protected:
    CException();
    void SetText(std::string text) { m_text = std::move(text); }
    void SetCode(int code) { m_code = code; }

private:
    int m_code = 0;
    std::string m_text;
    std::vector<std::pair<std::string, std::string>> m_infos;
};

// Settings of the crash-report dialog: "catch_all" (no value) and "server" (kept as a setting
// only; reports are never sent). "catch_all" also turns arithmetic faults (a trapping
// floating-point exception, an integer division by zero) into a CException with code 0 and the
// text "Floating-point exception: <kind>", thrown where the fault happened.
void ConfigureExceptionDialog(const char* key, const char* value);
std::string ExceptionDialogSetting(const char* key);

// printf into a std::string.
std::string FormatV(const char* format, va_list args);
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace NOrvane

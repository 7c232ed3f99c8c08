// The string manager's implementation: the tables by name (byte-wise order, so a table whose
// name sorts first answers first) and the report-missing flag.
#pragma once

#include "Src/CScreenStrings.h"
#include "Src/CStringManager.h"

#include <map>
#include <memory>
#include <string>

namespace NVelLib {

class CW32StringManager final : public CStringManager {
public:
    CW32StringManager();
    ~CW32StringManager();

    std::u16string LoadStringRes(const std::string& textId) override;
    bool LoadStringRes(const std::string& textId, char16_t* buffer, std::uint32_t& length) override;
    bool LoadStringRes(const std::string& textId, std::u16string& out) override;
    std::u16string LoadStringRes(std::uint32_t id) override;
    bool LoadStringRes(std::uint32_t id, char16_t* buffer, std::uint32_t& length) override;
    bool LoadStringRes(std::uint32_t id, std::u16string& out) override;
    bool LoadStringResFill(std::uint32_t id, std::u16string* out, const std::vector<std::u16string>& args) override;
    bool LoadStringResFill(const std::string& textId, char16_t* buffer, std::uint32_t* length, ...) override;
    bool LoadStringResFill(const std::string& textId, std::u16string* out, ...) override;
    bool LoadStringResFill(const std::string& textId, std::u16string* out, va_list* cursor) override;
    bool LoadStringResFill(std::uint32_t id, char16_t* buffer, std::uint32_t* length, ...) override;
    bool LoadStringResFill(std::uint32_t id, std::u16string* out, ...) override;
    bool LoadStringResFill(std::uint32_t id, std::u16string* out, va_list* cursor) override;
    std::u16string LoadStringResFillRet(const std::string& textId, const std::vector<std::u16string>& args) override;
    std::u16string LoadStringResFillRet(std::string textId, ...) override;
    std::u16string LoadStringResFillRet(const char* textId, ...) override;
    std::u16string LoadStringResFillRet(const std::string* textId, ...) override;
    std::u16string LoadStringResFillRet(std::uint32_t id, ...) override;
    void ReportMissingStrings(bool on) override { m_bReportMissing = on; }

    // Markers written for a missing string while reporting is on.
    static std::u16string HashMarker(std::uint32_t id);
    static std::u16string NameMarker(const std::string& textId);

    std::size_t TableCount() const { return m_mapTables.size(); }

protected:
    bool AddStringRes(const char* name, const void* data, std::uint32_t size) override;
    bool RemoveStringRes(const char* name) override;

private:
    // Replaces what an id operation wrote on a miss by the text id's marker.
    void NameOnMiss(bool found, const std::string& textId, std::u16string& out) const;
    std::u16string FillRet(const std::string& textId, va_list* cursor);

    std::map<std::string, std::unique_ptr<CScreenStrings>> m_mapTables;
    bool m_bReportMissing = false;
};

// The buffer protocol: with a buffer and a length L > 0, copies the text cut to L - 1 units and
// a zero, raising L to the size the text needs when it did not fit; without either, sets L to
// the text's length.
void CopyToStringBuffer(const std::u16string& text, char16_t* buffer, std::uint32_t& length);

}  // namespace NVelLib

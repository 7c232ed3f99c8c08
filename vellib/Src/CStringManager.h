// The string manager: the loaded string tables and the script folders they are looked for in;
// lookups by numeric string id or by text id (HashTextId of an upper-case key), with numbered
// placeholders filled from UTF-16 arguments, into a caller's buffer, and with visible markers
// for missing strings when asked.
//
// Callers reach every lookup through the virtual operations, whose order is fixed.
// Operations with "..." take pointers to zero-terminated UTF-16 texts ended by a null pointer.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace NVelLib {

// The text-id hash: h = ((h * 113 + signed byte) with 32-bit wrap) % 999999991, the remainder
// keeping the sign, over the bytes up to the first zero.
std::uint32_t HashTextId(const char* textId);

class CStringManager {
public:
    CStringManager(const CStringManager&) = delete;
    CStringManager& operator=(const CStringManager&) = delete;

    // Slots 0-5.
    virtual std::u16string LoadStringRes(const std::string& textId) = 0;
    virtual bool LoadStringRes(const std::string& textId, char16_t* buffer, std::uint32_t& length) = 0;
    virtual bool LoadStringRes(const std::string& textId, std::u16string& out) = 0;
    virtual std::u16string LoadStringRes(std::uint32_t id) = 0;
    virtual bool LoadStringRes(std::uint32_t id, char16_t* buffer, std::uint32_t& length) = 0;
    virtual bool LoadStringRes(std::uint32_t id, std::u16string& out) = 0;
    // Slots 6-12.
    virtual bool LoadStringResFill(std::uint32_t id, std::u16string* out, const std::vector<std::u16string>& args) = 0;
    virtual bool LoadStringResFill(const std::string& textId, char16_t* buffer, std::uint32_t* length, ...) = 0;
    virtual bool LoadStringResFill(const std::string& textId, std::u16string* out, ...) = 0;
    virtual bool LoadStringResFill(const std::string& textId, std::u16string* out, va_list* cursor) = 0;
    virtual bool LoadStringResFill(std::uint32_t id, char16_t* buffer, std::uint32_t* length, ...) = 0;
    virtual bool LoadStringResFill(std::uint32_t id, std::u16string* out, ...) = 0;
    virtual bool LoadStringResFill(std::uint32_t id, std::u16string* out, va_list* cursor) = 0;
    // Slots 13-17.
    virtual std::u16string LoadStringResFillRet(const std::string& textId, const std::vector<std::u16string>& args) = 0;
    virtual std::u16string LoadStringResFillRet(std::string textId, ...) = 0;
    virtual std::u16string LoadStringResFillRet(const char* textId, ...) = 0;
    virtual std::u16string LoadStringResFillRet(const std::string* textId, ...) = 0;
    virtual std::u16string LoadStringResFillRet(std::uint32_t id, ...) = 0;
    // Slot 18.
    virtual void ReportMissingStrings(bool on) = 0;

    // A table from memory under its name; without data, the table name + ".res" from the
    // script folders, the last added first.
    void Add(const char* name, const void* data, std::uint32_t size);
    void Remove(const char* name);
    // A folder ("scripts" and "scripts\" are the same); with load, its "Global.res" is added.
    // False when the folder is known already.
    bool AddScriptDir(const std::string& folder, bool load);
    void RemoveScriptDir(const std::string& folder);

    const std::list<std::string>& ScriptDirs() const { return m_listScriptDirs; }

protected:
    CStringManager() = default;
    // Not virtual: the owner deletes the manager through its own class.
    ~CStringManager() = default;

    // Slots 19-20.
    virtual bool AddStringRes(const char* name, const void* data, std::uint32_t size) = 0;
    virtual bool RemoveStringRes(const char* name) = 0;

    void ClearScriptDirs() { m_listScriptDirs.clear(); }

private:
    static std::string MadeFolder(const std::string& folder);

    std::list<std::string> m_listScriptDirs;
};

// The process-wide string manager (a CW32StringManager), alive between the library's start and
// its stop.
extern CStringManager* g_pStringMgr;

}  // namespace NVelLib

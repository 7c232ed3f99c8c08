// Ini files read straight out of the data archives: the file is mapped through the archive
// container, its sections are indexed once, and a section's lines are sorted by key when it is
// first read.
// A switched-off ini (SetActive(false), or after Reset) answers reads from the profile file in
// the user's folder and falls back to a one-off scan of the archive copy.
#pragma once

#include "Support/CManagedRes.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace NVelLib {

class CIniFile : public CManagedRes {
public:
    CIniFile();
    ~CIniFile() override;

    // Maps and indexes the file of that name in the archive container; data is not used.
    bool LoadRes(const char* name, const void* data) override;
    // Ini files are never written back: false.
    bool SaveRes(const char* name) override;
    void Unload() override;

    // Copies the value, or on a miss the default, into the buffer, cut to size - 1 characters
    // and terminated; answers the number of characters the buffer then holds.
    std::uint32_t GetPrivateProfileStringA(const char* section, const char* key, const char* defaultText, char* buffer,
                                           std::uint32_t size) const;
    // The value read as a C integer ("010" is 8, "0x10" is 16, "12abc" is 12); the default on a
    // miss or when the value holds no number.
    std::uint32_t GetPrivateProfileIntA(const char* section, const char* key, std::uint32_t defaultValue) const;
    // Writes the value into the profile file of the same name in the user's folder (never to a
    // path outside it); the mapped data do not change. True when it was written.
    bool WritePrivateProfileStringA(const char* section, const char* key, const char* value) const;

    // Number of indexed section names that begin with the prefix, compared with case.
    int Count(const char* prefix) const;
    // Appends, in ascending order, every section name that begins with the prefix compared
    // without case (every name for a null prefix).
    void rGetSections(const char* prefix, std::list<std::string>& sections) const;

    // Switches the ini off and releases the mapping.
    void Reset();
    // Answers the previous flag; false resets first.
    bool SetActive(bool active);
    bool GetActive() const { return m_bActive; }

    // The profile file on disc for this ini: the loaded name below the user's folder; empty
    // when the name is absolute or climbs out with "..".
    std::string ProfilePath() const;

private:
    void BuildIndex();
    bool FindActive(const char* section, const char* key, char* buffer, std::uint32_t size,
                    std::uint32_t* length) const;
    bool FindInactive(const char* section, const char* key, char* buffer, std::uint32_t size,
                      std::uint32_t* length) const;
    void ReleaseMapping();

    // The key=value lines of one section, sorted by their text without case, each with its
    // place in the file, so that a read finds the first line beginning with its key without
    // scanning the section: a reader of many keys costs the file's size once, not once a key.
    struct SLine {
        std::string lowered;
        std::uint32_t order;
        std::uint32_t valueStart;
        std::uint32_t end;
    };
    const std::vector<SLine>& SectionLines(const std::string& section,
                                           const std::pair<std::int32_t, std::int32_t>& range) const;

    std::string m_sMappedName;
    const char* m_pData = nullptr;
    std::uint32_t m_uLength = 0;
    std::map<std::string, std::pair<std::int32_t, std::int32_t>> m_mapSections;
    // Made for a section when it is first read; dropped with the mapping.
    mutable std::map<std::string, std::vector<SLine>> m_sectionLines;
    bool m_bActive = true;
    std::string m_sPath;
};

}  // namespace NVelLib

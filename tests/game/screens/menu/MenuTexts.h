// A string table for the menu tests: each text is its key, with the placeholders shown in
// brackets, so a test reads which text and which values a screen chose.
#pragma once

#include "datagen/VelDataWriters.h"

#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include <string>
#include <utility>
#include <vector>

namespace NMenuTest {

class CMenuTexts {
public:
    explicit CMenuTexts(std::vector<std::pair<std::string, std::string>> texts)
    {
        std::vector<std::pair<std::string, std::u16string>> table;
        for (const auto& [id, text] : texts)
            table.emplace_back(id, NVelData::Utf16(text));
        const std::string bytes = NVelData::StringTableBytes(table);
        m_strings.Add("menu", bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        m_previous = NVelLib::g_pStringMgr;
        NVelLib::g_pStringMgr = &m_strings;
    }
    ~CMenuTexts() { NVelLib::g_pStringMgr = m_previous; }
    CMenuTexts(const CMenuTexts&) = delete;
    CMenuTexts& operator=(const CMenuTexts&) = delete;

private:
    NVelLib::CW32StringManager m_strings;
    NVelLib::CStringManager* m_previous = nullptr;
};

}  // namespace NMenuTest

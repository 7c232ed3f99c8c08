// The text parser: splits a UTF-16 text with a small mark-up ("<p>...</p>" paragraphs and
// "<basefont size=\"WxH\" color=\"...\" face=\"...\">...</basefont>" font changes) into runs,
// each carrying the font face, size and colour current when it was cut. The current font lasts
// from one ParseText to the next.
#pragma once

#include "Src/CObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace NVelLib {

struct CTextRun {
    std::int32_t kind = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::u16string text;
    std::string face;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t colour = 0;
};

class CTextparser : public CObject {
public:
    CTextparser();
    ~CTextparser() override;

    const std::string& ClassName() const override;

    // Rebuilds the runs; false for an empty text (no runs).
    bool ParseText(std::u16string text);

    const std::vector<CTextRun>& Runs() const { return m_runs; }
    const std::string& CurrentFace() const { return m_face; }

private:
    static constexpr int kNoTag = -1;

    int FindNextTag(const std::u16string& text, std::size_t from);
    int CloseTag(const std::u16string& text, std::size_t from);
    void Emit(const std::u16string& text, int start, int end);
    std::size_t TagLength() const;

    std::map<int, std::u16string> m_tags;
    std::map<int, std::u16string> m_attributes;
    std::vector<CTextRun> m_runs;
    std::string m_face = "std";
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_colour = -1;
    int m_current = kNoTag;
};

}  // namespace NVelLib

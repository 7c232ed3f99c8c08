// The monospace test font of fixed metrics (NVelData::WriteMonoFont) in test archives: a text
// run is 8 pixels per character and 16 high, a line 18.
#pragma once

#include "datagen/VelDataWriters.h"
#include "support/TestArchive.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace NTestSupport {

inline constexpr int kMonoWidth = NVelData::kMonoFontWidth;
inline constexpr int kMonoHeight = NVelData::kMonoFontHeight;

// Writes "<name>.png" and the font file "<name>.fnt" into the archive's folder (before Mount).
inline bool WriteMonoFont(const CTestArchive& archive, const std::string& name = "mono")
{
    return NVelData::WriteMonoFont(archive.Folder().Path().string(), name);
}

// The font's two files (name, bytes), for archives that a test builds itself.
inline std::vector<std::pair<std::string, std::string>> MonoFontFiles(const std::string& name = "mono")
{
    CTestArchive scratch("monofiles");
    WriteMonoFont(scratch, name);
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& file : {name + ".png", name + ".fnt"}) {
        std::ifstream in(scratch.Path(file), std::ios::binary);
        out.emplace_back(file, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return out;
}

// A test archive holding the monospace font, mounted as the library's archive for the object's
// life (the library's own archive manager is put back at the end). Needs the library started.
class CMonoFontArchive {
public:
    explicit CMonoFontArchive(const std::string& label = "mono") : m_archive(label) { WriteMonoFont(m_archive); }
    ~CMonoFontArchive() { Unmount(); }
    CMonoFontArchive(const CMonoFontArchive&) = delete;
    CMonoFontArchive& operator=(const CMonoFontArchive&) = delete;

    const CTestArchive& Archive() const { return m_archive; }
    bool Mount()
    {
        if (!m_mounted)
            m_saved = NVelLib::g_pArchiveMgr;
        m_mounted = m_archive.Mount();
        return m_mounted;
    }
    void Unmount()
    {
        if (!m_mounted)
            return;
        m_archive.Unmount();
        NVelLib::g_pArchiveMgr = m_saved;
        m_mounted = false;
    }

private:
    CTestArchive m_archive;
    NVelLib::CArchiveManager* m_saved = nullptr;
    bool m_mounted = false;
};

}  // namespace NTestSupport

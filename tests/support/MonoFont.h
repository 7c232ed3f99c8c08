// A monospace test font of fixed metrics for text layout: a bitmap font of 16 x 16 cells of
// 8 x 16 pixels (every character 8 pixels wide, character height 16), ascent 12, descent -4,
// so a text run is 8 pixels per character and 16 high and a line 18. Glyphs are solid blocks
// (a blank is empty), enough to see where text lands in a picture.
#pragma once

#include "Src/CVelFile.h"
#include "Support/CFont.h"
#include "support/PngWriter.h"
#include "support/TestArchive.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

namespace NTestSupport {

inline constexpr int kMonoWidth = 8;
inline constexpr int kMonoHeight = 16;

// Writes "<name>.png" and the font file "<name>.fnt" into the archive's folder (before Mount).
inline void WriteMonoFont(const CTestArchive& archive, const std::string& name = "mono")
{
    const int w = 16 * kMonoWidth, h = 16 * kMonoHeight;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0);
    for (int c = 0; c < 256; ++c) {
        if (c == ' ' || c == 0)
            continue;
        const int cx = (c % 16) * kMonoWidth, cy = (c / 16) * kMonoHeight;
        for (int y = 3; y < 13; ++y)
            for (int x = 1; x < kMonoWidth - 1; ++x)
                pixels[static_cast<std::size_t>(cy + y) * w + cx + x] = 0xffffffffu;
    }
    const std::vector<std::uint8_t> png = NFixture::WritePng(w, h, pixels);
    archive.Write(name + ".png", std::string(png.begin(), png.end()));
    NVelLib::CVelFile f;
    f.Open(archive.Path(name + ".fnt").c_str(), NVelLib::CVersionedFile::FileModeWrite);
    f << NVelLib::CFont::RecordSize << std::string(name + ".png") << name
      << static_cast<std::uint32_t>(NVelLib::FNT_TYPE_BITMAP) << std::int32_t(0) << std::int32_t(kMonoHeight)
      << std::int16_t(0) << std::int32_t(12) << std::int32_t(-4);
    f.Close();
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

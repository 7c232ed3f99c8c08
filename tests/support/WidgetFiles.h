// Data files for widget tests: a drawable header in the form the file's version reads (48
// bytes before version 13, 304 from it on), written like the library writes it, then whatever
// the test writes; the file is read back from a test archive.
#pragma once

#include "Drawables/CWidgetRecord.h"
#include "Src/CVelFile.h"
#include "Support/CFont.h"
#include "datagen/VelDataWriters.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NTestSupport {

using NVelData::WriteDrawableHeader;

// One file written by `write` at a version, then opened for reading; further files (name,
// bytes) go into the same archive.
class CWidgetFile {
public:
    CWidgetFile(std::uint32_t version, const std::function<void(NVelLib::CVelFile&)>& write,
                const std::vector<std::pair<std::string, std::string>>& files = {})
        : m_archive("widget")
    {
        for (const auto& [name, bytes] : files)
            m_archive.Write(name, bytes);
        {
            NVelLib::CVelFile out{NVelLib::tagVersionInfo(version)};
            EXPECT_TRUE(out.Open(m_archive.Path("w.vel").c_str(), NVelLib::CVersionedFile::FileModeWrite));
            write(out);
            out.Close();
        }
        m_saved = NVelLib::g_pArchiveMgr;
        EXPECT_TRUE(m_archive.Mount());
        EXPECT_TRUE(in.Open("w.vel", NVelLib::CVersionedFile::FileModeRead));
    }
    ~CWidgetFile()
    {
        in.Close();
        m_archive.Unmount();
        NVelLib::g_pArchiveMgr = m_saved;
    }
    CWidgetFile(const CWidgetFile&) = delete;
    CWidgetFile& operator=(const CWidgetFile&) = delete;

    NVelLib::CVelFile in;

private:
    CTestArchive m_archive;
    NVelLib::CArchiveManager* m_saved = nullptr;
};

// The drawable header WriteDrawableHeader writes with its size field one more than the file's
// version reads: every widget's loader refuses it at the header (a version 13 file logs why).
inline void WriteMisSizedDrawableHeader(NVelLib::CVelFile& f)
{
    NVelLib::CWidgetRecord r(f.Version().value < 13 ? 48 : 304);
    std::memcpy(r.Data(), "SH_DWB", 6);
    r.U32(8, r.Size() + 1);
    f.Write(r.Data(), r.Size());
}

// The files of a bitmap font "fonts/small.fnt": 2 x 2 character cells, ascent 2, descent 0.
inline std::vector<std::pair<std::string, std::string>> SmallFontFiles()
{
    CTempFolder folder("font");
    const std::string path = (folder.Path() / "small.fnt").string();
    {
        NVelLib::CVelFile f;
        EXPECT_TRUE(f.Open(path.c_str(), NVelLib::CVersionedFile::FileModeWrite));
        f << NVelLib::CFont::RecordSize << std::string("fonts/small.png") << std::string("small") << std::uint32_t(0)
          << std::int32_t(0) << std::int32_t(2) << std::int16_t(0) << std::int32_t(2) << std::int32_t(0);
    }
    std::ifstream in(path, std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::uint8_t> png = NFixture::WritePng(32, 32, std::vector<std::uint32_t>(32 * 32, 0xffffffffu));
    return {{"fonts/small.fnt", font}, {"fonts/small.png", std::string(png.begin(), png.end())}};
}

// The text drawn in one frame (measuring left out): "x y colour".
inline std::vector<std::string> TextCalls(CVelHarness& h)
{
    h.TakeCalls();
    h.Frame();
    std::vector<std::string> out;
    for (const std::string& c : h.TakeCalls()) {
        if (c.rfind("TextOutW", 0) != 0 || c.find(" draw ") == std::string::npos)
            continue;
        const std::size_t at = c.find(" at ") + 4;
        const std::size_t draw = c.find(" draw");
        out.push_back(c.substr(at, draw - at) + " " + c.substr(c.find("colour=") + 7, 8));
    }
    return out;
}

}  // namespace NTestSupport

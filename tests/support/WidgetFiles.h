// Data files for widget tests: a drawable header in the form the file's version reads (48
// bytes before version 13, 304 from it on), written like the library writes it, then whatever
// the test writes; the file is read back from a test archive.
#pragma once

#include "Drawables/CWidgetRecord.h"
#include "Src/CVelFile.h"
#include "support/TestArchive.h"
#include "datagen/VelDataWriters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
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

}  // namespace NTestSupport

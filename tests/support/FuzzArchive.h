// The input of a fuzz target as a file of the library's archive container: one data folder,
// mounted once as the only archive of the process's archive manager; every input overwrites
// the one file, which the archive library reads afresh at each open.
#pragma once

#include "Support/CArchiveManager.h"
#include "support/FuzzSeeds.h"
#include "support/TestEngine.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace NTestSupport {

class CFuzzArchive {
public:
    // Mounts the folder on first use; fileName is the input's name in the archive.
    static CFuzzArchive& Get(const std::string& target, const std::string& fileName)
    {
        static CFuzzArchive archive(target, fileName);
        return archive;
    }

    void Put(const std::uint8_t* data, std::size_t size) const
    {
        std::ofstream out(m_folder / m_fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    CFuzzArchive(const std::string& target, const std::string& fileName)
        : m_engine(), m_folder(FuzzFolder(target + "_data")), m_fileName(fileName)
    {
        std::filesystem::create_directories((m_folder / m_fileName).parent_path());
        Put(nullptr, 0);
        m_mgr.AddArchive(m_folder.c_str());
        NVelLib::g_pArchiveMgr = &m_mgr;
    }

    CTestEngine m_engine;
    std::filesystem::path m_folder;
    std::string m_fileName;
    NVelLib::CArchiveManager m_mgr;
};

}  // namespace NTestSupport

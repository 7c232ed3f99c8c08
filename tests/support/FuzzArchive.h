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
#include <vector>

namespace NTestSupport {

class CFuzzArchive {
public:
    // Mounts the folder on first use; fileName is the input's name in the archive.
    static CFuzzArchive& Get(const std::string& target, const std::string& fileName)
    {
        return Get(target, std::vector<std::string>{fileName});
    }
    // The same input under several names. Every file exists before the folder is mounted, since
    // the archive indexes the folder once.
    static CFuzzArchive& Get(const std::string& target, const std::vector<std::string>& fileNames)
    {
        static CFuzzArchive archive(target, fileNames);
        return archive;
    }

    void Put(const std::uint8_t* data, std::size_t size) const
    {
        for (const std::string& name : m_fileNames) {
            std::ofstream out(m_folder / name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
    }

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    CFuzzArchive(const std::string& target, const std::vector<std::string>& fileNames)
        : m_engine(), m_folder(FuzzFolder(target + "_data")), m_fileNames(fileNames)
    {
        for (const std::string& name : m_fileNames)
            std::filesystem::create_directories((m_folder / name).parent_path());
        Put(nullptr, 0);
        m_mgr.AddArchive(m_folder.c_str());
        NVelLib::g_pArchiveMgr = &m_mgr;
    }

    CTestEngine m_engine;
    std::filesystem::path m_folder;
    std::vector<std::string> m_fileNames;
    NVelLib::CArchiveManager m_mgr;
};

}  // namespace NTestSupport

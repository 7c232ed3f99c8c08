/*
 * Holds one open file through a handle that is nonzero only while the file is open; Read and
 * Length test it and give 0 without it.
 */
#include "Frontend2D/CArchiveFile.h"

#include "OrvaneArchive.h"
#include "Support/CArchiveManager.h"

bool CArchiveFile::Open(const char* name)
{
    // The earlier file is released first, so a failed open leaves none open.
    Close();
    const arc_container container = NVelLib::ArchiveContainer();
    if (container == 0 || name == nullptr)
        return false;
    m_file = arc_CreateFile(container, name);
    if (m_file == 0)
        return false;
    m_length = arc_FileLength(m_file);
    return true;
}

std::uint32_t CArchiveFile::Read(void* buffer, std::uint32_t n)
{
    if (m_file == 0 || buffer == nullptr || n == 0)
        return 0;
    return arc_Read(m_file, buffer, n);
}

std::uint32_t CArchiveFile::Length() const
{
    return m_file != 0 ? m_length : 0;
}

void CArchiveFile::Close()
{
    if (m_file != 0)
        arc_ReleaseFile(m_file);
    m_file = 0;
    m_length = 0;
}

#include "app/CVideoPlayer.h"

#include "Support/CArchiveManager.h"

#include "OrvaneArchive.h"

bool CVideoPlayer::Open(const char* file)
{
    Close();
    if (!file)
        return false;
    const arc_container container = NVelLib::ArchiveContainer();
    if (!container || !arc_Exists(container, file))
        return false;
    m_file = file;
    return true;
}

void CVideoPlayer::Run(HWND window)
{
    m_owner = window;
    m_running = !m_file.empty();
}

bool CVideoPlayer::IsFinished()
{
    if (!m_running)
        return true;
    // The stand-in has no decoder: a running video has ended by the next look.
    m_running = false;
    return true;
}

void CVideoPlayer::Close()
{
    m_running = false;
    m_file.clear();
    m_owner = nullptr;
}

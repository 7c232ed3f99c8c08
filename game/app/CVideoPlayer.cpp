/*
 * Plays a video by polling: after Open and Run, each IsFinished call shows at most one new frame,
 * until the end is reached.
 */
#include "app/CVideoPlayer.h"

#include "Support/CArchiveManager.h"

#include "OrvaneMedia.h"

CVideoPlayer::~CVideoPlayer()
{
    Close();
}

bool CVideoPlayer::Open(const char* file)
{
    Close();
    if (!file)
        return false;
    const arc_container container = NVelLib::ArchiveContainer();
    if (!container || !arc_Exists(container, file))
        return false;
    m_video = NOrvane::Media::TextureVideoPlayer(container);
    if (!m_video)
        return false;
    // Close destroys the player here, so a non-null m_video outside Open means an opened video.
    if (!m_video->Open(file)) {
        Close();
        return false;
    }
    m_file = file;
    return true;
}

void CVideoPlayer::Run(HWND window)
{
    m_owner = window;
    m_framesShown = 0;
    if (m_video)
        m_video->Play();
}

bool CVideoPlayer::IsFinished()
{
    if (!m_video)
        return true;
    NOrvane::Media::FrameDesc frame;
    if (m_video->NewFrame(frame) && frame.data) {
        int width = 0, height = 0;
        // Four bytes a pixel: 640 by 480 needs 1228800 bytes, and a shorter buffer is not shown.
        if (m_video->VideoSize(width, height) && frame.bytes >= static_cast<std::uint32_t>(width) * height * 4u) {
            NWin32::PresentFramebuffer(m_owner, reinterpret_cast<const std::uint32_t*>(frame.data), width, height);
            ++m_framesShown;
        }
    }
    if (!m_video->EndReached())
        return false;
    // The player stays open, so LengthMs still answers until Close.
    m_video->Stop();
    return true;
}

double CVideoPlayer::LengthMs() const
{
    return m_video ? m_video->Length() : 0.0;
}

void CVideoPlayer::Close()
{
    if (m_video) {
        m_video->Stop();
        m_video->Close();
        m_video->Destroy();
        m_video = nullptr;
    }
    // m_framesShown keeps its count until the next Run.
    m_file.clear();
    m_owner = nullptr;
}

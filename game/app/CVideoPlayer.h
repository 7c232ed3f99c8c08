// Plays one intro video in the main window: the file is decoded from the data archives by the
// media library's video player, and each new frame is shown in the window (scaled to its client
// area) while the engine manager does not paint.
#pragma once

#include "Win32Window.h"

#include <string>

namespace NOrvane::Media {
class ITextureVideoPlayer;
}

class CVideoPlayer {
public:
    CVideoPlayer() = default;
    CVideoPlayer(const CVideoPlayer&) = delete;
    CVideoPlayer& operator=(const CVideoPlayer&) = delete;
    ~CVideoPlayer();

    // Closes the current video; true when the file is in the data archives and holds a video
    // that can be decoded.
    bool Open(const char* file);
    // Starts the open video in the window.
    void Run(HWND window);
    // True when nothing is open or the video has played to its end; shows the frame that is due
    // otherwise.
    bool IsFinished();
    void Close();

    const std::string& OpenFile() const { return m_file; }
    // The open video's length in ms (0 when none is open).
    double LengthMs() const;
    // Frames shown since the video was run.
    int FramesShown() const { return m_framesShown; }

private:
    NOrvane::Media::ITextureVideoPlayer* m_video = nullptr;
    std::string m_file;
    HWND m_owner = nullptr;
    int m_framesShown = 0;
};

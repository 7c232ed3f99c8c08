// Plays one intro video in the main window. Until a video decoder joins the platform layer this
// is a stand-in: a file opens only when the data set has it, and its playing ends at once.
#pragma once

#include "Win32Window.h"

#include <string>

class CVideoPlayer {
public:
    // Closes the current video; true when the file is in the data archives.
    bool Open(const char* file);
    void Run(HWND window);
    // True when nothing is open or the video has ended.
    bool IsFinished();
    void Close();

    const std::string& OpenFile() const { return m_file; }

private:
    std::string m_file;
    HWND m_owner = nullptr;
    bool m_running = false;
};

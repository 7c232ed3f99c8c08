// The stage of the menus: the harbour scene or a still of the game's last frame behind the
// pages, the logo and version, the layout anchors, and the slides of page content and side
// panels.
#pragma once

#include <cstdint>

class CMainMenuScreen {
public:
    // Tones 0x00RRGGBB pixels sepia (five eighths of a warm grey by luminance), opaque.
    static void ToneSepia(std::uint32_t* pixels, int width, int height);
};

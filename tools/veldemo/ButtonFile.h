// The demo's buttons come from button files: the drawable header, then the button's record.
#pragma once

#include <filesystem>

// A button at (x, y), w x h, with the font file, centred white text with a two-pixel drop
// shadow and no animations.
bool WriteDemoButtonFile(const std::filesystem::path& path, int x, int y, int w, int h, const char* font);

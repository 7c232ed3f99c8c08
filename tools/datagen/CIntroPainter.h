// Paints the frames of the demo data's intro: the harbour of the start menu at dawn. The night
// sky lightens and the sun rises over the hills behind the quay with its warehouses and crane,
// the sea's waves run and glitter under the sun, a cog sails in from the left, and the game's
// title fades in above the harbour in the TrueType face given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace NDemoData {

class CIntroPainter {
public:
    // Throws std::runtime_error when the face cannot be read.
    CIntroPainter(int width, int height, int frames, const std::string& face, const std::u16string& title);
    ~CIntroPainter();
    CIntroPainter(const CIntroPainter&) = delete;
    CIntroPainter& operator=(const CIntroPainter&) = delete;

    // Frame i (0 to frames - 1) as width x height pixels 0xFFRRGGBB, rows top down.
    void Paint(int frame, std::vector<std::uint32_t>& pixels) const;

private:
    struct SGlyphs;

    int m_width;
    int m_height;
    int m_frames;
    std::unique_ptr<SGlyphs> m_title;  // the title's coverage, rendered once
};

}  // namespace NDemoData

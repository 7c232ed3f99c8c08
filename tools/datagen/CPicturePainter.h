// Draws the demo data's interface pictures from a few readable words: a picture of one colour
// with looks painted into rectangles of it, edges smoothed by sampling each pixel 4 x 4 times.
//
//   button     face, edge    a rounded face, lit from above, in a frame of the edge colour
//   pressed    face, edge    the same face lit from below (a button held down)
//   arrow-left ink           a triangle pointing left (also -right, -up, -down), over the picture
//   plus       ink           a plus sign; minus: a minus sign; grip: three ridges across
//   groove     face          a rounded channel set into the picture (a slider's track)
//   wood       face, edge    a board of planks with their grain in a frame of the edge colour
//   rope       face          a twisted rope running down the rectangle
//   paper      face, edge    a sheet darkening towards its edges, a thin line of the edge inside
//   fill       colour        the rectangle in the colour as it stands (flags, bars, sprite cells)
//   disc       face, rim     a round (or oval) face lit from the top left, in a thin rim
//   diamond    face, rim     a diamond touching the rectangle's four sides, in a thin rim
//   cross      ink           a diagonal cross from corner to corner
//   pointer    face, edge    a mouse pointer's arrow with its tip in the top left corner, the
//                            face in a rim of the edge colour
//   hand-N     ink           a clock's hand from the middle, N (0-31) 32nds of a turn clockwise
//                            from the top, over a small hub
//   sign-XXXX  ink           the pictogram of DejaVu Sans Bold at Unicode code point XXXX (hex),
//                            as large as the rectangle holds it, in its middle (an anchor, a
//                            house, scales...)
//
// Colours are 0xAARRGGBB; what a look does not cover keeps what was painted before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NDemoData {

class CPicturePainter {
public:
    CPicturePainter(int width, int height, std::uint32_t colour);

    // Throws std::invalid_argument for an unknown look, a colour too few or a rectangle outside
    // the picture.
    void Paint(const std::string& look, int x, int y, int width, int height, const std::vector<std::uint32_t>& colours);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }

private:
    struct SBox {
        double x0, y0, x1, y1;
    };
    // Share of the pixel (px, py) inside the shape (0 to 1), sampled 4 x 4.
    template <class Inside>
    static double Coverage(int px, int py, Inside inside);
    static bool InRoundedBox(double x, double y, const SBox& box, double radius);
    // Puts the colour over the pixel by the share.
    void Cover(int px, int py, std::uint32_t colour, double share);
    void Button(int x, int y, int w, int h, std::uint32_t face, std::uint32_t edge, bool held);
    void Arrow(int x, int y, int w, int h, std::uint32_t ink, char direction);
    void Signs(const std::string& look, int x, int y, int w, int h, std::uint32_t ink);
    void Groove(int x, int y, int w, int h, std::uint32_t face);
    void Wood(int x, int y, int w, int h, std::uint32_t face, std::uint32_t edge);
    void Rope(int x, int y, int w, int h, std::uint32_t face);
    void Paper(int x, int y, int w, int h, std::uint32_t face, std::uint32_t edge);
    void Disc(int x, int y, int w, int h, std::uint32_t face, std::uint32_t rim);
    void Diamond(int x, int y, int w, int h, std::uint32_t face, std::uint32_t rim);
    void Cross(int x, int y, int w, int h, std::uint32_t ink);
    void Pointer(int x, int y, int w, int h, std::uint32_t face, std::uint32_t edge);
    void Hand(int x, int y, int w, int h, std::uint32_t ink, int step);
    void Sign(int x, int y, int w, int h, std::uint32_t ink, char32_t code);

    int m_width;
    int m_height;
    std::vector<std::uint32_t> m_pixels;
};

}  // namespace NDemoData

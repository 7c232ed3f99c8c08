#include "app/CCursorPictures.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kSide = 32;

// The arrow's shape: 'X' its edge, '.' its inside.
constexpr std::array<const char*, 19> kArrow = {
    "X",         "XX",        "X.X",        "X..X",        "X...X",        "X....X",   "X.....X",
    "X......X",  "X.......X", "X........X", "X.........X", "X......XXXXX", "X...X..X", "X..XX..X",
    "X.X  X..X", "XX   X..X", "X     X..X", "      X..X",  "       XX",
};

struct Colours {
    std::uint32_t inside;
    std::uint32_t edge;
};

// The game's cursors are brass with a dark edge; the plain ones white with a black edge.
constexpr Colours kBrass = {0xFFE2B85Au, 0xFF2B1B0Au};
constexpr Colours kPlain = {0xFFFFFFFFu, 0xFF000000u};

NWin32::Picture Blank()
{
    NWin32::Picture picture;
    picture.width = kSide;
    picture.height = kSide;
    picture.pixels.assign(static_cast<std::size_t>(kSide) * kSide, 0u);
    return picture;
}

NWin32::Picture Arrow(const Colours& colours)
{
    NWin32::Picture picture = Blank();
    for (std::size_t y = 0; y < kArrow.size(); ++y)
        for (int x = 0; kArrow[y][x] != '\0'; ++x) {
            const char c = kArrow[y][x];
            if (c != ' ')
                picture.pixels[y * kSide + static_cast<std::size_t>(x)] = c == 'X' ? colours.edge : colours.inside;
        }
    return picture;
}

// Whether a point (relative to the centre) lies on one of four arrows pointing away from it: a
// head of five rows and a shaft three wide.
bool OnMoveArrows(int dx, int dy)
{
    for (int turn = 0; turn < 4; ++turn) {
        // Turned so that the arrow looked at points up.
        const int ax = turn == 0 ? dx : turn == 1 ? dy : turn == 2 ? -dx : -dy;
        const int ay = turn == 0 ? dy : turn == 1 ? -dx : turn == 2 ? -dy : dx;
        const int along = -ay;  // 0 at the centre, 11 at the tip
        if (along < 0 || along > 11)
            continue;
        const int width = along >= 7 ? 11 - along : 1;
        if (std::abs(ax) <= width)
            return true;
    }
    return false;
}

NWin32::Picture MoveArrows(const Colours& colours)
{
    NWin32::Picture picture = Blank();
    const int centre = 12;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - centre;
            const int dy = y - centre;
            if (OnMoveArrows(dx, dy)) {
                picture.pixels[static_cast<std::size_t>(y * kSide + x)] = colours.inside;
                continue;
            }
            // The edge: a pixel beside the arrows.
            for (int ny = -1; ny <= 1; ++ny)
                for (int nx = -1; nx <= 1; ++nx)
                    if ((nx != 0 || ny != 0) && OnMoveArrows(dx + nx, dy + ny))
                        picture.pixels[static_cast<std::size_t>(y * kSide + x)] = colours.edge;
        }
    return picture;
}

}  // namespace

bool LoadCursorPicture(int resourceId, CursorPicture& cursor)
{
    switch (resourceId) {
    case 155:
    case 161:
        cursor.picture = Arrow(resourceId == 155 ? kBrass : kPlain);
        cursor.hotX = 0;
        cursor.hotY = 0;
        return true;
    case 157:
    case 162:
        cursor.picture = MoveArrows(resourceId == 157 ? kBrass : kPlain);
        cursor.hotX = 12;
        cursor.hotY = 12;
        return true;
    default:
        return false;
    }
}

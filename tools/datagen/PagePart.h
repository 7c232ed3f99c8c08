// A part of a texture page as data/pages.ini names it: "part=<name> x y width height [border=N]".
// A part with a border is also cut into nine slices (corners of N x N, edges, centre), parts of
// their own named "<name>#0" to "<name>#8" row by row, so an animation can lay it out for any
// size with its corners kept.
#pragma once

#include "datagen/DemoData.h"
#include "datagen/VelDataWriters.h"

#include <map>
#include <string>
#include <vector>

namespace NDemoData {

struct SPagePart {
    NVelData::STexturePart rect;
    int border = 0;
};

// The part of the line inside a picture of the size; an empty name when the line is none (bad
// numbers, outside the picture, a border of 1 or more that leaves no centre).
SPagePart ParsePagePart(const std::string& line, int pictureWidth, int pictureHeight);

// The nine slices of a part with a border, none without.
std::vector<NVelData::STexturePart> Slices(const SPagePart& part);

// Every part of data/pages.ini by name (the lines as they stand; the pages entry refuses the bad).
std::map<std::string, SPagePart> ReadPageParts(const SContext& context);

}  // namespace NDemoData

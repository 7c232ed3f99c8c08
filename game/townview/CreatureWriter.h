// Writes creature files (".lcr") from their parts: the demo data generator, the tests and the
// fuzz seeds make their files with it, and the reader reads them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SCreatureFilePart {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    std::uint32_t px = 0, py = 0;  // the part's top-left corner in the anchor's coordinates
};

struct SCreatureFileFrame {
    std::uint32_t anchorX = 0, anchorY = 0;
    SCreatureFilePart shadow, tint;  // written when the file names the texture
    std::vector<std::uint32_t> subRects;  // four words each, written when the flag is set
    std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive
};

struct SCreatureFile {
    std::uint8_t version = 6;
    std::uint32_t typeCode = 0;
    std::uint32_t speed = 0;
    std::uint32_t frameRate = 8;
    std::uint8_t subRectFlag = 0;
    std::vector<std::uint32_t> classValues{0};
    struct SAction {
        std::uint32_t first = 0, last = 0, number = 0;
    };
    std::vector<SAction> actions;
    std::string shadowTexture;  // empty: none
    std::string tintTexture;  // version 7 only; empty: none
    std::vector<std::vector<SCreatureFileFrame>> directions;
    std::string texture;
    std::uint32_t trailingGroups = 0;  // written as empty groups
};

std::string WriteCreatureFile(const SCreatureFile& file);

// Writes town-object files (".let") from their parts: the demo data generator, the tests and the
// fuzz seeds make their files with it, and the reader reads them back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SLetRect {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

struct SLetBlock {
    std::int32_t kind = 0;
    std::vector<std::uint32_t> parameters;
    std::int16_t offsetX = 0, offsetY = 0;
    std::vector<SLetRect> frames;
    std::string path;  // empty: the object's main texture
};

struct SLetFile {
    std::uint16_t id = 0;
    std::uint32_t typeCode = 0;
    SLetRect image;
    std::uint32_t footprintA = 1, footprintB = 1;
    std::vector<std::uint32_t> classValues;
    std::vector<SLetRect> slices;  // A + B - 1 of them
    std::string texture;
    std::vector<SLetBlock> blocks;
};

std::string WriteLetFile(const SLetFile& file);

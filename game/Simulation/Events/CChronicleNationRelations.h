// The chronicle entry of a changed relation between two nations (type 20). Its texts and record
// join it here; so far the world files it through the letter handler when the type is
// registered there.
#pragma once

#include "Simulation/Events/LetterTypes.h"

#include <cstdint>

struct SNationRelationsCreateData {
    std::uint32_t type = CHRONICLE_NATION_RELATIONS;
    std::uint8_t nationA = 255;
    std::uint8_t nationB = 255;
};

// Files the entry for the two nations; nothing while the letter handler knows no such type.
void FileNationRelationsChronicle(std::uint8_t a, std::uint8_t b);

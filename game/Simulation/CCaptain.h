// A captain, a record of the captains' slot array. So far only the name bytes the letters read;
// wage, experience, skills and the save block join it here.
#pragma once

#include <cstdint>

class CCaptain {
public:
    // First-name index (255 none) and last-name index.
    std::uint8_t FirstName = 255;
    std::uint8_t LastName = 255;
    // 1 while the record is in use.
    std::uint8_t InUse = 0;
};

// One record of a town's surface-objects file: column, row, an unused word, variant and type
// code, little-endian.
#pragma once

#include <string>

namespace NFixture {

inline std::string SurfaceRecord(int column, int row, int variant, int code)
{
    const char r[8] = {static_cast<char>(column),
                       static_cast<char>(row),
                       0,
                       0,
                       static_cast<char>(variant & 0xff),
                       static_cast<char>(variant >> 8),
                       static_cast<char>(code & 0xff),
                       static_cast<char>(code >> 8)};
    return std::string(r, 8);
}

}  // namespace NFixture

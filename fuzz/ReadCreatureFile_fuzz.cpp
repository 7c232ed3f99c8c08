// The creature file reader on outside bytes: whatever the counts, lengths and names say, a file
// is read or refused, never read past its end, with bounded memory; a refused file leaves its
// template empty. The roaming creature's class block is read through its own hook.
#include "support/FuzzSeeds.h"
#include "townview/CCreatureClasses.h"
#include "townview/CreatureWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

SCreatureFile Seed(std::uint8_t version, std::uint32_t code)
{
    SCreatureFile f;
    f.version = version;
    f.typeCode = code;
    f.speed = 250;
    f.frameRate = 8;
    f.subRectFlag = version == 7 ? 1 : 0;
    if (code == 14)
        f.classValues = {10, 20, 2, 24, 12};
    f.actions = {{0, 1, 2}, {1, 1, 3}};
    f.shadowTexture = "lcr/tex/shadow.png";
    if (version == 7)
        f.tintTexture = "lcr/tex/tint.png";
    f.texture = "lcr/tex/body.png";
    for (std::uint32_t d = 0; d < 2; ++d) {
        std::vector<SCreatureFileFrame> row;
        for (std::uint32_t i = 0; i < 2; ++i) {
            SCreatureFileFrame fr;
            fr.x0 = 16 * i;
            fr.y0 = 32 * d;
            fr.x1 = fr.x0 + 15;
            fr.y1 = fr.y0 + 31;
            fr.anchorX = fr.x0 + 8;
            fr.anchorY = fr.y0 + 31;
            fr.subRects = {0, 0, 4, 4};
            row.push_back(fr);
        }
        f.directions.push_back(row);
    }
    f.trailingGroups = 1;
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("ReadCreatureFile_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "walker6.lcr", WriteCreatureFile(Seed(6, 8)));
    NTestSupport::WriteFuzzSeed(seeds, "soldier7.lcr", WriteCreatureFile(Seed(7, 36)));
    NTestSupport::WriteFuzzSeed(seeds, "roamer6.lcr", WriteCreatureFile(Seed(6, 14)));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CCreatureReader reader;
    CCreatureTemplate t;
    ReadCreatureBytes(reader, data, size, t);
    if (t.directions > CCreatureTemplate::MAX_DIRECTIONS || t.actions.size() > CCreatureTemplate::MAX_ACTIONS)
        std::abort();
    for (std::uint32_t d = 0; d < t.directions; ++d)
        if (t.FrameCount(d) > CCreatureTemplate::MAX_FRAMES || t.frames[d].size() != t.FrameCount(d))
            std::abort();
    // A file that is kept has a frame list for each of its directions.
    if (!t.IsEmpty() && t.frames.size() != t.directions)
        std::abort();
    CRoamingCreature roamer;
    CCreatureTemplate r;
    ReadCreatureBytes(roamer, data, size, r);
    return 0;
}

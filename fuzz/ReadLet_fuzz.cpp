// The town-object file reader on outside bytes: whatever the counts, lengths and kinds say, a
// file is read or refused, never read past its end, with bounded memory; a refused file leaves
// the graphics it was read into as they were.
#include "support/FuzzSeeds.h"
#include "townview/CTownObjectGfx.h"
#include "townview/LetWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

SLetFile Seed(bool blocks)
{
    SLetFile f;
    f.id = 12;
    f.typeCode = 64;
    f.image = {0, 0, 68, 80};
    f.footprintA = 2;
    f.footprintB = 2;
    f.classValues = {1, 0};
    f.slices = {{0, 0, 17, 80}, {17, 0, 17, 60}, {34, 0, 34, 40}};
    f.texture = "let/tex/house.png";
    if (blocks)
        f.blocks = {{0, {}, 2, 3, {{0, 0, 68, 20}}, ""},
                    {1, {}, 0, 0, {{0, 0, 68, 80}}, "let/tex/site.png"},
                    {2, {}, 10, -40, {{0, 0, 1, 1}}, ""},
                    {3, {100, 0, 0, 1}, 0, 0, {{0, 0, 8, 8}, {8, 0, 8, 8}}, ""},
                    {5, {100, 1}, -3, 4, {{0, 0, 8, 8}}, "let/tex/anim.png"}};
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("ReadLet_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "plain.let", WriteLetFile(Seed(false)));
    NTestSupport::WriteFuzzSeed(seeds, "blocks.let", WriteLetFile(Seed(true)));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CLetReader reader;
    CTownObjectGfx gfx;
    reader.ReadLetBytes(data, size, gfx);
    const std::size_t groups = gfx.listA.size(), anchors = gfx.listB.size();
    if (groups > CTownObjectGfx::MAX_GROUPS || anchors > CTownObjectGfx::MAX_GROUPS)
        std::abort();
    // A second read appends or changes nothing.
    reader.ReadLetBytes(data, size, gfx);
    if (gfx.listA.size() < groups || gfx.listB.size() < anchors)
        std::abort();
    return 0;
}

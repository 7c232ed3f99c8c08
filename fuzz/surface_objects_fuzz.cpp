// The surface-objects file of a town on outside bytes: whatever the records say, the town view
// places only objects on its grid, stops at the end mark or a cut record, and never hands out
// a slot of its prototypes.
#include "support/FuzzSeeds.h"
#include "townview/CLightningView.h"
#include "townview/LetWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// One view with five prototypes is built on first use and serves every input, since only the town
// part is cleared in between. An input is a row of 8-byte records: column, row, two zero bytes in
// the seeds, then variant and code as 16-bit values, low byte first. After placing, the nodes are
// checked against the input's size and the grid, and the prototype slots must still be filled.
std::string Record(int column, int row, int variant, int code)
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

// A prototype of the code read from a small object file in memory.
void AddPrototype(CLightningView& view, std::uint16_t id, std::uint32_t code, std::vector<std::uint32_t> values)
{
    SLetFile f;
    f.id = id;
    f.typeCode = code;
    f.image = {0, 0, 68, 60};
    f.footprintA = f.footprintB = 2;
    f.classValues = std::move(values);
    // Three slices side by side cover the whole image: 34 + 17 + 17 = 68 wide, each 60 high.
    f.slices = {{0, 0, 34, 60}, {34, 0, 17, 60}, {51, 0, 17, 60}};
    f.texture = "let/tex/none.png";
    const std::string bytes = WriteLetFile(f);
    // No object for this code means no prototype; the view is left as it was.
    CTownObject* o = CreateTownObject(static_cast<int>(code), 0, true, 0);
    if (o == nullptr)
        return;
    o->ReadLetBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), *o->GetGfx());
    // Once Set accepts the object it belongs to the view; a refused one is still ours and is
    // destroyed here.
    if (!view.Set(o, id))
        DestroyTownObject(o);
}

CLightningView& View()
{
    // Never deleted, so the prototypes last until the process ends.
    static CLightningView* view = [] {
        auto* v = new CLightningView;
        // Ids 1 and 2 share code 5 and differ only in their class value.
        AddPrototype(*v, 1, 5, {0});
        AddPrototype(*v, 2, 5, {1});
        AddPrototype(*v, 3, 63, {0});
        AddPrototype(*v, 4, 26, {0});
        AddPrototype(*v, 5, 12, {});
        v->FreezeStatic();
        return v;
    }();
    return *view;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("surface_objects_fuzz");
    // The end mark is a single 0xff where the next record's column would stand.
    NTestSupport::WriteFuzzSeed(seeds, "trees.dat",
                                Record(10, 20, 0, 5) + Record(12, 20, 1, 5) + Record(14, 22, 0, 63) +
                                    Record(20, 30, 3, 26) + Record(40, 50, 0, 12) + std::string(1, '\xff'));
    NTestSupport::WriteFuzzSeed(seeds, "empty.dat", std::string(1, '\xff'));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CLightningView& view = View();
    const std::uint32_t prototypes = view.StaticCount();
    view.ClearTown();
    // The first byte is also the first record's column: trees.dat starts with 10, so its detail is
    // 10 % 3 = 1. An empty input takes 2.
    view.m_townDetail = size > 0 ? data[0] % 3 : 2;
    view.PlaceSurfaceObjects(data, size);
    // Only whole records can place something: the 41 bytes of trees.dat allow at most five nodes.
    if (view.Nodes().size() > size / 8 || view.IsSequential())
        std::abort();
    for (const SPlacedNode& n : view.Nodes())
        if (n.column >= CLightningView::COLUMNS || n.row >= CLightningView::ROWS)
            std::abort();
    // Slots count from 1, so the last prototype is at prototypes itself, not one before it.
    for (std::uint32_t slot = 1; slot <= prototypes; ++slot)
        if (view.At(slot) == nullptr)
            std::abort();
    return 0;
}

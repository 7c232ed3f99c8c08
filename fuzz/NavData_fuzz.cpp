// The navigation file reader on outside bytes, and path finding on whatever it accepts. Odd first
// bytes split the rest into the four files (u16 length before each); even ones start from a
// valid small sea written by the game's own writer and change bytes of its files at places the
// input chooses, so that files which pass the header checks but hold odd tables are reached too.
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CNavFileWriter.h"
#include "support/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct SInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t U8() { return at < size ? data[at++] : 0; }
    std::uint16_t U16() { return std::uint16_t(U8() | (U8() << 8)); }
    std::string Take(std::size_t n)
    {
        n = std::min(n, size - at);
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

const CNavFileWriter& SmallSea()
{
    static const CNavFileWriter sea = [] {
        CNavFileWriter w(96, 80);
        w.BlockRect(30, 20, 60, 55);
        w.BlockRect(0, 70, 20, 79);
        for (const MapPos p : {MapPos(20, 10), MapPos(70, 10), MapPos(70, 65), MapPos(20, 60), MapPos(45, 5)})
            w.AddNode(p);
        w.ComputeTable();
        return w;
    }();
    return sea;
}

void Exercise(CNavData& nav, SInput& in)
{
    for (int i = 0; i < 4; ++i) {
        const MapPos a(std::int16_t(in.U16()) % 512, std::int16_t(in.U16()) % 512);
        const MapPos b(std::int16_t(in.U16()) % 512, std::int16_t(in.U16()) % 512);
        CPosList route(CNavData::ROUTE_CAPACITY);
        nav.FindPathBetween(a, b, route);
        const MapPos via[3] = {a, MapPos(b.x, a.y), b};
        CPosList out;
        nav.FindPathVia(CPosList(via, 3), out);
        MapPos p;
        nav.CalcRoutePoint(a, b, in.U8(), p);
        MapPos c = a.ToGrid();
        nav.FindNearestFree(c);
        nav.IsLineFree(a.ToGrid(), b.ToGrid());
        nav.GetSeaRoom(b);
        nav.GetNodeByIndex(in.U16());
    }
}

}  // namespace

// Seeds: the small sea's files in the split form, with and without a junction table.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("NavData_fuzz");
    const CNavFileWriter& sea = SmallSea();
    for (const bool junctions : {false, true}) {
        std::string seed(1, char(junctions ? 3 : 1));
        const std::string parts[4] = {sea.MatrixBytes(), sea.NodeBytes(), sea.TableBytes(),
                                      junctions ? CNavFileWriter::JunctionBytes(2, 2, 1, {0x0f, 0x0f, 0x0f, 0x0f})
                                                : ""};
        for (const std::string& part : parts) {
            seed.push_back(char(part.size() & 0xff));
            seed.push_back(char(part.size() >> 8));
            seed += part;
        }
        seed += std::string("\x10\x00\x20\x00\x40\x01\x30\x01\x32", 9);
        NTestSupport::WriteFuzzSeed(seeds, junctions ? "junctions" : "plain", seed);
    }
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    SInput in{data + 1, size - 1};
    std::string files[4];
    bool hasJunctions = false;
    if (data[0] & 1) {
        for (int f = 0; f < 4; ++f)
            files[f] = in.Take(in.U16());
        hasJunctions = (data[0] & 2) != 0;
    } else {
        const CNavFileWriter& sea = SmallSea();
        files[0] = sea.MatrixBytes();
        files[1] = sea.NodeBytes();
        files[2] = sea.TableBytes();
        if (data[0] & 2) {
            files[3] = CNavFileWriter::JunctionBytes(2, 2, 1, {0x0f, 0x0f, 0x0f, 0x0f});
            hasJunctions = true;
        }
        for (int changes = in.U8() % 8; changes > 0; --changes) {
            std::string& file = files[in.U8() % (hasJunctions ? 4 : 3)];
            const std::size_t where = in.U16();
            const std::uint8_t value = in.U8();
            if (file.empty())
                continue;
            if (value == 0xff)
                file.resize(where % file.size());
            else
                file[where % file.size()] = char(value);
        }
    }
    CNavData nav;
    if (nav.LoadFromBytes({Bytes(files[0]), Bytes(files[1]), Bytes(files[2]), Bytes(files[3]), hasJunctions}))
        Exercise(nav, in);
    return 0;
}

// A ship type's collider file on arbitrary bytes: it is read or refused with its message, and a
// read collider keeps its bounds (a grid of at most 2^24 voxels, at most 30 ports a side) and its
// sampling stays inside them.
#include "SeaBattle/CBulletArray.h"
#include "SeaBattle/CShipCollider.h"
#include "support/FuzzSeeds.h"

#include "OrvaneException.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string Seed(int left, int right, std::int32_t x, std::int32_t y, std::int32_t z)
{
    CShipCollider::SContents c;
    c.sizeX = x;
    c.sizeY = y;
    c.sizeZ = z;
    for (int i = 0; i < 4; ++i)
        c.fileMatrix.m[i][i] = 0.5f;
    c.fileMatrix.m[3][0] = float(x) * 0.5f;
    c.voxels.assign(CShipCollider::WordCount(x, y, z), 0x5a5a5a5au);
    for (int k = 0; k < left; ++k)
        c.ports.push_back({-2.0f, 0.4f, float(k) - 3.0f});
    for (int k = 0; k < right; ++k)
        c.ports.push_back({2.0f, 0.4f, float(k) - 3.0f});
    c.mastHeight = 35.0f;
    const std::vector<std::uint8_t> b = CShipCollider::Encode(c);
    return std::string(b.begin(), b.end());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("shipcollider_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "brig.col", Seed(8, 8, 12, 9, 30));
    NTestSupport::WriteFuzzSeed(seeds, "tiny.col", Seed(1, 1, 1, 1, 1));
    NTestSupport::WriteFuzzSeed(seeds, "wide.col", Seed(30, 30, 40, 3, 2));
    NTestSupport::WriteFuzzSeed(seeds, "list.txt",
                                "\x82"
                                "a.col\nb.col ; two\r\nc.col,three\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the ship type, so that every type's port rules are met; its top bit
    // reads the rest as a collider list instead.
    if (size == 0)
        return 0;
    const std::uint8_t type = std::uint8_t(data[0] % CShipCollider::TYPES);
    if ((data[0] & 0x80) != 0) {
        try {
            const std::string name = CShipCollider::ListEntry({data + 1, size - 1}, type);
            if (name.size() >= size || name.find_first_of("\r\n ,;") != std::string::npos)
                __builtin_trap();
        } catch (const NOrvane::CException&) {
            if (size - 1 <= CShipCollider::MAX_LIST_BYTES)
                __builtin_trap();
        }
        return 0;
    }
    CShipCollider c;
    try {
        c.Parse({data + 1, size - 1}, type, "fuzz.col");
    } catch (const NOrvane::CException& e) {
        if (e.GetText().find("fuzz.col <") == std::string::npos)
            __builtin_trap();
        return 0;
    }
    const std::int64_t voxels = std::int64_t(c.SizeX()) * c.SizeY() * c.SizeZ();
    if (c.SizeX() <= 0 || c.SizeY() <= 0 || c.SizeZ() <= 0 || voxels > CShipCollider::MAX_VOXELS)
        __builtin_trap();
    if (c.GetPortCount() > 2 * CShipCollider::MAX_PORTS_PER_SIDE)
        __builtin_trap();
    for (std::int32_t i = -1; i <= 1; ++i) {
        c.IsFilled(i * c.SizeX(), 0, c.SizeZ() - 1);
        c.IsFilled(c.SizeX() - 1, i * c.SizeY(), 0);
    }
    c.SegmentHits({-100.0f, -3.0f, -50.0f}, {100.0f, 40.0f, 50.0f}, 64);
    c.GetPort(c.GetPortCount());
    return 0;
}

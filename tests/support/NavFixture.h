// A small sea for navigation tests: a 128 x 128 grid (2 x 2 coarse cells) of water with a square
// island in the middle and four route nodes around it, written by the game's nav file writer.
// Towns can be placed on it; they are the town locator's towns while the fixture lives.
#pragma once

#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CNavFileWriter.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/TownLocator.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace NNavTest {

inline std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The island covers cells 40..87 in both directions; nodes sit off its four corners.
inline CNavFileWriter IslandSea()
{
    CNavFileWriter w(128, 128);
    w.BlockRect(40, 40, 87, 87);
    w.AddNode(MapPos(30, 30));
    w.AddNode(MapPos(97, 30));
    w.AddNode(MapPos(97, 97));
    w.AddNode(MapPos(30, 97));
    w.ComputeTable();
    return w;
}

struct SFileSet {
    std::string matrix, nodes, table, junctions;
    bool hasJunctions = false;
    explicit SFileSet(const CNavFileWriter& w) : matrix(w.MatrixBytes()), nodes(w.NodeBytes()), table(w.TableBytes()) {}
    CNavData::SFiles Files() const
    {
        return {Bytes(matrix), Bytes(nodes), Bytes(table), Bytes(junctions), hasJunctions};
    }
};

inline std::vector<NTownLocator::STown>& Towns()
{
    static std::vector<NTownLocator::STown> towns;
    return towns;
}

inline void WalkTowns(NTownLocator::Visitor visit, void* context)
{
    for (const auto& t : Towns())
        if (!visit(context, t))
            return;
}

// A town in a slot (serial 1) at a map position.
inline CStadtHandle AddTown(std::uint16_t slot, MapPos pos)
{
    const CStadtHandle h(CObjectHandle::Make(slot, 1, 1));
    Towns().push_back({h, pos});
    NTownLocator::SetWalker(WalkTowns);
    return h;
}

struct CNavTest : ::testing::Test {
    CNavData nav;
    void SetUp() override
    {
        Towns().clear();
        NTownLocator::SetWalker(WalkTowns);
        const SFileSet files(IslandSea());
        ASSERT_TRUE(nav.LoadFromBytes(files.Files())) << CNavData::LastError();
    }
    void TearDown() override
    {
        Towns().clear();
        InstallTownLookups();
    }
};

}  // namespace NNavTest

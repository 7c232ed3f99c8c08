// The town view over the towns of a new demo game: whichever town is entered, the view opens
// over its buildings, its well in the middle of the palace, the church, the pub and the markets,
// not on an empty field with the town off the screen.
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"
#include "Src/CDrawable.h"
#include "Synchronisation/CGameFlow.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"
#include "townview/CLightningView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The buildings a player knows a town by: the church, the palace, the pub, the markets, the gates
// and the dwellings.
bool IsBuilding(std::uint32_t code)
{
    return code == 30 || code == 31 || code == 33 || code == 41 || code == 45 || (code >= 63 && code <= 68);
}

}  // namespace

TEST(TownViewDemoTowns, EveryTownEnteredOpensOverItsBuildings)
{
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    g_GameFlow.StartNewGame();
    CLightningView* view = CLightningView::Create("CLightningView", nullptr, 0);
    view->SetSize(1024, 768);
    view->Create();
    view->Init(CStadtHandle(), true);
    // Corpus Christi and New Orleans are laid out by the section that serves every town without
    // its own; Curacao, the home town of a first game, by its own.
    for (const std::uint32_t index : {0u, 1u, 53u}) {
        const CStadtHandle town = CWelt::GetTownByIndex(index);
        ASSERT_FALSE(town.IsEmpty()) << index;
        view->SetTown(town);
        SCOPED_TRACE("town " + std::to_string(index));
        int shown = 0, well = 0;
        bool palace = false;
        for (const SPlacedNode& n : view->Nodes()) {
            float x = 0, y = 0;
            CLightningView::TileToWorld(n.column, n.row, x, y);
            const bool inView =
                x >= view->m_visLeft && x <= view->m_visRight && y >= view->m_visTop && y <= view->m_visBottom;
            if (n.typeCode == 62) {
                ++well;
                // The view stands 70 map units above the well.
                EXPECT_FLOAT_EQ(view->m_centreX, x);
                EXPECT_FLOAT_EQ(view->m_centreY, y - 70);
            }
            if (inView && IsBuilding(n.typeCode)) {
                ++shown;
                palace = palace || n.typeCode == 31;
            }
        }
        EXPECT_EQ(well, 1);
        EXPECT_TRUE(palace) << "the palace stands in the view";
        EXPECT_GE(shown, 4) << "buildings in the view";
    }
    view->NVelLib::CDrawable::Destroy();
    h.Frame();
    g_GameFlow.Reset();
}

// A viceroy in a running demo game grants the player a town on one of his nation's free sites
// and, paid with the annexation counter, its building land stage by stage. The game saves and
// loads to the same bytes after each grant.
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CNPCDialogData.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "npc/CViceroyNPC.h"
#include "services/CQuestionStore.h"
#include "support/DemoGameTest.h"

#include "Frontend2D/TextFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Finds the first viceroy, gives the player the standing he asks for and plays the talks that
// found a town and then release its land. The annexation counter pays for both: founding takes it
// from 3 to 1, and each land stage is entered with 2 and leaves 0. The handles of the viceroy and
// the granted town carry the test across the saves, and the pointers are fetched from them again.
class DemoViceroy : public NTestSupport::CDemoGameTest {
protected:
    static CViceroyNPC* Viceroy(CNPCHandle h) { return static_cast<CViceroyNPC*>(GetNPCHandler().Get(h)); }
    // The talk walked with the first button until the state or a page without buttons.
    static void Walk(CViceroyNPC& v, std::uint32_t state)
    {
        // Twelve answers at most, so a talk that never reaches the state still ends. Walk reports
        // nothing, which is why callers check the state afterwards.
        for (int i = 0; i < 12 && v.GetState() != state; ++i) {
            CNPCDialogData page;
            v.DialogData(page);
            if (page.GetButtonCount() == 0)
                break;
            v.ProcessAnswer(0, -1);
        }
    }
};

TEST_F(DemoViceroy, ATownOnAFreeSiteAndItsLandStageByStage)
{
    g_GameFlow.StartNewGame();
    CNPCHandle handle;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr && handle.IsEmpty(); t = g_Towns.GetNext(t->GetHandle()))
        if (const CNPC* v = t->FindNPCOfType(CViceroyNPC::TYPE))
            handle = v->GetHandle();
    ASSERT_FALSE(handle.IsEmpty()) << "every viceroy seat has its viceroy";
    const std::uint8_t nation = Viceroy(handle)->GetNation();
    CHaendler* p = g_Traders.Get(GetPlayerHandle());
    p->SetReputation(nation, 90);
    p->SetRank(4);
    p->GetInfo()->AddAnnexCounter(nation, 3);

    CViceroyNPC* viceroy = Viceroy(handle);
    viceroy->StartDialog(GetPlayerHandle());
    Walk(*viceroy, CViceroyNPC::STATE_TOWN_OFFER);
    ASSERT_EQ(viceroy->GetState(), CViceroyNPC::STATE_TOWN_OFFER);
    // Four one-byte entries packed into one number, the lowest byte being index 0; 0xff marks an
    // entry without a site. With 0xffff05ff the first byte is skipped and the loop below stops at
    // index 1.
    const std::uint32_t sites = viceroy->GetFreeSites();
    std::int32_t index = -1;
    for (std::int32_t i = 0; i < 4 && index < 0; ++i)
        if (((sites >> (8 * i)) & 0xff) != 0xff)
            index = i;
    ASSERT_GE(index, 0) << "the nation has a free site";
    // Choosing the site founds the town at once, without a button press.
    viceroy->SetDialogValue(index);
    ASSERT_EQ(viceroy->GetState(), CViceroyNPC::STATE_TOWN_FOUNDED);
    const CStadtHandle granted = viceroy->GetGrantedTown();
    const CStadt* town = g_Towns.Get(granted);
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->GetScriptNation(), nation);
    EXPECT_EQ(p->GetInfo()->GetAnnexCounter(nation), 1);
    // The counter left (1) grants no land in the same talk.
    viceroy->ProcessAnswer(0, -1);
    EXPECT_NE(viceroy->GetState(), CViceroyNPC::STATE_NEW_LAND);
    viceroy->EndDialog(GetPlayerHandle());
    RoundTrip("the town founded");

    // Read from the world after the load. The check below makes sure that the loop runs at least
    // once.
    const std::uint8_t stage = g_Towns.Get(granted)->GetZoneLevel();
    ASSERT_LT(stage, 3) << "a founded town holds land back";
    for (std::uint8_t s = stage; s < 3; ++s) {
        // The trader is fetched again after the load, then his counter is topped up to exactly 2:
        // the first pass has 1 left from the founding and adds 1, later passes start at 0 and add
        // 2.
        p = g_Traders.Get(GetPlayerHandle());
        // Each stage costs two of the counter.
        p->GetInfo()->AddAnnexCounter(nation, std::uint8_t(2 - p->GetInfo()->GetAnnexCounter(nation)));
        viceroy = Viceroy(handle);
        viceroy->StartDialog(GetPlayerHandle());
        Walk(*viceroy, CViceroyNPC::STATE_NEW_LAND);
        ASSERT_EQ(viceroy->GetState(), CViceroyNPC::STATE_NEW_LAND)
            << "stage " << int(s) << ", counter " << p->GetInfo()->GetAnnexCounter(nation) << ", granted "
            << viceroy->GetGrantedTown().GetValue() << " of " << granted.GetValue() << ", land stage "
            << int(g_Towns.Get(granted)->GetZoneLevel());
        // The value runs one ahead of the new zone level: from stage 1 the town goes to level 2
        // and the page shows 3.
        EXPECT_EQ(viceroy->GetValue(), s + 2u);
        EXPECT_EQ(g_Towns.Get(granted)->GetZoneLevel(), s + 1);
        CNPCDialogData page;
        viceroy->DialogData(page);
        std::u16string name;
        GetTownName(name, granted);
        // Stage 0 gives the number 50 and stage 1 gives 75; at stage 2 the value is 4 and the text
        // without a number is used.
        EXPECT_EQ(page.GetText(), s + 2u == 4 ? FillText("ID_NPC_VICEROY_NEW_LAND_ALL", {name})
                                              : FillText("ID_NPC_VICEROY_NEW_LAND_PART",
                                                         {name, NumberGroupedText(std::int32_t(s + 2) * 25)}));
        viceroy->EndDialog(GetPlayerHandle());
        EXPECT_EQ(p->GetInfo()->GetAnnexCounter(nation), 0);
        RoundTrip("land granted");
    }
}

}  // namespace

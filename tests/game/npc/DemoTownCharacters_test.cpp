// The town characters of this issue in a headless demo game: every town has its festival
// organiser from the new game on; a scripted player in his home town accepts a festival, prays,
// asks for a blessing and a donation and sees the general; the game saves, loads and saves again
// to the same bytes with the festival waiting and the world's characters where they were.
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameFlow.h"
#include "npc/CCelebNPC.h"
#include "npc/CChurchPrayNPC.h"
#include "npc/CGeneralNPC.h"
#include "npc/CNPCDialogData.h"
#include "services/CQuestionStore.h"
#include "support/DemoGameTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DemoTownCharacters : public NTestSupport::CDemoGameTest {
protected:
    // A talk as the dialog screen runs it: start, a page, the buttons pressed in order, the end.
    static std::vector<std::uint32_t> Talk(CNPC& npc, std::initializer_list<std::int32_t> buttons)
    {
        std::vector<std::uint32_t> states;
        npc.StartDialog(GetPlayerHandle());
        CNPCDialogData page;
        npc.DialogData(page);
        states.push_back(npc.GetState());
        for (const std::int32_t b : buttons) {
            npc.ProcessAnswer(b, -1);
            npc.DialogData(page);
            states.push_back(npc.GetState());
        }
        npc.EndDialog(GetPlayerHandle());
        return states;
    }
};

TEST_F(DemoTownCharacters, EveryTownHasItsOrganiserAndTheTalksSurviveASave)
{
    g_GameFlow.StartNewGame();
    int towns = 0;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        ++towns;
        int organisers = 0;
        for (const CObjectHandle h : t->GetNPCs())
            if (const CNPC* npc = GetNPCHandler().Get(h); npc != nullptr && npc->GetType() == CCelebNPC::TYPE) {
                ++organisers;
                EXPECT_EQ(npc->GetNation(), t->GetScriptNation());
            }
        EXPECT_EQ(organisers, 1) << "town " << t->GetHandle().GetValue();
    }
    EXPECT_EQ(towns, 60);

    const CHaendler* player = GetPlayerHandle().Resolve();
    ASSERT_NE(player, nullptr);
    CStadt* home = g_Towns.Get(player->GetHomeTown());
    ASSERT_NE(home, nullptr);
    auto* celeb = static_cast<CCelebNPC*>(home->GetCelebNPC());
    ASSERT_NE(celeb, nullptr);
    EXPECT_EQ(Talk(*celeb, {0}), (std::vector<std::uint32_t>{CCelebNPC::STATE_OFFER, CCelebNPC::STATE_ACCEPTED}));
    EXPECT_TRUE(celeb->HasOffer());
    auto* pray = static_cast<CChurchPrayNPC*>(home->GetChurchPrayNPC());
    ASSERT_NE(pray, nullptr);
    EXPECT_EQ(Talk(*pray, {0, 0}), (std::vector<std::uint32_t>{1, 1, 1}));
    EXPECT_EQ(pray->GetPrayers(), 2u);
    ASSERT_NE(home->GetChurchBlessNPC(), nullptr);
    EXPECT_EQ(Talk(*home->GetChurchBlessNPC(), {}).front(), 1u);
    ASSERT_NE(home->GetChurchDonateNPC(), nullptr);
    Talk(*home->GetChurchDonateNPC(), {});
    CNPC* general = home->GetGeneralNPC();
    ASSERT_NE(general, nullptr);
    EXPECT_GE(Talk(*general, {}).front(), CGeneralNPC::STATE_BAD_REPUTATION);
    const CNPCHandle celebHandle = celeb->GetHandle();
    const CNPCHandle prayHandle = pray->GetHandle();

    const std::vector<std::uint8_t> first = Bytes();
    {
        CMemStream in(first.data(), std::uint32_t(first.size()));
        g_GameFlow.ReadGame(in, {});
    }
    const std::vector<std::uint8_t> second = Bytes();
    EXPECT_EQ(second, first) << "save -> load -> save";
    home = g_Towns.Get(GetPlayerHandle().Resolve()->GetHomeTown());
    ASSERT_NE(home, nullptr);
    auto* loaded = static_cast<CCelebNPC*>(home->GetCelebNPC());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->GetHandle() == celebHandle);
    EXPECT_TRUE(loaded->HasOffer()) << "the festival still waits for its goods";
    EXPECT_EQ(loaded->GetTransfer()->GetCount(), 5);
    // The world finds its prayer again instead of making a second one.
    const CNPC* again = home->GetChurchPrayNPC();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->GetHandle() == prayHandle);
    EXPECT_EQ(static_cast<const CChurchPrayNPC*>(again)->GetPrayers(), 2u);

    // The game goes on: the festival lapses at its date when no goods come.
    for (std::uint32_t t = 0; t < 21 * 256; ++t) {
        ASSERT_NO_THROW(g_GameFlow.Tick(t % 8 == 7));
        GetQuestionStore().Clear();
    }
    loaded = static_cast<CCelebNPC*>(g_Towns.Get(GetPlayerHandle().Resolve()->GetHomeTown())->GetCelebNPC());
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(loaded->HasOffer());
}

}  // namespace

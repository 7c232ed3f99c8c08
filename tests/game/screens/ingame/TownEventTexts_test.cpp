// The town's event status and texts and the remarks of its citizens, on the demo data's texts.
#include "screens/ingame/TownEventTexts.h"

#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Towns/CStadt.h"
#include "game/npc/OfficeScreensWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace NTownEventTexts;

// The helpers act on the town of the underlying world. Clear passes all 32 bits, so flags which
// that world may have set are wiped too.
class TownEventTexts : public NOfficeTest::COfficeScreensWorld {
protected:
    CStadt& Town() { return *g_Towns.Get(town); }
    void Set(std::uint32_t flags) { Town().SetFlags(flags); }
    void Clear() { Town().ClearFlags(0xffffffffu); }
};

// Most rows set several flags at once to pin down which wins: plague with gold gives 2, not 4. The
// text depends on the flags as well as the status, since both attack rows have status 1 but
// different texts.
TEST_F(TownEventTexts, TheFirstEventThatHoldsGivesTheStatusAndItsText)
{
    struct SCase {
        std::uint32_t flags;
        std::int32_t status;
        const char* text;
    } const cases[] = {
        {TOWN_ATTACKED_FROM_LAND | TOWN_ATTACKED_FROM_SEA | TOWN_PLAGUE, 1, "IDT_EVENT_ATTACK_SEASIDE"},
        {TOWN_ATTACKED_FROM_LAND, 1, "IDT_EVENT_ATTACK_LANDSIDE"},
        {TOWN_PLAGUE | TOWN_GOLD, 2, "IDT_EVENT_SEUCHE"},
        {TOWN_STARVATION | TOWN_RATS, 3, "IDT_EVENT_HUNGER"},
        {TOWN_RATS | TOWN_STRIKE, 7, "IDT_EVENT_RATTEN"},
        {TOWN_STRIKE | TOWN_GOLD, 0, "IDT_EVENT_IGM"},
        {TOWN_CROPS_LOST, 0, "IDT_EVENT_ERNTE"},
        {TOWN_GOLD, 4, "IDT_EVENT_GOLDFUND"},
    };
    for (const SCase& c : cases) {
        // Without this, the attack flags of the first row would still outrank the events of the
        // rows after it.
        Clear();
        Set(c.flags);
        EXPECT_EQ(GetTownEventStatus(Town()), c.status) << std::hex << c.flags;
        EXPECT_EQ(BuildTownEventText(Town(), c.status), LoadText(c.text)) << c.text;
    }
    Clear();
    EXPECT_EQ(GetTownEventStatus(Town()), -1);
    EXPECT_TRUE(BuildTownEventText(Town(), -1).empty());
    EXPECT_TRUE(BuildTownEventText(Town(), 6).empty()) << "6 is no status";
}

// Topic 0 asks for the goods, 1 for the event and 2 for the reputation. Where a remark has two
// wordings, variant 0 picks the key ending in "_A" and variant 1 the plain key.
TEST_F(TownEventTexts, ACitizenTalksOfTheGoodsTheEventOrThePlayersReputation)
{
    Clear();
    const auto remark = [&](int topic, int variant) { return CitizenRemark(town, player, topic, variant); };
    // An event draw without an event: the reputation.
    const std::int32_t level = Player().GetRepLevel(Town().GetNation());
    // Levels 1 to 3 have keys of their own and any other level shares key 0: level 2 ends in "_2",
    // level 4 in "_0".
    const std::string key = "ID_STADT_BUERGER_ANSEHEN_" + std::to_string(level >= 1 && level <= 3 ? level : 0);
    EXPECT_EQ(remark(1, 1), LoadText(key));
    EXPECT_EQ(remark(2, 0), LoadText(key + "_A"));
    // The plague and a gold find: the plague, in one wording only.
    Set(TOWN_PLAGUE | TOWN_GOLD);
    EXPECT_EQ(remark(1, 0), LoadText("ID_STADT_BUERGER_SEUCHE"));
    EXPECT_EQ(remark(1, 1), LoadText("ID_STADT_BUERGER_SEUCHE"));
    // The goods: the one most needed, or none below 20.
    Town().SetWatchedGood(4);
    // Makes sure the town took the value, as the remark below is built from it.
    ASSERT_EQ(Town().GetWatchedGood(), 4);
    EXPECT_EQ(remark(0, 1), FillText("ID_STADT_BUERGER_WAREKNAPP", {FormatGoodName(4)}));
    Town().SetWatchedGood(20);
    ASSERT_EQ(Town().GetWatchedGood(), 20);
    EXPECT_EQ(remark(0, 0), LoadText("ID_STADT_BUERGER_ALLESVORHANDEN_A"));
    // Without a town or a player nothing is said.
    EXPECT_TRUE(CitizenRemark(CStadtHandle(), player, 1, 1).empty());
    EXPECT_TRUE(CitizenRemark(town, CHaendlerHandle(), 1, 1).empty());
    EXPECT_TRUE(DrawCitizenRemark(CStadtHandle(), player).empty());
    // The draw picks topic and wording itself, so only the presence of a text is checked.
    EXPECT_FALSE(DrawCitizenRemark(town, player).empty());
}

}  // namespace

// The missions a trader's first entry into a town tries: every tavern type whose timers and
// instances are fewer than its most, as the type tables stand at that entry, also after scripts
// changed the counts, the kinds or the set of types since the entry before; in an order drawn
// from the world's generator over the types in the order of their names.
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CScriptContext.h"
#include "Simulation/CRandom.h"
#include "support/TownDayWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TownEntryOffers : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::BuildTownDayWorld(1, false);
        GetMissionHandler().Reset();
        Town().SetFlags(TOWN_TAVERN_FINISHED);
        // Each type's OnInit notes its name and declines, so every offered type is tried.
        Run("function Note(self) TRIED = TRIED .. self.SCRIPT .. ' ' return 0 end\n"
            "TA = Script_Register('TA', 'g', MTYPE_TAVERN)\nTA.M_COUNT = 2\nTA.OnInit = Note\n"
            "TB = Script_Register('TB', 'g', MTYPE_TAVERN)\nTB.OnInit = Note\n");
    }
    void TearDown() override
    {
        GetMissionHandler().Reset();
        NSimFixtures::Reset();
    }
    static CStadt& Town() { return *g_Welt.GetTownHandle(0).Resolve(); }
    static void Run(const std::string& text) { MissionScriptContext().RunText(text, "test"); }
    // The names of the types the entry tried, in the order tried.
    static std::string Tried()
    {
        Run("TRIED = ''");
        CMission::CreateOnEnterTown(Town().GetHandle(), GetPlayerHandle());
        lua_State* L = MissionScriptContext().State();
        CLuaStackGuard guard(L);
        lua_getglobal(L, "TRIED");
        return lua_tostring(L, -1);
    }
    // The names in the order the world's generator draws them next.
    static std::string Drawn(std::vector<std::string> names)
    {
        CRandom random = g_Welt.GetRandom();
        std::string order;
        for (std::size_t n = names.size(); n > 0; --n) {
            const std::size_t r = random.Next() % n;
            order += names[r] + " ";
            names[r] = names[n - 1];
            names.pop_back();
        }
        return order;
    }
};

using Names = std::vector<std::string>;

TEST_F(TownEntryOffers, FollowTheTypeTablesAsTheyStandAtEachEntry)
{
    struct SCase {
        const char* label;
        const char* change;
        Names tried;  // in the order of the names
    };
    const SCase cases[] = {
        {"both below their most", "", {"TA", "TB"}},
        {"timers and instances at the most", "TA.T_COUNT = 1 TA.I_COUNT = 1", {"TB"}},
        {"one below the most", "TA.T_COUNT = 0", {"TA", "TB"}},
        {"one above the most", "TA.T_COUNT = 2", {"TB"}},
        {"the most raised", "TA.M_COUNT = 4", {"TA", "TB"}},
        {"a type registered",
         "TC = Script_Register('TC', 'g', MTYPE_TAVERN)\n"
         "TC.OnInit = Note",
         {"TA", "TB", "TC"}},
        {"a type gone, another in its place",
         "SCRIPT_TABLE.TB = nil\nTD = Script_Register('TD', 'g', MTYPE_TAVERN)\n"
         "TD.OnInit = Note",
         {"TA", "TC", "TD"}},
        {"a kind changed", "TC.TYPE = MTYPE_GLOBAL", {"TA", "TD"}},
        {"a type that is no table", "SCRIPT_TABLE.TA = 7", {"TD"}},
        {"the same types again", "", {"TD"}},
    };
    for (const SCase& c : cases) {
        Run(c.change);
        const std::string drawn = Drawn(c.tried);
        EXPECT_EQ(Tried(), drawn) << c.label;
    }
}

// The script table walks its keys in an order of its own; the draw runs over the types in the
// order of their names at every entry, the ones that sort the names again and the ones that
// do not.
TEST_F(TownEntryOffers, TheDrawRunsOverTheTypesInTheOrderOfTheirNames)
{
    Names names{"TA", "TB"};
    for (const std::string name : {"Anchor", "Captain", "Harbour", "Tide", "Wharf", "Zenith"}) {
        std::string script = name;
        script.append(" = Script_Register('").append(name).append("', 'g', MTYPE_TAVERN)\n");
        script.append(name).append(".OnInit = Note");
        Run(script);
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (int entry = 1; entry <= 3; ++entry) {
        const std::string drawn = Drawn(names);
        EXPECT_EQ(Tried(), drawn) << "entry " << entry;
    }
}

}  // namespace

// The work of the event classes that read a battle or take results from the mission.
#include "Missions/CEventIslandBattleEnd.h"
#include "Missions/CEventIslandBattleStart.h"
#include "Missions/CEventPopupText.h"
#include "Missions/CEventSeaBattleEnd.h"
#include "Missions/CEventSeaBattleStart.h"
#include "Missions/CEventText.h"
#include "Missions/CEventTownBattleEnd.h"
#include "Missions/CEventVoice.h"
#include "Missions/CMission.h"
#include "Missions/Script/CLuaState.h"
#include "Simulation/Battles/CBattle.h"

#include "OrvaneException.h"

namespace {

// Expects the table on top of the stack and leaves it there. The pushed value moves the table to
// -2, and lua_setfield pops the value again.
void SetField(lua_State* L, const char* key, std::uint32_t value)
{
    lua_pushinteger(L, std::int32_t(value));
    lua_setfield(L, -2, key);
}

// Leaves exactly one new table on the stack, which the caller must store or pass on. The goods are
// keyed by their index from 0 to GOODS - 1, so Lua's # and ipairs, which start at 1, do not cover
// entry 0.
void PushFleet(lua_State* L, const CBattleFleet& fleet)
{
    lua_newtable(L);
    lua_newtable(L);
    for (int g = 0; g < CBattleFleet::GOODS; ++g) {
        lua_pushinteger(L, fleet.goods[g]);
        lua_rawseti(L, -2, g);
    }
    lua_setfield(L, -2, "goods");
    SetField(L, "sailors", fleet.crew);
    SetField(L, "cannons", fleet.cannons);
    SetField(L, "ships", fleet.ShipCount());
}

// The strings of the list at the position (entries 1, 2, ... up to the first non-string).
template <class F>
void EachString(lua_State* L, int list, F&& f)
{
    if (!lua_istable(L, list))
        return;
    for (lua_Integer i = 1;; ++i) {
        lua_rawgeti(L, list, i);
        if (lua_type(L, -1) != LUA_TSTRING) {
            lua_pop(L, 1);
            return;
        }
        // The string is copied before the pop because Lua guarantees the pointer only while the
        // value is on the stack. Popping before the call also lets f work on the same Lua state
        // without this entry in its way.
        const std::string id = lua_tostring(L, -1);
        lua_pop(L, 1);
        f(id);
    }
}

}  // namespace

// Passes both convoys and a flag that is 1 for an automatic battle. A battle that names a town is
// refused with an exception before anything is pushed.
int CEventSeaBattleStart::PushArguments(lua_State* L) const
{
    CBattle* battle = m_battle.Fetch();
    if (!battle->GetTown().IsEmpty())
        throw NOrvane::CException(0, "CEventSeaBattleStart::Work - not a seabattle");
    PushNumber(L, battle->GetConvoy(0).GetValue());
    PushNumber(L, battle->GetConvoy(1).GetValue());
    PushNumber(L, battle->GetType() == CBattle::AUTO ? 1 : 0);
    return 3;
}

int CEventIslandBattleStart::PushArguments(lua_State* L) const
{
    CBattle* battle = m_battle.Fetch();
    const CIslandHandle island = battle->GetIsland();
    island.Fetch();
    PushNumber(L, battle->GetConvoy(0).GetValue());
    PushNumber(L, island.GetValue());
    return 2;
}

int CEventIslandBattleEnd::PushArguments(lua_State* L) const
{
    CBattle* battle = m_battle.Fetch();
    const CIslandHandle island = battle->GetIsland();
    island.Fetch();
    PushNumber(L, battle->GetConvoy(0).GetValue());
    PushNumber(L, island.GetValue());
    PushNumber(L, m_won ? 1 : 0);
    return 3;
}

// Passes a single table instead of separate arguments. The flags are the numbers 1 and 0, and
// since 0 counts as true in Lua, a script has to compare them with 1.
int CEventTownBattleEnd::PushArguments(lua_State* L) const
{
    lua_newtable(L);
    SetField(L, "attacker", m_attacker.GetValue());
    SetField(L, "town", m_town.GetValue());
    SetField(L, "land_attack", m_land ? 1 : 0);
    SetField(L, "attacker_wins", m_wins ? 1 : 0);
    SetField(L, "annexation", m_annex ? 1 : 0);
    return 1;
}

// Passes the winner, the loser and one table holding three fleet tables. Each PushFleet leaves its
// fleet on top, so the outer table is at -2 when the fleet is stored in it.
int CEventSeaBattleEnd::PushArguments(lua_State* L) const
{
    PushNumber(L, m_winner.GetValue());
    PushNumber(L, m_loser.GetValue());
    lua_newtable(L);
    PushFleet(L, m_raided);
    lua_setfield(L, -2, "raided");
    PushFleet(L, m_winnerFleet);
    lua_setfield(L, -2, "winner");
    PushFleet(L, m_loserFleet);
    lua_setfield(L, -2, "loser");
    return 3;
}

void CEventVoice::TakeResults(lua_State* L, int first, CMission& /*mission*/) const
{
    m_voice = LuaCastString(L, first);
}

// The callback's results are the page kind, a list of text ids and a list of button ids, in this
// order. The texts are joined without a separator, while each button stays an entry of its own.
// The fields are emptied first, so a second delivery of the same event object does not add to the
// first.
void CEventText::TakeResults(lua_State* L, int first, CMission& mission) const
{
    pageKind = 0;
    text.clear();
    buttons.clear();
    pageKind = LuaCastInt(L, first);
    EachString(L, first + 1, [&](const std::string& id) { text += mission.FormatText(id); });
    EachString(L, first + 2, [&](const std::string& id) { buttons.push_back(mission.FormatText(id)); });
}

// Here the first result is the text id of the header, followed by the list of text ids and the
// list of button ids. The results are read by absolute position, so the order of reading them is
// free.
void CEventPopupText::TakeResults(lua_State* L, int first, CMission& mission) const
{
    EachString(L, first + 2, [&](const std::string& id) { buttons.push_back(mission.FormatText(id)); });
    EachString(L, first + 1, [&](const std::string& id) { text += mission.FormatText(id); });
    header = mission.FormatText(LuaCastString(L, first));
}

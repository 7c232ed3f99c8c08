// The world of the demo data with a mission whose script calls the world's functions, and the
// checks of what a script's call returns or refuses, shared by the tests of those functions.
#pragma once

// The script functions that reach the world, over a new demo game: the binding table against the
// name lists of every group, and per group a table of calls with their argument order, casts,
// results and error texts.
#include "Frontend2D/TextFormat.h"
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CScriptContext.h"
#include "Missions/Script/ScriptFunctionGroups.h"
#include "Missions/Script/ScriptRegistration.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/CEventNationTimers.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Events/Letters/CChronicleEpidemic.h"
#include "Simulation/Events/Letters/CLetterBase.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Map/CNavData.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/CNewGameSettings.h"
#include "services/CUserFiles.h"
#include "support/DemoGameFlow.h"
#include "support/DemoTexts.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

inline lua_State* L()
{
    return MissionScriptContext().State();
}

class WorldFunctions : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        texts = new NTestSupport::CDemoTexts;
        NTestSupport::PrepareDemoGameFlow();
        g_GameFlow.StartNewGame();
    }
    static void TearDownTestSuite()
    {
        NTestSupport::EndDemoGameFlow();
        delete texts;
        texts = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(texts->Loaded());
        mission = GetMissionHandler().GetFirst();
        ASSERT_NE(mission, nullptr);
    }

    // Runs the chunk with the mission on call: "" when it runs, else the error's text.
    std::string Run(const std::string& chunk)
    {
        CMission::PushCalled(mission);
        std::string error;
        try {
            MissionScriptContext().RunText(chunk, "world.lua");
        } catch (const NOrvane::CException& e) {
            error = e.GetText();
        }
        CMission::PopCalled();
        return error;
    }
    // The integer the expression gives (the test fails on an error or another kind).
    std::optional<lua_Integer> Value(const std::string& expression)
    {
        const std::string error = Run("R = " + expression);
        EXPECT_EQ(error, "") << expression;
        lua_getglobal(L(), "R");
        std::optional<lua_Integer> v;
        if (lua_isinteger(L(), -1))
            v = lua_tointeger(L(), -1);
        lua_pop(L(), 1);
        return v;
    }
    double FloatValue(const std::string& expression)
    {
        EXPECT_EQ(Run("R = " + expression), "") << expression;
        lua_getglobal(L(), "R");
        EXPECT_TRUE(lua_type(L(), -1) == LUA_TNUMBER && !lua_isinteger(L(), -1)) << expression;
        const double v = lua_tonumber(L(), -1);
        lua_pop(L(), 1);
        return v;
    }
    // Whether the call raised the text (the report holds it).
    void ExpectError(const std::string& chunk, const std::string& text)
    {
        const std::string error = Run(chunk);
        EXPECT_NE(error.find(text), std::string::npos) << chunk << ": " << error;
    }

    // Open water (its cell and the cells 40 units round it) and a land cell.
    static bool FindWaterAndLand(MapPos& water, MapPos& land)
    {
        const CNavData* nav = CNavData::Get();
        bool haveWater = false, haveLand = false;
        for (std::int32_t y = 100; nav != nullptr && y < 3800 && !(haveWater && haveLand); y += 97)
            for (std::int32_t x = 100; x < 4800 && !(haveWater && haveLand); x += 89) {
                bool open = nav->IsWater(MapPos(x, y));
                for (int k = 0; open && k < 9; ++k)
                    open = nav->IsWater(MapPos(x + (k % 3 - 1) * 40, y + (k / 3 - 1) * 40));
                if (open && !haveWater) {
                    water = MapPos(x, y);
                    haveWater = true;
                } else if (!nav->IsWater(MapPos(x, y)) && !haveLand) {
                    land = MapPos(x, y);
                    haveLand = true;
                }
            }
        return haveWater && haveLand;
    }
    static std::string Pos(MapPos p) { return "{X = " + std::to_string(p.x) + ", Y = " + std::to_string(p.y) + "}"; }

    inline static NTestSupport::CDemoTexts* texts = nullptr;
    CMission* mission = nullptr;
};

// A run of the whole program for tests (the switch --test-new-game=DAYS): from the start menu
// it starts a new game, runs that many game days at speed 4, saves, loads the save again and
// goes back to the start menu; then the program ends. Every step writes a line to the log.
// In the scene land-battle (--test-scene=land-battle) it starts a new game and a land battle on a demo town
// instead, answers the troops question and lets the player fight it in the window.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CStadt;

// A land battle on a demo town: the player's first convoy docked in the first town with two
// gates, its crew armed with cutlasses and muskets, the town's garrison set, and the battle
// started as the coast battle starts it.
struct SDemoLandBattle {
    std::uint16_t crew = 300;
    std::int16_t cutlasses = 200, muskets = 100;
    std::uint16_t garrison = 250;
    // The musketeers chosen in the troops question.
    std::int32_t musketeers = 90;
    // Only a town whose landing place lies inside its map (not at its corner, where a town
    // without one has it), so that the party can be seen and ordered.
    bool landingInside = false;
    CConvoyHandle convoy;
    CStadtHandle town;
    CBattleHandle battle;

    // On a running game: false when it has no player's convoy, no town with two gates, or the
    // battle did not start.
    bool Start();
};

class CTestHook {
public:
    static constexpr const char* SAVE_NAME = "TestHook";
    // Frames of play after which the run gives up.
    static constexpr long MAX_FRAMES = 1000000;

    CTestHook(long days, bool landBattle) : m_days(days), m_landBattle(landBattle) {}
    // After every frame; true once the run is over and the program may end.
    bool AfterFrame();

private:
    enum class EStep { WAIT_FOR_MENU, WAIT_FOR_GAME, PLAYING, LAND_BATTLE, WAIT_FOR_RETURN, DONE };
    bool LandBattleFrame();
    long m_days;
    bool m_landBattle;
    SDemoLandBattle m_demo;
    EStep m_step = EStep::WAIT_FOR_MENU;
    std::uint32_t m_startTick = 0;
    long m_frames = 0;
};

// A run of the whole program for tests (the switch --test-new-game=DAYS): from the start menu
// it starts a new game, runs that many game days at speed 4, saves, loads the save again and
// goes back to the start menu; then the program ends. Every step writes a line to the log.
#pragma once

#include <cstdint>

class CTestHook {
public:
    static constexpr const char* SAVE_NAME = "TestHook";
    // Frames of play after which the run gives up.
    static constexpr long MAX_FRAMES = 1000000;

    explicit CTestHook(long days) : m_days(days) {}
    // After every frame; true once the run is over and the program may end.
    bool AfterFrame();

private:
    enum class EStep { WAIT_FOR_MENU, WAIT_FOR_GAME, PLAYING, WAIT_FOR_RETURN, DONE };
    long m_days;
    EStep m_step = EStep::WAIT_FOR_MENU;
    std::uint32_t m_startTick = 0;
    long m_frames = 0;
};

// A switch for the duel's window test (--test-duel): once the main game's sea map has stood for a
// while with no question open and its clock going, it stages the question a boarding asks before a sword fight (type
// 36) over an empty sea battle of its own, once. The program's ordinary code does the rest.
class CDuelTestHook {
public:
    explicit CDuelTestHook(bool on) : m_on(on) {}
    void AfterFrame();

private:
    static constexpr int READY_FRAMES = 60;
    bool m_on;
    bool m_staged = false;
    int m_readyFrames = 0;
};

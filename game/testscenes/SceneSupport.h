// What the scenes of the window tests share: lines in the log, the date, the current game state,
// a question answered as a player would, and the base of the scenes that stage once.
#pragma once

#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"

#include <string>

class CStadt;

namespace NTestScenes {

// A line "Test hook: <text>" in the log, which the window tests wait for.
void Say(const std::string& text);
// The world's date, year-month-day.
std::string Date();
// Whether the engine manager's current state is the one named, with no switch pending.
bool Current(const char* state);
// A question is answered with the first button of its popup, as a player would.
void AnswerFirstButton();
// Whether the main game's sea map has stood for the frames given, with the clock running and no
// question open (the count of such frames in a row kept in frames).
bool SeaMapStood(int& frames, int needed);

// The first of the player's convoys for which the test finds what it stages.
template <class Found>
CKonvoi* FirstPlayerConvoyWith(Found found)
{
    CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return nullptr;
    for (const CObjectHandle h : player->GetConvoys())
        if (CKonvoi* convoy = CConvoyHandle(h).Resolve(); convoy != nullptr && found(*convoy))
            return convoy;
    return nullptr;
}

}  // namespace NTestScenes

// What the switches of the window tests share: the switch, given on the command line; whether
// the scene was staged (each stages its own once); and the frames in a row that the game has
// stood ready for it.
class CSwitchTestHook {
public:
    explicit CSwitchTestHook(bool on) : m_on(on) {}

protected:
    static constexpr int READY_FRAMES = 60;
    // Whether the switch is on, the scene not staged yet and the main game running.
    bool Armed() const;
    // Whether the main game's sea map has now stood READY_FRAMES frames in a row with the clock
    // running and no question open.
    bool SeaMapReady();
    // Once armed and the sea map has stood ready: the scene is marked staged, and true.
    bool StageOnSeaMap();
    // Once armed: the town where the player's first convoy in a town lies, the scene then marked
    // staged; null (nothing staged) while the switch waits or no such convoy is in a town.
    CStadt* StageInPlayerConvoysTown();

    bool m_on;
    bool m_staged = false;
    int m_readyFrames = 0;
};

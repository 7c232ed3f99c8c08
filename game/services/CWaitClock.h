// How long the player waits for the game: from the order in the menu ("Set sail", "Load game")
// to the first frame the game draws. The menu starts the clock, the game's first frame logs the
// time ("MainGame: first frame <ms> ms after <what>") and stops it.
#pragma once

namespace NWaitClock {

// Starts the clock for the wait called what (a literal), restarting one that runs.
void Start(const char* what);
// With the clock running: logs the time since Start at a step of the wait
// ("Wait: <step> <ms> ms after <what>"), so that a long wait shows where it went.
void Mark(const char* step);
// With the clock running: logs the time since Start and stops the clock.
void FirstFrame();
// Stops the clock without a log line: the wait ended without a game (a refused savegame).
void Cancel();
// True while the clock runs: the player waits for the game, so no frame waits for the player.
bool IsWaiting();

}  // namespace NWaitClock

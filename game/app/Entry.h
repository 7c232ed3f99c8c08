// The program's entry: the single-instance lock, start-up, the message loop and the shutdown in
// their fixed order, and the crash path.
//
// Switches of the game: "/novideo" (start in the start menu) and "/defaultcursor" (plain
// cursors), found anywhere in the command line. Switches of our own, for tests and machines
// without a display:
//   --headless          no window on screen, the recording engine
//   --fake-clock=MS     the clock advances MS milliseconds per frame instead of running freely
//   --frames=N          the window is asked to close after N frames
//   --throw-in-frame=N  frame N throws an exception of the exception library (the crash path)
//   --nan-in-frame=N    frame N divides 0.0 by 0.0, a floating-point fault (the crash path)
//   --test-new-game=N   from the start menu a new game, N days played, saved and loaded
//   --test-scene=NAME   a window test's scene staged in the running game (testscenes/TestScenes.h)
//   --test-scene=PATH   a window test's scene file, a mission script run once the game stands
//                       ready for it (testscenes/SceneFile.h)
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct SEntryOptions {
    std::string commandLine;
    bool headless = false;
    int fakeClockStep = 0;
    // The test clock stands still from this time (ms) on, so that a window shows one moment of
    // its animations; 0 never.
    long fakeClockStop = 0;
    long frames = -1;
    long throwInFrame = -1;
    long nanInFrame = -1;
    // Game days of the test run from the start menu; 0 none.
    long testNewGameDays = 0;
    // The window tests' scenes by name (--test-scene=NAME, once for each), in the order given.
    std::vector<std::string> testScenes;
};

// Reads the arguments (argv[1] onwards); unknown arguments stay in the command line.
SEntryOptions ParseEntryOptions(const std::vector<std::string>& args);

// A test scene asked for that the table does not hold and that names no scene file: the line "No
// test scene "<name>"; the scenes are: <every scene's name>" on error and 2 (the run's exit
// status), before anything starts; 0 when every scene asked for is there. A scene file is read
// and run in the game, which refuses it there when it cannot be.
int RefuseUnknownTestScenes(const SEntryOptions& options, std::ostream& error);

// The data set the program runs on: the current folder when it is one (it holds the folders
// "Data" and "scripts"), else the folder DATA_SET_FOLDER beside the program's folder; "" when
// neither is.
inline constexpr const char* DATA_SET_FOLDER = "gamedata";
std::string FindDataSet(const std::string& current, const std::string& programFolder);

// The run ends with exit status 1 (a start or a game that could not go on); the crash path sets
// it too.
void SetExitFailure();

// The whole run of the program; answers the exit status: 0, 1 when it could not go on, or 2 when
// a test scene asked for is not there (nothing started).
int RunProgram(const SEntryOptions& options);

// The run-time library's check handler of the start-up: a failed check throws the exception
// library's exception (code 0) "<the check's description>\nLine #<line>\nFile:<file>\nModule:<module>"
// ("Unknown" for a missing file or module), which ends in the crash path.
int RunTimeCheckFailed(int check, const char* file, int line, const char* module, const char* format, ...);

inline constexpr const char* kInstanceMutexName = "{{5E1B7C42-9A03-4d6e-8F21-3C7D0A94B6E8}}";
inline constexpr const char* kAlreadyRunningText =
    "TM2 is already running! You can only start one instance of TM2. Please close your current one if you "
    "want to start another instance.";

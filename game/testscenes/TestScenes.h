// The scenes the window tests stage in the running game, started with the switch
// --test-scene=NAME (a scene of the table below) or --test-scene=PATH (a scene file, a mission
// script: SceneFile.h), given once for each scene, and the run of a new game
// (--test-new-game=DAYS). Each scene stages its world once the game stands ready for it; the
// program's ordinary code does the rest.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A scene in the running game, ticked after every frame.
class ITestScene {
public:
    ITestScene() = default;
    ITestScene(const ITestScene&) = delete;
    ITestScene& operator=(const ITestScene&) = delete;
    virtual ~ITestScene() = default;
    // After every frame; true once the run is over and the program may end.
    virtual bool AfterFrame() = 0;
};

// A row of the table of scenes.
struct STestScene {
    const char* name;
    // The scene keeps its savegames and options apart from the player's.
    bool ownSaveFolder;
    std::unique_ptr<ITestScene> (*make)();
};

// Every scene, in the order the scenes are ticked after a frame.
std::span<const STestScene> TestScenes();
// The scene of that name, matched exactly; null when there is none.
const STestScene* FindTestScene(std::string_view name);
// The scenes of the names given, each once: the table's in its order, then the scene files (the
// names that name one: IsTestSceneFile) in the order given; a name of neither is left out.
std::vector<std::unique_ptr<ITestScene>> MakeTestScenes(const std::vector<std::string>& names);
// The run of a new game from the start menu over that many game days.
std::unique_ptr<ITestScene> MakeNewGameRun(long days);

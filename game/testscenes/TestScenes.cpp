/*
 * Scene names from the command line become objects that the program ticks after each frame. The
 * table SCENES ties a name to a factory, and CSwitchScene wraps hooks of different types, which
 * share no virtual AfterFrame, behind ITestScene. CRunScene wraps the runs from the start menu and
 * passes on their word that the run is over. Scene files have no row in the table and are made
 * straight from their path.
 */
#include "testscenes/TestScenes.h"

#include "testscenes/BattleScenes.h"
#include "testscenes/MapScenes.h"
#include "testscenes/NewGameRun.h"
#include "testscenes/SceneFile.h"
#include "testscenes/TownScenes.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A run from the start menu: a new game played for days, or a land battle.
class CRunScene final : public ITestScene {
public:
    CRunScene(long days, bool landBattle) : m_run(days, landBattle) {}
    bool AfterFrame() override { return m_run.AfterFrame(); }

private:
    CTestHook m_run;
};

// A scene that stages once in a running game (a switch's, or a scene file's made with its path);
// the run goes on after it.
template <class THook>
class CSwitchScene final : public ITestScene {
public:
    template <class TArgument>
    explicit CSwitchScene(const TArgument& argument) : m_hook(argument)
    {
    }
    bool AfterFrame() override
    {
        m_hook.AfterFrame();
        // A staged scene does not end the program, so the result is false even after the hook has
        // done its work.
        return false;
    }

private:
    THook m_hook;
};

template <class THook>
std::unique_ptr<ITestScene> Make()
{
    // The true becomes the hook's switch: a scene is made when its name was given, so it counts as
    // on from the start.
    return std::make_unique<CSwitchScene<THook>>(true);
}

std::unique_ptr<ITestScene> MakeLandBattle()
{
    return std::make_unique<CRunScene>(0, true);
}

// The order of the rows is the order in which chosen scenes are made, so moving a row changes
// which of two scenes acts first.
const STestScene SCENES[] = {
    {"land-battle", true, &MakeLandBattle},
    {"duel", false, &Make<CDuelTestHook>},
    {"sea-map-finds", false, &Make<CSeaMapTestHook>},
    {"damaged-ship", false, &Make<CDamagedShipTestHook>},
    {"town-changes-hands", false, &Make<CTownChangeTestHook>},
    {"battle-dialogs", false, &Make<CBattleDialogsTestHook>},
    {"sea-battle", false, &Make<CSeaBattleTestHook>},
    {"town-attack", false, &Make<CTownAttackTestHook>},
    {"raid", false, &Make<CRaidTestHook>},
    {"property", false, &Make<CPropertyTestHook>},
    {"governor-offer", false, &Make<CGovernorOfferTestHook>},
    {"letter", false, &Make<CLetterTestHook>},
};

}  // namespace

std::span<const STestScene> TestScenes()
{
    return SCENES;
}

const STestScene* FindTestScene(std::string_view name)
{
    const auto* found =
        std::find_if(std::begin(SCENES), std::end(SCENES), [name](const STestScene& s) { return name == s.name; });
    return found != std::end(SCENES) ? found : nullptr;
}

std::vector<std::unique_ptr<ITestScene>> MakeTestScenes(const std::vector<std::string>& names)
{
    std::vector<std::unique_ptr<ITestScene>> made;
    // Going through the table, not the names, gives its order and makes a scene once even when its
    // name was given twice.
    for (const STestScene& scene : SCENES)
        if (std::find(names.begin(), names.end(), scene.name) != names.end())
            made.push_back(scene.make());
    std::vector<std::string> files;
    // Repeats are found by their exact text: "a/b.lua" given twice makes one scene, but "a/b.lua"
    // and "./a/b.lua" make two.
    for (const std::string& name : names)
        if (IsTestSceneFile(name) && std::find(files.begin(), files.end(), name) == files.end()) {
            files.push_back(name);
            made.push_back(std::make_unique<CSwitchScene<CSceneFileTestHook>>(name));
        }
    return made;
}

std::unique_ptr<ITestScene> MakeNewGameRun(long days)
{
    return std::make_unique<CRunScene>(days, false);
}

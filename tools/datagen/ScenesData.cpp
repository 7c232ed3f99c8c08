// Demo data entry for 3D scenes: every data/scenes/<name>.txt becomes "scenes\<name>.scn", the
// engine's scene file as it stands. The entry fails unless the scene holds a camera named like
// the file, the object a scene box looks for to draw the scene. The files below
// data/scenes/engine/ are scenes and models the game loads by their own names (the start menu's
// harbour "Hauptmenu.xml", its gull "moeve/Moeve8.xml"); they keep their names and folders.
#include "datagen/DemoData.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

bool HasCamera(const std::string& text, const std::string& name)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, object;
        if (words >> kind >> object && kind == "camera" && object == name)
            return true;
    }
    return false;
}

void WriteScenes(const SContext& context)
{
    std::vector<std::filesystem::path> scenes;
    for (const auto& entry : std::filesystem::directory_iterator(context.source / "scenes"))
        if (entry.path().extension() == ".txt")
            scenes.push_back(entry.path());
    std::sort(scenes.begin(), scenes.end());
    for (const auto& scene : scenes) {
        const std::string text = ReadText(scene);
        const std::string name = scene.stem().string();
        if (!HasCamera(text, name))
            throw std::runtime_error("scenes/" + scene.filename().string() + ": no camera named " + name);
        WriteBytes(context.output / "scenes" / (name + ".scn"), text);
    }
    const auto engine = context.source / "scenes" / "engine";
    if (std::filesystem::exists(engine))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(engine))
            if (entry.is_regular_file())
                WriteBytes(context.output / std::filesystem::relative(entry.path(), engine), ReadText(entry.path()));
}

const bool regScenes = RegisterEntry("scenes", WriteScenes);

}  // namespace

}  // namespace NDemoData

// A window test's scene kept as data: a mission script under tests/ (tests/scenes/*.lua) named by
// the scene switch (--test-scene=PATH). The file is read when the program starts and run once,
// when the game stands ready for it, through the missions' script runtime: in the same Lua state,
// sandbox and limits as the data set's mission scripts, so that it stages its world with their
// functions and has no more rights than they have. A line of the file "-- scene: sea map" has it
// run once the main game's sea map has stood a while with its clock going and no question open;
// without one it runs as soon as the main game runs. The log says what ran ("Test scene: <path>
// ran") or what was refused and why ("Test scene: <path> refused: <error>"); a refused file
// changes nothing else.
#pragma once

#include "testscenes/SceneSupport.h"

#include <cstddef>
#include <string>
#include <string_view>

// Whether the switch's value names a scene file rather than a scene of the table: it holds a
// slash (either one) or ends in ".lua" (any case).
bool IsTestSceneFile(std::string_view value);
// The scene file's path as the program finds it once it has gone to its data set's folder: the
// value with '\' read as '/', made absolute against the folder the program was started in.
std::string TestSceneFilePath(std::string_view value, const std::string& startFolder);

// A scene file's text as read, or why it could not be read.
struct SSceneFile {
    std::string path;
    std::string text;
    // Empty when the text was read.
    std::string error;
    // Whether it waits for the sea map.
    bool onSeaMap = false;
};

// The most bytes a scene file may hold.
inline constexpr std::size_t SCENE_FILE_LIMIT = std::size_t(1) << 20;
// Reads the file: a path that is no regular file, one that cannot be read or one over the limit
// gives the error and no text.
SSceneFile ReadTestSceneFile(const std::string& path);
// The scene file of the bytes read from the path: over the limit, the error and no text.
SSceneFile TestSceneFileOf(const std::string& path, std::string text);
// Runs the text read through the missions' runtime and logs the outcome: "<path> ran", or, for a
// file that was not read or whose script does not load or fails, "<path> refused: <error>" (the
// runtime's report for a script); the text logged after "Test scene: ".
std::string RunTestSceneFile(const SSceneFile& file);

// The scene of a file, run once when the game stands ready for it.
class CSceneFileTestHook : public CSwitchTestHook {
public:
    explicit CSceneFileTestHook(const std::string& path);
    void AfterFrame();

private:
    SSceneFile m_file;
};

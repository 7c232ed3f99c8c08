/*
 * Turns a switch value into a Lua scene that runs once in the game. IsTestSceneFile tells a file
 * from a scene's name, TestSceneFilePath makes its path, and ReadTestSceneFile loads it into an
 * SSceneFile whose error text stands for any refusal. The hook reads the file when it is
 * constructed but runs it, or logs the refusal, only when its moment comes.
 */
#include "testscenes/SceneFile.h"

#include "Missions/Script/CScriptContext.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

namespace {

// Must fill its line from the first character: blanks before it prevent the match, blanks after it
// do not.
constexpr std::string_view SEA_MAP_LINE = "-- scene: sea map";

std::string Tell(const std::string& text)
{
    NOrvane::Log().Write(-1, ("Test scene: " + text + "\n").c_str());
    return text;
}

// Whether a line of the text, its blanks at the end left out, is the sea map's.
bool WaitsForSeaMap(const std::string& text)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Taking off '\r' lets files with Windows line ends match, as getline cuts only at '\n'.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line == SEA_MAP_LINE)
            return true;
    }
    return false;
}

std::string TooLarge()
{
    return "it holds more than " + std::to_string(SCENE_FILE_LIMIT) + " bytes";
}

}  // namespace

bool IsTestSceneFile(std::string_view value)
{
    if (value.find_first_of("/\\") != std::string_view::npos)
        return true;
    constexpr std::string_view EXTENSION = ".lua";
    // The name must be longer than the extension, so ".lua" alone is no file. Only the value's
    // letters are folded to lower case: "Duel.LUA" matches.
    return value.size() > EXTENSION.size() &&
           std::equal(EXTENSION.begin(), EXTENSION.end(), value.end() - EXTENSION.size(),
                      [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b); });
}

std::string TestSceneFilePath(std::string_view value, const std::string& startFolder)
{
    std::string path(value);
    // Backslashes separate folders only on Windows, so they are turned before the path is parsed.
    // From the start folder /games/run, "..\scenes\a.lua" becomes /games/scenes/a.lua.
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::filesystem::path given(path);
    if (given.is_absolute() || startFolder.empty())
        return given.lexically_normal().string();
    return (std::filesystem::path(startFolder) / given).lexically_normal().string();
}

SSceneFile ReadTestSceneFile(const std::string& path)
{
    SSceneFile file;
    file.path = path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        file.error = "no such file";
        return file;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // Checked before reading, so that an oversized file is never loaded into memory.
    if (ec || size > SCENE_FILE_LIMIT) {
        file.error = ec ? "its size cannot be read" : TooLarge();
        return file;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened shows here, by a failed stream that is not at its end.
    if (!in && !in.eof()) {
        file.error = "it cannot be read";
        return file;
    }
    return TestSceneFileOf(path, std::move(text));
}

SSceneFile TestSceneFileOf(const std::string& path, std::string text)
{
    SSceneFile file;
    file.path = path;
    if (text.size() > SCENE_FILE_LIMIT) {
        file.error = TooLarge();
        return file;
    }
    // Must come before the move below, which leaves text without its contents.
    file.onSeaMap = WaitsForSeaMap(text);
    file.text = std::move(text);
    return file;
}

std::string RunTestSceneFile(const SSceneFile& file)
{
    if (!file.error.empty())
        return Tell(file.path + " refused: " + file.error);
    try {
        // The chunk is named by the file's name, as the runtime names a mission file.
        MissionScriptContext().RunText(file.text, std::filesystem::path(file.path).filename().string());
    } catch (const std::exception& e) {
        return Tell(file.path + " refused: " + e.what());
    }
    return Tell(file.path + " ran");
}

CSceneFileTestHook::CSceneFileTestHook(const std::string& path) : CSwitchTestHook(true), m_file(ReadTestSceneFile(path))
{
}

void CSceneFileTestHook::AfterFrame()
{
    if (m_file.onSeaMap ? !StageOnSeaMap() : !Armed())
        return;
    // Set before the run, so that a script that fails is not started again on the next frame.
    m_staged = true;
    RunTestSceneFile(m_file);
}

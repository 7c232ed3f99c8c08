// The trade routes' files as the convoys reach them: the path of a plain name in the user's route
// folder, a whole file written safely over the old one, and a whole file read back. The save and
// load code connects its side while the program starts; until then no name has a path and
// nothing is written or read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class IRouteFiles {
public:
    // The path of the name with the extension in the route folder, or "" when the name is not
    // valid; an existing file whose name differs only in case is the one meant.
    virtual std::string PathOf(const std::string& name, const char* extension) = 0;
    // False (and the old file untouched) when any step fails.
    virtual bool WriteReplacing(const std::string& path, const std::uint8_t* data, std::size_t size) = 0;
    // False when the file does not exist or cannot be read.
    virtual bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) = 0;

protected:
    ~IRouteFiles() = default;
};

// The connected side, or one without files while none is connected.
IRouteFiles& RouteFiles();
// The save and load code connects its side here (null disconnects it).
void ConnectRouteFiles(IRouteFiles* files);

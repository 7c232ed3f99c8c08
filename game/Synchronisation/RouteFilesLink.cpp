// The save and load code's side of the trade routes' files: the route folder of the user's
// folders, written and read as the savegames are.
#include "Simulation/Convoys/IRouteFiles.h"
#include "Synchronisation/SavegameFile.h"
#include "services/CUserFiles.h"

namespace {

class CRouteFilesLink final : public IRouteFiles {
public:
    std::string PathOf(const std::string& name, const char* extension) override
    {
        return NSavegameFile::UserFilePath(CUserFiles::AUTOROUTE, name, extension);
    }
    bool WriteReplacing(const std::string& path, const std::uint8_t* data, std::size_t size) override
    {
        return NSavegameFile::WriteReplacing(path, data, size);
    }
    bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) override
    {
        return NSavegameFile::ReadWhole(path, bytes);
    }
};

constinit CRouteFilesLink g_link;
[[maybe_unused]] const bool g_connected = (ConnectRouteFiles(&g_link), true);

}  // namespace

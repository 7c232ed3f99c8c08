/*
 * Gives access to the connected route files, with a class that refuses every request for the time
 * none is connected.
 */
#include "Simulation/Convoys/IRouteFiles.h"

#include "Simulation/Templates/TConnected.h"

namespace {

class CNoRouteFiles final : public IRouteFiles {
public:
    std::string PathOf(const std::string&, const char*) override { return std::string(); }
    bool WriteReplacing(const std::string&, const std::uint8_t*, std::size_t) override { return false; }
    bool ReadWhole(const std::string&, std::vector<std::uint8_t>&) override { return false; }
};

using CSide = TConnected<IRouteFiles, CNoRouteFiles>;

}  // namespace

IRouteFiles& RouteFiles()
{
    return CSide::Get();
}

// The interface's destructor is protected, so the object cannot be deleted through this pointer.
void ConnectRouteFiles(IRouteFiles* files)
{
    CSide::Connect(files);
}

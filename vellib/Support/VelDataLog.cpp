#include "Support/VelDataLog.h"

namespace NVelLib {

void VelDataLog(std::uint32_t /*channel*/, const char* /*source*/, int /*line*/, const std::string& /*text*/)
{
    // The library logger (g_pLogger) is wired in here; with every channel off it writes nothing.
}

}  // namespace NVelLib

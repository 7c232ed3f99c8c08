/*
 * Holds the process's single extension loader. It is made either by the registered module
 * initialisation or by the first GetExtLoader call, whichever comes first, and deleted at module
 * exit. Settings, feature and device calls pass through it to the extension it owns.
 */
#include "services/CTM2ExtLoader.h"

#include "OrvaneCore.h"

#include <ostream>

namespace {

CTM2ExtLoader* g_loader = nullptr;

void InitModule(std::ostream& stream)
{
    stream << "TM2ExtLoader init...\n";
    GetExtLoader();
}

void ExitModule()
{
    delete g_loader;
    // Cleared so that ExistingExtLoader answers null after exit; a later GetExtLoader would build
    // a fresh loader with its settings read again.
    g_loader = nullptr;
}

const bool g_registered =
    NOrvane::RegisterDelayedInitialization(InitModule, ExitModule, "TM2ExtLoader: VantorraManager");

}  // namespace

CTM2ExtLoader& GetExtLoader()
{
    (void)g_registered;
    if (!g_loader)
        g_loader = new CTM2ExtLoader;
    return *g_loader;
}

CTM2ExtLoader* ExistingExtLoader()
{
    return g_loader;
}

CTM2ExtLoader::CTM2ExtLoader() : m_extension(std::make_unique<CTM2Extension>())
{
}

CExtFeature* CTM2ExtLoader::CallFeature(int n)
{
    if (n < 0 || n >= 14 || !m_extension)
        return nullptr;
    // Numbers 0 to 13 can still give null, as 6, 9 and 13 do.
    return m_extension->Feature(n);
}

std::int32_t CTM2ExtLoader::GetIntSetting(const char* key) const
{
    return m_extension ? m_extension->GetIntSetting(key) : 0;
}

bool CTM2ExtLoader::GetBoolSetting(const char* key) const
{
    return m_extension && m_extension->GetBoolSetting(key);
}

void CTM2ExtLoader::OnDeviceLost()
{
    if (m_extension)
        m_extension->OnDeviceLost();
}

void CTM2ExtLoader::OnDeviceRestored()
{
    if (m_extension)
        m_extension->OnDeviceRestored();
}

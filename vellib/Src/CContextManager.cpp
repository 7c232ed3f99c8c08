/*
 * Keeps one handle for each registered client and a current one, which is a copy of a registered
 * handle or null. Clients have to be registered before they can be made current.
 */
#include "Src/CContextManager.h"

#include "Src/CVantorraClient.h"

#include <algorithm>

namespace NVelLib {

CContextManager* g_pContextMgr = nullptr;

CContextManager::CContextManager() : m_current(static_cast<CVantorraClient*>(nullptr))
{
}

CContextManager::~CContextManager()
{
    for (auto& client : m_clients)
        client.Set(nullptr);
}

bool CContextManager::SetCurrentContext(CVantorraClient* client)
{
    if (!client) {
        m_current = CSmartPtr<CVantorraClient>(static_cast<CVantorraClient*>(nullptr));
        return true;
    }
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [client](const CSmartPtr<CVantorraClient>& c) { return c.Get() == client; });
    if (it == m_clients.end())
        return false;
    // The registered handle is copied instead of a new one being made from the pointer, so that
    // the current context shares its cell and is cleared along with it by the destructor.
    m_current = *it;
    return true;
}

bool CContextManager::RegisterClient(CVantorraClient* client)
{
    CSmartPtr<CVantorraClient> handle(client);
    m_clients.push_back(handle);
    // The client gets the same handle as the list, so it too sees the cell being cleared.
    if (client)
        client->SetContext(handle);
    return true;
}

void CContextManager::UnregisterClient(CVantorraClient* client)
{
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [client](const CSmartPtr<CVantorraClient>& c) { return c.Get() == client; });
    if (it != m_clients.end())
        m_clients.erase(it);
}

}  // namespace NVelLib

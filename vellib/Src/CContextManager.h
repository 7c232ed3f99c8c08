// The clients of the process and the current client context.
#pragma once

#include "Src/CSmartPtr.h"

#include <vector>

namespace NVelLib {

class CVantorraClient;

class CContextManager {
public:
    CContextManager();
    // Clears the cell of every registered client, so objects still holding one see no client.
    ~CContextManager();
    CContextManager(const CContextManager&) = delete;
    CContextManager& operator=(const CContextManager&) = delete;

    CSmartPtr<CVantorraClient>& CurrentContext() { return m_current; }

    // Null: no current client. A client that is not registered: false, nothing changes.
    bool SetCurrentContext(CVantorraClient* client);

    // Adds a client with a context of its own and gives the client's object that context.
    bool RegisterClient(CVantorraClient* client);
    // Drops the client's entry; its cell keeps the client for objects that still hold it.
    void UnregisterClient(CVantorraClient* client);

private:
    std::vector<CSmartPtr<CVantorraClient>> m_clients;
    CSmartPtr<CVantorraClient> m_current;
};

// Made by the library's start and ended by its stop; null outside them.
extern CContextManager* g_pContextMgr;

}  // namespace NVelLib

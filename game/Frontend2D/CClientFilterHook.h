// An object that hears every event the current game state hands out (its event filter), and
// leaves that filter again only while the state still lives: the state may end first.
#pragma once

#include "Src/CContextObject.h"
#include "Src/CObject.h"
#include "Src/CVantorraClient.h"

#include <memory>

class CClientFilterHook {
public:
    CClientFilterHook() = default;
    CClientFilterHook(const CClientFilterHook&) = delete;
    CClientFilterHook& operator=(const CClientFilterHook&) = delete;
    ~CClientFilterHook() { Remove(); }

    // The filter joins the current state's filters (nothing without a state); a filter it held
    // before leaves first.
    void Install(NVelLib::CObject* filter)
    {
        Remove();
        const NVelLib::CContextObject context;
        NVelLib::CVantorraClient* client = context.Context().Get();
        if (client == nullptr || filter == nullptr)
            return;
        client->InstallEventFilter(filter);
        m_host = client;
        m_hostAlive = client->AliveToken();
        m_filter = filter;
    }
    void Remove()
    {
        if (m_host != nullptr && !m_hostAlive.expired())
            m_host->RemoveEventFilter(m_filter);
        m_host = nullptr;
        m_filter = nullptr;
        m_hostAlive.reset();
    }

private:
    NVelLib::CObject* m_host = nullptr;
    NVelLib::CObject* m_filter = nullptr;
    std::weak_ptr<void> m_hostAlive;
};

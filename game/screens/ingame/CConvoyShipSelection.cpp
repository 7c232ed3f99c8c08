/*
 * Keeps the selected convoys and ships as two lists of handles and tells listeners what changed. A
 * list is altered first and its signals go out last, from local copies, so a slot may call back
 * into the class while entries are being announced. Pushing saves a copy of the convoy list and
 * popping puts it back; ships take no part in that. The group functions hold nothing here and go
 * through the player's info instead.
 */
#include "screens/ingame/CConvoyShipSelection.h"

#include "screens/ingame/GameMenuEvents.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/Convoys/CKonvoi.h"

#include <algorithm>

CConvoyShipSelection::~CConvoyShipSelection()
{
    ClearConvoys(false);
    ClearShips(false);
    m_saved.clear();
}

void CConvoyShipSelection::ClearConvoys(bool notify)
{
    // Taken out first: a slot may select again while the old entries are announced.
    std::vector<CConvoyHandle> old;
    old.swap(m_convoys);
    if (!notify || old.empty())
        return;
    NGameMenuEvents::Raise(NGameMenuEvents::MENU_CONVOY_VIEW, 0, 0, -1, -1);
    // A copied sigc++ signal shares its slots with the member, so the loop needs nothing more from
    // this object even if a slot destroys it.
    auto signal = ConvoyDeselected;
    for (const CConvoyHandle& c : old)
        signal.emit(c);
}

void CConvoyShipSelection::ClearShips(bool notify)
{
    std::vector<CSchiffHandle> old;
    old.swap(m_ships);
    if (!notify || old.empty())
        return;
    NGameMenuEvents::Raise(NGameMenuEvents::MENU_SHIP_VIEW, 0, 0, -1, -1);
    auto signal = ShipDeselected;
    for (const CSchiffHandle& s : old)
        signal.emit(s);
}

bool CConvoyShipSelection::HasConvoy(CObjectHandle convoy) const
{
    const CConvoyHandle c(convoy);
    return std::find(m_convoys.begin(), m_convoys.end(), c) != m_convoys.end();
}

void CConvoyShipSelection::AddConvoy(CObjectHandle convoy)
{
    const CConvoyHandle c(convoy);
    if (HasConvoy(c))
        return;
    m_convoys.push_back(c);
    auto signal = ConvoySelected;
    signal.emit(c);
}

void CConvoyShipSelection::AddShip(CObjectHandle ship)
{
    const CSchiffHandle s(ship);
    if (std::find(m_ships.begin(), m_ships.end(), s) != m_ships.end())
        return;
    m_ships.push_back(s);
    auto signal = ShipSelected;
    signal.emit(s);
}

void CConvoyShipSelection::SelectConvoy(CObjectHandle convoy)
{
    // With A and B selected, picking A announces A and B as deselected, then A as selected.
    ClearConvoys(true);
    AddConvoy(convoy);
}

void CConvoyShipSelection::SelectShip(CObjectHandle ship)
{
    ClearShips(true);
    AddShip(ship);
}

void CConvoyShipSelection::RemoveShip(CObjectHandle ship)
{
    const CSchiffHandle s(ship);
    const auto at = std::find(m_ships.begin(), m_ships.end(), s);
    if (at == m_ships.end())
        return;
    m_ships.erase(at);
    auto signal = ShipDeselected;
    signal.emit(s);
}

void CConvoyShipSelection::Clear()
{
    ClearConvoys(false);
    ClearShips(false);
    m_saved.clear();
}

void CConvoyShipSelection::PushConvoySelection()
{
    m_saved.push_back(m_convoys);
}

void CConvoyShipSelection::PopConvoySelection()
{
    if (m_saved.empty())
        return;
    std::vector<CConvoyHandle> restored = std::move(m_saved.back());
    m_saved.pop_back();
    // Handles can go stale while saved: a saved A, B, C whose B is gone comes back as A, C.
    restored.erase(
        std::remove_if(restored.begin(), restored.end(), [](const CConvoyHandle& c) { return c.Resolve() == nullptr; }),
        restored.end());
    // Replaces the current entries without announcing them as deselected. The loop below runs over
    // the local list, so slots may change the selection.
    m_convoys = restored;
    auto signal = ConvoySelected;
    for (const CConvoyHandle& c : restored)
        signal.emit(c);
}

void CConvoyShipSelection::StoreGroup(unsigned slot, CObjectHandle convoy)
{
    CHaendler* player = GetPlayerHandle().Resolve();
    if (!player)
        return;
    // The info may not exist yet; it is asked for again afterwards because it can still be null.
    if (!player->GetInfo())
        player->EnsureInfo();
    if (CHaendlerInfo* info = player->GetInfo())
        info->SetConvoyGroup(slot, CConvoyHandle(convoy));
}

CConvoyHandle CConvoyShipSelection::GetConvoyGroup(unsigned slot)
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    // Reading does not create the info; without one the group reads as empty.
    const CHaendlerInfo* info = player ? player->GetInfo() : nullptr;
    return info ? info->GetConvoyGroup(slot) : CConvoyHandle();
}

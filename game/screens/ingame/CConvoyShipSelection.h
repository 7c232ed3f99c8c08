// What the player has selected: an ordered list of convoys and one of ships, each without
// duplicates, with a signal for every entry that joins or leaves. The first convoy is the one
// most screens act on. A stack of saved convoy lists lets a battle in town take the selection
// over and give it back. Entries are handles and may go stale; readers resolve and skip them.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <vector>

class CConvoyShipSelection {
public:
    CConvoyShipSelection() = default;
    virtual ~CConvoyShipSelection();
    CConvoyShipSelection(const CConvoyShipSelection&) = delete;
    CConvoyShipSelection& operator=(const CConvoyShipSelection&) = delete;

    // With notify and a non-empty list: "OnGameMenu" (14, 0, 0, -1, -1), then ConvoyDeselected
    // for each entry in order. The list is emptied in every case.
    void ClearConvoys(bool notify);
    // The same for ships with menu 16.
    void ClearShips(bool notify);
    // Appends and announces the convoy unless it is in the list already.
    void AddConvoy(CObjectHandle convoy);
    void AddShip(CObjectHandle ship);
    // A notifying clear, then the add (also of a convoy that no longer resolves).
    void SelectConvoy(CObjectHandle convoy);
    void SelectShip(CObjectHandle ship);
    // Removes the ship and announces it; nothing when it is not selected.
    void RemoveShip(CObjectHandle ship);
    // Both lists cleared without notice and the stack emptied.
    void Clear();

    void PushConvoySelection();
    // The top saved list becomes the selection: its convoys that still resolve are announced
    // again in order, the others are dropped silently. Nothing with an empty stack.
    void PopConvoySelection();

    // The player's convoy groups (slots 0-9 of the player's trader; keys 1-9): a handle of
    // another type is stored as the empty convoy handle; a slot above 9 or a game without a
    // player reads as the empty handle and takes nothing.
    static void StoreGroup(unsigned slot, CObjectHandle convoy);
    static CConvoyHandle GetConvoyGroup(unsigned slot);

    CConvoyHandle GetFirstConvoyHandle() const { return m_convoys.empty() ? CConvoyHandle() : m_convoys.front(); }
    const std::vector<CConvoyHandle>& Convoys() const { return m_convoys; }
    const std::vector<CSchiffHandle>& Ships() const { return m_ships; }
    bool HasConvoy(CObjectHandle convoy) const;
    std::size_t SavedSelections() const { return m_saved.size(); }

    sigc::signal<void(CConvoyHandle)> ConvoySelected;
    sigc::signal<void(CConvoyHandle)> ConvoyDeselected;
    sigc::signal<void(CSchiffHandle)> ShipSelected;
    sigc::signal<void(CSchiffHandle)> ShipDeselected;

private:
    std::vector<CSchiffHandle> m_ships;
    std::vector<CConvoyHandle> m_convoys;
    std::vector<std::vector<CConvoyHandle>> m_saved;
};

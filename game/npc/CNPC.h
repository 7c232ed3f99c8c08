// The town characters (types 1-15) and their manager. So far a character is its handle, its type,
// its town and its name ids; the dialogs and the character kinds join it here.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/THandler.h"

#include <cstdint>

class CNPC {
public:
    // The create data of every character: its type, then a handle (mostly its town).
    struct SCreateData {
        std::uint32_t type;
        std::uint32_t handle;
    };

    CNPC(CNPCHandle handle, std::uint32_t type) : m_handle(handle), m_type(type) {}
    virtual ~CNPC() = default;

    CNPCHandle GetHandle() const { return m_handle; }
    std::uint32_t GetType() const { return m_type; }
    std::uint32_t GetTypeId() const { return m_type; }
    CStadtHandle GetTown() const { return m_town; }
    std::uint8_t GetFirstNameId() const { return m_firstName; }
    // 255 = none.
    std::uint8_t GetLastNameId() const { return m_lastName; }

    // The trader in dialog with the character; empty while nobody talks to it.
    CHaendlerHandle GetTrader() const { return m_trader; }
    void SetTrader(CHaendlerHandle trader) { m_trader = trader; }
    // 1 palace, 2 market, 3 tavern, 4 church; 0 before the character is placed.
    std::uint32_t GetPlaceKind() const { return m_placeKind; }
    void SetPlaceKind(std::uint32_t kind) { m_placeKind = kind; }

    // Whether the character has something for the player (a mission, goods, a captain to hire);
    // the kinds that offer something answer for themselves.
    virtual bool HasOffer() const { return false; }
    // A bride (type 9) answers whether she is ready to become the player's wife: courted to the
    // end and not his wife yet. The bride's kind answers for itself; others never are.
    virtual bool IsReadyForMarriage() const { return false; }
    // A tavern captain (type 12) answers the captain it stands for; other characters none.
    virtual CCaptainHandle GetCaptain() const { return CCaptainHandle(); }
    // Moves the character into a town that resolves: it leaves the old town's character list and
    // joins the new one's. False when the town does not resolve.
    bool SetTown(CStadtHandle town);
    // Removes the character from its town and deletes it from the manager. Throws while a trader
    // in use talks to it; the character then stays as it was.
    // Whether a trader is talking to the character: it cannot be destroyed then.
    bool IsInConversation() const;
    void Destroy();

    virtual void MemoryWrite(CMemStream& stream) const = 0;
    // The character's reaction to its timer event, which it reads as the queue's running event.
    // A least form until the character kinds fill it in.
    virtual void OnNPCEvent() {}

protected:
    CNPCHandle m_handle;
    std::uint32_t m_type;
    CStadtHandle m_town;
    CHaendlerHandle m_trader;
    std::uint32_t m_placeKind = 0;
    std::uint8_t m_firstName = 0;
    std::uint8_t m_lastName = 255;
};

class CNPCHandler : public THandler<CNPC, CNPCHandle> {};

// The town-character manager, created on first use.
CNPCHandler& GetNPCHandler();

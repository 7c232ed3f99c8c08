// A town character (handle type 4): a person in a town whom the player can talk to. It lives in
// one town, stands at one place of it (palace, market, tavern or church), talks with one trader at
// a time through dialog pages and carries an event source for the missions that listen to it.
// Every character is an object of the character manager (`GetNPCHandler`), which makes the kinds
// registered with it and saves them with the world.
#pragma once

#include "Simulation/Events/CEventSource.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/THandler.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <string>

class CNPCDialogData;
class CNPCTransfer;

class CNPC {
public:
    static constexpr const char* MODULE = "NPC";
    // The load error of a block whose type is not the reading kind's.
    static constexpr std::int32_t BAD_TYPE = 1;
    // Places.
    static constexpr std::uint32_t PLACE_PALACE = 1;
    static constexpr std::uint32_t PLACE_MARKET = 2;
    static constexpr std::uint32_t PLACE_TAVERN = 3;
    static constexpr std::uint32_t PLACE_CHURCH = 4;
    // The tavern's pirate, whom the world places and moves itself.
    static constexpr std::uint32_t TYPE_PIRATE = 13;
    // Saves before this version carry 25 bytes after the created byte.
    static constexpr std::uint32_t VERSION_NO_GAP = 1022;
    // Saves before this version carry no portraits of their own for some kinds.
    static constexpr std::uint32_t VERSION_PORTRAITS = 1047;

    // The create data of most characters: its type, then a handle (mostly its town).
    struct SCreateData {
        std::uint32_t type;
        std::uint32_t handle;
    };

    CNPC(CNPCHandle handle, std::uint32_t type) : m_handle(handle), m_type(type) {}
    virtual ~CNPC() = default;
    CNPC(const CNPC&) = delete;
    CNPC& operator=(const CNPC&) = delete;

    CNPCHandle GetHandle() const { return m_handle; }
    std::uint32_t GetType() const { return m_type; }
    std::uint32_t GetTypeId() const { return m_type; }
    CStadtHandle GetTown() const { return m_town; }
    std::uint8_t GetFirstNameId() const { return m_firstName; }
    // 255 = none.
    std::uint8_t GetLastNameId() const { return m_lastName; }
    bool SetName(std::uint8_t first, std::uint8_t last)
    {
        m_firstName = first;
        m_lastName = last;
        return true;
    }
    std::uint8_t GetNation() const { return m_nation; }
    // False and unchanged above 3.
    bool SetNation(std::uint8_t nation);
    bool SetPortrait(std::uint8_t portrait)
    {
        m_portrait = portrait;
        return true;
    }
    bool SetRandomNameFlag(std::uint32_t flag)
    {
        m_randomName = flag;
        return true;
    }
    void MarkCreated() { m_created = 1; }
    bool IsCreated() const { return m_created != 0; }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlag(std::uint32_t bits) { m_flags |= bits; }
    void ClearFlag(std::uint32_t bits) { m_flags &= ~bits; }
    bool HasFlags(std::uint32_t bits) const { return (m_flags & bits) == bits; }
    std::uint32_t GetState() const { return m_state; }
    void SetState(std::uint32_t state) { m_state = state; }
    CEventSource& GetEventSource() { return m_events; }
    const CEventSource& GetEventSource() const { return m_events; }

    // The trader in dialog with the character; empty while nobody talks to it.
    CHaendlerHandle GetTrader() const { return m_trader; }
    void SetTrader(CHaendlerHandle trader) { m_trader = trader; }
    // 1 palace, 2 market, 3 tavern, 4 church; 0 before the character is placed.
    std::uint32_t GetPlaceKind() const { return m_placeKind; }
    bool SetPlaceKind(std::uint32_t kind)
    {
        m_placeKind = kind;
        return true;
    }

    // The conversation. StartDialog throws "CNPC::StartDialog - bad trader handle" unless the
    // trader exists and is in use; it stores him and answers PrepareDialog. EndDialog does
    // nothing without a talking trader; else OnDialogEnd, the trader cleared, and the character
    // destroyed when DestroyAfterDialog says so. The argument of EndDialog is not used.
    int StartDialog(CHaendlerHandle trader);
    void EndDialog(CHaendlerHandle trader);

    // The base save block: handles, type, trader, place, state, names, nation, portrait, town,
    // random-name flag, flags, created byte, event source.
    virtual void MemoryWrite(CMemStream& stream) const;
    // Reads the base block; the talking trader is always cleared, older saves skip their gap.
    virtual void MemoryRead(CMemStream& stream, std::uint32_t version);
    // Fills a page for the current dialog state.
    virtual void DialogData(CNPCDialogData& page);
    // The first name alone when there is no last name, else "first last".
    virtual void GetName(std::u16string& out) const;
    virtual std::uint8_t GetPortrait() const { return m_portrait; }
    // Whether the town menu offers the character.
    virtual bool IsAvailable() const { return true; }
    // Whether the character is in the player's pay (the pirate with a hideout of his).
    virtual bool IsHired() const { return false; }
    // When true, EndDialog destroys the character.
    virtual bool DestroyAfterDialog() const { return false; }
    // Whether the character has something for the player (a mission, goods, a captain to hire).
    virtual bool HasOffer() const { return false; }
    // The character's reaction to its timer event, which it reads as the queue's running event.
    virtual void OnNPCEvent() {}
    // Mission characters leave their place.
    virtual void ForceToLeave() {}
    // Moves the character: a handle that names no town changes nothing (true); otherwise it
    // leaves its old town's list (false when it was not found there) and joins the end of the
    // new one's.
    virtual bool SetTown(CStadtHandle town);
    // Leaves the town, tells the character-destroyed signal and the town view's markers, then
    // deletes the character from the manager. Throws "CNPC::Destroy - NPC is talking to
    // someone!" while a trader in use talks with it: the character then stays, back in its town.
    virtual void Destroy();
    // The character goes for good at the end of its time or its talk: Destroy, unless the kind
    // has a way of going when Destroy cannot run.
    virtual void Leave() { Destroy(); }
    // The goods the character asks for or hands over, shown by the goods panels; none here.
    virtual const CNPCTransfer* GetTransfer() const { return nullptr; }
    // Panel input of the dialog screen.
    virtual void SetDialogValue(std::int32_t /*value*/) {}
    // An index chosen in a panel of the character's dialog (a town on its map panel, a choice of
    // a list); the base character ignores it.
    virtual void SetChoice(std::uint8_t /*index*/) {}
    virtual void OnSpinInc() {}
    virtual void OnSpinDec() {}
    virtual std::uint8_t GetCreditCount() const { return 0; }
    // The dialog's steps: the start (its answer is StartDialog's), the end, a pressed button.
    virtual int PrepareDialog() { return 0; }
    virtual void OnDialogEnd() {}
    virtual int ProcessAnswer(std::int32_t /*button*/, std::int32_t /*selection*/) { return 0; }
    // Draws a name for the nation; with the random-name flag a generic first name (100-129).
    virtual bool RandomizeName();

    // A bride (type 15) answers whether she is ready to become the player's wife; the other
    // kinds never are.
    virtual bool IsReadyForMarriage() const { return false; }
    // The wife character of a governor's town (type 9) answers the governor's wedding topic:
    // whether the player courted her lately, the start of the wedding and whether it is arranged.
    // The other kinds are never courted.
    virtual bool IsCourtingRecently() const { return false; }
    virtual void StartWedding() {}
    virtual bool IsWeddingArranged() const { return false; }
    // The wife's kidnapped mark (type 9): set by a nonzero flag, cleared (her release) by 0.
    virtual void SetKidnapped(std::uint32_t /*flag*/) {}
    // A tavern captain (type 12) answers the captain it stands for; other characters none.
    virtual CCaptainHandle GetCaptain() const { return CCaptainHandle(); }

    // Whether a trader in use is talking to the character: it cannot be destroyed then.
    bool IsInConversation() const;

    // The signals of every character: one was destroyed, one changed what it shows.
    static sigc::signal<void(CNPCHandle)>& DestroyedSignal();
    static sigc::signal<void(CNPCHandle)>& ChangedSignal();
    void EmitDestroyed() const { DestroyedSignal().emit(m_handle); }
    void EmitChanged() const { ChangedSignal().emit(m_handle); }
    // Whether a place of a town (palace, market, tavern) has a character with an offer may have
    // changed: the town view shows its markers from the town's characters again.
    static sigc::signal<void(CStadtHandle, std::uint32_t)>& OfferChangedSignal();
    void EmitOfferChanged() const { OfferChangedSignal().emit(m_town, m_placeKind); }

    // The base block's fields, in save order (the house field visitors).
    template <class V>
    void Fields(V& v)
    {
        v.Handle(m_handle);
        v.U32(m_type);
        v.Handle(m_trader);
        // No conversation survives a save.
        if constexpr (V::IS_READER)
            m_trader = CHaendlerHandle();
        v.U32(m_placeKind);
        v.U32(m_state);
        v.U8(m_firstName);
        v.U8(m_lastName);
        v.U8(m_nation);
        v.U8(m_portrait);
        v.Handle(m_town);
        v.U32(m_randomName);
        v.U32(m_flags);
        v.U8(m_created);
        v.Until(VERSION_NO_GAP - 1).Skip(25);
        v.Object(m_events);
    }

    // The end of a create-new factory: a character placed in every part is marked created and
    // handed over; one that was not leaves the town it may have joined and is deleted.
    static CNPC* Finish(std::unique_ptr<CNPC> npc, bool placed);
    // The common first steps of a create-new factory: no random name, the town's nation, the
    // place, the town and a name drawn for the nation; false when a step fails.
    static bool Settle(CNPC& npc, CStadtHandle town, std::uint32_t place);
    // The common create-from-stream factory of a kind.
    template <class T>
    static CNPC* ReadNew(CMemStream& stream, std::uint32_t version);

protected:
    // Whether the character goes through Destroy, not the manager's teardown: only then do the
    // kinds let go of what they stand for (a captain record).
    bool IsBeingDestroyed() const { return m_destroying; }

    CNPCHandle m_handle;
    std::uint32_t m_type;
    CHaendlerHandle m_trader;
    std::uint32_t m_placeKind = 0;
    std::uint32_t m_state = 0;
    std::uint8_t m_firstName = 255;
    std::uint8_t m_lastName = 255;
    std::uint8_t m_nation = 255;
    std::uint8_t m_portrait = 255;
    CStadtHandle m_town;
    std::uint32_t m_randomName = 0;
    std::uint32_t m_flags = 0;
    std::uint8_t m_created = 0;
    CEventSource m_events;

private:
    bool m_destroying = false;
};

template <class T>
CNPC* CNPC::ReadNew(CMemStream& stream, std::uint32_t version)
{
    auto* npc = new T(CNPCHandle());
    try {
        npc->MemoryRead(stream, version);
    } catch (...) {
        delete npc;
        throw;
    }
    npc->MarkCreated();
    return npc;
}

class CNPCHandler : public THandler<CNPC, CNPCHandle> {
public:
    // Used by CNPC::Destroy only: deletes the character of a current handle.
    void Remove(CNPCHandle handle) { Delete(handle); }
};

// The town-character manager, created on first use with every kind registered.
CNPCHandler& GetNPCHandler();
// The kinds of characters live in the layer above, which connects the function that registers
// them while the program starts: the manager calls it when it is made, and at once when it
// stands already.
void ConnectNPCKinds(void (*registerKinds)(CNPCHandler& handler));

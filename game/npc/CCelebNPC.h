// The festival organiser of a town (character type 14, at the market): the player sponsors a
// festival of one of three sizes, and the organiser asks for five goods in an amount that grows
// with the town's population, to be delivered from one of the player's convoys lying in the
// town or from his trading office there within 20 days. A delivered festival schedules the
// town's festival event; the organiser then waits 30 days before his next offer. Every town has
// one from its creation on.
#pragma once

#include "Simulation/Towns/CNPC.h"
#include "npc/CMarketNPC.h"
#include "npc/CNPCSelectList.h"

class CCelebNPC : public CNPC {
public:
    static constexpr std::uint32_t TYPE = 14;
    // Saves from this version on hold the goods request.
    static constexpr std::uint32_t VERSION_REQUEST = 1022;
    // Saves up to this version carry the older portraits.
    static constexpr std::uint32_t VERSION_PORTRAITS_OLD = 1058;
    // A festival's goods are due 20 days after the offer's talk began.
    static constexpr std::uint32_t DELIVERY_TICKS = 5120;
    // The organiser offers again only when the last festival is more than 30 days (7680 ticks)
    // ago.
    static constexpr std::uint32_t WAIT_TICKS = 7680;
    // The kind of the organiser's own event.
    static constexpr std::uint32_t EVENT_KIND = 1;
    static constexpr std::uint8_t GOODS[5] = {0, 1, 8, 11, 17};
    enum EState : std::uint32_t {
        STATE_TOO_SOON = 1,
        STATE_OFFER = 2,
        STATE_ACCEPTED = 3,
        STATE_DELIVER = 4,
        STATE_DELIVERED = 5,
        STATE_LAPSED = 6,
    };

    explicit CCelebNPC(CNPCHandle handle) : CNPC(handle, TYPE) {}

    // {type 14, town}: null for another type or a town that does not exist.
    static CNPC* Create(CNPCHandle handle, const void* createData);
    // The barrels of each good a festival of the size asks for in a town of the population.
    static std::int16_t AmountFor(std::uint8_t size, std::uint16_t population);

    std::uint32_t GetLastFestival() const { return m_lastFestival; }
    CEventHandle GetPendingEvent() const { return m_pending; }
    std::uint8_t GetSize() const { return m_size; }
    std::int16_t GetAmount() const { return m_amount; }
    std::uint32_t GetFestivalTime() const { return m_festivalTime; }
    const CNPCSelectList& GetSelection() const { return m_selection; }

    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    void DialogData(CNPCDialogData& page) override;
    // An accepted festival waits for its goods.
    bool HasOffer() const override { return !m_pending.IsEmpty(); }
    // The festival's date passed without its goods: it lapses, and an open talk shows so at once.
    // Throws "CCelebNPC::OnNPCEvent - received invalid event" for any other event.
    void OnNPCEvent() override;
    const CNPCTransfer* GetTransfer() const override { return &m_request; }
    // The size chosen (0 small, 1 medium, 2 large) and its amount; in every state.
    void SetDialogValue(std::int32_t value) override;
    void OnSpinInc() override;
    void OnSpinDec() override;
    int PrepareDialog() override;
    void OnDialogEnd() override;
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

    template <class V>
    void CelebFields(V& v)
    {
        v.U32(m_lastFestival);
        v.Handle(m_pending);
        v.U8(m_size);
        if (v.GetVersion() >= VERSION_REQUEST)
            v.Object(m_request);
    }

private:
    void ResetConversation();

    std::uint32_t m_lastFestival = 0;
    CEventHandle m_pending;
    std::uint8_t m_size = 0;
    CNPCTransfer m_request;
    // The talk's part, rebuilt at each start.
    CHaendlerHandle m_talkTrader;
    CStadtHandle m_talkTown;
    std::uint32_t m_festivalTime = 0;
    std::int16_t m_amount = 0;
    CNPCSelectList m_selection;
};

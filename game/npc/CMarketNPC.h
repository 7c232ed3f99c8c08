// A market trader of a mission (character type 10, at the market): placed in a town for a limited
// time with a goods transfer request. The player chooses one of his convoys or his trading office
// in the town and accepts: the goods move and the mission hears of it (OnNPCTransferComplete);
// when the deadline passes the mission hears that the offer has ended (OnNPCTransferEnd).
#pragma once

#include "npc/CTavernNPC.h"

// A goods transfer request: up to five goods with their barrels, a direction and, for an
// unlimited request (a negative amount in entry 0), the price per barrel.
class CNPCTransfer {
public:
    static constexpr std::uint32_t TO_MARKET = 1;
    static constexpr std::uint32_t FROM_MARKET = 2;
    static constexpr int ENTRIES = 5;

    struct SEntry {
        std::uint8_t good = 255;
        std::uint8_t reserved = 0;
        std::int16_t amount = 0;
    };
    struct SCanDeliver {
        std::uint8_t good;
        std::int32_t amount;
        bool possible;
    };

    void Clear();
    // Nothing when full, for a good above 19 (the trade goods), without a direction, after an unlimited request or
    // for a good listed already; a negative amount first makes it a fresh receive request.
    void AddGoods(std::int32_t good, std::int32_t amount);
    void SetDirection(std::uint32_t direction) { m_direction = direction; }
    // Goods 0-18 only: the request becomes "deliver all of the good at the price per barrel".
    void SetUnlimited(std::int32_t good, std::int32_t price);

    bool IsUnlimited() const { return m_count > 0 && m_entries[0].amount < 0; }
    std::uint32_t GetDirection() const { return m_direction; }
    std::uint8_t GetCount() const { return m_count; }
    std::int32_t GetValue() const { return m_value; }
    const SEntry& GetEntry(int i) const { return m_entries[i]; }

    // One entry against a target (a convoy or a trading office).
    SCanDeliver CanDeliver(std::uint32_t index, std::uint32_t target) const;
    bool CanDeliverAll(std::uint32_t target) const;
    // Moves the goods; the barrels moved (0 for a target that is neither convoy nor office).
    std::int32_t Deliver(std::uint32_t target) const;

    template <class V>
    void Fields(V& v)
    {
        v.U8(m_count);
        v.U32(m_direction);
        v.S32(m_value);
        for (SEntry& e : m_entries) {
            v.U8(e.good);
            v.U8(e.reserved);
            if constexpr (V::IS_READER)
                e.reserved = 0;
            v.S16(e.amount);
        }
        if constexpr (V::IS_READER)
            v.Check(m_count <= ENTRIES, "NPCTransfer", 1);
    }

private:
    std::int32_t Sum() const;

    SEntry m_entries[ENTRIES];
    std::uint32_t m_direction = 0;
    std::uint8_t m_count = 0;
    std::int32_t m_value = 0;
};

class CMarketNPC : public CTavernNPC {
public:
    static constexpr std::uint32_t TYPE = 10;
    // Saves after this version hold the transfer request.
    static constexpr std::uint32_t VERSION_TRANSFER = 1022;
    // Saves up to this version carry the older portraits.
    static constexpr std::uint32_t VERSION_PORTRAITS_OLD = 1058;
    static constexpr std::uint32_t STATE_OFFER = 1;
    static constexpr std::uint32_t STATE_DONE = 2;
    static constexpr std::uint32_t STATE_ENDED = 3;

    explicit CMarketNPC(CNPCHandle handle) : CTavernNPC(handle, TYPE) {}

    // {type 10, mission, town, leave time}; null unless the town and the mission exist.
    static CNPC* Create(CNPCHandle handle, const void* createData);

    CNPCTransfer& GetTransferRequest() { return m_transfer; }
    const CNPCTransfer& GetTransferRequest() const { return m_transfer; }
    const CNPCTransfer* GetTransfer() const override { return &m_transfer; }
    std::int32_t GetAmount() const { return m_amount; }

    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    void DialogData(CNPCDialogData& page) override;
    bool HasOffer() const override { return true; }
    // Also when the mission ended meanwhile: nothing keeps the trader in the market then.
    bool DestroyAfterDialog() const override { return m_leaveEvent.IsEmpty() || Mission() == nullptr; }
    // Throws "CMarketNPC::OnNPCEvent - invalid event" for another event; without the mission the
    // trader leaves untold.
    void OnNPCEvent() override;
    void Destroy() override;
    void OnSpinInc() override;
    void OnSpinDec() override;
    int PrepareDialog() override;
    void OnDialogEnd() override;
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

    template <class V>
    void MarketFields(V& v)
    {
        v.Handle(m_mission);
        v.Handle(m_leaveEvent);
        v.Since(VERSION_SCRIPT_NAME).Text8(m_scriptName);
        if constexpr (V::IS_READER)
            if (v.GetVersion() < VERSION_SCRIPT_NAME)
                m_scriptName = "???";
        if (v.GetVersion() > VERSION_TRANSFER - 1)
            v.Object(m_transfer);
    }

private:
    void UpdateGoodsStatus();
    void ResetMarketConversation();

    CNPCTransfer m_transfer;
    std::uint8_t m_toOffice = 0;
    std::uint8_t m_variant = 0;
    std::int32_t m_amount = 0;
};

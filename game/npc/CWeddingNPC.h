// The bride of a wedding (character type 15, at the market): made when the player accepts the
// governor's wedding offer. For twenty days she asks for five goods for the feast; delivering
// them holds the wedding (the daughter becomes the player's wife shortly afterwards), letting the
// date pass misses it. Either way she leaves after her last talk.
#pragma once

#include "npc/CMarketNPC.h"
#include "npc/CNPCSelectList.h"

class CWeddingNPC : public CNPC {
public:
    static constexpr std::uint32_t TYPE = 15;
    static constexpr std::uint32_t EVENT_KIND_WEDDING = 1;
    // The wedding date lies twenty days after her arrival.
    static constexpr std::uint32_t WEDDING_TICKS = 5120;
    // Saves from these versions on hold the goods, the daughter and the letter.
    static constexpr std::uint32_t VERSION_TRANSFER = 1022;
    static constexpr std::uint32_t VERSION_DAUGHTER = 1043;
    static constexpr std::uint32_t VERSION_LETTER = 1072;
    static constexpr std::uint32_t VERSION_PORTRAITS_OLD = 1058;
    // Player messages: the wedding held, missed.
    static constexpr std::int32_t MESSAGE_HELD = 2;
    static constexpr std::int32_t MESSAGE_MISSED = 3;
    static constexpr std::uint8_t GOODS[5] = {0, 1, 8, 11, 17};

    enum EState : std::uint32_t {
        STATE_WAITING = 1,
        STATE_HELD = 2,
        STATE_MISSED = 3,
    };

    explicit CWeddingNPC(CNPCHandle handle) : CNPC(handle, TYPE) {}

    // {type 15, town}: null unless the town exists and has a daughter.
    static CNPC* Create(CNPCHandle handle, const void* createData);

    CEventHandle GetWeddingEvent() const { return m_event; }
    CNPCHandle GetDaughter() const { return m_daughter; }
    CLetterHandle GetLetter() const { return m_letter; }
    const CNPCTransfer& GetTransferRequest() const { return m_transfer; }
    const CNPCSelectList& GetSources() const { return m_sources; }

    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    void DialogData(CNPCDialogData& page) override;
    bool DestroyAfterDialog() const override { return m_event.IsEmpty(); }
    bool HasOffer() const override { return !m_event.IsEmpty(); }
    // The wedding date: the wedding is missed and the bride leaves (at once, or at the end of a
    // running talk). A daughter who is gone by then is logged ("Bride died before wedding!").
    void OnNPCEvent() override;
    void OnSpinInc() override;
    void OnSpinDec() override;
    int PrepareDialog() override;
    void OnDialogEnd() override;
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

    template <class V>
    void WeddingFields(V& v)
    {
        v.Handle(m_event);
        if (v.GetVersion() > VERSION_TRANSFER - 1)
            v.Object(m_transfer);
        v.Since(VERSION_DAUGHTER).Handle(m_daughter);
        v.Since(VERSION_LETTER).Handle(m_letter);
    }

private:
    void CloseLetter(std::uint8_t outcome);

    CEventHandle m_event;
    CNPCHandle m_daughter;
    CNPCTransfer m_transfer;
    CLetterHandle m_letter;
    CHaendlerHandle m_talker;
    CNPCSelectList m_sources;
};

// The pirate of a tavern (character type 13): the player hands him one of his convoys lying in
// the town and picks the nations whose ships he shall hunt; the pirate founds a hideout with it
// (a pirate island of the player's) and keeps a share of the booty, the same share at every
// meeting. At each later meeting the booty the hideout collected since is paid to the player.
// When the hideout is gone he says so and leaves after the talk. The world places pirates in the
// taverns once the player's rank is above 1.
#pragma once

#include "Simulation/Towns/CNPC.h"
#include "npc/CNPCSelectList.h"

class CPirateNPC : public CNPC {
public:
    static constexpr std::uint32_t TYPE = TYPE_PIRATE;
    static constexpr std::uint8_t PORTRAIT_GONE = 72;
    // Saves up to this version kept the portrait of a pirate whose hideout was gone.
    static constexpr std::uint32_t VERSION_GONE_PORTRAIT = 1072;
    // The convoys he takes have fewer ships than this.
    static constexpr std::uint8_t MAX_SHIPS = 6;
    static constexpr std::uint8_t ALL_NATIONS = 15;
    enum EState : std::uint32_t {
        STATE_OFFER = 1,
        STATE_NATIONS = 2,
        STATE_ACCEPTED = 3,
        STATE_BOOTY = 4,
        STATE_GONE = 5,
        // No hideout could be founded with the convoy: the convoy stays the player's.
        STATE_NOT_FOUNDED = 6,
    };

    explicit CPirateNPC(CNPCHandle handle) : CNPC(handle, TYPE) { m_placeKind = PLACE_TAVERN; }

    // {type 13, town}: null when the town does not exist.
    static CNPC* Create(CNPCHandle handle, const void* createData);
    // His share of the booty in percent (30, 40 or 50), drawn from his own handle alone.
    static std::uint8_t ShareOf(CNPCHandle handle);

    // Whether he was hired: the hideout's handle is set.
    bool IsHired() const override { return !m_island.IsEmpty(); }
    CIslandHandle GetIsland() const { return m_island; }
    void SetIsland(CIslandHandle island) { m_island = island; }
    bool IsGone() const { return m_gone != 0; }
    bool WasPaid() const { return m_paid != 0; }
    std::uint8_t GetShare() const { return m_share; }
    std::uint8_t GetNations() const { return m_nations; }
    std::int32_t GetBooty() const { return m_booty; }
    const CNPCSelectList& GetSelection() const { return m_selection; }

    void MemoryWrite(CMemStream& stream) const override;
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    void DialogData(CNPCDialogData& page) override;
    // The base name in the pirate's form.
    void GetName(std::u16string& out) const override;
    bool DestroyAfterDialog() const override { return m_gone != 0; }
    // The nations chosen on their page; no nation at all is ignored.
    void SetDialogValue(std::int32_t value) override;
    void OnSpinInc() override;
    void OnSpinDec() override;
    int PrepareDialog() override;
    void OnDialogEnd() override;
    // Throws "Invalid dialog return data!" when the offer is taken without a convoy.
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

    template <class V>
    void PirateFields(V& v)
    {
        v.Handle(m_island);
        v.U8(m_gone);
        v.U8(m_paid);
    }

private:
    void ResetConversation();

    CIslandHandle m_island;
    std::uint8_t m_gone = 0;
    std::uint8_t m_paid = 0;
    // The talk's part, rebuilt at each start.
    CHaendlerHandle m_talkTrader;
    CStadtHandle m_talkTown;
    CNPCSelectList m_selection;
    CConvoyHandle m_convoy;
    std::uint8_t m_nations = 0;
    std::int32_t m_booty = 0;
    std::uint8_t m_share = 0;
};

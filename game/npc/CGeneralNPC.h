// The general (character type 3, in the palace): he reports on a town's defence and takes the
// player's money for it, for soldiers (ten at a time, 1000 gold each) or for cannon towers
// (50000 gold each, ten at most a town); the money is a donation to the town's soldier fund or
// tower fund. He talks only to traders of reputation level 2 or more with his nation. There is
// one in the whole world; the world moves him into each town whose palace is asked for him.
#pragma once

#include "Simulation/Towns/CNPC.h"
#include "npc/CNPCSelectList.h"

class CGeneralNPC : public CNPC {
public:
    static constexpr std::uint32_t TYPE = 3;
    static constexpr std::int32_t SOLDIER_PRICE = 1000;
    static constexpr std::int32_t TOWER_PRICE = 50000;
    static constexpr std::uint16_t MAX_TOWERS = 10;
    enum EState : std::uint32_t {
        STATE_BAD_REPUTATION = 1,
        STATE_NOTHING = 2,
        STATE_SOLDIERS = 3,
        STATE_TOWERS = 4,
        STATE_SOLDIERS_PAID = 5,
        STATE_TOWERS_PAID = 6,
    };

    explicit CGeneralNPC(CNPCHandle handle) : CNPC(handle, TYPE) {}

    // {type 3, town}: null for another type or a town that does not exist.
    static CNPC* Create(CNPCHandle handle, const void* createData);

    float GetSoldierRatio() const { return m_soldierRatio; }
    float GetTowerRatio() const { return m_towerRatio; }
    std::uint16_t GetSoldierRoom() const { return m_soldierRoom; }
    std::uint16_t GetTowerRoom() const { return m_towerRoom; }
    std::uint16_t GetTowersInConstruction() const { return m_inConstruction; }
    std::uint16_t GetSoldiersOrdered() const { return m_soldiersOrdered; }
    const CNPCAmount& GetAmount() const { return m_amount; }

    void DialogData(CNPCDialogData& page) override;
    // 255 without a player; his own portrait for a player of reputation level 2 or more with his
    // nation, else the stranger's of the town's kind (61 viceroy seat, 62 governor seat, 60).
    std::uint8_t GetPortrait() const override;
    // The base move; on success the portrait and the nation follow the town.
    bool SetTown(CStadtHandle town) override;
    void SetDialogValue(std::int32_t value) override;
    void OnSpinInc() override;
    void OnSpinDec() override;
    int PrepareDialog() override;
    void OnDialogEnd() override;
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

private:
    void ResetConversation();
    bool Offers() const { return m_state == STATE_SOLDIERS || m_state == STATE_TOWERS; }
    // Whether the talking trader may give the amount for the state's offer (the world's check).
    bool CanGive(std::int32_t amount) const;

    // The talk's defence record, rebuilt at each start.
    CHaendlerHandle m_talkTrader;
    CStadtHandle m_talkTown;
    float m_soldierRatio = 0;
    float m_towerRatio = 0;
    std::uint16_t m_soldierRoom = 0;
    std::uint16_t m_towerRoom = 0;
    std::uint16_t m_inConstruction = 0;
    std::uint16_t m_soldiersOrdered = 0;
    CNPCAmount m_amount;
};

// The building master (character type 5, in the palace): sells the player the building licence
// of a town and buys it back. There is one in the whole world; the world moves him into each
// town whose palace is asked for him. He never leaves by himself.
#pragma once

#include "Simulation/Towns/CNPC.h"

class CBuildingMasterNPC : public CNPC {
public:
    static constexpr std::uint32_t TYPE = 5;
    static constexpr std::uint8_t PORTRAIT = 4;
    enum EState : std::uint32_t {
        STATE_UNKNOWN_NO_REP = 1,
        STATE_NO_REP = 2,
        STATE_UNKNOWN = 3,
        STATE_HELD = 4,
        STATE_FRIENDLY_OFFER = 5,
        STATE_OFFER = 6,
        STATE_LIMIT = 7,
        STATE_BOUGHT = 9,
        STATE_SOLD = 11,
    };

    explicit CBuildingMasterNPC(CNPCHandle handle) : CNPC(handle, TYPE) {}

    // {type 5, town}: null for another type, a town that does not exist or a player town.
    static CNPC* Create(CNPCHandle handle, const void* createData);
    // The number of licences a rank allows (ranks 0-16).
    static std::int32_t LicenceLimit(std::uint32_t rank);

    // The price, the sale value or the rank's limit, by the state.
    std::int32_t GetValue() const { return m_value; }

    void MemoryRead(CMemStream& stream, std::uint32_t version) override;
    void DialogData(CNPCDialogData& page) override;
    // False, nothing changed, for a player town; the nation follows the new town.
    bool SetTown(CStadtHandle town) override;
    int PrepareDialog() override;
    void OnDialogEnd() override;
    int ProcessAnswer(std::int32_t button, std::int32_t selection) override;

private:
    // The offer of the talk, rebuilt at every start.
    CHaendlerHandle m_offerTrader;
    CStadtHandle m_offerTown;
    std::int32_t m_value = 0;
};

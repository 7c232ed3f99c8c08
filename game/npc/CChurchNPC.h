// What the church's three characters share (the prayer, the blessing and the donation): each
// exists once in the world, which moves it into whichever town's church is asked for it; each
// takes the nation of the town it stands in, and each is made from {type, town}.
#pragma once

#include "Simulation/Towns/CNPC.h"

#include <memory>

class CStadt;

class CChurchNPC : public CNPC {
public:
    static constexpr std::uint8_t PORTRAIT_PRAYER = 2;
    static constexpr std::uint8_t PORTRAIT_PRIEST = 8;

    // The base move; on success the nation follows the town (false when it has none of 0-3).
    bool SetTown(CStadtHandle town) override;
    // The base block; saves before 1047 get the kind's portrait.
    void MemoryRead(CMemStream& stream, std::uint32_t version) override;

protected:
    CChurchNPC(CNPCHandle handle, std::uint32_t type, std::uint8_t portrait)
        : CNPC(handle, type), m_ownPortrait(portrait)
    {
    }

    // The create-new factory of a kind: null for another type or a town that does not exist.
    template <class T>
    static CNPC* CreateChurch(CNPCHandle handle, const void* createData);
    // The town of the create data when its type is the kind's, else null.
    static const CStadt* TownOf(const void* createData, std::uint32_t type);
    // Random-name flag 0, the town's nation, the church, the town, a name and the portrait.
    static bool Place(CChurchNPC& npc, const CStadt& town);

private:
    std::uint8_t m_ownPortrait;
};

// The blessing and the donation: an offer talked over with the trader and the town the talk began
// with. Each start and each end clears the talk's part; a start then takes the talk's trader and
// town and lets the kind prepare its offer.
class CChurchOfferNPC : public CChurchNPC {
public:
    int PrepareDialog() override;
    void OnDialogEnd() override;

protected:
    using CChurchNPC::CChurchNPC;

    // The kind's own part of the talk, cleared, and its offer prepared (the page to show).
    virtual void ResetOffer() = 0;
    virtual int PrepareOffer() = 0;

    // The talk's part, rebuilt at each start.
    CHaendlerHandle m_talkTrader;
    CStadtHandle m_talkTown;

private:
    void ResetConversation();
};

template <class T>
CNPC* CChurchNPC::CreateChurch(CNPCHandle handle, const void* createData)
{
    const CStadt* town = TownOf(createData, T::TYPE);
    if (town == nullptr)
        return nullptr;
    auto npc = std::make_unique<T>(handle);
    const bool placed = Place(*npc, *town);
    return Finish(std::move(npc), placed);
}

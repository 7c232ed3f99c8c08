// A convoy that follows another and leaves the map (event class 1, created by the patrol event of
// older savegames): the convoy joins its target while both sail; once its time is over it sails
// to the map exit and is gone.
#pragma once

#include "Simulation/Events/CEventBase.h"
#include "Simulation/Map/MapPos.h"

class CEventConvoyFollow : public TEvent<CEventConvoyFollow, EVENT_CONVOY_FOLLOW> {
public:
    static constexpr MapPos MAP_EXIT = MapPos(4862, 2);
    static constexpr std::int32_t NEAR_EXIT_X = 4464;
    static constexpr std::int32_t NEAR_EXIT_Y = 400;

    // End time, convoy, target, owner, convoy byte, convoy kind: 18 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.U32(endTime);
        v.Handle(convoy);
        v.Handle(target);
        v.Handle(owner);
        v.U8(convoyByte);
        v.U8(convoyKind);
    }
    std::uint32_t Work() override;

    std::uint32_t endTime = 0;
    CConvoyHandle convoy;
    CConvoyHandle target;
    CHaendlerHandle owner;
    std::uint8_t convoyByte = 0;
    std::uint8_t convoyKind = 0;
};

// The kind the follow event keeps of a convoy: 3 with the convoy's flag 0x20, else its kind.
std::uint8_t ConvoyFollowKind(const class CKonvoi& convoy);
// For an existing convoy, a follow event started next tick.
void CreateConvoyFollow(std::uint32_t endTime, CConvoyHandle convoy, CConvoyHandle target, CHaendlerHandle owner,
                        std::uint8_t convoyByte);

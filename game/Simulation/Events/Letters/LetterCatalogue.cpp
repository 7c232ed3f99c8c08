// The letter and chronicle catalogue: every class, registered with the letter handler in the
// order of its type id.
#include "Simulation/Events/Letters/LetterCatalogue.h"

#include "Simulation/Events/Letters/CChronicleAnnexation.h"
#include "Simulation/Events/Letters/CChronicleBuccaneerAttackTown.h"
#include "Simulation/Events/Letters/CChronicleBuccaneerDestroyed.h"
#include "Simulation/Events/Letters/CChronicleEpidemic.h"
#include "Simulation/Events/Letters/CChronicleGoldrush.h"
#include "Simulation/Events/Letters/CChronicleIndiansAttackTown.h"
#include "Simulation/Events/Letters/CChronicleLowPrice.h"
#include "Simulation/Events/Letters/CChronicleMilitaryAttackTown.h"
#include "Simulation/Events/Letters/CChronicleMilitaryAttackTrader.h"
#include "Simulation/Events/Letters/CChronicleMilitaryDestroyed.h"
#include "Simulation/Events/Letters/CChronicleNationRelations.h"
#include "Simulation/Events/Letters/CChronicleNewGovernor.h"
#include "Simulation/Events/Letters/CChronicleNewLicence.h"
#include "Simulation/Events/Letters/CChronicleNewPlayer.h"
#include "Simulation/Events/Letters/CChronicleNewStorm.h"
#include "Simulation/Events/Letters/CChronicleNewTown.h"
#include "Simulation/Events/Letters/CChroniclePirateAttackTown.h"
#include "Simulation/Events/Letters/CChroniclePirateAttackTrader.h"
#include "Simulation/Events/Letters/CChroniclePirateIslandDestroyed.h"
#include "Simulation/Events/Letters/CChroniclePirateIslandGrowth.h"
#include "Simulation/Events/Letters/CChroniclePirateIslandKnown.h"
#include "Simulation/Events/Letters/CChroniclePirateIslandNew.h"
#include "Simulation/Events/Letters/CChroniclePirateKilled.h"
#include "Simulation/Events/Letters/CChroniclePirateWins.h"
#include "Simulation/Events/Letters/CChroniclePlayerAttackTown.h"
#include "Simulation/Events/Letters/CChroniclePlayerLevelup.h"
#include "Simulation/Events/Letters/CChronicleRats.h"
#include "Simulation/Events/Letters/CChronicleStarvation.h"
#include "Simulation/Events/Letters/CChronicleTreasureFleetDefeated.h"
#include "Simulation/Events/Letters/CChronicleTreasureFleetTown.h"
#include "Simulation/Events/Letters/CLetterAnnexationOrder.h"
#include "Simulation/Events/Letters/CLetterAutoLoanPayoff.h"
#include "Simulation/Events/Letters/CLetterAutoTradeAttacked.h"
#include "Simulation/Events/Letters/CLetterAutoTradeReport.h"
#include "Simulation/Events/Letters/CLetterBuccCapture.h"
#include "Simulation/Events/Letters/CLetterBuccFlee.h"
#include "Simulation/Events/Letters/CLetterBuildingLost.h"
#include "Simulation/Events/Letters/CLetterCelebDone.h"
#include "Simulation/Events/Letters/CLetterConvoyShipLost.h"
#include "Simulation/Events/Letters/CLetterDeleteLoM.h"
#include "Simulation/Events/Letters/CLetterFreeLoan.h"
#include "Simulation/Events/Letters/CLetterHostile.h"
#include "Simulation/Events/Letters/CLetterMission.h"
#include "Simulation/Events/Letters/CLetterPirateHunt.h"
#include "Simulation/Events/Letters/CLetterPirateInfo.h"
#include "Simulation/Events/Letters/CLetterPosMap.h"
#include "Simulation/Events/Letters/CLetterRats.h"
#include "Simulation/Events/Letters/CLetterRep.h"
#include "Simulation/Events/Letters/CLetterTownFull.h"
#include "Simulation/Events/Letters/CLetterTownLoanPayoff.h"
#include "Simulation/Events/Letters/CLetterTreasureFound.h"
#include "Simulation/Events/Letters/CLetterTreasureMap.h"
#include "Simulation/Events/Letters/CLetterTreasureRaid.h"
#include "Simulation/Events/Letters/CLetterUpgradeCaptain.h"
#include "Simulation/Events/Letters/CLetterWedding.h"
#include "Simulation/Events/Letters/CLetterWelcome.h"
#include "Simulation/Events/Letters/CLetterWifeLeave.h"

#include <cstdint>
#include <initializer_list>

namespace {

// Compares each id with the one before it, so one pass proves both order and uniqueness. 1, 2, 3
// passes; 1, 3, 2 fails at the 2, because 2 <= 3. Gaps are allowed, as the catalogue needs: it
// goes from 20 to 22, from 25 to 27 and from 40 to 42. It is constexpr so that the static_assert
// below can evaluate it while compiling.
constexpr bool Ascending(std::initializer_list<std::uint32_t> ids)
{
    // Starting at 0 also rules out 0 as an id: the first comparison would be 0 <= 0. The lowest id
    // that passes is 1.
    std::uint32_t last = 0;
    for (std::uint32_t id : ids) {
        // Equality fails too, which catches a class listed twice or two classes that share an id.
        if (id <= last)
            return false;
        last = id;
    }
    return true;
}

// Expands the class list twice in the same order, first into ids for the check, then into one
// RegisterLetterClass call per class. The fold over the comma operator runs from left to right, so
// the handler receives the classes in the order they are listed.
template <class... T>
void RegisterAll(CLetterHandler& handler)
{
    // A misplaced or repeated class stops the build here, before any registration can run. This
    // needs TYPE_ID to be a compile-time constant in each listed class.
    static_assert(Ascending({T::TYPE_ID...}), "the catalogue lists the types in id order, each once");
    (RegisterLetterClass<T>(handler), ...);
}

}  // namespace

// A new class needs its header included above and its name in the list at the place its id gives;
// an id of 61 would go after CLetterTownFull, which has 60.
void RegisterLetterCatalogue(CLetterHandler& handler)
{
    // The order follows the ids and not the two families, so letters and chronicle entries mix:
    // CLetterMission (15) stands before CChronicleEpidemic (16). The assert cannot notice a class
    // that is left out, as gaps pass; such a class is simply not registered by this call.
    // CLetterAutoTradeReport (28) belongs here even though it is only ever loaded.
    RegisterAll<
        CLetterUpgradeCaptain, CLetterFreeLoan, CLetterTownLoanPayoff, CLetterAutoLoanPayoff, CLetterConvoyShipLost,
        CLetterTreasureMap, CLetterPosMap, CLetterDeleteLoM, CLetterTreasureFound, CLetterBuccCapture, CLetterBuccFlee,
        CLetterCelebDone, CLetterWelcome, CLetterTreasureRaid, CLetterMission, CChronicleEpidemic, CChronicleGoldrush,
        CChronicleTreasureFleetTown, CChronicleNewPlayer, CChronicleNationRelations, CChroniclePirateKilled,
        CChroniclePirateWins, CChronicleStarvation, CChronicleAnnexation, CLetterPirateInfo, CLetterAutoTradeReport,
        CChroniclePirateIslandGrowth, CChroniclePirateIslandKnown, CChroniclePirateIslandNew,
        CChroniclePirateIslandDestroyed, CChroniclePirateAttackTrader, CChronicleMilitaryAttackTrader,
        CChronicleMilitaryDestroyed, CChronicleRats, CChronicleMilitaryAttackTown, CChroniclePirateAttackTown,
        CChronicleIndiansAttackTown, CChronicleNewStorm, CLetterAutoTradeAttacked, CLetterBuildingLost, CLetterRats,
        CChronicleLowPrice, CChronicleNewGovernor, CLetterAnnexationOrder, CChronicleBuccaneerAttackTown,
        CChronicleBuccaneerDestroyed, CLetterPirateHunt, CChronicleNewLicence, CChronicleNewTown, CLetterWifeLeave,
        CChroniclePlayerAttackTown, CLetterRep, CChronicleTreasureFleetDefeated, CLetterWedding,
        CChroniclePlayerLevelup, CLetterHostile, CLetterTownFull>(handler);
}

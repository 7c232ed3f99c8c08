// The scenes of towns and ships: a damaged ship, a raid, a house and a town of the player's, and a
// governor's offer.
#pragma once

#include "testscenes/SceneSupport.h"

#include "Simulation/Templates/CObjectHandle.h"

// A scene for the shipyard's window test (--test-scene=damaged-ship): once the main game runs, the
// first ship of the player's first convoy is damaged to 60 of every 100 of her hull, as a storm or
// a battle would leave her, once, and the yard of her town offers a sound ship of her type. The
// shipyard's repair and purchase do the rest.
class CDamagedShipTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A scene for the town information's window test (--test-scene=raid): once the main game runs, a
// buccaneer's raid destroys the stock of the town where the player's first convoy lies and leaves
// the town in that raid's state, once, as the raid's own code leaves it.
class CRaidTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A scene for the property's window test (--test-scene=property): once the town where the player's
// convoy lies has stood in the view for a while, the player holds an office and the building
// licence there and a residence the view shows becomes an unfinished house of another trader's
// office, finished two days later; the hook says where the house takes the mouse. Once the player
// has sold that house again and the sea map has stood for a while, his nation grants him a new
// town (as its viceroy does) with an office of his and people who need soldiers, and his first
// convoy lies in its harbour, once each. The program's ordinary code does the rest.
class CPropertyTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();

private:
    bool StageHouse();
    void StagePalace();
    bool m_houseStaged = false;
    bool m_seenBought = false;
    CStadtHandle m_town;
    CGebaeudeHandle m_house;
};

// A scene for the palace marker's window test (--test-scene=governor-offer): once the main game's sea
// map has stood for a while with its clock going, the governor of the first town where a convoy
// of the player's lies offers the demo's governor errand, once, which gives him something for
// the player, who is made one the governor offers his missions to. The program's ordinary code
// does the rest: the town view shows the offer's marker over
// the palace when the player enters the town, and the errand takes it away once accepted.
class CGovernorOfferTestHook : public CSwitchTestHook {
public:
    static constexpr const char* MISSION = "DemoGovernorErrand";
    // The player is made one a governor offers his missions to in the town (he holds its
    // licence, has a good name with its nation and rank 2 at least), and the town's governor
    // offers the errand; the errand's handle, empty when the town has no governor or no player
    // is there.
    static CMissionHandle StageOffer(CStadt& town);
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

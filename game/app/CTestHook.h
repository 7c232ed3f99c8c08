// A run of the whole program for tests (the switch --test-new-game=DAYS): from the start menu
// it starts a new game, runs that many game days at speed 4, saves, loads the save again and
// goes back to the start menu; then the program ends. Every step writes a line to the log.
// With the switch --test-land-battle it starts a new game and a land battle on a demo town
// instead, answers the troops question and lets the player fight it in the window.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>

class CStadt;

// A land battle on a demo town: the player's first convoy docked in the first town with two
// gates, its crew armed with cutlasses and muskets, the town's garrison set, and the battle
// started as the coast battle starts it.
struct SDemoLandBattle {
    std::uint16_t crew = 300;
    std::int16_t cutlasses = 200, muskets = 100;
    std::uint16_t garrison = 250;
    // The musketeers chosen in the troops question.
    std::int32_t musketeers = 90;
    // Only a town whose landing place lies inside its map (not at its corner, where a town
    // without one has it), so that the party can be seen and ordered.
    bool landingInside = false;
    CConvoyHandle convoy;
    CStadtHandle town;
    CBattleHandle battle;

    // On a running game: false when it has no player's convoy, no town with two gates, or the
    // battle did not start.
    bool Start();
};

class CTestHook {
public:
    static constexpr const char* SAVE_NAME = "TestHook";
    // Frames of play after which the run gives up.
    static constexpr long MAX_FRAMES = 1000000;

    CTestHook(long days, bool landBattle) : m_days(days), m_landBattle(landBattle) {}
    // After every frame; true once the run is over and the program may end.
    bool AfterFrame();

private:
    enum class EStep { WAIT_FOR_MENU, WAIT_FOR_GAME, PLAYING, LAND_BATTLE, WAIT_FOR_RETURN, DONE };
    bool LandBattleFrame();
    long m_days;
    bool m_landBattle;
    SDemoLandBattle m_demo;
    EStep m_step = EStep::WAIT_FOR_MENU;
    std::uint32_t m_startTick = 0;
    long m_frames = 0;
};

// What the switches of the window tests share: the switch, given on the command line; whether
// the scene was staged (each stages its own once); and the frames in a row that the game has
// stood ready for it.
class CSwitchTestHook {
public:
    explicit CSwitchTestHook(bool on) : m_on(on) {}

protected:
    static constexpr int READY_FRAMES = 60;
    // Whether the switch is on, the scene not staged yet and the main game running.
    bool Armed() const;
    // Whether the main game's sea map has now stood READY_FRAMES frames in a row with the clock
    // running and no question open.
    bool SeaMapReady();
    // Once armed: the town where the player's first convoy in a town lies, the scene then marked
    // staged; null (nothing staged) while the switch waits or no such convoy is in a town.
    CStadt* StageInPlayerConvoysTown();

    bool m_on;
    bool m_staged = false;
    int m_readyFrames = 0;
};

// A switch for the duel's window test (--test-duel): once the main game's sea map has stood for a
// while with no question open and its clock going, it stages the question a boarding asks before a sword fight (type
// 36) over a sea battle of its own in which the player's first convoy's ship and a nation's warship lie grappled,
// once. The program's ordinary code does the rest.
class CDuelTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A switch for the sea map's window test (--test-sea-map-finds): when the game opens in the town
// view, two ships of the player are laid up in that town's harbour; once the main game's sea map
// has stood for a while with no question open and its clock going, the player's first convoy is
// selected, the player's nation grants him a new town on its first free site (as its viceroy
// does), a find is set on the water beside the new town, and the map is centred there,
// once. The program's ordinary code does the rest.
class CSeaMapTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();

private:
    bool m_harbourStaged = false;
};

// A switch for the goods popup's window test (--test-goods-popup): once the main game's sea map
// has stood for a while with no question open and its clock going, the first running mission
// asks its popup with goods (three rows: cloth 40, good 7 five times, good 12 twelve times), as
// a script's Global_CreateGoodsPopup asks it, once. The mission's script gives its texts.
class CGoodsPopupTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A switch for the shipyard's window test (--test-damaged-ship): once the main game runs, the
// first ship of the player's first convoy is damaged to 60 of every 100 of her hull, as a storm or
// a battle would leave her, once. The shipyard's repair does the rest.
class CDamagedShipTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A switch for the construction window's tests (--test-building-stock): once the main game runs,
// the town where the player's first convoy lies holds at least 40 barrels of wood and of bricks,
// once, so that the first enterprise can be placed whatever the world's first days left there.
class CBuildingStockTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A switch for the town information's window test (--test-raid): once the main game runs, a
// buccaneer's raid destroys the stock of the town where the player's first convoy lies and leaves
// the town in that raid's state, once, as the raid's own code leaves it.
class CRaidTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A switch for the message panel's window test (--test-rank-rise): once the main game's sea map
// has stood for a while with the clock going and no question open, the player rises one rank,
// once, as his wealth would raise him. The messages, their video and the map panel do the rest.
class CRankRiseTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A switch for the logbook's window test (--test-letter): once the player holds the clock on fast
// forward with the logbook open, the letter that his first convoy's town has no room left is
// filed for him, once, as a town that fills up sends it. The logbook's own code rings the bell
// and lists it.
class CLetterTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A switch for the political map's window test (--test-town-changes-hands): in the running game
// every town is discovered at once; once the player has opened the political map and closed it
// again, the first town drawn on the sea map that is neither a seat nor the player's goes over to
// the next nation, as a script's Town_SetNation gives it away, once.
class CTownChangeTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();

private:
    bool m_discovered = false;
    bool m_mapSeen = false;
};

// A switch for the battle dialogs' window test (--test-battle-dialogs): once the main game's sea
// map has stood a while, a nation's warships in the player's town meet the player's first convoy
// and a staged battle of its own asks, one after the other, the encounter (question 0), the
// battle's end with the warships' figures and goods (34), the loot of the boarded warships (1)
// and, the convoy armed with more cutlasses and muskets than sailors, the troops for a storm on
// its town (9); the pirate hideout nearest to the player's convoy (a new one on a sea without pirates)
// becomes known, so that its marker shows on the sea map. The program's ordinary code shows the dialogs and takes the answers.
class CBattleDialogsTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A switch for the sea battle's window test (--test-sea-battle): once the main game's sea map has
// stood for a while with no question open and its clock going, a war convoy of the player's (two
// armed ships with powder and shot) and a pirate's convoy of two armed ships meet at sea where the
// player's first convoy is, and the pirate attacks, once. The encounter's question and everything
// after it are the program's ordinary code.
class CSeaBattleTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A switch for the town attack's window test (--test-town-attack): once the main game's sea map has
// stood for a while with its clock going, the player's first convoy gets the order to attack towns
// (what the control interface's attack button gives) and guns and crew to fight with, once. The
// player then sends it to a town on the sea map; the program's ordinary code does the rest. Every
// frame it says which battles began and ended; when an attack on a town begins, the town's guard
// and the warships lying there go, so that the attack meets the town's towers.
class CTownAttackTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();

private:
    std::uint32_t m_battles[8] = {};
    int m_battleCount = 0;
};

// A switch for the property's window test (--test-property): once the town where the player's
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

// A switch for the palace marker's window test (--test-governor-offer): once the main game's sea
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

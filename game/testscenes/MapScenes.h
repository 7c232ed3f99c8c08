// The scenes of the sea map and the messages: a town granted with a find, a letter filed and a town
// that changes hands.
#pragma once

#include "testscenes/SceneSupport.h"

// A scene for the sea map's window test (--test-scene=sea-map-finds): when the game opens in the town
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

// A scene for the logbook's window test (--test-scene=letter): once the player holds the clock on fast
// forward with the logbook open, the letter that his first convoy's town has no room left is
// filed for him, once, as a town that fills up sends it. The logbook's own code rings the bell
// and lists it.
class CLetterTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A scene for the political map's window test (--test-scene=town-changes-hands): in the running game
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

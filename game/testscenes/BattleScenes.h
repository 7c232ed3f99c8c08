// The scenes of battles: a duel's question, the battle dialogs, a sea battle and an attack on towns.
#pragma once

#include "testscenes/SceneSupport.h"

#include <cstdint>

// A scene for the duel's window test (--test-scene=duel): once the main game's sea map has stood for a
// while with no question open and its clock going, it stages the question a boarding asks before a sword fight (type
// 36) over a sea battle of its own in which the player's first convoy's ship and a nation's warship lie grappled,
// once. The program's ordinary code does the rest.
class CDuelTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A scene for the battle dialogs' window test (--test-scene=battle-dialogs): once the main game's sea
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

// A scene for the sea battle's window test (--test-scene=sea-battle): once the main game's sea map has
// stood for a while with no question open and its clock going, a war convoy of the player's (two
// armed ships with powder and shot) and a pirate's convoy of two armed ships meet at sea where the
// player's first convoy is, and the pirate attacks, once. The encounter's question and everything
// after it are the program's ordinary code.
class CSeaBattleTestHook : public CSwitchTestHook {
public:
    using CSwitchTestHook::CSwitchTestHook;
    void AfterFrame();
};

// A scene for the town attack's window test (--test-scene=town-attack): once the main game's sea map has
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

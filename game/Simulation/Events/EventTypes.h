// The class ids of the event classes: the byte in front of every saved event record. Ids 35-47
// are free (tests use 44-47).
#pragma once

#include <cstdint>

enum EEventClassId : std::uint8_t {
    EVENT_CONVOY_PATROL = 0,  // CEventConvoyPatrol
    EVENT_CONVOY_FOLLOW = 1,  // CEventConvoyFollow
    EVENT_LOAN = 2,  // CEventLoan
    EVENT_SHIP_REPAIR = 3,  // CEventShipRepair
    EVENT_CAPTAIN = 4,  // CEventCaptain
    EVENT_NATION_TIMERS = 5,  // CEventNationTimers
    EVENT_CONSTRUCTION = 6,  // CEventConstruction
    EVENT_TOWN_DAILY = 7,  // CEventTownDaily
    EVENT_TOWN_STATE = 8,  // CEventTownState
    EVENT_PLAYER_TOWNS = 9,  // CEventPlayerTowns
    EVENT_PEACE = 10,  // CEventPeace
    EVENT_FINAL = 11,  // CEventFinal
    EVENT_NATION_SUPPLY = 12,  // CEventNationSupply
    EVENT_PIRATE_ISLAND = 13,  // CEventPirateIsland
    EVENT_NATION_WAR = 14,  // CEventNationWar
    EVENT_STORM_GENERATOR = 15,  // CEventStormGenerator
    EVENT_WEDDING = 16,  // CEventWedding
    EVENT_NPC = 17,  // CEventNPC
    EVENT_NPC_LEGACY = 18,  // CEventNPCLegacy
    EVENT_TOWN_CELEBRATION = 19,  // CEventTownCelebration
    EVENT_NATION_STATISTIC = 20,  // CEventNationStatistic
    EVENT_PLAYER_STATISTIC = 21,  // CEventPlayerStatistic
    EVENT_MISSION = 22,  // CEventMission
    EVENT_ANNEXATION = 23,  // CEventAnnexation
    EVENT_PLAYER_PIRATES = 24,  // CEventPlayerPirates
    EVENT_SEA_MARKER = 25,  // CEventSeaMarker
    EVENT_SCRIPT_TIMER = 26,  // CEventScriptTimer
    EVENT_EXPROPRIATION = 27,  // CEventExpropriation
    EVENT_TOWN_VIEW = 28,  // CEventTownView
    EVENT_REAL_TIME_TIMER = 29,  // CEventRealTimeTimer
    EVENT_OFFICE_SCAN = 30,  // CEventOfficeScan
    EVENT_BUILDING_MATERIALS = 31,  // CEventBuildingMaterials
    EVENT_TOWN_GOODS = 32,  // CEventTownGoods
    EVENT_WELCOME = 33,  // CEventWelcome
    EVENT_PIRATES = 34,  // CEventPirates
};

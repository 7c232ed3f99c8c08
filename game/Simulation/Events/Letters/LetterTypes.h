// The type ids of the letters and chronicle entries (one id space for both families) and the
// categories their GetCategory returns. Ids 21, 26 and 41 are not used.
#pragma once

#include <cstdint>

enum ELetterCategory : std::uint32_t {
    LETTER_CATEGORY_LETTER = 1,
    LETTER_CATEGORY_MAP = 2,
    LETTER_CATEGORY_ORDER = 3,
    LETTER_CATEGORY_CHRONICLE = 4,
    LETTER_CATEGORY_HIDDEN_MISSION = 5,
};

enum ELetterTypeId : std::uint32_t {
    LETTER_UPGRADE_CAPTAIN = 1,  // CLetterUpgradeCaptain
    LETTER_FREE_LOAN = 2,  // CLetterFreeLoan
    LETTER_TOWN_LOAN_PAYOFF = 3,  // CLetterTownLoanPayoff
    LETTER_AUTO_LOAN_PAYOFF = 4,  // CLetterAutoLoanPayoff
    LETTER_CONVOY_SHIP_LOST = 5,  // CLetterConvoyShipLost
    LETTER_TREASURE_MAP = 6,  // CLetterTreasureMap (map)
    LETTER_POS_MAP = 7,  // CLetterPosMap (map)
    LETTER_DELETE_LOM = 8,  // CLetterDeleteLoM
    LETTER_TREASURE_FOUND = 9,  // CLetterTreasureFound
    LETTER_BUCC_CAPTURE = 10,  // CLetterBuccCapture
    LETTER_BUCC_FLEE = 11,  // CLetterBuccFlee
    LETTER_CELEB_DONE = 12,  // CLetterCelebDone
    LETTER_WELCOME = 13,  // CLetterWelcome
    LETTER_TREASURE_RAID = 14,  // CLetterTreasureRaid
    LETTER_MISSION = 15,  // CLetterMission (category stored: 1, 3 or 5)
    CHRONICLE_EPIDEMIC = 16,  // CChronicleEpidemic
    CHRONICLE_GOLDRUSH = 17,  // CChronicleGoldrush
    CHRONICLE_TREASURE_FLEET_TOWN = 18,  // CChronicleTreasureFleetTown
    CHRONICLE_NEW_PLAYER = 19,  // CChronicleNewPlayer
    CHRONICLE_NATION_RELATIONS = 20,  // CChronicleNationRelations
    CHRONICLE_PIRATE_KILLED = 22,  // CChroniclePirateKilled
    CHRONICLE_PIRATE_WINS = 23,  // CChroniclePirateWins
    CHRONICLE_STARVATION = 24,  // CChronicleStarvation
    CHRONICLE_ANNEXATION = 25,  // CChronicleAnnexation
    LETTER_PIRATE_INFO = 27,  // CLetterPirateInfo
    LETTER_AUTO_TRADE_REPORT = 28,  // CLetterAutoTradeReport (only ever loaded)
    CHRONICLE_PIRATE_ISLAND_GROWTH = 29,  // CChroniclePirateIslandGrowth
    CHRONICLE_PIRATE_ISLAND_KNOWN = 30,  // CChroniclePirateIslandKnown
    CHRONICLE_PIRATE_ISLAND_NEW = 31,  // CChroniclePirateIslandNew
    CHRONICLE_PIRATE_ISLAND_DESTROYED = 32,  // CChroniclePirateIslandDestroyed
    CHRONICLE_PIRATE_ATTACK_TRADER = 33,  // CChroniclePirateAttackTrader
    CHRONICLE_MILITARY_ATTACK_TRADER = 34,  // CChronicleMilitaryAttackTrader
    CHRONICLE_MILITARY_DESTROYED = 35,  // CChronicleMilitaryDestroyed
    CHRONICLE_RATS = 36,  // CChronicleRats
    CHRONICLE_MILITARY_ATTACK_TOWN = 37,  // CChronicleMilitaryAttackTown
    CHRONICLE_PIRATE_ATTACK_TOWN = 38,  // CChroniclePirateAttackTown
    CHRONICLE_INDIANS_ATTACK_TOWN = 39,  // CChronicleIndiansAttackTown
    CHRONICLE_NEW_STORM = 40,  // CChronicleNewStorm
    LETTER_AUTO_TRADE_ATTACKED = 42,  // CLetterAutoTradeAttacked
    LETTER_BUILDING_LOST = 43,  // CLetterBuildingLost
    LETTER_RATS = 44,  // CLetterRats
    CHRONICLE_LOW_PRICE = 45,  // CChronicleLowPrice
    CHRONICLE_NEW_GOVERNOR = 46,  // CChronicleNewGovernor
    LETTER_ANNEXATION_ORDER = 47,  // CLetterAnnexationOrder (order)
    CHRONICLE_BUCCANEER_ATTACK_TOWN = 48,  // CChronicleBuccaneerAttackTown
    CHRONICLE_BUCCANEER_DESTROYED = 49,  // CChronicleBuccaneerDestroyed
    LETTER_PIRATE_HUNT = 50,  // CLetterPirateHunt (order)
    CHRONICLE_NEW_LICENCE = 51,  // CChronicleNewLicence
    CHRONICLE_NEW_TOWN = 52,  // CChronicleNewTown
    LETTER_WIFE_LEAVE = 53,  // CLetterWifeLeave
    CHRONICLE_PLAYER_ATTACK_TOWN = 54,  // CChroniclePlayerAttackTown
    LETTER_REP = 55,  // CLetterRep
    CHRONICLE_TREASURE_FLEET_DEFEATED = 56,  // CChronicleTreasureFleetDefeated
    LETTER_WEDDING = 57,  // CLetterWedding (order)
    CHRONICLE_PLAYER_LEVELUP = 58,  // CChroniclePlayerLevelup
    LETTER_HOSTILE = 59,  // CLetterHostile
    LETTER_TOWN_FULL = 60,  // CLetterTownFull
};

// The battle constants of "./Data/BattleConst.ini", shared by the sea battle, the automatic
// battle and the ship types: [Munition] (cannon balls), [AutoBattle], [BattleData] (battle steps,
// end phases, sails' lean, speed by sail condition), [Sails], [Hull], [Rotation], [Deck],
// [WaterWrapper], [PiratesIsland] and one section per ship type (Agil, Crew, Heal, Fass, Tief,
// Vmin, Vmax, GSpT, Guns, Wert).
//
// Load resets every value and reads the file again: the game calls it for every new game and for
// every savegame it loads, so a changed file takes effect then.
#pragma once

#include <cstdint>

namespace NVelLib {
class CIniFile;
}

class CBattleConst {
public:
    static constexpr int SHIP_TYPES = 18;
    static constexpr int MUNITIONS = 5;
    static constexpr const char* FILE_NAME = "./Data/BattleConst.ini";

    struct SShipType {
        std::uint8_t agil, crew, heal, fass, tief, vmin, vmax;
        std::uint16_t gspt;
        std::uint8_t guns, wert;
    };

    // The section names in type order.
    static const char* const SECTIONS[SHIP_TYPES];

    // The values of a ship type 0-17 (type 0's for any other).
    static const SShipType& Type(std::uint8_t type) { return s_types[type < SHIP_TYPES ? type : 0]; }
    static std::uint32_t BootyValue() { return s_bootyValue; }
    static std::uint32_t PirateProtection() { return s_plPiProtec; }

    // The automatic battle's constants: the flight and boarding factors, the damage per cannon
    // (16.16) and the ticks that pass before a fight may end.
    struct SAutoBattle {
        float fleeCond, fleeProp, entCond, entProp;
        std::int32_t hull, crew, sail;
        std::uint16_t time;
    };
    static const SAutoBattle& AutoBattle() { return s_autoBattle; }

    // [Munition], by munition kind 0-4 (1 tower ball, 2 solid, 3 grape, 4 chain). The damage
    // tables hold two leading zeros and then the eight values read (two per kind 1-4); P holds a
    // leading 0, then P0-P3.
    struct SMunition {
        float mv[MUNITIONS];
        float grav[MUNITIONS];
        std::int32_t sail[10], hull[10], crew[10];
        std::uint16_t p[MUNITIONS];
        std::uint8_t computerGunnery[3];  // KI_l, KI_m, KI_s
        std::uint8_t playerGunnery[3];  // PL_l, PL_m, PL_s
    };
    static const SMunition& Munition() { return s_munition; }

    // [BattleData], [Sails], [Hull], [Rotation], [Deck] and [WaterWrapper].
    struct SBattle {
        std::uint32_t selSteps, logMask, msecTS;
        float enterStr;
        std::uint32_t finSteps, finStepsSpec, finEnterSteps, pSpecial, defRelHits;
        float s1, s2;
        float speedFaktor[5];
        float s0;  // sail change per step
        float hullFaktor[6];
        float r[5];
        std::uint16_t dload, dtower;
        std::int32_t denter;
        float water[5];  // WWInit, WWDelta, WWRed, WWGreen, WWBlue
    };
    static const SBattle& Battle() { return s_battle; }

    // Resets every value and reads the file through the archive manager; a missing file or key
    // gives the default. The entry the game calls for a new game and for a load.
    static void Load();
    // Back to the defaults.
    static void Reset();

    // Test hook: the values as a table to change.
    static SBattle& EditBattle() { return s_battle; }
    static SMunition& EditMunition() { return s_munition; }

private:
    static void ReadTypes(const NVelLib::CIniFile& ini);

    static SShipType s_types[SHIP_TYPES];
    static std::uint32_t s_bootyValue;
    static std::uint32_t s_plPiProtec;
    static SAutoBattle s_autoBattle;
    static SMunition s_munition;
    static SBattle s_battle;
};

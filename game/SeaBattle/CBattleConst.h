// The battle constants as the simulation reads them: the per-ship-type tables of
// "./Data/BattleConst.ini" (one section per type, keys Agil, Crew, Heal, Fass, Tief, Vmin, Vmax,
// GSpT, Guns and Wert), the pirate-island constants of its section "PiratesIsland" and the
// automatic battle's constants of its section "AutoBattle". Until the
// sea battle's constants reader fills them, every value is its default.
#pragma once

#include <cstdint>

class CBattleConst {
public:
    static constexpr int SHIP_TYPES = 18;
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

    // Reads the file through the archive manager; a missing file or key keeps the default. Heal
    // and Fass below 1 are taken as 1 (they divide).
    static void Load();
    // Back to the defaults.
    static void Reset();

private:
    static SShipType s_types[SHIP_TYPES];
    static std::uint32_t s_bootyValue;
    static std::uint32_t s_plPiProtec;
    static SAutoBattle s_autoBattle;
};

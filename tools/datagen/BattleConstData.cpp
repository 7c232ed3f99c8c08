// Demo data entry for the battle constants: data/battleconst.ini becomes
// "Data/BattleConst.ini". The result is read back with the game's own loader, and every section
// the loader reads must be in the file.
#include "datagen/DemoData.h"
#include "datagen/IniText.h"

#include "Simulation/CBattleConst.h"

#include "Support/CArchiveManager.h"

#include <set>
#include <stdexcept>

namespace NDemoData {

namespace {

void WriteBattleConst(const SContext& context)
{
    const std::vector<SIniSection> sections =
        ParseIniSource(ReadText(context.source / "battleconst.ini"), "battleconst.ini");
    std::set<std::string> names;
    CIniText ini;
    for (const SIniSection& s : sections) {
        names.insert(s.name);
        ini.Section(s.name);
        for (const auto& [key, value] : s.keys)
            ini.Key(key, value);
    }
    for (const char* needed :
         {"Munition", "AutoBattle", "BattleData", "Sails", "Hull", "Rotation", "Deck", "WaterWrapper", "PiratesIsland"})
        if (names.count(needed) == 0)
            throw std::runtime_error(std::string("battleconst.ini: no section [") + needed + "]");
    for (const char* type : CBattleConst::SECTIONS)
        if (names.count(type) == 0)
            throw std::runtime_error(std::string("battleconst.ini: no ship type section [") + type + "]");
    WriteBytes(context.output / "Data" / "BattleConst.ini", ini.Bytes());

    // What the game makes of it.
    NVelLib::CArchiveManager archives;
    if (!archives.AddArchive(context.output.string().c_str()))
        throw std::runtime_error("battleconst: the output folder cannot be read as the data");
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archives;
    CBattleConst::Load();
    const CBattleConst::SBattle& b = CBattleConst::Battle();
    const bool sound =
        b.msecTS == 25 && b.finSteps > 0 && CBattleConst::Munition().hull[5] > 1 && CBattleConst::Type(15).guns == 50;
    CBattleConst::Reset();
    NVelLib::g_pArchiveMgr = previous;
    if (!sound)
        throw std::runtime_error("battleconst: the game does not read the values back");
}

const bool regBattleConst = RegisterEntry("battleconst", WriteBattleConst);

}  // namespace

}  // namespace NDemoData

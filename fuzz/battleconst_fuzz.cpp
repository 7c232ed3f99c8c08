// The sea battle's constants from "./Data/BattleConst.ini" on arbitrary bytes: reading must end,
// and every value that divides later (heal, fass, the step time, muzzle speeds and gravities)
// must be usable whatever the file says.
#include "Simulation/CBattleConst.h"
#include "datagen/IniText.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("battleconst_fuzz", "Data/BattleConst.ini");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    NDemoData::CIniText t;
    t.Section(CBattleConst::SECTIONS[0]);
    t.Key("Agil", 7);
    t.Key("Heal", 0);
    t.Key("Fass", -3);
    t.Key("Gspt", 70000);
    t.Section("General");
    t.Key("Booty", 12);
    const auto seeds = NTestSupport::FuzzSeedFolder("battleconst_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "battleconst.ini", t.Bytes());
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    Input();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input().Put(data, size);
    CBattleConst::Load();
    for (int t = 0; t <= CBattleConst::SHIP_TYPES; ++t) {
        const CBattleConst::SShipType& type = CBattleConst::Type(static_cast<std::uint8_t>(t));
        if (type.heal < 1 || type.fass < 1)
            __builtin_trap();
    }
    // The step time and the flights divide: they stay usable whatever the file says.
    const CBattleConst::SBattle& b = CBattleConst::Battle();
    if (b.msecTS == 0 || b.msecTS > 1000)
        __builtin_trap();
    for (int k = 1; k < CBattleConst::MUNITIONS; ++k)
        if (!(CBattleConst::Munition().mv[k] > 0) || !(CBattleConst::Munition().grav[k] > 0))
            __builtin_trap();
    (void)CBattleConst::BootyValue();
    (void)CBattleConst::PirateProtection();
    CBattleConst::Reset();
    return 0;
}

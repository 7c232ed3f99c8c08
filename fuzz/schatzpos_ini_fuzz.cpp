// The treasure positions and the approach and hideout tables of towns and pirates, loaded from
// arbitrary ini bytes (see SchatzPosFuzz.h).
#include "SchatzPosFuzz.h"

// Seeds the corpus with the two demo ini files and one hand-made edge case, then hands each input
// unchanged to a shared run over four position tables.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("schatzpos_ini_fuzz");
    NSchatzPosFuzz::Input("schatzpos_ini_fuzz");
    const std::string demo = std::string(TM2_GAMEDATA_DIR) + "/Data/";
    NTestSupport::WriteFuzzSeed(seeds, "verstecke.ini", NTestSupport::ReadFileBytes(demo + "verstecke.ini"));
    NTestSupport::WriteFuzzSeed(seeds, "Piratenverstecke.ini",
                                NTestSupport::ReadFileBytes(demo + "Piratenverstecke.ini"));
    // Pos1 starts with 4294967295, which is 2^32 - 1, Pos2 has two numbers instead of three, and
    // Anzahl=65535 announces far more entries than the single Pos0 below it.
    NTestSupport::WriteFuzzSeed(
        seeds, "edges.ini",
        "[Positionen]\nAnzahl=3\nPos0=16383,0,6\nPos1=4294967295,8191,4\nPos2=1,2\n"
        "[AnfahrPos]\nAnzahl=65535\nPos0=32767,65535,255\n[PiratenPositionen]\nAnzahl=1\nPos0=-1,-1,-1\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // All four tables get the same bytes, so one input can carry several sections at once, as the
    // edge seed does with three.
    NSchatzPosFuzz::Run("schatzpos_ini_fuzz",
                        {CSchatzPosTable::TREASURE, CSchatzPosTable::TOWN_APPROACH, CSchatzPosTable::PIRATE_APPROACH,
                         CSchatzPosTable::PIRATE_HIDEOUT},
                        data, size);
    return 0;
}

// The town buttons' positions ("ButtonPos" of "./Data/verstecke.ini"), loaded from arbitrary ini
// bytes (see SchatzPosFuzz.h).
#include "SchatzPosFuzz.h"

// Hands each input to the shared ini runner with the town-button table alone selected, starting
// from the game's own file and a small one of edge cases.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("town_buttons_fuzz");
    NSchatzPosFuzz::Input("town_buttons_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "verstecke.ini",
                                NTestSupport::ReadFileBytes(std::string(TM2_GAMEDATA_DIR) + "/Data/verstecke.ini"));
    // 65535 is the largest value 16 bits hold and 65536 the first beyond it; Pos2 is no number at
    // all.
    NTestSupport::WriteFuzzSeed(seeds, "edges.ini",
                                "[ButtonPos]\nAnzahl=4\nPos0=0,0,0\nPos1=65535,65536,7\nPos2=x\nPos3=12,34,8\n");
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NSchatzPosFuzz::Run("town_buttons_fuzz", {CSchatzPosTable::TOWN_BUTTON}, data, size);
    return 0;
}

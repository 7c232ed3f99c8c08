// The savegame file entry points on outside bytes: the input is a file of the save folder,
// listed (ReadSavegameInfo), unpacked (ReadSavegameFile) and loaded in one call (LoadGame) and
// in steps (LoadGameStep); or, for inputs that start with an even byte, the player's logo files
// of the run folder ("0.bmp" saved into the game, "1.bmp" taken over after a load). A refused
// file must leave the running game as it was, and listing never writes a file.
#include "Simulation/CWelt.h"
#include "Support/CArchiveManager.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/SavegameFile.h"
#include "services/CQuestionStore.h"
#include "services/CUserFiles.h"
#include "support/FuzzSeeds.h"
#include "support/SimulationFixtures.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* NAME = "fuzz";

void PutFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The running game that every refused input must leave alone: a small world, a question, a
// known summary.
void MakeRunningGame()
{
    NSimFixtures::BuildSmallWorld();
    g_GameInfo.firstName = u"Fuzz";
    GetQuestionStore().Clear();
    GetQuestionStore().Add(20, 0x20001, 1, 2);
}

bool IsRunningGame()
{
    return g_GameInfo.firstName == u"Fuzz" && GetQuestionStore().Count() == 1 && g_Welt.GetNation(0) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The demo data: a game loads only with its navigation data at hand.
    static NVelLib::CArchiveManager data;
    data.AddArchive(TM2_GAMEDATA_DIR);
    NVelLib::g_pArchiveMgr = &data;
    g_GameFlow.SetTimeSource([] { return 1000u; });
    MakeRunningGame();
    std::vector<std::uint8_t> packed;
    g_GameFlow.PackGame(packed);
    const auto seeds = NTestSupport::FuzzSeedFolder("savegame_file_fuzz");
    // An odd first byte marks a savegame; the seed is the small world's save behind it.
    std::string seed(1, '\x01');
    seed.append(packed.begin(), packed.end());
    NTestSupport::WriteFuzzSeed(seeds, "small_world.tm2", seed);
    NTestSupport::WriteFuzzSeed(seeds, "logo.bmp",
                                std::string("\x02"
                                            "BM\x06\x00\x00\x00",
                                            7));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

// Every input reads, unpacks and loads a file twice: the test run keeps to 200 of them.
extern "C" int TM2FuzzGeneratedInputs()
{
    return 200;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string saves = GetUserFiles().FilePath(CUserFiles::SAVE);
    const std::string run = GetUserFiles().FilePath(CUserFiles::RUN);
    if (!IsRunningGame())
        MakeRunningGame();
    if ((data[0] & 1) != 0) {
        PutFile(saves + NAME + NSavegameFile::EXTENSION, data + 1, size - 1);
        CGameInfo info;
        const bool listed = ReadSavegameInfo(NAME, info);
        std::vector<std::uint8_t> unpacked;
        const bool unpackedOk = ReadSavegameFile(NAME, unpacked);
        if (listed && !unpackedOk)
            __builtin_trap();  // a file the list describes must unpack
        if (!g_GameFlow.LoadGame(NAME) && !IsRunningGame())
            __builtin_trap();  // a refused load changed the running game
        MakeRunningGame();
        int step = 0;
        for (int i = 0; i < 5 && step != 40 && step != -1; ++i)
            step = g_GameFlow.LoadGameStep(NAME);
        if (step == -1 && !IsRunningGame())
            __builtin_trap();
    } else {
        // The logo files: the one saved into the game, and a waiting replacement.
        PutFile(run + CGameInfo::LOGO_FILE, data + 1, size - 1);
        PutFile(run + CGameInfo::NEW_LOGO_FILE, data + 1, (size - 1) / 2);
        if (g_GameFlow.SaveGame(NAME))
            g_GameFlow.LoadGame(NAME);
        std::filesystem::remove(run + CGameInfo::LOGO_FILE);
        std::filesystem::remove(run + CGameInfo::NEW_LOGO_FILE);
    }
    return 0;
}

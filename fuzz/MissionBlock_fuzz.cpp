// The mission block of the savegame on outside bytes: odd first bytes read the rest as a block,
// even ones damage a well-formed block (two running missions with a table of shared data) at
// places the input chooses. A block that loads must write back the same bytes once it has been
// written and read again; one that fails leaves no mission.
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Missions/Script/CScriptContext.h"
#include "support/TestArchive.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const std::uint32_t VERSIONS[4] = {1089, 1048, 1019, 1062};

// Kept to the end of the process: the archive outlives every static of the game.
NTestSupport::CTestArchive* g_archive = nullptr;

std::vector<std::uint8_t> WriteBlock()
{
    return WriteTwoPass([](CMemStream& s) { GetMissionHandler().MemoryWrite(s); });
}

const std::vector<std::uint8_t>& GoodBlock()
{
    static const std::vector<std::uint8_t> block = [] {
        GetMissionHandler().Reset();
        CMission::LoadScriptPath("");
        for (const char* name : {"A", "B"}) {
            SMissionCreate record;
            record.script = name;
            GetMissionHandler().Create(record);
        }
        MissionScriptContext().RunText("GLOBALS.t = {1, 'two', {x = 3.5}, ['k\\n'] = -4}", "fuzz");
        auto bytes = WriteBlock();
        GetMissionHandler().Reset();
        return bytes;
    }();
    return block;
}

void Load(const std::uint8_t* data, std::size_t size, std::uint32_t version)
{
    CMemStream stream(data, std::uint32_t(size));
    try {
        GetMissionHandler().MemoryRead(stream, version);
    } catch (...) {
        if (GetMissionHandler().GetLiveCount() != 0)
            std::abort();
        return;
    }
    const auto again = WriteBlock();
    CMemStream second(again.data(), std::uint32_t(again.size()));
    GetMissionHandler().MemoryRead(second, 1089);
    if (WriteBlock() != again)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_archive = new NTestSupport::CTestArchive("missionfuzz");
    g_archive->Write(
        "lua/data/missions.bin",
        "A = Script_Register('A', 'g', 1) function A.OnInit(self) return 1 end function A.OnCreate(self) end\n"
        "B = Script_Register('B', 'g', 1) function B.OnInit(self) self.n = 7 / 2 return 1 end function "
        "B.OnCreate(self) end\n");
    g_archive->Write("lua/config/default/include.ini", "USE_GROUPS = {'g'}\n");
    g_archive->Mount();
    GoodBlock();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    if (!g_archive)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const std::uint32_t version = VERSIONS[(data[0] >> 1) & 3];
    if (data[0] & 1) {
        Load(data + 1, size - 1, version);
    } else {
        std::vector<std::uint8_t> block = GoodBlock();
        for (std::size_t i = 1; i + 1 < size && i < 16; i += 2)
            block[data[i] * 7u % block.size()] ^= data[i + 1];
        if (size > 17)
            block.resize(block.size() - data[17] % 8);
        Load(block.data(), block.size(), version);
    }
    GetMissionHandler().Reset();
    return 0;
}

// The town-character block of the savegame on outside bytes. Odd first bytes read the rest as a
// block; even ones take a well-formed block (captains for hire, one with his talk open, one
// freed slot, a governor with his island, a building master, a festival organiser waiting for
// his goods, the church's three, the general, a hired pirate, a viceroy, a treasurer, the
// governor's daughter and her bride), damage it at places the input chooses and read that. Bits
// 1-2 of the first byte choose the save version. A block that loads must write back to the same
// bytes and load again.
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/CNPC.h"
#include "npc/CBuildingMasterNPC.h"
#include "npc/CCaptainNPC.h"
#include "npc/CCelebNPC.h"
#include "npc/CGovernor.h"
#include "npc/CPirateNPC.h"
#include "npc/CTreasurerNPC.h"
#include "npc/CViceroyNPC.h"
#include "npc/CWeddingNPC.h"
#include "npc/CWifeNPC.h"
#include "support/SimulationFixtures.h"

#include "OrvaneException.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const std::uint32_t VERSIONS[4] = {1089, 1047, 1022, 1019};

std::vector<std::uint8_t> WriteBlock()
{
    return WriteTwoPass([](CMemStream& s) { GetNPCHandler().MemoryWrite(s); });
}

const std::vector<std::uint8_t>& GoodBlock()
{
    static const std::vector<std::uint8_t> block = [] {
        NSimFixtures::BuildSmallWorld();
        GetNPCHandler().Clear();
        const CStadtHandle town = g_Welt.GetTownHandle(0);
        for (std::uint16_t i = 0; i < 4; ++i)
            CreateCaptain(town, i * 3u, i, std::uint16_t(0x0100 + i));
        // The palace's characters take the town's nation.
        g_Towns.Get(town)->AddToNation(1);
        const CNPC::SCreateData governor{CGovernor::TYPE, town.GetValue()};
        if (auto* g = static_cast<CGovernor*>(GetNPCHandler().CreateAndGet(&governor)))
            g->SetIsland(CIslandHandle(CObjectHandle::Make(2, CIslandHandle::TYPE_ID, 1)));
        const CNPC::SCreateData master{CBuildingMasterNPC::TYPE, town.GetValue()};
        GetNPCHandler().CreateAndGet(&master);
        // The festival organiser with an accepted festival: its event and its request.
        const CNPC::SCreateData festival{CCelebNPC::TYPE, town.GetValue()};
        if (CNPC* celeb = GetNPCHandler().CreateAndGet(&festival)) {
            g_Welt.SetTime(g_Welt.GetTime() + CCelebNPC::WAIT_TICKS);
            celeb->SetTrader(GetPlayerHandle());
            celeb->PrepareDialog();
            celeb->SetDialogValue(2);
            celeb->ProcessAnswer(0, -1);
            celeb->OnDialogEnd();
            celeb->SetTrader(CHaendlerHandle());
        }
        for (const std::uint32_t type : {6u, 7u, 8u, 3u}) {
            const CNPC::SCreateData office{type, town.GetValue()};
            GetNPCHandler().CreateAndGet(&office);
        }
        const CNPC::SCreateData pirate{CPirateNPC::TYPE, town.GetValue()};
        if (auto* p = static_cast<CPirateNPC*>(GetNPCHandler().CreateAndGet(&pirate)))
            p->SetIsland(CIslandHandle(CObjectHandle::Make(1, CIslandHandle::TYPE_ID, 3)));
        // The viceroy, the treasurer, the governor's daughter and her bride.
        for (const std::uint32_t type : {CViceroyNPC::TYPE, CTreasurerNPC::TYPE}) {
            const CNPC::SCreateData palace{type, town.GetValue()};
            GetNPCHandler().CreateAndGet(&palace);
        }
        if (const CNPC* g = g_Towns.Get(town)->FindNPCOfType(CGovernor::TYPE)) {
            const CNPC::SCreateData daughter{CWifeNPC::TYPE, g->GetHandle().GetValue()};
            GetNPCHandler().CreateAndGet(&daughter);
            const CNPC::SCreateData bride{CWeddingNPC::TYPE, town.GetValue()};
            GetNPCHandler().CreateAndGet(&bride);
        }
        CNPC* first = GetNPCHandler().GetFirst();
        first->SetFlag(0x0c);
        first->GetEventSource().Add(0x8, CMissionHandle(0x00050002u), "Tale");
        first->SetTrader(GetPlayerHandle());
        auto bytes = WriteBlock();
        first->SetTrader(CHaendlerHandle());
        GetNPCHandler().Clear();
        return bytes;
    }();
    return block;
}

// Loads the bytes; a load that succeeds writes back to what it read and loads again.
void Load(const std::vector<std::uint8_t>& bytes, std::uint32_t version)
{
    try {
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        GetNPCHandler().MemoryRead(in, version);
    } catch (const CLoadExeption&) {
        GetNPCHandler().Clear();
        return;
    } catch (const NOrvane::CException&) {
        GetNPCHandler().Clear();
        return;
    }
    const std::vector<std::uint8_t> written = WriteBlock();
    CMemStream again(written.data(), std::uint32_t(written.size()));
    GetNPCHandler().MemoryRead(again, 1089);
    if (WriteBlock() != written)
        std::abort();
    GetNPCHandler().Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint32_t version = VERSIONS[(data[0] >> 1) & 3];
    const std::vector<std::uint8_t>& good = GoodBlock();
    if ((data[0] & 1) != 0) {
        Load(std::vector<std::uint8_t>(data + 1, data + size), version);
        return 0;
    }
    // Pairs of (place, byte) damage the good block.
    std::vector<std::uint8_t> bytes = good;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        bytes[data[i] * 7u % bytes.size()] = data[i + 1];
    Load(bytes, version);
    return 0;
}

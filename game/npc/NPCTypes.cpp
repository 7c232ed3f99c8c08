/*
 * Ties the type ids of the character classes to the functions that make them, so that a character
 * can be built from a bare type id. A static initialiser hands RegisterNPCTypes to ConnectNPCKinds
 * as a pointer; the registrations themselves happen when that function is called with a handler.
 */
#include "npc/NPCTypes.h"

#include "Simulation/Towns/CNPC.h"
#include "npc/CBuildingMasterNPC.h"
#include "npc/CCaptainNPC.h"
#include "npc/CCelebNPC.h"
#include "npc/CChurchBlessNPC.h"
#include "npc/CChurchDonateNPC.h"
#include "npc/CChurchPrayNPC.h"
#include "npc/CGeneralNPC.h"
#include "npc/CGovernor.h"
#include "npc/CMarketNPC.h"
#include "npc/CPirateNPC.h"
#include "npc/CTavernNPC.h"
#include "npc/CTreasurerNPC.h"
#include "npc/CViceroyNPC.h"
#include "npc/CWeddingNPC.h"
#include "npc/CWifeNPC.h"

void RegisterNPCTypes(CNPCHandler& handler)
{
    // The three arguments of a row must name the same class: its type id, its Create, which builds
    // from creation data, and its ReadNew instance. A new class needs a row of its own and a TYPE
    // that no other row uses.
    handler.RegisterType(CGovernor::TYPE, &CGovernor::Create, &CNPC::ReadNew<CGovernor>);
    handler.RegisterType(CBuildingMasterNPC::TYPE, &CBuildingMasterNPC::Create, &CNPC::ReadNew<CBuildingMasterNPC>);
    handler.RegisterType(CMarketNPC::TYPE, &CMarketNPC::Create, &CNPC::ReadNew<CMarketNPC>);
    handler.RegisterType(CTavernNPC::TYPE, &CTavernNPC::Create, &CNPC::ReadNew<CTavernNPC>);
    handler.RegisterType(CCaptainNPC::TYPE, &CCaptainNPC::Create, &CNPC::ReadNew<CCaptainNPC>);
    handler.RegisterType(CGeneralNPC::TYPE, &CGeneralNPC::Create, &CNPC::ReadNew<CGeneralNPC>);
    handler.RegisterType(CChurchPrayNPC::TYPE, &CChurchPrayNPC::Create, &CNPC::ReadNew<CChurchPrayNPC>);
    handler.RegisterType(CChurchBlessNPC::TYPE, &CChurchBlessNPC::Create, &CNPC::ReadNew<CChurchBlessNPC>);
    handler.RegisterType(CChurchDonateNPC::TYPE, &CChurchDonateNPC::Create, &CNPC::ReadNew<CChurchDonateNPC>);
    handler.RegisterType(CPirateNPC::TYPE, &CPirateNPC::Create, &CNPC::ReadNew<CPirateNPC>);
    handler.RegisterType(CCelebNPC::TYPE, &CCelebNPC::Create, &CNPC::ReadNew<CCelebNPC>);
    handler.RegisterType(CViceroyNPC::TYPE, &CViceroyNPC::Create, &CNPC::ReadNew<CViceroyNPC>);
    handler.RegisterType(CTreasurerNPC::TYPE, &CTreasurerNPC::Create, &CNPC::ReadNew<CTreasurerNPC>);
    handler.RegisterType(CWifeNPC::TYPE, &CWifeNPC::Create, &CNPC::ReadNew<CWifeNPC>);
    handler.RegisterType(CWeddingNPC::TYPE, &CWeddingNPC::Create, &CNPC::ReadNew<CWeddingNPC>);
}

namespace {

// The comma expression calls ConnectNPCKinds for its effect and yields true; the variable exists
// to make that call run during static initialisation.
[[maybe_unused]] const bool g_connected = (ConnectNPCKinds(&RegisterNPCTypes), true);

}  // namespace

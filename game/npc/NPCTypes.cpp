#include "npc/NPCTypes.h"

#include "npc/CBuildingMasterNPC.h"
#include "npc/CCaptainNPC.h"
#include "npc/CGovernor.h"
#include "npc/CMarketNPC.h"
#include "npc/CNPC.h"
#include "npc/CTavernNPC.h"
#include "npc/CTreasurerNPC.h"
#include "npc/CViceroyNPC.h"
#include "npc/CWeddingNPC.h"
#include "npc/CWifeNPC.h"

void RegisterNPCTypes(CNPCHandler& handler)
{
    handler.RegisterType(CGovernor::TYPE, &CGovernor::Create, &CNPC::ReadNew<CGovernor>);
    handler.RegisterType(CBuildingMasterNPC::TYPE, &CBuildingMasterNPC::Create, &CNPC::ReadNew<CBuildingMasterNPC>);
    handler.RegisterType(CMarketNPC::TYPE, &CMarketNPC::Create, &CNPC::ReadNew<CMarketNPC>);
    handler.RegisterType(CTavernNPC::TYPE, &CTavernNPC::Create, &CNPC::ReadNew<CTavernNPC>);
    handler.RegisterType(CCaptainNPC::TYPE, &CCaptainNPC::Create, &CNPC::ReadNew<CCaptainNPC>);
    handler.RegisterType(CViceroyNPC::TYPE, &CViceroyNPC::Create, &CNPC::ReadNew<CViceroyNPC>);
    handler.RegisterType(CTreasurerNPC::TYPE, &CTreasurerNPC::Create, &CNPC::ReadNew<CTreasurerNPC>);
    handler.RegisterType(CWifeNPC::TYPE, &CWifeNPC::Create, &CNPC::ReadNew<CWifeNPC>);
    handler.RegisterType(CWeddingNPC::TYPE, &CWeddingNPC::Create, &CNPC::ReadNew<CWeddingNPC>);
}

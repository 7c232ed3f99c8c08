#include "npc/NPCTypes.h"

#include "npc/CCaptainNPC.h"
#include "npc/CMarketNPC.h"
#include "npc/CNPC.h"
#include "npc/CTavernNPC.h"

void RegisterNPCTypes(CNPCHandler& handler)
{
    handler.RegisterType(CMarketNPC::TYPE, &CMarketNPC::Create, &CNPC::ReadNew<CMarketNPC>);
    handler.RegisterType(CTavernNPC::TYPE, &CTavernNPC::Create, &CNPC::ReadNew<CTavernNPC>);
    handler.RegisterType(CCaptainNPC::TYPE, &CCaptainNPC::Create, &CNPC::ReadNew<CCaptainNPC>);
}

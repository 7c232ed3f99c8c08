// The script functions of the town characters: missions create tavern, market and captain
// characters, read and change their names, nations, towns, portraits and flags, give market
// traders their goods transfer requests, move a tavern character's leave time and send mission
// characters away. Arguments are read from the end of the stack. They connect themselves to the
// scripts' registration when the program starts.
#pragma once

#include "Missions/Script/CLuaState.h"

int Global_CreateCaptainNPC(CLuaState& state);
int Global_CreateMarketNPC(CLuaState& state);
int Global_CreateTavernNPC(CLuaState& state);
int NPC_GetName(CLuaState& state);
int NPC_SetName(CLuaState& state);
int NPC_GetNation(CLuaState& state);
int NPC_SetNation(CLuaState& state);
int NPC_GetTown(CLuaState& state);
int NPC_SetTown(CLuaState& state);
int NPC_SetPortrait(CLuaState& state);
int NPC_SetFlag(CLuaState& state);
int NPC_ClearFlag(CLuaState& state);
int NPC_ForceToLeave(CLuaState& state);
int NPC_SetTimer(CLuaState& state);
int NPC_SetGoldStep(CLuaState& state);
int NPC_SetTransferDir(CLuaState& state);
int NPC_AddGoods(CLuaState& state);
int NPC_SetUnlimitedTransfer(CLuaState& state);
int Town_GetGovernor(CLuaState& state);
// The player's wife is kidnapped, released; without a wife the character handle's failure.
int Global_KidnapWife(CLuaState& state);
int Global_ReleaseWife(CLuaState& state);

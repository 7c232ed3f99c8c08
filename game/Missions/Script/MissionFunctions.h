// The script functions for missions, timers, event filters and popups. Arguments are read from
// the end of the stack; the calling mission is the one on call.
#pragma once

#include "Missions/Script/CLuaState.h"

int Script_Register(CLuaState& state);
int Script_SetTimer(CLuaState& state);
int Mission_Accept(CLuaState& state);
int Mission_Complete(CLuaState& state);
int Global_CreateTimer(CLuaState& state);
int Global_CreateRTTimer(CLuaState& state);
int Global_DeleteTimer(CLuaState& state);
int Global_CreateCountdown(CLuaState& state);
int Global_CreateMission(CLuaState& state);
int Global_CreatePopup(CLuaState& state);
int Global_CreateGoodsPopup(CLuaState& state);
int Global_ThrowException(CLuaState& state);
int Global_InstallEventFilter(CLuaState& state);
int Global_UnInstallEventFilter(CLuaState& state);
int Town_InstallEventFilter(CLuaState& state);
int Town_UnInstallEventFilter(CLuaState& state);
int Convoy_InstallEventFilter(CLuaState& state);
int Convoy_UnInstallEventFilter(CLuaState& state);
int SeaMarker_InstallEventFilter(CLuaState& state);

// The packed values of a goods popup: goods g1-g3 (31 when missing) and amounts a1-a3.
void PackGoodsPopup(const int goods[3], const int amounts[3], std::uint32_t& first, std::uint32_t& second);

// The groups of script functions beside the missions' own, each kept in a file of its own: the
// catalogue is the missions' functions followed by every group.
#pragma once

#include "Missions/Script/ScriptRegistration.h"

#include <span>
#include <string>

// The town characters' functions (creating, naming and moving the characters, their goods and
// timers, the governor, the wife's kidnapping), written beside the kinds of characters they
// reach: that layer connects them when the program starts, and they follow the missions' own
// functions in the catalogue. A catalogue built before they are connected holds none of them.
void ConnectCharacterFunctions(std::span<const SScriptFunctionEntry> group);
// The player, the clock, towns, nations, regions, sea-marker places and chance.
std::span<const SScriptFunctionEntry> GlobalWorldFunctions();
// Logbook, letters, map letters, chronicle, messages, sound, switches, speed and saving.
std::span<const SScriptFunctionEntry> GlobalInterfaceFunctions();
// The voice file a script names, in the voice folder "music/voice/": a bare file name, or one
// already under that folder (either slash, any case); empty for any other name.
std::string VoiceFilePath(const std::string& name);
// Towns.
std::span<const SScriptFunctionEntry> TownFunctions();
// Convoys, ships and captains.
std::span<const SScriptFunctionEntry> ConvoyShipCaptainFunctions();
// Creating and deleting world objects.
std::span<const SScriptFunctionEntry> WorldObjectFunctions();
// Trading offices, pirate islands, sea markers, houses and map letters.
std::span<const SScriptFunctionEntry> OfficeIslandMarkerFunctions();
// Whether a pirate island is active: one function under two names.
int Island_IsActive(CLuaState& state);
// The player, traders and nations.
std::span<const SScriptFunctionEntry> PlayerTraderNationFunctions();
// Prices and rewards.
std::span<const SScriptFunctionEntry> GlobalEconomyFunctions();

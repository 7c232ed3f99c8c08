// The character kinds the manager knows: each registers its type id with its two factories. The
// function is connected to the manager while the program starts.
#pragma once

class CNPCHandler;

void RegisterNPCTypes(CNPCHandler& handler);

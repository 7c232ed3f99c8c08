// The character kinds the manager knows: each registers its type id with its two factories.
#pragma once

class CNPCHandler;

void RegisterNPCTypes(CNPCHandler& handler);

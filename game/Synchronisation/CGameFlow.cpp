#include "Synchronisation/CGameFlow.h"

CGameFlow g_GameFlow;

#include "Synchronisation/CGameFlow.h"

CGameFlow& GetGameFlow()
{
    static CGameFlow flow;
    return flow;
}

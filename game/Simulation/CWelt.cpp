#include "Simulation/CWelt.h"

CWelt g_Welt;

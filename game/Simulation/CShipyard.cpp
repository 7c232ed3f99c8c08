/*
 * Accepts the notice of a ship's repair step and changes nothing.
 */
#include "Simulation/CShipyard.h"

void CShipyard::NotifyRepair(CSchiffHandle /*ship*/)
{
}

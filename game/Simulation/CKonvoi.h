// A convoy on the sea map: the map object with its convoy data part. So far only the data part
// the letters read; the map-object chain and the convoy's behaviour join it here.
#pragma once

#include "Simulation/CConvoy.h"

class CKonvoi : public CConvoy {};

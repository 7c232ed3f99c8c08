// The computer traders' and transports' convoys (types 2 and 5) enlist in a town's list of trade
// convoys while they trade there.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

class CKonvoi;

class CConvoyEnlisted {
public:
    // Throws NOrvane::CException when the convoy is in the list already.
    static void AddToTradeConvoys(const CKonvoi& convoy, CStadtHandle town);
    // Throws NOrvane::CException when the convoy is not in the list.
    static void RemoveFromTradeConvoys(const CKonvoi& convoy, CStadtHandle town);
    static bool IsEnlisted(const CKonvoi& convoy, CStadtHandle town);
};

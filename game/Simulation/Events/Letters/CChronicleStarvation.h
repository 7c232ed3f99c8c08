// The chronicle entry of starvation in a town (type 24).
#pragma once

#include "Simulation/Events/Letters/TTownChronicle.h"

// Adds no behaviour to TTownChronicle: the constants below choose the texts, and the constructor
// just hands on the object's own handle.
class CChronicleStarvation : public TTownChronicle<CChronicleStarvation, CHRONICLE_STARVATION> {
public:
    static constexpr const char* NAME = "CChronicleStarvation";
    static constexpr const char* TEXT = "ID_CHRONICLES_STARVATION";
    static constexpr const char* SUBJECT = "ID_CHRONICLES_STARVATION_HDR";
    // The subject names the town as well.
    static constexpr bool SUBJECT_HAS_TOWN = true;

    explicit CChronicleStarvation(CLetterHandle own) : TTownChronicle(own) {}
};

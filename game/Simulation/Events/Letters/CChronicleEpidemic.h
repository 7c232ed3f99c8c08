// The chronicle entry of a plague breaking out in a town (type 16).
#pragma once

#include "Simulation/Events/Letters/TTownChronicle.h"

class CChronicleEpidemic : public TTownChronicle<CChronicleEpidemic, CHRONICLE_EPIDEMIC> {
public:
    static constexpr const char* NAME = "CChronicleEpidemic";
    static constexpr const char* TEXT = "ID_CHRONICLES_PLAGUE";
    static constexpr const char* SUBJECT = "ID_CHRONICLES_PLAGUE_HDR";
    static constexpr bool SUBJECT_HAS_TOWN = true;

    explicit CChronicleEpidemic(CLetterHandle own) : TTownChronicle(own) {}
};

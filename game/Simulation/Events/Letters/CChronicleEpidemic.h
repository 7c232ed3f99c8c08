// The chronicle entry of a plague breaking out in a town (type 16).
#pragma once

#include "Simulation/Events/Letters/TTownChronicle.h"

class CChronicleEpidemic : public TTownChronicle<CChronicleEpidemic, 16> {
public:
    static constexpr const char* BAD_CLASS = "CChronicleEpidemic::Create : received invalid create data class";
    static constexpr const char* BAD_TOWN = "CChronicleEpidemic::Create : received invalid town handle";
    static constexpr const char* TEXT = "ID_CHRONICLES_PLAGUE";
    static constexpr const char* SUBJECT = "ID_CHRONICLES_PLAGUE_HDR";
    static constexpr bool SUBJECT_HAS_TOWN = true;

    explicit CChronicleEpidemic(CLetterHandle own) : TTownChronicle(own) {}
};

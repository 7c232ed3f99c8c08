// The chronicle entry of rats in a town (type 36).
#pragma once

#include "Simulation/Events/Letters/TTownChronicle.h"

class CChronicleRats : public TTownChronicle<CChronicleRats, 36> {
public:
    static constexpr const char* BAD_CLASS = "CChronicleRats::Create : received invalid create data class";
    static constexpr const char* BAD_TOWN = "CChronicleRats::Create : received invalid town handle";
    static constexpr const char* TEXT = "ID_CHRONICLES_RATS";
    static constexpr const char* SUBJECT = "ID_CHRONICLES_RATS_HDR";
    static constexpr bool SUBJECT_HAS_TOWN = true;

    explicit CChronicleRats(CLetterHandle own) : TTownChronicle(own) {}
};

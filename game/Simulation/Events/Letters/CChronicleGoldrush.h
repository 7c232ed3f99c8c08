// The chronicle entry of a gold find in a town (type 17).
#pragma once

#include "Simulation/Events/Letters/TTownChronicle.h"

class CChronicleGoldrush : public TTownChronicle<CChronicleGoldrush, 17> {
public:
    static constexpr const char* BAD_CLASS = "CChronicleGoldrush::Create : received invalid create data class";
    static constexpr const char* BAD_TOWN = "CChronicleGoldrush::Create : received invalid town handle";
    static constexpr const char* TEXT = "ID_CHRONICLES_GOLDRUSH";
    static constexpr const char* SUBJECT = "ID_CHRONICLES_GOLDRUSH_HDR";
    static constexpr bool SUBJECT_HAS_TOWN = true;

    explicit CChronicleGoldrush(CLetterHandle own) : TTownChronicle(own) {}
};

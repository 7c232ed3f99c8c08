// The chronicle entry of a gold find in a town (type 17).
#pragma once

#include "Simulation/Events/Letters/TTownChronicle.h"

class CChronicleGoldrush : public TTownChronicle<CChronicleGoldrush, CHRONICLE_GOLDRUSH> {
public:
    static constexpr const char* NAME = "CChronicleGoldrush";
    static constexpr const char* TEXT = "ID_CHRONICLES_GOLDRUSH";
    static constexpr const char* SUBJECT = "ID_CHRONICLES_GOLDRUSH_HDR";
    static constexpr bool SUBJECT_HAS_TOWN = true;

    explicit CChronicleGoldrush(CLetterHandle own) : TTownChronicle(own) {}
};

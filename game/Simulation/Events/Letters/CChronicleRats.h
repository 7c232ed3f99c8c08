// The chronicle entry of rats in a town (type 36).
#pragma once

#include "Simulation/Events/Letters/TTownChronicle.h"

// Supplies the type id, the text ids and the subject flag as compile-time constants and leaves the
// behaviour to TTownChronicle.
class CChronicleRats : public TTownChronicle<CChronicleRats, CHRONICLE_RATS> {
public:
    static constexpr const char* NAME = "CChronicleRats";
    static constexpr const char* TEXT = "ID_CHRONICLES_RATS";
    static constexpr const char* SUBJECT = "ID_CHRONICLES_RATS_HDR";
    // The subject names the town as well.
    static constexpr bool SUBJECT_HAS_TOWN = true;

    explicit CChronicleRats(CLetterHandle own) : TTownChronicle(own) {}
};

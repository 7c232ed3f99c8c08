// The player's messages: notifications the simulation posts (a type, a subject and two values),
// kept in arrival order until the interface takes them. The player's filter options and the
// texts join the message system here.
#pragma once

#include <cstdint>
#include <vector>

class CMessageSystem {
public:
    struct SMessage {
        std::uint32_t type;
        // A town handle for type 1, a convoy handle for type 2, else a plain number (-1 unused).
        std::int32_t subject;
        std::int32_t value1;
        std::int32_t value2;
    };

    void PostMessage(std::uint32_t type, std::int32_t subject, std::int32_t value1, std::int32_t value2);
    const std::vector<SMessage>& GetMessages() const { return m_messages; }
    void Clear() { m_messages.clear(); }

private:
    std::vector<SMessage> m_messages;
};

// The process-wide message system, created on first use.
CMessageSystem& GetMessageSystem();

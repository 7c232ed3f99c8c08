// Game-wide switches that scripts turn on and off; the savegame's last block.
#pragma once

#include <cstdint>

class CMemStream;

class CGameGlobals {
public:
    enum : std::uint32_t {
        PIRATES = 1u << 0,
        PIRATE_CREATION = 1u << 1,
        PLAGUES = 1u << 2,
        RESERVED_3 = 1u << 3,
        MESSAGES_UNLOCKED = 1u << 4,
        LEVEL_UP_MESSAGES = 1u << 5,
        PUB_CARD_GAME = 1u << 6,
    };
    static constexpr std::uint32_t RESET_FLAGS = 127;

    CGameGlobals() { Reset(); }

    void Reset();
    void Write(CMemStream& stream) const;
    // Resets first, then reads the 16 bytes.
    void Read(CMemStream& stream, std::uint32_t version);

    // The flags, then the three values.
    template <class V>
    void Fields(V& v)
    {
        if constexpr (V::IS_READER)
            Reset();
        v.U32(flags);
        v.U32(values);
    }

    std::uint32_t flags = RESET_FLAGS;
    // Three values that only travel with the savegame.
    std::uint32_t values[3] = {};
};

CGameGlobals& GetGameGlobals();

// The question queue as the world, its convoys, sea markers and events reach it: a question
// posted for the player's decision, of a type, about an object, with two values. The queue
// connects its side while the program starts; until then a question reaches no one.
#pragma once

#include <cstdint>

class IPlayerQuestions {
public:
    // Appends a question; the new entry's id + 1 (0 while no queue is connected).
    virtual std::uint32_t Ask(std::uint8_t type, std::uint32_t handle, std::uint32_t p1, std::uint32_t p2) = 0;

protected:
    ~IPlayerQuestions() = default;
};

// The connected queue, or one that drops every question while none is connected.
IPlayerQuestions& PlayerQuestions();
// The question queue connects its side here (null disconnects it).
void ConnectPlayerQuestions(IPlayerQuestions* questions);

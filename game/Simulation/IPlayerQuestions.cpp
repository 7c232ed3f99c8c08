/*
 * Hands callers whichever question side is connected, or a substitute that drops the question and
 * returns 0, so callers need no null check.
 */
#include "Simulation/IPlayerQuestions.h"

#include "Simulation/Templates/TConnected.h"

namespace {

class CNoPlayerQuestions final : public IPlayerQuestions {
public:
    std::uint32_t Ask(std::uint8_t, std::uint32_t, std::uint32_t, std::uint32_t) override { return 0; }
};

using CSide = TConnected<IPlayerQuestions, CNoPlayerQuestions>;

}  // namespace

IPlayerQuestions& PlayerQuestions()
{
    return CSide::Get();
}

void ConnectPlayerQuestions(IPlayerQuestions* questions)
{
    CSide::Connect(questions);
}

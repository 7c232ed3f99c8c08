/*
 * Gives the question queue access to battles through TConnected, with a fallback that knows no
 * battles.
 */
#include "services/IQuestionBattles.h"

#include "Simulation/Templates/TConnected.h"

namespace {

class CNoQuestionBattles final : public IQuestionBattles {
public:
    bool Exists(std::uint32_t) const override { return false; }
    // The same result as for a battle that is gone; the choice is dropped.
    bool Answer(std::uint32_t, std::int32_t) override { return false; }
};

using CSide = TConnected<IQuestionBattles, CNoQuestionBattles>;

}  // namespace

IQuestionBattles& QuestionBattles()
{
    return CSide::Get();
}

void ConnectQuestionBattles(IQuestionBattles* battles)
{
    CSide::Connect(battles);
}

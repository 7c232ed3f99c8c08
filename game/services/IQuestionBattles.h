// The battles as the question queue reaches them: whether the battle a question asks about still
// exists, and the battle choice of an answer handed to it. The battle array connects its side at
// start; until then no battle exists.
#pragma once

#include <cstdint>

class IQuestionBattles {
public:
    virtual bool Exists(std::uint32_t battle) const = 0;
    // False when the battle is gone.
    virtual bool Answer(std::uint32_t battle, std::int32_t choice) = 0;

protected:
    ~IQuestionBattles() = default;
};

// The connected battles, or ones that answer as if there were none.
IQuestionBattles& QuestionBattles();
void ConnectQuestionBattles(IQuestionBattles* battles);

#include "Simulation/Events/CEventWelcome.h"

#include "Simulation/CWelt.h"
#include "Simulation/IPlayerQuestions.h"

std::uint32_t CEventWelcome::Work()
{
    PlayerQuestions().Ask(QUESTION_WELCOME, 0, 0, 0xFFFFFFFFu);
    return 0;
}

void CreateWelcomeEvent()
{
    auto event = std::make_unique<CEventWelcome>();
    StartEvent(event, g_Welt.GetTime() + 1);
}

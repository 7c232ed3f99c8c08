#include "Simulation/Events/CEventWelcome.h"

#include "Simulation/CWelt.h"
#include "services/CQuestionStore.h"

std::uint32_t CEventWelcome::Work()
{
    GetQuestionStore().Add(QUESTION_WELCOME, 0, 0, 0xFFFFFFFFu);
    return 0;
}

void CreateWelcomeEvent()
{
    auto event = std::make_unique<CEventWelcome>();
    StartEvent(event, g_Welt.GetTime() + 1);
}

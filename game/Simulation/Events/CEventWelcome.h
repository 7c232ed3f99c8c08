// The welcome at the end of a new game (event class 33): the welcome question is queued.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventWelcome : public TEvent<CEventWelcome, EVENT_WELCOME> {
public:
    static constexpr std::uint8_t QUESTION_WELCOME = 33;

    std::uint32_t Work() override;
};

// CGameFlow::FinishNewGame: the welcome on the next tick.
void CreateWelcomeEvent();

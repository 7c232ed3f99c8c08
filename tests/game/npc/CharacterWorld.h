// The voyage world for a palace character's talks: no characters, events or letters before the
// test or after it, the world's time set, and peace between every pair of nations.
#pragma once

#include "Simulation/CWelt.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Towns/CNPC.h"
#include "support/VoyageWorld.h"

#include <cstdint>

namespace NCharacterTest {

// Peace between every pair of nations, changing at the time given.
inline void PeaceUntil(std::uint32_t until)
{
    CreatePeaceEvent();
    for (const auto& pair : CEventPeace::PAIR_NATIONS)
        CEventPeace::SetRelations(pair[0], pair[1], 0, until);
}

class CCharacterWorld : public NVoyageTest::CVoyageWorld {
protected:
    // The voyage world's set-up, emptied of characters, events and letters, at the time given.
    void StartAt(std::uint32_t now)
    {
        CVoyageWorld::SetUp();
        GetNPCHandler().Clear();
        g_EventSystem.Clear();
        GetLetterHandler().Clear();
        g_Welt.SetTime(now);
    }
    void TearDown() override
    {
        GetNPCHandler().Clear();
        g_EventSystem.Clear();
        GetLetterHandler().Clear();
        CVoyageWorld::TearDown();
    }
};

}  // namespace NCharacterTest

// A small world for the event classes' tests: the world's nations, towns of given nations, an
// optional player, an empty queue and message list; the catalogue's samples for records.
#pragma once

#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameInfo.h"
#include "support/EventSamples.h"

#include <gtest/gtest.h>

#include <vector>

namespace NEventWorld {

// Stands in for the owner of a handle type (houses, islands, missions): while it lives, the one
// handle resolves to the one object and no other of its type resolves.
template <class H>
class TTestOwner {
public:
    TTestOwner(H handle, void* object) : m_previous(GetHandleResolver(H::TYPE_ID))
    {
        s_handle = handle;
        s_object = object;
        RegisterHandleResolver(H::TYPE_ID, &Resolve);
    }
    // The type's own owner resolves its handles again.
    ~TTestOwner()
    {
        RegisterHandleResolver(H::TYPE_ID, m_previous);
        s_object = nullptr;
    }
    TTestOwner(const TTestOwner&) = delete;
    TTestOwner& operator=(const TTestOwner&) = delete;
    // The object is gone.
    void Forget() { s_object = nullptr; }

private:
    static void* Resolve(std::uint32_t value)
    {
        return s_object != nullptr && value == s_handle.GetValue() ? s_object : nullptr;
    }
    HandleResolveFn m_previous;
    static inline H s_handle;
    static inline void* s_object = nullptr;
};

class EventWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        NEventSamples::Reset();
        SetPlayerHandle(CHaendlerHandle());
        GetMessageSystem().Reset();
        // The messages pass as in a fresh game: an earlier test may have locked them.
        GetGameGlobals().Reset();
        g_Welt.Init();
    }
    void TearDown() override
    {
        NEventSamples::Reset();
        SetPlayerHandle(CHaendlerHandle());
        GetMessageSystem().Reset();
    }

    CStadt& AddTown(std::uint8_t nation)
    {
        const CStadtHandle handle = g_Towns.Alloc();
        g_Welt.SetTownAtIndex(handle, std::uint32_t(handle.GetSlotIndex()));
        CStadt& town = *g_Towns.Get(handle);
        if (nation < 4)
            town.AddToNation(nation);
        return town;
    }
    CHaendler& AddPlayer(std::int32_t money)
    {
        const CHaendlerHandle handle = g_Traders.Alloc();
        CHaendler& player = *g_Traders.Get(handle);
        player.SetKind(CHaendler::KIND_PLAYER);
        player.GetAccount().Init(money, 1);
        SetPlayerHandle(handle);
        return player;
    }
    // Every queued event of a class.
    static std::vector<CEventBase*> Queued(std::uint8_t classId)
    {
        std::vector<CEventBase*> events;
        CEventIterator it;
        it.Reset(classId);
        while (CEventBase* e = it.Next())
            events.push_back(e);
        return events;
    }
    // Advances the world tick by tick to the time, running the due events of each tick.
    static void RunTo(std::uint32_t time)
    {
        for (std::uint32_t t = g_Welt.GetTime() + 1; t <= time; ++t) {
            g_Welt.SetTime(t);
            g_EventSystem.RunDue(t);
        }
    }
};

}  // namespace NEventWorld

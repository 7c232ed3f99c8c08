// War and peace between the four nations (event class 10): one change date per pair of nations;
// when a date comes the pair's relation toggles, and a new war may make a nation send a military
// convoy against the other where the player trades.
#pragma once

#include "Simulation/Events/CEventBase.h"

class CEventPeace : public TEvent<CEventPeace, EVENT_PEACE> {
public:
    static constexpr int PAIRS = 6;
    // The pairs in index order.
    static constexpr std::uint8_t PAIR_NATIONS[PAIRS][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    static constexpr std::uint32_t CONSEQUENCE_PAUSE = 14336;

    // Own handle, six change dates, last action time, convoy: 36 bytes.
    template <class V>
    void Fields(V& v)
    {
        v.Handle(ownHandle);
        v.U32(dates);
        v.U32(lastActionTime);
        v.Handle(convoy);
    }
    std::uint32_t Work() override;

    // The pair index of two nations 0-3 in either order; -1 for a nation above 3 or a = b.
    static int PairIndex(std::uint8_t a, std::uint8_t b);
    // A new change date: 50 to 300 days from now in steps of 25.
    static std::uint32_t DrawDate(std::uint32_t now);
    std::uint32_t EarliestDate() const;

    // Sets the relation of a and b and the pair's change date, and re-times the event to its
    // earliest date. Ignores nations above 3 and a = b.
    static void SetRelations(std::uint8_t a, std::uint8_t b, std::uint8_t relation, std::uint32_t date);
    // The pair's change date; 0 for a nation above 3 or an unset first date.
    static std::uint32_t ChangeDate(std::uint8_t a, std::uint8_t b);
    // The one peace event of the queue, or null.
    static CEventPeace* Find();

    CEventHandle ownHandle;
    std::uint32_t dates[PAIRS] = {};
    std::uint32_t lastActionTime = 0;
    CConvoyHandle convoy;

private:
    void RunWarConsequence(std::uint8_t a, std::uint8_t b, std::uint32_t now);
};

// The new game's peace event: draws each pair's date and relation and starts the event.
void CreatePeaceEvent();

/*
 * Sleeps until the earliest of the pairs' change dates, then toggles the relation of each pair
 * that is due, draws its next date and, where war results, starts the war in both nations.
 * SetRelations and ChangeDate reach the queued event through Find. A changed date must also change
 * the queue time, so SetRelations takes the event out of the queue and starts it again, which
 * gives it a new ownHandle.
 */
#include "Simulation/Events/CEventPeace.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

namespace {

void StartWarOfPair(std::uint8_t a, std::uint8_t b)
{
    for (std::uint8_t n : {a, b})
        if (CNation* nation = g_Welt.GetNation(n))
            nation->StartWar(0);
}
}  // namespace

int CEventPeace::PairIndex(std::uint8_t a, std::uint8_t b)
{
    // The table holds each pair once with the lower nation first, so both orders are compared: 3
    // and 1 match {1, 3} and give 4.
    for (int i = 0; i < PAIRS; ++i)
        if ((PAIR_NATIONS[i][0] == a && PAIR_NATIONS[i][1] == b) ||
            (PAIR_NATIONS[i][0] == b && PAIR_NATIONS[i][1] == a))
            return i;
    return -1;
}

std::uint32_t CEventPeace::DrawDate(std::uint32_t now)
{
    // Next(11) gives 0 to 10; a draw of 3 gives (3 + 2) * 6400 = 32000 ticks, which is 125 days of
    // 256 ticks.
    return now + (g_Welt.GetRandom().Next(11) + 2) * 6400;
}

std::uint32_t CEventPeace::EarliestDate() const
{
    std::uint32_t earliest = dates[0];
    for (std::uint32_t d : dates)
        if (d < earliest)
            earliest = d;
    return earliest;
}

std::uint32_t CEventPeace::Work()
{
    const std::uint32_t now = g_Welt.GetTime();
    for (int i = 0; i < PAIRS; ++i) {
        if (now < dates[i])
            continue;
        const std::uint8_t a = PAIR_NATIONS[i][0];
        const std::uint8_t b = PAIR_NATIONS[i][1];
        const CNation* na = g_Welt.GetNation(a);
        const std::uint8_t current = na != nullptr ? na->GetRelation(b) : 0;
        // The relation must be set before the two steps below, since both depend on IsAtWar
        // answering for the new state. Only 1 turns into 0; any other value becomes 1.
        g_Welt.SetRelation(a, b, std::uint8_t(current == 1 ? 0 : 1));
        dates[i] = DrawDate(now);
        RunWarConsequence(a, b, now);
        if (na != nullptr && na->IsAtWar(b))
            StartWarOfPair(a, b);
    }
    const std::uint32_t earliest = EarliestDate();
    return earliest > now ? earliest - now : 0;
}

void CEventPeace::RunWarConsequence(std::uint8_t a, std::uint8_t b, std::uint32_t now)
{
    const CNation* na = g_Welt.GetNation(a);
    const CHaendler* player = GetPlayerHandle().Resolve();
    // The pause is strict: after an action at 1000 the next is possible from 15337 on, as 1000 +
    // 14336 must be less than now.
    if (na == nullptr || !na->IsAtWar(b) || player == nullptr || player->GetRank() <= 1 ||
        !(lastActionTime + CONSEQUENCE_PAUSE < now))
        return;
    std::int64_t goods[2] = {};
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const int side = t->GetNation() == a ? 0 : t->GetNation() == b ? 1 : -1;
        if (side < 0)
            continue;
        if (const CKontor* office = FindKontor(GetPlayerHandle(), t->GetHandle()))
            goods[side] += std::int64_t(office->GetLink().workshops) + office->GetLink().houses;
    }
    // The nation with the smaller product of player buildings in its towns and player reputation
    // acts, and b acts on a tie. With 10 buildings at reputation 5 for a and 4 at 20 for b, 50 <
    // 80 makes a the actor.
    const std::uint8_t actor = goods[0] * player->GetReputation(a) < goods[1] * player->GetReputation(b) ? a : b;
    const std::uint8_t other = actor == a ? b : a;
    CNation* acting = g_Welt.GetNation(actor);
    if (acting == nullptr)
        return;
    CKonvoi* chosen = nullptr;
    CKonvoi* strongest = nullptr;
    // List order matters here: a buccaneer convoy met first calls the action off and leaves
    // lastActionTime as it was, while a convoy with flag 0x10000 met first is taken at once.
    // Otherwise the idle convoy with the highest ShipValue goes, the earlier one on a tie.
    for (const CObjectHandle h : acting->GetMilitaryConvoys()) {
        CKonvoi* c = CConvoyHandle(h).Resolve();
        if (c == nullptr)
            continue;
        if (c->Type == CONVOY_BUCCANEER)
            return;
        if ((c->Flags & 0x10000) != 0) {
            chosen = c;
            break;
        }
        if (c->Task == CKonvoi::TASK_NONE && (strongest == nullptr || c->ShipValue > strongest->ShipValue))
            strongest = c;
    }
    if (chosen == nullptr)
        chosen = strongest;
    if (chosen == nullptr)
        return;
    const std::uint32_t half = player->GetRank() / 2;
    // The rank is above 1 here, so half is at least 1. Rank 7 gives half 3, a draw of 0 to 2 and
    // an argument of 1 to 3.
    chosen->MilitaryOrder(other, (half != 0 ? g_Welt.GetRandom().Next(half) : 0) + 1);
    convoy = chosen->GetHandle();
    lastActionTime = now;
}

CEventPeace* CEventPeace::Find()
{
    return FindQueuedEvent<CEventPeace>([](const CEventPeace&) { return true; });
}

void CEventPeace::SetRelations(std::uint8_t a, std::uint8_t b, std::uint8_t relation, std::uint32_t date)
{
    const int pair = PairIndex(a, b);
    if (pair < 0)
        return;
    const std::uint32_t now = g_Welt.GetTime();
    g_Welt.SetRelation(a, b, relation);
    CEventPeace* peace = Find();
    if (peace == nullptr)
        return;
    // A date that does not lie after now would make the restart throw once the event is out of
    // the queue, losing the one peace event: it is moved to the next tick instead.
    peace->dates[pair] = date > now ? date : now + 1;
    // Another pair's date may already be due, so the start time needs its own limit; that pair
    // then toggles in the next run.
    std::uint32_t earliest = peace->EarliestDate();
    if (earliest <= now)
        earliest = now + 1;
    CEventBase* out = nullptr;
    g_EventSystem.RemoveElement(peace->ownHandle, out);
    if (out != peace)
        return;
    // Ownership passes to held only once the queue has handed back this very event, so the event
    // is not owned twice.
    std::unique_ptr<CEventPeace> held(peace);
    peace->ownHandle = StartEvent(held, earliest);
}

std::uint32_t CEventPeace::ChangeDate(std::uint8_t a, std::uint8_t b)
{
    if (a == b)
        throw NOrvane::CException(0, "CEventPeace::ChangeDate - invalid nation pair");
    const int pair = PairIndex(a, b);
    const CEventPeace* peace = Find();
    // The marker in the first date speaks for the whole event: with it, each pair answers 0.
    if (pair < 0 || peace == nullptr || peace->dates[0] == 0xFFFF0000u)
        return 0;
    return peace->dates[pair];
}

void CreatePeaceEvent()
{
    auto event = std::make_unique<CEventPeace>();
    const std::uint32_t now = g_Welt.GetTime();
    for (int i = 0; i < CEventPeace::PAIRS; ++i) {
        event->dates[i] = CEventPeace::DrawDate(now);
        const std::uint8_t a = CEventPeace::PAIR_NATIONS[i][0];
        const std::uint8_t b = CEventPeace::PAIR_NATIONS[i][1];
        g_Welt.SetRelation(a, b, std::uint8_t(g_Welt.GetRandom().Next() & 1));
        const CNation* na = g_Welt.GetNation(a);
        if (na != nullptr && na->IsAtWar(b))
            StartWarOfPair(a, b);
    }
    CEventPeace* peace = event.get();
    // The handle is known only after the start, so it is stored through the plain pointer kept
    // from before StartEvent took the event.
    peace->ownHandle = StartEvent(event, peace->EarliestDate());
}

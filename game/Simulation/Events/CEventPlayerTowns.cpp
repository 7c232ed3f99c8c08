/*
 * Drives four independent timers from one event. When a timer is due, RunStep picks a town by that
 * step's rule, applies the effect and sets the timer anew, whether or not a town was found; Work
 * then sleeps until the earliest timer. Each entry of towns remembers the last town its step
 * chose, and the candidate lists and office scores leave that town out.
 */
#include "Simulation/Events/CEventPlayerTowns.h"

#include "Simulation/CGameGlobals.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

namespace {

constexpr std::uint8_t OFFICE_GOODS[4] = {8, 4, 1, 0};

// One candidate drawn with random mod count; none (and no draw) when there are none.
CStadt* Draw(const std::vector<CStadt*>& candidates)
{
    if (candidates.empty())
        return nullptr;
    return candidates[g_Welt.GetRandom().Next(std::uint32_t(candidates.size()))];
}

std::vector<CStadt*> AllTowns()
{
    std::vector<CStadt*> towns;
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        towns.push_back(t);
    return towns;
}
}  // namespace

std::vector<std::pair<CStadtHandle, std::int64_t>> CEventPlayerTowns::ScoreOffices(CStadtHandle skip,
                                                                                   std::uint32_t rank)
{
    std::vector<std::pair<CStadtHandle, std::int64_t>> scores;
    const CHaendlerHandle player = GetPlayerHandle();
    for (const CStadt* t : AllTowns()) {
        if (t->GetHandle() == skip || (t->GetFlags() & TOWN_RATS) != 0)
            continue;
        const CKontor* office = FindKontor(player, t->GetHandle());
        if (office == nullptr)
            continue;
        std::int64_t barrels = 0;
        for (std::uint8_t g : OFFICE_GOODS)
            barrels += office->GetGoods().GetBarrels(g);
        // Whole-number division: 1050 barrels at rank 10 score 105. Rank 0 would divide by zero,
        // so it keeps the plain sum.
        scores.emplace_back(t->GetHandle(), rank != 0 ? barrels / rank : barrels);
    }
    // The stable sort keeps towns with equal scores in list order, so the earlier town wins a tie.
    std::stable_sort(scores.begin(), scores.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return scores;
}

void CEventPlayerTowns::RunStep(int step, std::uint32_t rank)
{
    CStadt* chosen = nullptr;
    std::vector<CStadt*> candidates;
    switch (step) {
    case 0:
        if (rank > 1) {
            for (CStadt* t : AllTowns())
                if (!(t->GetHandle() == towns[0]))
                    candidates.push_back(t);
            if ((chosen = Draw(candidates)) != nullptr)
                chosen->SetGoldFound();
        }
        break;
    case 1:
        if (rank > 2 && (GetGameGlobals().flags & CGameGlobals::PLAGUES) != 0) {
            for (CStadt* t : AllTowns()) {
                if (t->GetHandle() == towns[1] || (t->GetFlags() & (TOWN_PLAGUE | TOWN_PLAGUE_PROTECTION)) != 0)
                    continue;
                // A finished hospital keeps its town out on about half of the draws. The random
                // number is drawn only for such towns, so their number affects the later draws.
                if ((t->GetFlags() & TOWN_HOSPITAL_FINISHED) != 0 && (g_Welt.GetRandom().Next() & 1) != 0)
                    continue;
                candidates.push_back(t);
            }
            if ((chosen = Draw(candidates)) != nullptr)
                chosen->SetPlague(true);
        }
        break;
    case 2:
        if (rank > 3) {
            const auto scores = ScoreOffices(towns[2], rank);
            // At rank 4 the best office needs 400 barrels to score 100 and be chosen. Below that,
            // 21 of the 100 possible draws, 0 to 20, pick a random town and the others pick none.
            if (!scores.empty() && scores.front().second > 99)
                chosen = scores.front().first.Resolve();
            else if (g_Welt.GetRandom().Next(100) <= 20)
                chosen = Draw(AllTowns());
            if (chosen != nullptr)
                chosen->SetRats(true);
        }
        break;
    default:
        if (rank > 4) {
            for (std::uint8_t index : SETTLER_TOWNS) {
                // The table's indexes need not resolve to a town in this world, hence the null
                // test before the size is read.
                CStadt* t = g_Welt.GetTownHandle(index).Resolve();
                if (t != nullptr && !(t->GetHandle() == towns[3]) && t->GetSizeByte() > 3)
                    candidates.push_back(t);
            }
            if ((chosen = Draw(candidates)) != nullptr)
                chosen->IndianRaid();
        }
        break;
    }
    // A step that found no town keeps its earlier entry, so that town stays left out next time.
    if (chosen != nullptr)
        towns[step] = chosen->GetHandle();
    // A draw of 10 gives 10 * 256 + 12800 = 15360 ticks, 60 days; the range is 50 to 149 days.
    timers[step] = g_Welt.GetTime() + g_Welt.GetRandom().Next(100) * 256 + 12800;
}

std::uint32_t CEventPlayerTowns::Work()
{
    const std::uint32_t now = g_Welt.GetTime();
    const CHaendler* player = GetPlayerHandle().Resolve();
    const std::uint32_t rank = player != nullptr ? player->GetRank() : 0;
    // All timers are compared with the same now, so several steps can run in one call.
    for (int i = 0; i < STEPS; ++i)
        if (now >= timers[i])
            RunStep(i, rank);
    const std::uint32_t earliest = *std::min_element(std::begin(timers), std::end(timers));
    // Due timers were just moved at least 12800 ticks ahead, so the wait is normally positive; the
    // 1 keeps the event from ending with a 0.
    return earliest > now ? earliest - now : 1;
}

void CreatePlayerTownsEvent()
{
    if (CEventPlayerTowns::GetExisting() != nullptr)
        return;
    auto event = std::make_unique<CEventPlayerTowns>();
    const std::uint32_t now = g_Welt.GetTime();
    // Each timer gets its own draw in ticks, not whole days, from 12800 to 38399 ahead, so the
    // four steps start out of step.
    for (std::uint32_t& t : event->timers)
        t = now + g_Welt.GetRandom().Next(25600) + 12800;
    // The run on the next tick finds no timer due and only returns the wait until the earliest
    // one.
    StartEvent(event, now + 1);
}

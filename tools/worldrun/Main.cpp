// worldrun: starts a new game of a data set headless and runs it at full speed, for people who
// tune the demo world. Prints per game year the date, the player's gold, the richest computer
// trader's gold, the towns' total population, the convoys at sea, the battles fought and the
// letters posted so far; optionally writes the savegame at the end.
//
//   worldrun [--data FOLDER] [--seed N] [--difficulty 0-2] [--capital 0-2] [--start-town N]
//            [--rank 0-16] [--years N] [--days N] [--save FILE] [--resave FILE] [--log FILE]
//            [--accept 0|1] [--towns 0|1] [--report 0|1] [--navigation 0-7] [--route 0|1]
//            [--artefacts SET]
//
// --accept answers every question the game asks (the missions' offers among them) with its first
// button at the end of each day, as a player who takes everything would.
// --towns prints each town's population, wealth, unemployed and housing at the start and at the
// end of the run.
// --report prints under each year where the towns' people went: the change of population summed
// over the days by the town's wealth that day (0-1 and plague shed people, 2-3 hold, 4-6 hire,
// 7 grows settlers), the town-days in each of those classes and with starvation, the goods most
// often below a day's use, the world's production and use of each good, the workshops standing
// idle for a full town stock (by good), the jobs, the process's memory, the settlers waiting in
// the towns (those in towns below wealth 4, which hire nobody, and the open jobs of the other
// towns) and the towns held by each nation; then the computer traders' year: their convoys,
// ships and holds, the days they lay in towns (without a destination) and at sea, their trips by
// kind and by the share of the hold filled, the barrels they bought and sold by where the town's stock lay
// against its thresholds, the barrels bought in towns above their highest threshold and sold in
// towns below their second one, and the towns' barrels above the highest and lacking below the
// second threshold at the year's end.
// --resave loads the game just written from its bytes and writes it again to FILE, so the two
// files can be compared; --log sends the game's log (the missions' script errors among it) to
// FILE.
//
// --navigation sets the navigation skill of the player's captains once the game has begun, as
// they would have it after long voyages: automatic trade routes need a captain whose three skills
// add up to four, which a new game's captains never have.
// --route 1 sends the player's first convoy with such a captain on an automatic trade route
// through its town and the next two towns of that town's nation, trading on its own, as a
// player who set one up in the first days would have it (give --navigation 7 with it).
// --rank sets the player's rank once the game has begun: the pirates' islands grow and send out
// their convoys by the player's rank, which a headless player never raises. Below rank 2 there
// are no pirate islands and no buccaneers, and a nation's fleet fights a trader only where the
// player's convoys see it, so a run at the default rank 0 shows
// trade and letters but no battles; `worldrun --rank 7 --years 5` shows them all.
// --artefacts gives the player, once the game has begun, the artefacts whose bits the number
// sets (0-19, as finds at sea would leave them), which a headless player never finds.

#include "CBattleTally.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/Letters/CLetterBase.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"
#include "Support/CArchiveManager.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/CNewGameSettings.h"
#include "Synchronisation/SavegameFile.h"
#include "app/CQuestionPopups.h"
#include "services/CQuestionStore.h"

#include "TradeWatch.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t TICKS_PER_DAY = 256;
constexpr std::uint32_t DAYS_PER_YEAR = 365;

struct SCounters {
    CBattleTally battles;
    std::set<std::uint32_t> letters;
};

void CountBattles(SCounters& c)
{
    std::vector<std::uint32_t> live;
    for (const CBattle* b = g_Battles.First(); b != nullptr; b = g_Battles.Next(b->GetHandle()))
        live.push_back(b->GetHandle().GetValue());
    c.battles.Tick(live);
}

void CountLetters(SCounters& c)
{
    const CLetterHandler& letters = GetLetterHandler();
    for (const CLetterBase* l = letters.GetFirst(); l != nullptr; l = letters.GetNext(l))
        c.letters.insert(l->GetHandle().GetValue());
}

void PrintYear(const SCounters& c)
{
    std::int64_t playerGold = 0, richest = 0, population = 0, atSea = 0;
    for (const CHaendler* h = g_Traders.GetFirst(); h != nullptr; h = g_Traders.GetNext(h->GetHandle())) {
        if (h->GetHandle() == GetPlayerHandle())
            playerGold = h->GetAccount().GetBalance();
        else if (h->GetAccount().GetBalance() > richest)
            richest = h->GetAccount().GetBalance();
    }
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        population += t->GetPopulation();
    for (const CKonvoi* k = g_Convoys.GetFirst(); k != nullptr; k = g_Convoys.GetNext(k->GetHandle()))
        atSea += k->Town.IsEmpty() ? 1 : 0;
    std::printf("%04u-%02u-%02u  player %lld  richest trader %lld  population %lld  convoys at sea %lld  battles %llu  "
                "letters %zu\n",
                unsigned(g_Welt.GetYear()), unsigned(g_Welt.GetMonth()), unsigned(g_Welt.GetDay()),
                static_cast<long long>(playerGold), static_cast<long long>(richest), static_cast<long long>(population),
                static_cast<long long>(atSea), static_cast<unsigned long long>(c.battles.Count()), c.letters.size());
}

bool g_accept = false;
bool g_towns = false;
bool g_report = false;
bool g_route = false;

// What --report sums over a year, day by day.
struct SYearReport {
    static constexpr int CLASSES = 4;
    std::int64_t change[CLASSES] = {};
    std::int64_t townDays[CLASSES] = {};
    std::int64_t starving = 0;
    std::int64_t shortDays[GOOD_SETTLERS] = {};
    // Workshop-days of workshops with workers that stood idle because their town's stock of the
    // good was above its highest threshold, and workshop-days of all manned workshops.
    std::int64_t idleDays = 0;
    std::int64_t mannedDays = 0;
    std::int64_t idleByGood[GOOD_SETTLERS] = {};
    std::vector<std::int64_t> lastPopulation;
};
SYearReport g_year;
CTradeWatch g_trade;

int WealthClass(const CStadt& t)
{
    if (t.GetWealth() < 2 || (t.GetFlags() & TOWN_PLAGUE) != 0)
        return 0;
    return t.GetWealth() < 4 ? 1 : (t.GetWealth() < 7 ? 2 : 3);
}

void SampleTowns()
{
    std::size_t i = 0;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()), ++i) {
        if (g_year.lastPopulation.size() <= i)
            g_year.lastPopulation.push_back(t->GetPopulation());
        const int c = WealthClass(*t);
        g_year.change[c] += std::int64_t(t->GetPopulation()) - g_year.lastPopulation[i];
        g_year.lastPopulation[i] = t->GetPopulation();
        ++g_year.townDays[c];
        if ((t->GetFlags() & TOWN_STARVATION) != 0)
            ++g_year.starving;
        for (const CKontor* o = g_Kontors.GetFirst(); o != nullptr; o = g_Kontors.GetNext(o->GetHandle())) {
            if (!(o->GetTown() == t->GetHandle()))
                continue;
            for (const CGewerbe* w = o->GetEnterprises().GetFirst(); w != nullptr; w = w->GetNext()) {
                if (w->GetWorkers() <= 0 || w->GetKind() >= GOOD_SETTLERS)
                    continue;
                ++g_year.mannedDays;
                if (t->GetGoods().GetBarrels(w->GetKind()) > t->GetLimitBarrels(w->GetKind(), 3)) {
                    ++g_year.idleDays;
                    ++g_year.idleByGood[w->GetKind()];
                }
            }
        }
        for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
            if (t->GetDailyConsumptionOf(g) > 0 && t->GetGoods().GetUnits(g) < t->GetDailyConsumptionOf(g))
                ++g_year.shortDays[g];
    }
}

// The process's resident memory in kB (0 where /proc cannot tell).
long long ResidentKilobytes()
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr)
        return 0;
    char line[256];
    long long kb = 0;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "VmRSS: %lld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

void PrintReport()
{
    if (!g_report)
        return;
    static const char* const NAMES[SYearReport::CLASSES] = {"shedding", "holding", "hiring", "growing"};
    std::printf("  change by wealth:");
    for (int c = 0; c < SYearReport::CLASSES; ++c)
        std::printf("  %s %+lld (%lld town-days)", NAMES[c], static_cast<long long>(g_year.change[c]),
                    static_cast<long long>(g_year.townDays[c]));
    std::printf("  starving %lld town-days\n  short of a day's use (town-days):",
                static_cast<long long>(g_year.starving));
    std::vector<std::pair<std::int64_t, int>> shortest;
    for (int g = 0; g < GOOD_SETTLERS; ++g)
        shortest.emplace_back(-g_year.shortDays[g], g);
    std::sort(shortest.begin(), shortest.end());
    for (std::size_t k = 0; k < 6 && k < shortest.size(); ++k)
        std::printf("  good %d: %lld", shortest[k].second, static_cast<long long>(-shortest[k].first));
    std::int64_t waiting = 0, waitingPoor = 0, openJobs = 0;
    int byNation[8] = {};
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        const std::int64_t settlers = std::max<std::int32_t>(t->GetGoods().GetUnits(GOOD_SETTLERS), 0);
        waiting += settlers;
        // Towns below wealth 4 hire nobody; the others hire into their open jobs.
        if (t->GetWealth() < 4)
            waitingPoor += settlers;
        else
            openJobs += t->GetOpenJobs();
        ++byNation[std::min<int>(t->GetNation(), 7)];
    }
    std::printf("\n  barrels a day made / used:");
    for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g) {
        std::int64_t made = 0, used = 0;
        for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
            made += t->GetGoods().GetDailyProduction(g);
            used += t->GetDailyConsumptionOf(g) + t->GetGoods().GetDailyRawMaterials(g);
        }
        std::printf(" %d:%lld/%lld", g, static_cast<long long>(made / FASS), static_cast<long long>(used / FASS));
    }
    std::int64_t jobs[GOOD_SETTLERS] = {}, workers = 0;
    for (const CKontor* o = g_Kontors.GetFirst(); o != nullptr; o = g_Kontors.GetNext(o->GetHandle()))
        for (const CGewerbe* w = o->GetEnterprises().GetFirst(); w != nullptr; w = w->GetNext()) {
            if (w->GetKind() < GOOD_SETTLERS)
                jobs[w->GetKind()] += w->GetJobs();
            workers += w->GetWorkers();
        }
    std::printf("\n  an office's manned workshops of a good idle for a full town stock: %lld of %lld days",
                static_cast<long long>(g_year.idleDays), static_cast<long long>(g_year.mannedDays));
    std::printf(", by good:");
    for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
        if (g_year.idleByGood[g] != 0)
            std::printf(" %d:%lld", g, static_cast<long long>(g_year.idleByGood[g]));
    std::printf("\n  workers %lld  jobs by good:", static_cast<long long>(workers));
    for (std::uint8_t g = 0; g < GOOD_SETTLERS; ++g)
        if (jobs[g] != 0)
            std::printf(" %d:%lld", g, static_cast<long long>(jobs[g]));
    std::printf("\n  memory %lld kB  settlers waiting %lld (in towns below wealth 4 %lld; open jobs in the others "
                "%lld)  towns by nation:",
                ResidentKilobytes(), static_cast<long long>(waiting), static_cast<long long>(waitingPoor),
                static_cast<long long>(openJobs));
    for (int n = 0; n < 8; ++n)
        if (byNation[n] != 0)
            std::printf("  %s %d", n == 7 ? "none" : std::to_string(n).c_str(), byNation[n]);
    std::printf("\n");
    g_trade.PrintYear();
    const std::vector<std::int64_t> last = std::move(g_year.lastPopulation);
    g_year = SYearReport{};
    g_year.lastPopulation = last;
}

void PrintTowns()
{
    if (!g_towns)
        return;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        std::printf("  town %3u  population %5u  wealth %u  unemployed %5u  housing %5u\n",
                    unsigned(t->GetHandle().GetValue() & 0xffff), unsigned(t->GetPopulation()),
                    unsigned(t->GetWealth()), unsigned(t->GetUnemployed()), unsigned(t->GetHousingCapacity()));
}

// Answers the waiting questions with their first button (at most ten a day).
void AcceptQuestions()
{
    CQuestionStore& store = GetQuestionStore();
    for (int guard = 0; guard < 10 && store.Head() != nullptr; ++guard) {
        store.Open();
        store.OnJa();
    }
}

void RunDays(std::uint32_t days, SCounters& counters)
{
    for (std::uint32_t d = 0; d < days; ++d) {
        for (std::uint32_t t = 0; t < TICKS_PER_DAY; ++t) {
            g_GameFlow.Tick(t % 8 == 7);
            CountBattles(counters);
            if (g_report)
                g_trade.AfterTick();
        }
        CountLetters(counters);
        if (g_report) {
            SampleTowns();
            g_trade.SampleDay();
        }
        if (g_accept)
            AcceptQuestions();
    }
}

bool ReadNumber(const char* text, unsigned long max, unsigned long& out)
{
    char* end = nullptr;
    out = std::strtoul(text, &end, 10);
    return end != text && *end == 0 && out <= max;
}

// The player's first convoy lying in a town with an experienced captain sails a route through
// that town and the next two towns of its nation.
void StartRoute()
{
    for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle())) {
        const CCaptain* captain = k->Owner == GetPlayerHandle().GetValue() ? k->GetCaptain() : nullptr;
        const CStadt* home = k->Town.Resolve();
        if (captain == nullptr || !captain->IsExperienced() || home == nullptr)
            continue;
        CAutoTradeRoute* route = k->GetAutoTradeRoute();
        route->AddStop(k->Town);
        for (CStadt* t = g_Towns.GetFirst(); t != nullptr && route->GetStopCount() < 3;
             t = g_Towns.GetNext(t->GetHandle()))
            if (t != home && t->GetNation() == home->GetNation())
                route->AddStop(t->GetHandle());
        route->Restart(1, 0);
        std::printf("route: convoy %u through %u towns, %s\n", unsigned(k->GetHandle().GetValue()),
                    unsigned(route->GetStopCount()), route->IsActive() ? "sailing" : "not sailing");
        return;
    }
    std::printf("route: no convoy of the player can sail a route\n");
}

int Usage()
{
    std::fprintf(stderr, "usage: worldrun [--data FOLDER] [--seed N] [--difficulty 0-2] [--capital 0-2] "
                         "[--start-town N] [--rank 0-16] [--years N] [--days N] [--save FILE] [--resave FILE] "
                         "[--log FILE] [--accept 0|1] [--towns 0|1] [--report 0|1] [--navigation 0-7] [--route 0|1] "
                         "[--artefacts SET]\n");
    return 2;
}

// Packs the running game into packed and writes it to the file; false (with the reason on
// stderr) when either fails.
// Saves as the game does: the header of the game as it stands, and the file replaced only once
// the new one is completely on disc (an earlier file stays when the write fails).
bool WriteSave(const std::string& file, std::vector<std::uint8_t>& packed)
{
    // A headless run shows no view: the game opens where the new game left it (the town of the
    // player's convoy), as the header said before the capture took the date and the money.
    const std::uint32_t townView = g_GameInfo.townView;
    const std::uint16_t mapViewX = g_GameInfo.mapViewX, mapViewY = g_GameInfo.mapViewY;
    const CConvoyHandle convoy = g_GameInfo.convoy;
    g_GameInfo.Capture();
    g_GameInfo.townView = townView;
    g_GameInfo.mapViewX = mapViewX;
    g_GameInfo.mapViewY = mapViewY;
    g_GameInfo.convoy = convoy;
    const bool written =
        g_GameFlow.PackGame(packed) && NSavegameFile::WriteReplacing(file, packed.data(), packed.size());
    if (!written)
        std::fprintf(stderr, "worldrun: could not write %s\n", file.c_str());
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = TM2_GAMEDATA_DIR;
    std::string saveFile, resaveFile;
    unsigned long seed = 0, years = 5, days = 0, rank = 0, navigation = 0, artefacts = 0;
    bool setRank = false, setNavigation = false;
    CNewGameSettings& settings = GetNewGameSettings();
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        unsigned long n = 0;
        if (option == "--data")
            folder = value;
        else if (option == "--save")
            saveFile = value;
        else if (option == "--resave")
            resaveFile = value;
        else if (option == "--accept" && ReadNumber(value, 1, n))
            g_accept = n != 0;
        else if (option == "--towns" && ReadNumber(value, 1, n))
            g_towns = n != 0;
        else if (option == "--route" && ReadNumber(value, 1, n))
            g_route = n != 0;
        else if (option == "--report" && ReadNumber(value, 1, n))
            g_report = n != 0;
        else if (option == "--log")
            NOrvane::Log().SetPath(value);
        else if (option == "--seed" && ReadNumber(value, 0xffffffffUL, n))
            seed = n;
        else if (option == "--difficulty" && ReadNumber(value, 2, n))
            settings.difficulty = std::uint8_t(n);
        else if (option == "--capital" && ReadNumber(value, 2, n))
            settings.capital = std::uint8_t(n);
        else if (option == "--start-town" && ReadNumber(value, 59, n))
            settings.startTown = std::uint8_t(n);
        else if (option == "--rank" && ReadNumber(value, 16, n)) {
            rank = n;
            setRank = true;
        } else if (option == "--navigation" && ReadNumber(value, 7, n)) {
            navigation = n;
            setNavigation = true;
        } else if (option == "--artefacts" && ReadNumber(value, 0xfffff, n)) {
            artefacts = n;
        } else if (option == "--years" && ReadNumber(value, 1000, n))
            years = n;
        else if (option == "--days" && ReadNumber(value, 365000, n))
            days = n;
        else
            return Usage();
    }

    NVelLib::CArchiveManager archives;
    NVelLib::g_pArchiveMgr = &archives;
    if (!archives.AddArchive(folder.c_str())) {
        std::fprintf(stderr, "worldrun: no data set in %s\n", folder.c_str());
        return 1;
    }
    int result = 0;
    try {
        CQuestionPopups popups;
        if (g_accept)
            popups.Install(GetQuestionStore());
        g_GameFlow.newGameSeed = std::uint32_t(seed);
        g_GameFlow.StartNewGame();
        g_GameFlow.autoSavePeriod = 0;  // a headless run never autosaves
        if (CHaendler* player = GetPlayerHandle().Resolve(); player != nullptr && setRank)
            player->SetRank(std::uint8_t(rank));
        if (CHaendler* player = GetPlayerHandle().Resolve(); player != nullptr)
            for (unsigned bit = 0; bit < 20; ++bit)
                if ((artefacts & (1ul << bit)) != 0)
                    player->SetArtifact(bit);
        if (setNavigation)
            for (CKonvoi* k = g_Convoys.GetFirst(); k; k = g_Convoys.GetNext(k->GetHandle()))
                if (CCaptain* captain = k->Owner == GetPlayerHandle().GetValue() ? k->GetCaptain() : nullptr)
                    captain->Navigation = std::uint8_t((captain->Navigation & CCaptain::CAPTIVE_BIT) | navigation);
        if (g_route)
            StartRoute();
        SCounters counters;
        CountLetters(counters);
        PrintYear(counters);
        PrintTowns();
        if (g_report)
            SampleTowns();
        for (unsigned long y = 0; y < years; ++y) {
            RunDays(DAYS_PER_YEAR, counters);
            PrintYear(counters);
            PrintReport();
        }
        if (days != 0) {
            RunDays(std::uint32_t(days), counters);
            PrintYear(counters);
            PrintReport();
        }
        PrintTowns();
        std::vector<std::uint8_t> packed;
        if (!saveFile.empty() ? !WriteSave(saveFile, packed) : !resaveFile.empty() && !g_GameFlow.PackGame(packed))
            result = 1;
        if (result == 0 && !resaveFile.empty()) {
            if (!g_GameFlow.LoadGameFromBytes(packed.data(), packed.size())) {
                std::fprintf(stderr, "worldrun: the game written could not be loaded\n");
                result = 1;
            } else if (!WriteSave(resaveFile, packed)) {
                result = 1;
            }
        }
    } catch (const NOrvane::CException& e) {
        std::fprintf(stderr, "worldrun: %s\n", e.GetText().c_str());
        result = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "worldrun: %s\n", e.what());
        result = 1;
    }
    g_GameFlow.Reset();
    NVelLib::g_pArchiveMgr = nullptr;
    return result;
}

/*
 * Runs a sword duel as a battle of its own, from its creation for a parent battle to the result.
 * NewDuel adds it to g_Battles and Init copies what it needs from the parent; Step then moves
 * m_state forward and opens the view through DuelScreen, and OnNotify brings in the winner. The
 * next Step settles the result in Finish, and the one after that asks g_Battles to remove the
 * duel. The parent is kept as a handle and resolved at each use, since it may be gone by then.
 */
#include "Fencing/CDuel.h"

#include "OrvaneLogging.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameInfo.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace {

// Registration is a side effect of initialising this constant; the comma operator supplies its
// value.
const bool g_registered = (CBaseElement::Register(CBattle::DUEL, &CDuel::CreateEmpty), true);

// Without a convoy or a captain all three values stay 0.
CDuel::SLooks CaptainLooks(const CKonvoi* convoy)
{
    CDuel::SLooks looks;
    if (const CCaptain* c = convoy ? convoy->GetCaptain() : nullptr) {
        looks.first = c->FirstName;
        looks.second = c->LastName;
    }
    return looks;
}

}  // namespace

SDuelScreen& DuelScreen()
{
    static SDuelScreen screen;
    return screen;
}

CBattle* CDuel::CreateEmpty()
{
    (void)g_registered;
    return new (std::nothrow) CDuel();
}

CBattleHandle NewDuel(CBattleHandle parent, float ratio, std::int32_t sceneKind)
{
    (void)g_registered;
    if (g_Battles.GetBattle(parent) == nullptr) {
        NOrvane::Log().Write(4, "Duel: no duel, its parent battle does not resolve\n");
        return CBattleHandle();
    }
    auto* duel = new (std::nothrow) CDuel();
    if (duel == nullptr)
        return CBattleHandle();
    return g_Battles.AddNew(duel, [&](CDuel& made) { made.Init(parent, ratio, sceneKind); });
}

void CDuel::Init(CBattleHandle parentHandle, float ratio, std::int32_t sceneKind)
{
    CBattle* parent = g_Battles.GetBattle(parentHandle);
    if (parent == nullptr) {
        m_parent = CBattleHandle();
        m_state = FINISHED;
        return;
    }
    m_parent = parentHandle;
    m_island = parent->GetIsland();
    m_town = parent->GetTown();
    m_sceneKind = sceneKind;
    m_stamina[0] = m_stamina[1] = 1000;
    m_health[1] = 100;
    // A ratio that is no number counts as even strength.
    const float r = std::isnan(ratio) ? 1.0f : std::fabs(ratio);
    // The cap comes before the cast, because converting an infinite or huge value to an integer is
    // undefined. A ratio of 1.5625 gives 125; 0.25 gives 50, raised to 70; 4 gives 200, lowered to
    // 130.
    const double h = std::min(double(std::sqrt(r)) * 100.0, 1000.0);
    m_health[0] = std::clamp(std::int32_t(h), 70, 130);
    m_exhausted[0] = m_exhausted[1] = 0;
    // The opponent's 100 must fit as well: a player with 70 gets a ceiling of 100, one with 125 a
    // ceiling of 125.
    m_healthCeiling = std::max(m_health[0], 100);

    // The parent orders its convoys by attacker and defender, the duel by player (0) and opponent
    // (1).
    const int playerSide = parent->GetAttacker() == GetPlayerHandle() ? 0 : 1;
    const CKonvoi* playerConvoy = parent->GetConvoy(playerSide).Resolve();
    const CKonvoi* opponentConvoy = parent->GetConvoy(1 - playerSide).Resolve();
    m_looks[0] = m_looks[1] = SLooks();
    if (playerConvoy)
        m_looks[0] = CaptainLooks(playerConvoy);
    // The first source that exists decides: a convoy without a captain leaves the looks at 0 and
    // does not fall through to the town or the island.
    if (opponentConvoy) {
        m_looks[1] = CaptainLooks(opponentConvoy);
    } else if (const CStadt* town = m_town.Resolve()) {
        std::uint8_t first = 0, last = 0;
        g_Names.CreateRandomName(first, last, std::uint8_t(m_town.GetValue() & 0xff), town->GetNation());
        m_looks[1] = SLooks{0, first, last};
    } else if (const CPiratesIsland* island = m_island.Resolve()) {
        m_looks[1] = SLooks{5, island->FirstNameId, island->NameIndex};
    }

    // Only a parent of type OCEAN yields an opponent ship, found by its owner among the boarding
    // ships. Otherwise m_opponentShip stays empty, which GetOpponentClass and GetOpponentNation
    // rely on.
    if (parent->GetType() != OCEAN) {
        if (playerConvoy)
            m_playerShip = playerConvoy->Ships[0];
    } else {
        for (const CSchiffHandle handle : parent->GetBoardingShips()) {
            const CSchiff* s = handle.Resolve();
            if (s == nullptr)
                continue;
            if (s->GetOwner() == GetPlayerHandle())
                m_playerShip = handle;
            else
                m_opponentShip = handle;
        }
    }
    m_state = SET_UP;
    NOrvane::Log().Write(4, ("Duel: set up, the player's health " + std::to_string(m_health[0]) + ", scene " +
                             std::to_string(sceneKind) + "\n")
                                .c_str());
}

CHaendlerHandle CDuel::GetAttacker() const
{
    return GetPlayerHandle();
}

bool CDuel::Step()
{
    switch (m_state) {
    case NOT_SET_UP:
        // A duel that never went through Init ends here; the following Step takes the default
        // branch and has it removed.
        m_state = FINISHED;
        return true;
    case SET_UP:
        if (!DuelScreen().startDuel)
            return true;  // nothing shows duels yet: the duel waits with the world held
        // The state changes before the call, so that a result reported from within startDuel is
        // not overwritten.
        m_state = VIEW_RUNNING;
        DuelScreen().startDuel(GetHandle());
        return true;
    case VIEW_RUNNING:
        if (m_reopenView && DuelScreen().startDuel) {
            m_reopenView = false;
            DuelScreen().startDuel(GetHandle());
        }
        return true;
    case RESULT_KNOWN:
        Finish();
        return false;
    default:
        // Nothing may touch the members after this call, since the duel may no longer exist.
        g_Battles.RemoveIfFinished(GetHandle());
        return false;
    }
}

// Code 0 means the player won, any other value that he lost. The parent hears it at once; the
// screen, the town and the player's account wait for Finish in the next Step.
void CDuel::OnNotify(std::int32_t code)
{
    NOrvane::Log().Write(4, code == 0 ? "Duel: the player won\n" : "Duel: the player lost\n");
    if (CBattle* parent = g_Battles.GetBattle(m_parent))
        parent->OnNotify(code);
    m_playerWon = code == 0 ? 1 : 0;
    m_state = RESULT_KNOWN;
}

void CDuel::Finish()
{
    // The screen returns to the parent first, so that showTown below has the last word on the
    // view.
    if (DuelScreen().endDuel)
        DuelScreen().endDuel(m_parent);
    CBattle* parent = g_Battles.GetBattle(m_parent);
    if (m_playerWon && parent != nullptr && parent->GetType() == HARBOUR) {
        if (CStadt* town = parent->GetTown().Resolve()) {
            if (DuelScreen().showTown)
                DuelScreen().showTown(parent->GetTown());
            // The town is shown after any won harbour duel, but the trader event needs the player
            // to be the attacker.
            if (parent->GetAttacker() == GetPlayerHandle())
                town->OnTraderEvent(GetPlayerHandle());
        }
    }
    if (CHaendler* player = GetPlayerHandle().Resolve())
        player->GetAccount().CountDuel(m_playerWon);
    m_state = FINISHED;
}

bool CDuel::HasHitBonus() const
{
    return g_GameInfo.property == 3;
}

std::int32_t CDuel::GetDuelsWon() const
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    return player ? player->GetAccount().GetDuelsWon() : 0;
}

// The town is asked first and wins over any ship. A missing ship, a vanished convoy or a kind not
// listed counts as a pirate.
std::int32_t CDuel::GetOpponentClass() const
{
    if (m_town.Resolve() != nullptr)
        return CLASS_TOWN;
    const CSchiff* ship = m_opponentShip.Resolve();
    const CKonvoi* convoy = ship ? ship->GetConvoy().Resolve() : nullptr;
    if (convoy == nullptr)
        return CLASS_PIRATE;
    switch (convoy->GetDisplayKind()) {
    case CONVOY_AI_TRADER:
        return CLASS_TRADER;
    case CONVOY_MILITARY:
    case CONVOY_TRANSPORT:
    case CONVOY_TREASURE:
    case CONVOY_MISSION:
        return CLASS_SOLDIER;
    case CONVOY_BUCCANEER:
        return CLASS_BUCCANEER;
    default:
        return CLASS_PIRATE;
    }
}

std::uint8_t CDuel::GetOpponentNation() const
{
    if (const CSchiff* ship = m_opponentShip.Resolve())
        return ship->GetNation();
    // A ship was recorded but no longer resolves: the answer is the same 4 as for an island, and
    // the town is not consulted.
    if (!m_opponentShip.IsEmpty())
        return 4;
    if (const CStadt* town = m_town.Resolve())
        return town->GetScriptNation();
    if (m_island.Resolve() != nullptr)
        return 4;
    return 0;
}

void CDuel::Write(CMemStream& stream)
{
    // Write and Read both walk CDuel::Fields, so a changed order or width there alters the save
    // record for both.
    WriteFields(stream, *this);
}

void CDuel::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
    // A duel read back fights before a ship's background; one whose view ran when it was saved
    // opens the view again, so that it does not wait for a view that is gone.
    m_sceneKind = SCENE_SEA;
    m_reopenView = m_state == VIEW_RUNNING;
}

float DuelStrengthRatio(std::uint32_t packed)
{
    // With 51 in the high half and 34 in the low one the ratio is 1.5, which Init turns into a
    // health of 122.
    const std::uint32_t low = packed & 0xffffu;
    return float(packed >> 16) / float(low == 0 ? 1u : low);
}

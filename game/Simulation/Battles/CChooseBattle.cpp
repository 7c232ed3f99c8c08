/*
 * Puts a decision of the player between the meeting of two convoys and the battle that follows.
 * The creating function goes straight to an automatic battle when nobody has to be asked.
 * Otherwise both convoys are bound to this battle, Step posts one question and waits, and OnAnswer
 * frees the convoys and passes them on. A parent battle, such as a coast battle waiting for its
 * guard fight, can be told that the player called it off.
 */
#include "Simulation/Battles/CChooseBattle.h"

#include "OrvaneException.h"
#include "Simulation/Battles/CAutoBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/COceanBattle.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Templates/SaveFields.h"
#include "Synchronisation/CGameFlow.h"
#include "services/CQuestionStore.h"

#include <new>

namespace {

// The maker is registered during static initialisation; the comma expression gives the constant
// its value whatever Register returns.
const bool g_registered =
    (CBaseElement::Register(CBattle::CHOOSE, []() -> CBattle* { return new (std::nothrow) CChooseBattle(); }), true);

bool HasMarkedBattleShip(const CKonvoi& k)
{
    for (const CSchiffHandle& h : k.Ships)
        if (const CSchiff* s = h.Resolve(); s != nullptr && s->IsBattleShip())
            return true;
    return false;
}

}  // namespace

CBattleHandle NewChooseBattle(CConvoyHandle a, CConvoyHandle b, CBattleHandle parent)
{
    (void)g_registered;
    const CKonvoi* ka = a.Resolve();
    const CKonvoi* kb = b.Resolve();
    // A player who attacks is always asked; one who is attacked is not while his convoy has active
    // auto trade.
    const bool ask = (ka != nullptr && ka->Type == CONVOY_PLAYER) ||
                     (kb != nullptr && kb->Type == CONVOY_PLAYER && !kb->HasActiveAutoTrade());
    if (!ask)
        return NewAutoBattle(a, b, parent);
    auto* battle = new (std::nothrow) CChooseBattle();
    if (battle == nullptr)
        throw NOrvane::CException(0, "NewChooseBattle: CChooseBattle can not be created");
    // Setup binds the convoys to this battle's own handle, so it runs in AddNew's callback and not
    // before.
    return g_Battles.AddNew(battle, [&](CChooseBattle& made) { made.Setup(a, b, parent); });
}

void CChooseBattle::Setup(CConvoyHandle a, CConvoyHandle b, CBattleHandle parent)
{
    m_parent = parent;
    CKonvoi* ka = a.Resolve();
    CKonvoi* kb = b.Resolve();
    m_attacker = ka ? ka->GetOwnerTrader() : CHaendlerHandle();
    m_defender = kb ? kb->GetOwnerTrader() : CHaendlerHandle();
    m_convoyA = a;
    m_convoyB = b;
    for (CKonvoi* k : {ka, kb}) {
        if (k == nullptr)
            continue;
        k->JoinBattle(GetHandle());
        // With a parent the ships are not selected again; the coast battle, for one, has already
        // done so for the guard.
        if (parent.IsEmpty())
            k->SelectBattleShips();
    }
    m_finished = 0;
    g_GameFlow.battleTiming = true;
}

bool CChooseBattle::Step()
{
    if (m_finished) {
        g_Battles.RemoveIfFinished(GetHandle());
        return false;
    }
    g_GameFlow.battleTiming = true;
    // -1 means not asked yet; the stored question number keeps later steps from posting it again.
    if (m_question == -1) {
        const CKonvoi* a = m_convoyA.Resolve();
        const CKonvoi* b = m_convoyB.Resolve();
        const CKonvoi* player = a != nullptr && a->Type == CONVOY_PLAYER   ? a
                                : b != nullptr && b->Type == CONVOY_PLAYER ? b
                                                                           : nullptr;
        // Tells the question whether the player's convoy has a battle ship at all.
        const std::uint32_t p1 = player != nullptr && HasMarkedBattleShip(*player) ? 1 : 0;
        m_question = std::int32_t(GetQuestionStore().Add(QUESTION_CHOICE, GetHandle().GetValue(), p1, 0xffffffffu));
    }
    return true;
}

void CChooseBattle::OnAnswer(std::int32_t answer)
{
    if (m_finished)
        return;
    // The members are emptied below, so the handles needed for the next battle are copied first.
    const CConvoyHandle a = m_convoyA, b = m_convoyB;
    CKonvoi* ka = a.Resolve();
    CKonvoi* kb = b.Resolve();
    CBattle* parent = g_Battles.GetBattle(m_parent);
    const CStadtHandle town = parent ? parent->GetTown() : CStadtHandle();
    const bool hasTown = town.Resolve() != nullptr;
    const bool playerAttacked = ka != nullptr && ka->Type == CONVOY_PLAYER;
    m_attacker = CHaendlerHandle();
    m_defender = CHaendlerHandle();
    m_convoyA = CConvoyHandle();
    m_convoyB = CConvoyHandle();
    for (CKonvoi* k : {ka, kb}) {
        // A convoy that is gone or has since joined another battle must not be pulled out of it.
        if (k == nullptr || k->Battle != GetHandle())
            continue;
        if (hasTown)
            k->SetTown(town);
        else
            k->LeaveBattle();
    }
    // This battle is fully closed before the next one begins, so a repeated answer returns at the
    // top and can't start a second fight.
    const CBattleHandle parentHandle = m_parent;
    m_question = -1;
    m_parent = CBattleHandle();
    m_finished = 1;
    if (ka == nullptr || kb == nullptr)
        return;
    // Answer 0 fights. With any other answer an attacking player calls the fight off, and the
    // parent gets code 3, which makes a waiting coast battle cancel. A player under attack only
    // evades the sea battle: the automatic one still decides.
    if (answer == 0) {
        NewShipBattle(a, b, parentHandle);
    } else if (playerAttacked) {
        if (parent != nullptr)
            parent->OnNotify(3);
        ka->ClearEncounterWait();
    } else {
        NewAutoBattle(a, b, parentHandle);
    }
}

template <class V>
void CChooseBattle::Fields(V& v)
{
    v.Handle(m_attacker);
    v.Handle(m_defender);
    v.Handle(m_convoyA);
    v.Handle(m_convoyB);
    v.Handle(m_parent);
    v.S32(m_question);
    v.U8(m_finished);
}

void CChooseBattle::Write(CMemStream& stream)
{
    WriteFields(stream, *this);
}

void CChooseBattle::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}

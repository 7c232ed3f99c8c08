/*
 * Mirrors two settings of a convoy in two toggle buttons and writes the player's toggles back.
 * Update copies the convoy's state into the buttons, the two handlers change the convoy, and both
 * resolve the handle afresh, so a convoy that has gone is passed over.
 */
#include "screens/interfacebar/CControlAttackModeTab.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "services/CSfxManager.h"

#include "Drawables/CButton.h"

void CControlAttackModeTab::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_attackTowns = CreateControl<NVelLib::CButton>("IAM_Btn_AttackTowns", "CButton");
    m_attackTowns->sig_toggled.connect([this](bool on) { OnAttackTowns(on); });
    m_attackTowns->sig_clicked.connect([] { GetSfxManager().Play(90); });
    m_harbour = CreateControl<NVelLib::CButton>("IAM_Btn_Harbour", "CButton");
    m_harbour->sig_toggled.connect([this](bool on) { OnHarbourGuard(on); });
    m_harbour->sig_clicked.connect([] { GetSfxManager().Play(90); });
}

void CControlAttackModeTab::Update()
{
    // Create makes m_harbour last, so testing it alone covers both buttons.
    if (GetRoot() == nullptr || !GetRoot()->IsVisible() || m_harbour == nullptr)
        return;
    const CKonvoi* c = convoy.Resolve();
    if (c == nullptr)
        return;
    m_harbour->Checked(c->State == SHIPSTATE_GUARD);
    m_attackTowns->Checked((c->HostileMask & ATTACK_TOWNS) != 0);
    m_attackTowns->Enable(true);
    // Guarding needs a town to lie in and a battle ship in the convoy.
    m_harbour->Enable(c->Town.Resolve() != nullptr && c->HasBattleShip());
}

void CControlAttackModeTab::Reset()
{
    m_attackTowns = nullptr;
    m_harbour = nullptr;
    CBaseControl::Reset();
}

void CControlAttackModeTab::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

void CControlAttackModeTab::OnAttackTowns(bool on)
{
    CKonvoi* c = convoy.Resolve();
    if (c == nullptr || c->Type != CONVOY_PLAYER)
        return;
    // Touches the one bit: 0x41 switched off leaves 0x01. The cast narrows the promoted int again.
    c->HostileMask = std::uint16_t(on ? c->HostileMask | ATTACK_TOWNS : c->HostileMask & ~ATTACK_TOWNS);
}

void CControlAttackModeTab::OnHarbourGuard(bool on)
{
    CKonvoi* c = convoy.Resolve();
    // Only the player's convoy may be put on guard from here.
    if (c == nullptr || c->Owner != GetPlayerHandle().GetValue())
        return;
    c->SetGuard(on);
}

#include "Frontend2D/Drawables/CNpcDialog.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "npc/CNPC.h"

#include "Drawables/CEditBox.h"
#include "Src/CDrawable.h"

CNpcDialog::CNpcDialog() = default;

CNpcDialog::~CNpcDialog() = default;

void CNpcDialog::CreateForNpc(CNPC* npc, NVelLib::CObject* parent)
{
    m_npc = npc;
    SetStyle(1);
    SetRoundUp(false);
    CGenericDialog::Create(parent);
    StartNpcDialog();
    BuildPanels();
    if (PanelsHeight() > 0)
        SetHeight(PanelsHeight());
}

void CNpcDialog::StartNpcDialog()
{
    if (m_npc)
        m_npc->StartDialog(GetPlayerHandle());
}

void CNpcDialog::OnMapTownChosen(int town)
{
    if (m_npc)
        m_npc->SetChoice(static_cast<std::uint8_t>(town));
    // The choice may have ended the dialog and deleted it.
    const std::weak_ptr<void> alive = AliveToken();
    RemoveButtons();
    if (!alive.expired())
        BuildPanels();
}

void CNpcDialog::SetAmountEdit(NVelLib::CEditBox* edit)
{
    m_amountEdit = edit;
    m_amountEditAlive = edit ? edit->AliveToken() : std::weak_ptr<void>();
}

NVelLib::CEditBox* CNpcDialog::AmountEdit() const
{
    return m_amountEditAlive.expired() ? nullptr : m_amountEdit;
}

void CNpcDialog::UpdateAmountText()
{
    if (NVelLib::CEditBox* edit = AmountEdit())
        edit->Text(FormatNumber(m_amount, false));
}

void CNpcDialog::AddPanel(NVelLib::CDrawable* panel)
{
    if (panel)
        m_panels.emplace_back(panel, panel->AliveToken());
}

void CNpcDialog::RemoveButtons()
{
    CGenericDialog::RemoveButtons();
    std::vector<std::pair<NVelLib::CDrawable*, std::weak_ptr<void>>> panels;
    panels.swap(m_panels);
    for (auto& [panel, alive] : panels)
        if (!alive.expired())
            panel->Destroy();
    SetAmountEdit(nullptr);
}

void CNpcDialog::Reset()
{
    CGenericDialog::Reset();
    if (g_pHotKeys)
        g_pHotKeys->Enable(true);
    RemoveButtons();
    m_npc = nullptr;
}

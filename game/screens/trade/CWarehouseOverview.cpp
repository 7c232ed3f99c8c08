/*
 * Fills one page with the six holdings of an office and its production cells, and takes a
 * warehouse down after a yes/no question. Create binds the controls, SetOffice stores the two
 * handles and calls Update, and Update reads the simulation afresh each time it runs. The demolish
 * button enters OnDemolish with true, and the Yes button of the box enters it again with false.
 * The question's pointer is shared by OnDemolish and Destroy, so each of them clears it.
 */
#include "screens/trade/CWarehouseOverview.h"

#include "screens/ingame/ITownMenu.h"
#include "screens/trade/TradeScreenParts.h"
#include "screens/trade/WarehouseParts.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

std::int32_t CWarehouseOverview::Warehouses(const CKontor& office)
{
    return CStadtGebaeude::CountWarehouses(office);
}

// Only the loading of the screen is guarded: after a failure the control pointers stay null, which
// SetOffice and Update test for. Exceptions from the later calls reach the caller.
void CWarehouseOverview::Create(NVelLib::CObject* parent)
{
    try {
        SetupFromFile(parent, SCREEN);
    } catch (const NOrvane::CException&) {
        return;
    }
    // The index is also the EHolding value in Update, so the numbering of the screen's controls,
    // 00 to 05, has to follow the order of that enum.
    for (int i = 0; i < 6; ++i) {
        m_values[std::size_t(i)] = CreateControl<NVelLib::CTextBox>(Numbered("LUE_IcnValue_%02d", i), "CTextBox");
        m_costs[std::size_t(i)] = CreateControl<NVelLib::CTextBoxEx>(Numbered("LUE_Kosten_%02d", i), "CTextBoxEx");
    }
    m_caption = CreateControl<NVelLib::CTextBox>("LUE_Caption", "CTextBox");
    m_demolish = CreateControl<CIconButton>("LUE_Destroy", "CIconButton");
    m_demolish->SetIcon(0, DEMOLISH_ICON, nullptr, true, false);
    m_demolish->sig_clicked.connect([this] { OnDemolish(true); });
    m_productions.Create(GetRoot(), CreateControl("LUE_Posider", "CDrawable"));
}

void CWarehouseOverview::Reset()
{
    m_values = {};
    m_costs = {};
    m_caption = nullptr;
    m_demolish = nullptr;
    // The production cells were built under this page's root, so they go before the base class
    // resets.
    m_productions.Clear();
    CBaseControl::Reset();
}

void CWarehouseOverview::Destroy()
{
    // A question still open goes with the page: its answer would find no page.
    if (m_menu != nullptr && m_question != nullptr && m_menu->HasMessageBox(m_question))
        m_menu->CloseMessageBox(m_question);
    m_question = nullptr;
    Reset();
    CBaseControl::Destroy();
}

// The caption is set even while the page is hidden; the rows then wait for an Update that finds it
// visible.
void CWarehouseOverview::SetOffice(CKontorHandle office, CStadtHandle town)
{
    m_office = office;
    m_town = town;
    std::u16string name;
    GetTownName(name, town);
    if (m_caption != nullptr)
        SetBoxText(m_caption, FillText("IDTM_LUE_LAGER_CAP", {name}));
    Update();
}

void CWarehouseOverview::Update()
{
    const NVelLib::CDrawable* root = GetRoot();
    const CKontor* office = m_office.Resolve();
    if (root == nullptr || !root->IsVisible() || m_town.Resolve() == nullptr || office == nullptr ||
        m_values[0] == nullptr)
        return;
    for (int i = 0; i < 6; ++i) {
        const NWarehousePages::SHoldingRow row = NWarehousePages::HoldingRow(*office, NWarehousePages::EHolding(i));
        SetBoxText(m_values[std::size_t(i)], row.value);
        SetBoxText(m_costs[std::size_t(i)], row.cost);
    }
    m_demolish->Enable(m_town.Resolve()->CanDemolishWarehouse(office->GetHandle()));
    m_productions.Refresh(*m_town.Resolve(), office, CWarehouseProductions::EnterpriseOpener(m_menu, m_town));
}

void CWarehouseOverview::OnDemolish(bool ask)
{
    CKontor* office = m_office.Resolve();
    CStadt* town = m_town.Resolve();
    if (office == nullptr || town == nullptr || m_menu == nullptr)
        return;
    // Only the question this page asked is closed, never another box.
    const auto closeQuestion = [this] {
        // The menu is asked first because m_question stays set when the box goes by some other
        // way.
        if (m_question != nullptr && m_menu->HasMessageBox(m_question))
            m_menu->CloseMessageBox(m_question);
        m_question = nullptr;
    };
    // Tested on both passes, since the town can change while the question is open.
    if (!town->CanDemolishWarehouse(office->GetHandle())) {
        closeQuestion();
        return;
    }
    if (ask) {
        closeQuestion();
        CGenericDialog* box = m_menu->ShowMessageBox(LoadText("IDTM_LUE_LAGER_ABREISSEN"),
                                                     LoadText("IDTM_LUE_LAGER_ABREISSEN_TXT"), true);
        if (box == nullptr)
            return;
        m_question = box;
        box->AddButton(1, LoadText("IDTM_JA"), true, [this] { OnDemolish(false); });
        box->AddButton(1, LoadText("IDTM_NEIN"), true, [this] {
            if (m_question != nullptr && m_menu->HasMessageBox(m_question))
                m_menu->CloseMessageBox(m_question);
            m_question = nullptr;
        });
        return;
    }
    // The result decides only about the log line; the clicked handle is cleared and the question
    // closed either way.
    if (town->DemolishWarehouse(office->GetHandle(), building)) {
        NOrvane::Log().Write(
            4, ("Warehouse: a warehouse of office " + std::to_string(office->GetHandle().GetValue()) + " demolished\n")
                   .c_str());
    }
    building = CGebaeudeHandle();
    // The office is resolved again after the demolition, and the button follows the new state
    // without waiting for Update.
    if (const CKontor* o = m_office.Resolve(); o != nullptr && m_demolish != nullptr)
        m_demolish->Enable(town->CanDemolishWarehouse(o->GetHandle()));
    closeQuestion();
}

/*
 * Fills an information panel with a captain's name, wage and skills. Update does the work each
 * time it is called, resolving the captain handle afresh instead of keeping a pointer to the
 * record.
 */
#include "Frontend2D/Drawables/CNpcCaptainInfo.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Convoys/CCaptain.h"

#include "Src/CDrawable.h"

void CNpcCaptainInfo::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
}

void CNpcCaptainInfo::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

void CNpcCaptainInfo::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    // A hidden panel is not refreshed, so it needs an Update after being shown.
    if (root == nullptr || !root->IsVisible())
        return;
    const CCaptain* record = captain.Resolve();
    // When the handle gives no captain in use, the texts stay as they were last set.
    if (record == nullptr || !record->IsInUse())
        return;
    NDialogTextParts::SetText(CreateControl("NGC_CpatainName", "CTextBoxEx"), FormatCaptainName(captain, false));
    NDialogTextParts::SetText(CreateControl("NGC_Gold", "CTextBox"),
                              FormatNumber(static_cast<std::int32_t>(record->GetWage()), true));
    NDialogTextParts::SetText(CreateControl("NGC_Battle", "CTextBox"), FormatNumber(record->Combat, true));
    NDialogTextParts::SetText(CreateControl("NGC_Nav", "CTextBox"), FormatNumber(record->Navigation, true));
    NDialogTextParts::SetText(CreateControl("NGC_Handel", "CTextBox"), FormatNumber(record->Barter, true));
}

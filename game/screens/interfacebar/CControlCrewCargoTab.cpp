/*
 * Fills a page of text boxes from a convoy and its captain. Create looks the boxes up by name, and
 * Update reads the simulation anew through the handle and passes the texts through SetIfChanged,
 * so a page whose figures stand still is not written to.
 */
#include "screens/interfacebar/CControlCrewCargoTab.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"

namespace {

// Compares with the text already shown and writes only a different one; a null part is skipped.
void SetIfChanged(NVelLib::CDrawable* part, const std::u16string& text)
{
    if (part != nullptr && NDialogTextParts::Text(part) != text)
        NDialogTextParts::SetText(part, text);
}

}  // namespace

void CControlCrewCargoTab::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    captainText = CreateControl<NVelLib::CTextBox>("ICF_Txt_00", "CTextBox");
    moraleText = CreateControl<NVelLib::CTextBox>("ICF_Txt_01", "CTextBox");
    costsText = CreateControl<NVelLib::CTextBoxEx>("ICF_Txt_02", "CTextBoxEx");
    capacityText = CreateControl<NVelLib::CTextBoxEx>("ICF_Txt_03", "CTextBoxEx");
    for (int i = 0; i < 5; ++i)
        weaponTexts[static_cast<std::size_t>(i)] =
            CreateControl<NVelLib::CTextBox>(FormatIndexedName("ICF_WeaponTxt_%02d", i, 0), "CTextBox");
    for (int i = 0; i < 3; ++i)
        skillTexts[static_cast<std::size_t>(i)] =
            CreateControl<NVelLib::CTextBox>(FormatIndexedName("ICF_IcnTxt_%02d", i, 0), "CTextBox");
    for (int i = 0; i < 3; ++i)
        costTexts[static_cast<std::size_t>(i)] =
            CreateControl<NVelLib::CTextBox>(FormatIndexedName("ICF_Cost_%02d", i, 0), "CTextBox");
}

void CControlCrewCargoTab::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    const CKonvoi* c = convoy.Resolve();
    if (c == nullptr)
        return;
    SetIfChanged(captainText, FormatCaptainName(c->Captain, false));
    // Morale is a 16.16 number on a scale up to 5, hence the 0.2: 163840 is 2.5 and reads 50
    // percent, 327680 is 5 and reads 100.
    SetIfChanged(moraleText, FormatPercent(std::int32_t(double(c->Morale.Get()) / 65536.0 * 100.0 * 0.2)));
    const CCaptain* captain = c->GetCaptain();
    // The wage and the skills are read from the captain, so without one the update ends with just
    // the two texts above written.
    if (captain == nullptr)
        return;
    const std::int32_t a = c->ShipValue;
    const std::int32_t b = std::int32_t(c->GetCrewPay());
    const std::int32_t wage = std::int32_t(captain->GetWage());
    SetIfChanged(costTexts[0], FormatNumber(a, true));
    SetIfChanged(costTexts[1], FormatNumber(wage, true));
    SetIfChanged(costTexts[2], FormatNumber(b, true));
    SetIfChanged(costsText, FormatGoldInText(a + b + wage, true));
    SetIfChanged(capacityText, FormatBarrels(c->Capacity, true));
    // Shot is counted in tens.
    const std::int32_t weapons[5] = {c->Arms[0], c->Arms[1], c->Arms[2] / 10, c->Arms[4] / 10, c->Arms[3] / 10};
    // The last two boxes run against the order of Arms: box 3 shows Arms[4] and box 4 shows
    // Arms[3]. The division drops the rest, so 57 in Arms[2] reads 5.
    for (int i = 0; i < 5; ++i)
        SetIfChanged(weaponTexts[static_cast<std::size_t>(i)], FormatNumber(weapons[i], true));
    // The top bit of the first skill byte marks a captive captain, no skill.
    const std::int32_t skills[3] = {captain->Combat, captain->Navigation & 0x7f, captain->Barter};
    for (int i = 0; i < 3; ++i)
        SetIfChanged(skillTexts[static_cast<std::size_t>(i)], FormatNumber(skills[i], true));
}

void CControlCrewCargoTab::Reset()
{
    CBaseControl::Reset();
}

void CControlCrewCargoTab::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

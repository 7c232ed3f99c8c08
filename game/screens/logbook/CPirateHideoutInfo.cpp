/*
 * Shows one pirate island, chosen by handle through SetIsland, in a small window. Create loads the
 * screen and connects the close button; each visible Update resolves the handle again and rewrites
 * the portrait flags and text boxes from the island's present state. No island pointer is kept
 * between updates, so an island that disappears simply ends the next Update early.
 */
#include "screens/logbook/CPirateHideoutInfo.h"

#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/Drawables/CFlag.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CPiratesIsland.h"

#include "Drawables/CButton.h"
#include "Src/CDrawable.h"

#include <memory>

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

std::string CPirateHideoutInfo::PortraitOf(bool playersIsland, std::uint8_t pirate)
{
    if (playersIsland)
        return "images\\interface\\piraten\\spielerpirat.aim";
    // The number is padded to two digits: pirate 7 has pirat07.aim.
    return Numbered("images\\interface\\piraten\\pirat%02d.aim", pirate);
}

void CPirateHideoutInfo::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    auto* close = static_cast<NVelLib::CButton*>(RequireDrawable("PVI_CloseBtn", "CButton"));
    // The handler captures this, so it also carries a weak token and checks it before touching the
    // window. Being weak, the token does not keep anything alive itself.
    const std::weak_ptr<void> alive = AliveToken();
    close->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            RequestClose();
    });
}

void CPirateHideoutInfo::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible())
        return;
    const CPiratesIsland* island = g_Islands.Get(m_island);
    if (island == nullptr)
        return;
    const std::string portrait = PortraitOf(island->IsPlayerIsland(), island->NameIndex);
    for (const char* flag : {"PVI_NationsFlagge_l", "PVI_NationsFlagge_r"})
        static_cast<CFlag*>(RequireDrawable(flag, "CFlag"))->Setup(portrait);
    std::u16string name;
    // 255 stands for no pirate name; the description is then filled with an empty one.
    if (island->NameIndex != 255)
        g_Names.FormatName(CNames::KIND_PIRATE, island->NameIndex, name);
    SetBoxText(RequireDrawable("PIV_sippe", "CTextBox"), FillText("IDTM_PIV_DESC", {name}));
    SetBoxText(RequireDrawable("PIV_aktiv_seit", "CTextBox"),
               FillText("IDTM_PIV_AKTIV", {DateText(PackedDate(island->GetActiveSince()))}));
    // Both counters are used twice. The totals must be written to their boxes before CountAtIsland
    // replaces them with the numbers in the harbour.
    std::uint16_t convoys = 0, ships = 0;
    island->CountConvoys(convoys, ships);
    SetBoxText(RequireDrawable("PIV_KonvoiCnt_gesamt", "CTextBox"),
               FillText("IDTM_PIV_KONVOIS", {FormatNumber(convoys, true)}));
    SetBoxText(RequireDrawable("PIV_ShipCnt_gesamt", "CTextBox"),
               FillText("IDTM_PIV_SCHIFFE", {FormatNumber(ships, true)}));
    island->CountAtIsland(convoys, ships);
    SetBoxText(RequireDrawable("PIV_KonvoiCnt_hafen", "CTextBox"),
               FillText("IDTM_PIV_KONVOIS", {FormatNumber(convoys, true)}));
    SetBoxText(RequireDrawable("PIV_ShipCnt_hafen", "CTextBox"),
               FillText("IDTM_PIV_SCHIFFE", {FormatNumber(ships, true)}));
    SetBoxText(RequireDrawable("PVI_TowerCnt", "CTextBox"), FormatNumber(island->CountCannons(), true));
}

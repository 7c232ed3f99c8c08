/*
 * Shows one residential building in the screen that belongs to the panel's mode and carries out
 * its sale, purchase or demolition. The opener sets mode, town, owner and building before Create,
 * which picks the screen and binds the controls of that mode alone. Update fills them from the
 * owner's office and the town's prices. OnOk acts on the house and reports success through the
 * traded or demolished signal. Destroy drops the slots and the mode, so the opener has to set the
 * mode and connect again before the next use.
 */
#include "screens/trade/CResidentialInfoPanel.h"

#include "Frontend2D/ResolutionLayout.h"
#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/TextFormat.h"
#include "services/CSfxManager.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"

#include "Drawables/CButton.h"
#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <string>

using NTradeScreens::SetBoxText;

namespace {

// Only the caption depends on this test. Kinds 16 to 21 become the area numbers 1 to 6 there, as
// Update subtracts 15.
bool IsResidential(std::uint8_t kind)
{
    return kind >= 16 && kind <= 21;
}

}  // namespace

// A null result means that there is nothing to build: Create returns on it for NONE and for any
// value outside the five modes.
const char* CResidentialInfoPanel::ScreenOf(std::int32_t m)
{
    switch (m) {
    case OWN:
        return "WOHNGEBIET_INFO_800x600.screen";
    case OTHER:
        return "WOHNGEBIET_GEGNER_800x600.screen";
    case SELL:
    case BUY:
        return "WOHNGEBIET_KAUFEN_VERKAUFEN_800x600.screen";
    case DEMOLISH:
        return "WOHNGEBIET_ABREISSEN_800x600.screen";
    default:
        return nullptr;
    }
}

// Clearing the signals also cuts the opener's slots, so a connection made before this call is
// lost.
void CResidentialInfoPanel::Reset()
{
    // The opener's mode and handles stay until the panel is torn down.
    m_caption = m_houses = m_inhabitants = m_upkeep = m_rent = m_saleText = nullptr;
    m_ok = nullptr;
    traded.clear();
    demolished.clear();
    CBaseControl::Reset();
}

// The mode goes last and by hand, since Reset leaves it alone. A Create without a new mode then
// builds nothing.
void CResidentialInfoPanel::Destroy()
{
    Reset();
    mode = NONE;
    CBaseControl::Destroy();
}

// The mode chooses the controls here and Update writes by the mode again, so it must not change
// between the two: a panel built as OWN has no sale text or OK button.
void CResidentialInfoPanel::Create(NVelLib::CObject* parent)
{
    const char* screen = ScreenOf(mode);
    if (screen == nullptr || town.Resolve() == nullptr)
        return;
    SetupFromFile(parent, screen);
    switch (mode) {
    case OWN:
        m_caption = CreateControl("WGI_Caption", "CTextBox");
        m_houses = CreateControl("WGI_HaeuserNumTxt", "CTextBox");
        m_inhabitants = CreateControl("WGI_LeutsTxt", "CTextBox");
        m_upkeep = CreateControl("WGI_Wert_Unterhalt", "CTextBoxEx");
        m_rent = CreateControl("WGI_Wert_Mieteinnahmen", "CTextBoxEx");
        break;
    case OTHER:
        m_caption = CreateControl("WGG_Caption", "CTextBox");
        m_houses = CreateControl("WGG_houseCnt", "CTextBox");
        m_inhabitants = CreateControl("WGG_Population", "CTextBox");
        break;
    case SELL:
    case BUY:
        m_caption = CreateControl("WGS_Caption", "CTextBox");
        m_saleText = CreateControl("WGS_VerkaufsText", "CTextBoxEx");
        m_ok = CreateControl<NVelLib::CButton>("WGS_Ok", "CButton");
        break;
    // Only DEMOLISH gets here, because ScreenOf has already turned away every other value.
    default:
        m_caption = CreateControl("WGD_Caption", "CTextBox");
        m_ok = CreateControl<NVelLib::CButton>("WGD_Ok", "CButton");
        break;
    }
    if (m_ok != nullptr)
        m_ok->sig_clicked.connect([this] { OnOk(); });
}

void CResidentialInfoPanel::Update()
{
    const NVelLib::CDrawable* root = GetRoot();
    const CStadt* t = town.Resolve();
    if (root == nullptr || !root->IsVisible() || t == nullptr)
        return;
    // A house that is gone or of another kind leaves the caption as it stands; the rest of the
    // page is still filled.
    if (const CHouse* h = t->GetHouseByHandle(building);
        m_caption != nullptr && h != nullptr && IsResidential(h->GetType()))
        SetBoxText(m_caption, FillText("IDTM_WGI_WOHNGEBIET", {FormatNumber(h->GetType() - 15, true)}));
    // The figures belong to the owner's office, which in mode OTHER is not the player's. Without
    // such an office the method ends here in all modes, the sale and the purchase included.
    const CKontor* office = FindKontor(owner, t->GetHandle());
    if (office == nullptr)
        return;
    const std::int32_t houses = office->GetLink().houses;
    const std::int32_t people = office->GetLink().tenants;
    if (mode == OWN || mode == OTHER) {
        SetBoxText(m_houses, FormatNumber(houses, true));
        // Shows the inhabitants against the room for them: 3 houses with 200 people give 200 of
        // 360.
        SetBoxText(m_inhabitants, FormatRelation(people, houses * PEOPLE_PER_HOUSE));
        if (mode == OWN) {
            // Upkeep counts houses and rent counts people, so empty houses still cost: 3 houses
            // cost 150 a day even with no tenant.
            SetBoxText(m_upkeep, FormatGoldInText(houses * UPKEEP_PER_HOUSE, false));
            // The rent is in 8.8 fixed point, hence the division by 256 after the multiplication:
            // 200 people * 256 / 256 = 200 gold. Dividing first would lose any fraction of the
            // rate.
            SetBoxText(m_rent, FormatGoldInText(people * RENT_PER_PERSON / 256, false));
        }
        return;
    }
    if (mode != SELL && mode != BUY)
        return;
    const CHouse* h = t->GetHouseByHandle(building);
    const CHaendler* player = GetPlayerHandle().Resolve();
    // A trade needs the town's licence, an office of the player in this town and a house that
    // still stands. Otherwise the hint takes the place of the price and the OK button is hidden.
    if (t->HasLicence() && FindKontor(GetPlayerHandle(), t->GetHandle()) != nullptr && h != nullptr &&
        player != nullptr) {
        const std::int32_t price =
            mode == SELL ? t->GetHouseSalePrice(h->GetType()) : t->GetHousePurchasePrice(h->GetType());
        // Only a purchase depends on the player's money; a balance equal to the price is enough.
        if (mode == BUY)
            m_ok->Enable(player->GetAccount().GetBalance() >= price);
        SetBoxText(m_saleText,
                   FillText(mode == BUY ? "IDTM_WGS_KAUFEN" : "IDTM_WGS_VERKAUFEN", {FormatGoldInText(price, true)}));
        m_ok->Show(true);
        // Logged once in the life of the object, as neither Reset nor Destroy clears the flag.
        if (!m_okLogged) {
            m_okLogged = true;
            NResolutionLayout::LogPlace("Residence: " + std::string(mode == BUY ? "purchase" : "sale") + " of house " +
                                            std::to_string(building.GetValue()) + " for " + std::to_string(price) +
                                            ", OK " + (m_ok->IsEnabled() ? "enabled" : "disabled"),
                                        m_ok);
        }
    } else {
        SetBoxText(m_saleText, LoadText("IDTM_GEBAEUDEKAUF_HINWEIS"));
        m_ok->Show(false);
    }
}

void CResidentialInfoPanel::OnOk()
{
    CStadt* t = town.Resolve();
    const CHouse* h = t != nullptr ? t->GetHouseByHandle(building) : nullptr;
    // A house that has gone since the page was filled is neither traded nor pulled down.
    if (h == nullptr)
        return;
    // Taken before the house is touched, so that the demolition branch can tell afterwards whether
    // this panel still exists.
    const std::weak_ptr<void> alive = AliveToken();
    if (mode == SELL || mode == BUY) {
        // The price is worked out again at the click. If it has gone from 900 to 950 since the
        // last Update, the trade is tried at 950.
        const std::int32_t price =
            mode == SELL ? t->GetHouseSalePrice(h->GetType()) : t->GetHousePurchasePrice(h->GetType());
        const bool done = mode == SELL ? t->SellHouse(building, price) : t->BuyHouse(building, price);
        NOrvane::Log().Write(4, ("Residence: house " + std::to_string(building.GetValue()) +
                                 (done ? mode == SELL ? " sold for " : " bought for " : " not traded at ") +
                                 std::to_string(price) + "\n")
                                    .c_str());
        if (done)
            traded.emit();
    } else if (mode == DEMOLISH) {
        // Only the player's own finished house comes down.
        if (!t->DemolishBuilding(building))
            return;
        GetSfxManager().Play(DEMOLITION_SOUND);
        // Should the demolition have led to the panel's deletion, the signal is gone with it and
        // must not be emitted.
        if (!alive.expired())
            demolished.emit();
    }
}

/*
 * Shows one of five page types on four screens, chosen by the panel type, for one enterprise kind
 * and one building. Create fetches the controls the type needs and wires their buttons, and Update
 * then fills in the texts that change. No simulation pointer is kept as a member: handles are
 * resolved and the enterprise record is searched for again on each use, so what has vanished in
 * between is noticed. The button handlers change the simulation first and then refresh the texts.
 * Reset also drops type, kind and listeners, so these must be set again before the next Create.
 */
#include "screens/trade/CEnterpriseInfoPanel.h"

#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"
#include "services/CSfxManager.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

namespace {

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;
using NTradeScreens::ShowIf;

// Indexed by the panel type from 0 to 4, with sale and purchase sharing one layout. TYPE_NONE is
// -1 and has no entry, so the type must be checked before the lookup.
constexpr const char* kScreens[5] = {"BETRIEB_INFO_SPIELER_800x600.screen", "BETRIEB_INFO_GEGNER_800x600.screen",
                                     "BETRIEB_KAUFEN_VERKAUFEN_800x600.screen",
                                     "BETRIEB_KAUFEN_VERKAUFEN_800x600.screen", "BETRIEB_ABREISSEN_800x600.screen"};
// The plantations' field codes by kind group; 0 for a kind without fields.
constexpr std::array<std::uint8_t, 16> kExtensions = {90, 91, 0, 0, 92, 93, 94, 95, 0, 0, 0, 0, 96, 97, 98, 99};

void Log(const std::string& line)
{
    NOrvane::Log().Write(4, ("EnterprisePanel: " + line + "\n").c_str());
}

// Kinds beyond the workshop goods are not looked up in the table and give kNoGood. Callers test
// the result for being below 20 before they use it as a good.
std::uint8_t RawGood(std::uint8_t kind)
{
    return kind < NProduction::kWorkshopGoods ? NProduction::Tables().rawGood[kind] : NProduction::kNoGood;
}

// Divides as float so that part barrels survive: if FASS were 10, 25 units would give 2.5. A FASS
// of zero or less counts as 1, which avoids a division by zero.
std::u16string PerDay(std::int32_t units)
{
    return FormatDecimal(float(units) / float(FASS > 0 ? FASS : 1), 1);
}

}  // namespace

CEnterpriseInfoPanel::CEnterpriseInfoPanel()
{
    CEnterpriseInfoPanel::Reset();
}

CEnterpriseInfoPanel::~CEnterpriseInfoPanel() = default;

// Only stores the values; a page already built shows them at its next Update. Reset puts the kind
// back to 255 but leaves the three handles, so without a new call here CreatePage refuses to
// build.
void CEnterpriseInfoPanel::SetBuilding(CStadtHandle town, std::uint8_t kind, CHaendlerHandle owner,
                                       CGebaeudeHandle building)
{
    m_town = town;
    m_kind = kind;
    m_owner = owner;
    m_building = building;
}

// Walks the enterprises of the trader's office in the town and returns the first one of this kind.
// The own page asks for the current player and ignores the owner that was set; the other types use
// that owner. Without an office there, or without such an enterprise, the result is null, which
// callers must expect.
CGewerbe* CEnterpriseInfoPanel::Record() const
{
    const CHaendlerHandle trader = m_type == TYPE_OWN ? GetPlayerHandle() : m_owner;
    CKontor* office = FindKontor(trader, m_town);
    if (office == nullptr)
        return nullptr;
    for (CGewerbe* g = office->GetEnterprises().GetFirst(); g != nullptr; g = g->GetNext())
        if (g->GetKind() == m_kind)
            return g;
    return nullptr;
}

// CreatePage can throw after some controls have been fetched. Destroy is handed over as the
// clean-up, so that no pointer to a half-built page stays behind.
void CEnterpriseInfoPanel::Create(NVelLib::CObject* parent)
{
    NTradeScreens::BuildOrLeaveEmpty(
        "EnterpriseInfoPanel", [&] { CreatePage(parent); }, [this] { Destroy(); });
}

void CEnterpriseInfoPanel::CreatePage(NVelLib::CObject* parent)
{
    // Guards the lookup in kScreens and leaves the panel without a page when there is nothing
    // sensible to show. The freshly reset state fails here on both type and kind.
    if (m_type < TYPE_OWN || m_type > TYPE_DEMOLISH || m_town.Resolve() == nullptr || m_kind >= 16)
        return;
    SetupFromFile(parent, kScreens[m_type]);
    const std::u16string name = FormatBuildingState(m_kind);
    switch (m_type) {
    case TYPE_OWN: {
        m_buildings = CreateControl<NVelLib::CTextBox>("BIO_BetriebeTxt", "CTextBox");
        m_workers = CreateControl<NVelLib::CTextBoxEx>("BIO_ArbeiterTxt", "CTextBoxEx");
        m_costs = CreateControl<NVelLib::CTextBoxEx>("BIO_KostenTxt", "CTextBoxEx");
        m_productInfo = CreateControl<NVelLib::CTextBoxEx>("BIO_Ware1Info", "CTextBoxEx");
        m_rawInfo = CreateControl<NVelLib::CTextBoxEx>("BIO_Ware2Info", "CTextBoxEx");
        m_productIcon = CreateControl<NVelLib::CStatic>("BIO_Ware1", "CStatic");
        m_rawIcon = CreateControl<NVelLib::CStatic>("BIO_Ware2", "CStatic");
        m_utilisation = CreateControl<NVelLib::CTextBoxEx>("BIO_AuslastungTxt", "CTextBoxEx");
        auto* down = CreateControl<CIconButton>("BIO_AuslastungBtn_Dec", "CIconButton");
        auto* up = CreateControl<CIconButton>("BIO_AuslastungBtn_Inc", "CIconButton");
        m_caption = CreateControl<NVelLib::CTextBox>("BIO_Caption", "CTextBox");
        // Holding a button down repeats the click, so the utilisation keeps moving in steps of 5.
        for (CIconButton* b : {down, up}) {
            b->Repeat(true);
            b->RepeatRate(REPEAT_RATE);
            b->RepeatDelay(REPEAT_DELAY);
        }
        down->sig_clicked.connect([this] { OnUtilisationDown(); });
        up->sig_clicked.connect([this] { OnUtilisationUp(); });
        // The enterprise kind is also the number of the good it makes, so kind 7 loads the
        // animation ending in 07.
        m_productIcon->Animation(Numbered("scripts\\Tm2_Waren_Mittel_%02d.anim", m_kind));
        const std::uint8_t raw = RawGood(m_kind);
        // With a raw good both halves of the layout stay where the screen file puts them, and the
        // break skips the rearranging below.
        if (raw < 20) {
            m_rawIcon->Animation(Numbered("scripts\\Tm2_Waren_Mittel_%02d.anim", raw));
            break;
        }
        // One good only: it stands in the middle, by the two anchors.
        m_rawIcon->Show(false);
        m_rawInfo->Show(false);
        CreateControl("BIO_Ware2_Frame", "CStatic")->Show(false);
        NVelLib::CDrawable* anchor0 = CreateControl("BIO_Posider0", "CDrawable");
        NVelLib::CDrawable* anchor1 = CreateControl("BIO_Posider1", "CDrawable");
        NVelLib::CDrawable* label2 = CreateControl("BIO_Noname_02", "CStatic");
        NVelLib::CDrawable* label5 = CreateControl("BIO_Noname_05", "CStatic");
        NVelLib::CDrawable* label6 = CreateControl("BIO_Noname_06", "CTextBox");
        // Shifts each listed control by the distance between from and to. Both positions are read
        // before anything moves, so from may itself be in the list. Example: from at (10, 20) and
        // to at (50, 20) move a control at (15, 60) to (55, 60).
        const auto moveBy = [](NVelLib::CDrawable* from, NVelLib::CDrawable* to,
                               std::initializer_list<NVelLib::CDrawable*> moved) {
            NVelLib::CPoint a, b;
            from->Pos(a);
            to->Pos(b);
            for (NVelLib::CDrawable* d : moved) {
                NVelLib::CPoint p;
                d->Pos(p);
                d->SetPos(p.x + b.x - a.x, p.y + b.y - a.y);
            }
        };
        moveBy(m_productIcon, anchor0, {m_productIcon, m_productInfo, label2});
        moveBy(label5, anchor1, {label5, m_utilisation, label6, down, up});
        break;
    }
    // The texts of this page come from Update alone.
    case TYPE_OTHER:
        m_caption = CreateControl<NVelLib::CTextBox>("BIG_Caption", "CTextBox");
        m_buildings = CreateControl<NVelLib::CTextBox>("BIG_BetriebeTxt", "CTextBox");
        m_workers = CreateControl<NVelLib::CTextBoxEx>("BIG_ArbeiterTxt", "CTextBoxEx");
        break;
    case TYPE_SELL:
    case TYPE_BUY:
        m_caption = CreateControl<NVelLib::CTextBox>("BIS_Caption", "CTextBox");
        // Update does not write the caption for a sale or purchase, so it is set here once.
        SetBoxText(m_caption, name);
        m_saleText = CreateControl<NVelLib::CTextBoxEx>("BIS_VerkaufsText", "CTextBoxEx");
        m_ok = CreateControl<NVelLib::CButton>("BIS_Ok", "CButton");
        m_ok->sig_clicked.connect([this] { OnOk(); });
        break;
    // Only TYPE_DEMOLISH gets here, as the check at the top rejects other values. Update has no
    // case for it, so its texts are final once set here.
    default:
        m_caption = CreateControl<NVelLib::CTextBox>("BID_Caption", "CTextBox");
        SetBoxText(m_caption, name);
        m_saleText = CreateControl<NVelLib::CTextBoxEx>("BID_VerkaufsText", "CTextBoxEx");
        SetBoxText(m_saleText, LoadText(IsExtended() ? "IDTM_BID_SUPER_ABREISSEN" : "IDTM_BID_ABREISSEN"));
        m_ok = CreateControl<NVelLib::CButton>("BID_Ok", "CButton");
        m_ok->sig_clicked.connect([this] { OnOk(); });
        break;
    }
    Update();
}

// True for a building whose group has a field code and whose stage is not 1. Only whether the code
// is zero matters here: group 4 has 92 and can be extended, group 2 has 0 and cannot. The size
// test comes first because a house type may lie beyond the table. A town or house that no longer
// resolves gives false.
bool CEnterpriseInfoPanel::IsExtended() const
{
    const CStadt* town = m_town.Resolve();
    const CHouse* house = town != nullptr ? town->GetHouseByHandle(m_building) : nullptr;
    if (house == nullptr)
        return false;
    const std::uint8_t group = house->GetType();
    return group < kExtensions.size() && kExtensions[group] != 0 && house->GetStage() != 1;
}

// The control pointers are dropped before the base class takes the controls down.
void CEnterpriseInfoPanel::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

// Clears the listeners of both signals and the confirmation slot too, so the owner has to connect
// again for the next page. The town, owner and building handles and the last logged line stay.
void CEnterpriseInfoPanel::Reset()
{
    m_type = TYPE_NONE;
    m_buildings = m_caption = nullptr;
    m_workers = m_costs = m_utilisation = m_productInfo = m_rawInfo = m_saleText = nullptr;
    m_productIcon = m_rawIcon = nullptr;
    m_ok = nullptr;
    m_kind = 255;
    done.clear();
    demolished.clear();
    confirmDemolition = nullptr;
    CBaseControl::Reset();
}

void CEnterpriseInfoPanel::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    CStadt* town = m_town.Resolve();
    // A hidden page is not refreshed and keeps its old texts until an Update finds it visible.
    if (root == nullptr || !root->IsVisible() || town == nullptr)
        return;
    const std::u16string name = FormatBuildingState(m_kind);
    switch (m_type) {
    case TYPE_OWN: {
        const CKontor* office = FindKontor(GetPlayerHandle(), m_town);
        const CGewerbe* record = Record();
        if (office == nullptr || record == nullptr)
            return;
        const std::int32_t operating = record->GetWorkshops();
        // Unfinished workshops count in the total and in the costs below, but not as operating.
        const std::int32_t all = operating + record->GetUnfinished();
        SetBoxText(m_buildings, FormatRelation(operating, all));
        SetBoxText(m_workers, FormatRelation(record->GetWorkers(), record->GetJobs()));
        // Each workshop costs 50, and the wages are the workers times the town's day factor in
        // 256ths. Example: 3 workshops and 40 workers at a factor of 512 give 150 + 80 = 230.
        SetBoxText(m_costs, FormatGoldInText(all * 50 + record->GetWorkers() * GetDayFactor(m_town) / 256, true));
        std::uint8_t raw = 0;
        std::int32_t rawUnits = 0;
        // Returns the daily output and fills rawUnits with the raw material used for it. Both are
        // in units, which PerDay turns into barrels.
        const std::int32_t made = record->GetDailyAmount(raw, rawUnits, false, false, false);
        const CGoods& goods = office->GetGoods();
        SetBoxText(m_productInfo, FillText("IDTM_BIO_PRODUKTION", {FormatBarrels(goods.GetBarrels(m_kind), true),
                                                                   LoadText("IDTM_BIO_ZUWACHS"), PerDay(made)}));
        // The same test as in CreatePage, which hides this text for an enterprise with one good
        // only.
        if (RawGood(m_kind) < 20)
            SetBoxText(m_rawInfo,
                       FillText("IDTM_BIO_PRODUKTION", {FormatBarrels(goods.GetBarrels(RawGood(m_kind)), true),
                                                        LoadText("IDTM_BIO_VERBRAUCH"), PerDay(rawUnits)}));
        ShowUtilisation();
        SetBoxText(m_caption, name);
        const std::string state = "own " + std::to_string(m_kind) + ": workshops " + std::to_string(operating) +
                                  " of " + std::to_string(all) + ", workers " + std::to_string(record->GetWorkers()) +
                                  " of " + std::to_string(record->GetJobs()) + ", stock " +
                                  std::to_string(goods.GetUnits(m_kind)) + ", made " + std::to_string(made);
        // Logged only when something differs from the last line, so repeated updates don't fill
        // the log.
        if (state != m_logged)
            Log(state);
        m_logged = state;
        break;
    }
    case TYPE_OTHER: {
        const CGewerbe* record = Record();
        if (record == nullptr)
            return;
        SetBoxText(m_buildings, FormatNumber(record->GetWorkshops() + record->GetUnfinished(), true));
        SetBoxText(m_workers, FormatRelation(record->GetWorkers(), record->GetJobs()));
        SetBoxText(m_caption, name);
        const std::string state = "other " + std::to_string(m_kind) + ": workshops " +
                                  std::to_string(record->GetWorkshops() + record->GetUnfinished()) + ", workers " +
                                  std::to_string(record->GetWorkers()) + " of " + std::to_string(record->GetJobs());
        if (state != m_logged)
            Log(state);
        m_logged = state;
        break;
    }
    case TYPE_SELL:
        // The offer is worked out anew at each update, and OnOk asks for the value again when the
        // player accepts.
        SetBoxText(m_saleText, FillText(IsExtended() ? "IDTM_BIS_SUPER_VERKAUFEN" : "IDTM_BIS_VERKAUFEN",
                                        {FormatGoldInText(town->GetBuildingSellValue(m_building), true)}));
        break;
    case TYPE_BUY: {
        const CHaendler* player = GetPlayerHandle().Resolve();
        // Buying needs the licence, an office of the player in this town and a player that
        // resolves. If one is lacking, a hint replaces the offer and the button disappears.
        if (town->HasLicence() && FindKontor(GetPlayerHandle(), m_town) != nullptr && player != nullptr) {
            const std::int32_t price = town->GetBuildingBuyValue(m_building);
            SetBoxText(m_saleText, FillText(IsExtended() ? "IDTM_BIS_SUPER_KAUFEN" : "IDTM_BIS_KAUFEN",
                                            {FormatGoldInText(price, true)}));
            ShowIf(m_ok, true);
            // A balance equal to the price is enough; one below it leaves the button visible but
            // disabled.
            m_ok->Enable(player->GetAccount().GetBalance() >= price);
        } else {
            SetBoxText(m_saleText, LoadText("IDTM_GEBAEUDEKAUF_HINWEIS"));
            ShowIf(m_ok, false);
        }
        break;
    }
    default:
        break;
    }
}

// Kept apart from Update so that the two buttons can refresh this one text without refilling the
// page.
void CEnterpriseInfoPanel::ShowUtilisation()
{
    if (const CGewerbe* record = Record())
        SetBoxText(m_utilisation, FillText("IDTM_BIO_AUSLASTUNG", {FormatPercent(record->GetProductivity())}));
}

// Adds 5 and stops at 100, so 98 becomes 100 and not 103. The minimum is taken before the value is
// narrowed to a byte.
void CEnterpriseInfoPanel::OnUtilisationUp()
{
    CGewerbe* record = Record();
    if (record == nullptr || record->GetProductivity() >= 100)
        return;
    record->SetProductivity(std::uint8_t(std::min(record->GetProductivity() + 5, 100)));
    ShowUtilisation();
}

// Takes off 5 at a time. A value below 5 is left alone, since subtracting would wrap around in the
// byte: 5 becomes 0, but 3 stays 3.
void CEnterpriseInfoPanel::OnUtilisationDown()
{
    CGewerbe* record = Record();
    if (record == nullptr || record->GetProductivity() < 5)
        return;
    // The workers above the new share go back to the town at once.
    record->SetProductivity(std::uint8_t(record->GetProductivity() - 5));
    // Must follow SetProductivity, as the recount has to work with the lowered share.
    if (CKontor* office = FindKontor(GetPlayerHandle(), m_town))
        office->GetEnterprises().Recount();
    ShowUtilisation();
}

// Carries out the page's action after checking again that town, building and player still exist,
// since they may have gone while the page was open. A trade the town refuses changes nothing here
// and sends no signal.
void CEnterpriseInfoPanel::OnOk()
{
    CStadt* town = m_town.Resolve();
    if (town == nullptr || town->GetHouseByHandle(m_building) == nullptr || GetPlayerHandle().Resolve() == nullptr)
        return;
    // Lets the code below find out whether the panel still exists after Update, before it touches
    // the done signal, which is a member.
    const std::weak_ptr<void> alive = AliveToken();
    if (m_type == TYPE_SELL) {
        if (town->SellBuilding(m_building, town->GetBuildingSellValue(m_building))) {
            Log("building sold");
            Update();
            if (!alive.expired())
                done.emit();
        }
    } else if (m_type == TYPE_BUY) {
        if (town->BuyBuilding(m_building, town->GetBuildingBuyValue(m_building))) {
            Log("building bought");
            Update();
            if (!alive.expired())
                done.emit();
        }
    } else if (m_type == TYPE_DEMOLISH) {
        // With a slot set, the window takes over: nothing is pulled down here, and neither the
        // sound nor the demolished signal follows. Without one the building goes at once.
        if (confirmDemolition) {
            confirmDemolition(m_building);
            return;
        }
        if (town->DemolishBuilding(m_building)) {
            GetSfxManager().Play(SOUND_DEMOLISHED);
            demolished.emit();
        }
    }
}

/*
 * Builds and refreshes a dialog about one town: its wealth, trade standing, produced goods,
 * buildings or licence progress, and current events. Create needs a resolvable town; it loads the
 * screen, binds the controls, fills the parts that stay fixed while the dialog is open, and ends
 * with a first Update. Update then reads the town afresh each time and passes it to RefreshGoods
 * and RefreshEvents. The flag m_bound links them: Create sets it once the controls are bound, and
 * Reset clears it together with the control pointers. Goods symbols are created at run time, so
 * Reset destroys them itself.
 */
#include "screens/trade/CTownInfoDialog.h"

#include "screens/ingame/TownEventTexts.h"
#include "screens/interfacebar/CTownInfoBar.h"
#include "screens/trade/TradeScreenParts.h"
#include "screens/trade/WarehouseParts.h"

#include "Frontend2D/Drawables/CFlag.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ProductionData.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneLogging.h"

#include <cstdlib>
#include <string>

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

namespace {

// Drops the sign of the width, so the layout sums in RefreshGoods and RefreshEvents always add a
// positive step.
int Width(const NVelLib::CDrawable* d)
{
    int w = 0, h = 0;
    d->Size(w, h);
    return std::abs(w);
}

// The modulo keeps the index inside the table, so 6 wraps to entry 0. Entry 5 is the one
// FillFixedParts picks for a player's town; other towns use their nation number.
const char* FlagPicture(std::uint8_t index)
{
    static const char* const kPictures[6] = {"images\\interface\\nation00.aim",       "images\\interface\\nation01.aim",
                                             "images\\interface\\nation02.aim",       "images\\interface\\nation03.aim",
                                             "images\\interface\\nation_piraten.aim", "-userflag-"};
    return kPictures[index % 6];
}

bool PlayerTown(const CStadt& t)
{
    return (t.GetFlags() & TOWN_PLAYER_TOWN) != 0;
}

// The nation the player's standing is with: a player's town's former nation.
std::uint8_t RelationNation(const CStadt& t)
{
    return PlayerTown(t) ? t.GetScriptNation() : t.GetNation();
}

}  // namespace

// Wealth 5, 6 and 7 give 5, 10 and 15; every lower level gives 0, and EffectsLine leaves the bonus
// text out there.
std::int32_t CTownInfoDialog::ProductionBonus(std::uint8_t wealth)
{
    return wealth == 7 ? 15 : wealth == 6 ? 10 : wealth == 5 ? 5 : 0;
}

// Builds one line of text with inline graphics from wealth 0 to 7. Level 4 has no effect and
// returns its own text. The other ranges overlap at the ends: 5 shows only the bonus of 5, 7 shows
// the bonus of 15 plus the INTEXT_SIEDLER_ZUNAHME sign, 3 shows only the INTEXT_NO_PRODUCTION
// sign, and 0 or 1 adds INTEXT_SIEDLER_ABNAHME to it.
std::u16string CTownInfoDialog::EffectsLine(std::uint8_t w)
{
    if (w == 4)
        return LoadText("IDTM_SID_KEINE_AUSWIRKUNG");
    const std::u16string gap = u"     ";
    std::u16string line = u"<gs:TEXTFLUSS_KEINEHOEHE>";
    if (w >= 5)
        line += u"<g:INTEXT_PRODUCTION_800x600.screen>" +
                FillText("IDTM_SID_PROD_PLUS", {FormatNumber(ProductionBonus(w), true)});
    if (w <= 3)
        line += gap + u"<g:INTEXT_NO_PRODUCTION_800x600.screen>";
    if (w >= 6)
        line += gap + u"<g:INTEXT_SIEDLER_ZUNAHME_800x600.screen>";
    if (w <= 1)
        line += gap + u"<g:INTEXT_SIEDLER_ABNAHME_800x600.screen>";
    return line;
}

// The order of the tests is the rank: a viceroy's seat wins over a governor's seat, and both win
// over a player's town. The nation number completes the key, so a plain colony of nation 2 gives
// IDTM_SID_KOLONIE_02.
std::string CTownInfoDialog::TownTypeKey(const CStadt& t)
{
    if ((t.GetWarnings() & WARN_VICEROY_SEAT) != 0)
        return Numbered("IDTM_SID_SITZ_VIZEKOENIG_%02d", t.GetNation());
    if ((t.GetWarnings() & WARN_GOVERNOR_SEAT) != 0)
        return Numbered("IDTM_SID_GOUVERNEURSTADT_%02d", t.GetNation());
    if (PlayerTown(t))
        return Numbered("IDTM_SID_SPIELERSTADT_%02d", RelationNation(t));
    return Numbered("IDTM_SID_KOLONIE_%02d", t.GetNation());
}

NVelLib::CDrawable* CTownInfoDialog::Part(const char* name) const
{
    return CreateControl(name, "CTextBox");
}

void CTownInfoDialog::Reset()
{
    // The symbols were created under the root, so they are destroyed only while a root exists.
    // Without one the pointers are just forgotten. This must come before the base class's Reset at
    // the end.
    if (GetRoot() != nullptr)
        for (const SGood& g : m_goods)
            g.symbol->Destroy();
    m_goods.clear();
    m_relation = {};
    m_symbols = {};
    m_events = {};
    m_eventsLogged.clear();
    m_template = nullptr;
    m_licence = nullptr;
    // From here Update returns early, so it cannot reach the pointers cleared above.
    m_bound = false;
    CBaseControl::Reset();
}

void CTownInfoDialog::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

void CTownInfoDialog::Create(NVelLib::CObject* parent)
{
    // The town has to be set before Create. If its handle does not resolve, nothing is loaded and
    // m_bound stays unset, so later Updates do nothing.
    const CStadt* t = town.Resolve();
    if (t == nullptr)
        return;
    SetupFromFile(parent, SCREEN);
    for (int i = 0; i < 4; ++i) {
        m_relation[std::size_t(i)] = CreateControl(Numbered("SID_Nat_%02d", i), "CStatic");
        m_relation[std::size_t(i)]->Show(false);
    }
    m_template = CreateControl("SID_Good_Tmpl", "CStaticEx");
    CreateControl("SID_GoodPosider", "CDrawable");
    CreateControl("SID_StadtStatus", "CTextBoxEx");
    for (const char* name :
         {"SID_Population", "SID_Soldaten", "SID_Kanonentuerme", "SID_Lagerhaeuser", "SID_Betriebe", "SID_Wohnhaeuser"})
        Part(name);
    m_licence = CreateControl<NVelLib::CStatic>("SID_Baukuchen", "CStatic");
    for (const char* name :
         {"SID_VerhaeltnisZu", "SID_StadtTyp", "SID_Caption", "SID_Caption_small", "SID_Verhaeltniss"})
        Part(name);
    CreateControl("SID_InfoLine", "CTextBoxEx");
    Part("SID_Noname_06");
    CreateControl<NVelLib::CButton>("SID_Close", "CButton")->sig_clicked.connect([this] { RequestClose(); });
    CreateControl("SID_NationsFlagge_r", "CFlag");
    CreateControl("SID_NationsFlagge_l", "CFlag");
    // Uses the standing flags, the goods template and the licence picture, so it has to follow
    // their binding above.
    FillFixedParts(*t);
    for (int i = 0; i < 3; ++i)
        m_symbols[std::size_t(i)] = CreateControl(Numbered("SID_Symbol_%d", i + 1), "CStatic");
    CreateControl("SID_no_events", "CTextBoxEx");
    CreateControl("SID_eventPosider", "CDrawable");
    for (int i = 0; i < EVENT_ICONS; ++i) {
        m_events[std::size_t(i)] = CreateControl<NVelLib::CStatic>(Numbered("SID_Event_%02d", i), "CStatic");
        m_events[std::size_t(i)]->Show(false);
    }
    // Set only after the last control is bound, because Update relies on all of them.
    m_bound = true;
    Update();
}

// Runs once per Create. Update does not touch the nation, town type, standing or flags set here.
void CTownInfoDialog::FillFixedParts(const CStadt& t)
{
    m_template->Show(false);
    // The licence animation serves as a gauge: it is started, paused at once and put on frame 0,
    // and Update later picks the frame that fits the progress.
    m_licence->AutoPlay(false);
    m_licence->GetAnimation().Start(true);
    m_licence->GetAnimation().Pause(true);
    m_licence->GetAnimation().GoTo(0);
    const std::uint8_t nation = RelationNation(t);
    std::u16string nationName;
    FormatNationName(nationName, nation);
    SetBoxText(Part("SID_VerhaeltnisZu"), FillText("IDTM_SID_VERH", {nationName}));
    SetBoxText(Part("SID_StadtTyp"), LoadText(TownTypeKey(t)));
    const CHaendler* player = GetPlayerHandle().Resolve();
    // Without a player the standing counts as level 0. The modulo holds it within the four steps
    // shown below.
    const int level = player != nullptr ? player->GetRepLevel(nation) % 4 : 0;
    // The standing shows as up to four of the nation's flags.
    const char* nationKey = NProduction::GetNationName(nation);
    for (int i = 0; i < 4; ++i) {
        if (auto* symbol = dynamic_cast<NVelLib::CStatic*>(m_relation[std::size_t(i)]); symbol && nationKey)
            symbol->Animation(std::string("scripts\\Tm2_Flagge_") + nationKey + ".anim");
        // Shows level + 1 flags, filled from the last slot backwards: level 0 shows slot 3, level
        // 2 shows slots 1 to 3, and level 3 shows all four.
        m_relation[std::size_t(i)]->Show(i == 3 || (i == 2 && level >= 1) || (i == 1 && level >= 2) || level == 3);
    }
    SetBoxText(Part("SID_Verhaeltniss"), FormatReputation(level));
    const char* flag = FlagPicture(PlayerTown(t) ? 5 : t.GetNation());
    for (const char* name : {"SID_NationsFlagge_r", "SID_NationsFlagge_l"})
        if (auto* f = dynamic_cast<CFlag*>(CreateControl(name, "CFlag")))
            f->Setup(flag);
}

void CTownInfoDialog::Update()
{
    const NVelLib::CDrawable* root = GetRoot();
    const CStadt* t = town.Resolve();
    if (root == nullptr || !root->IsVisible() || t == nullptr || !m_bound)
        return;
    const CKontor* office = FindKontor(GetPlayerHandle(), t->GetHandle());
    // The mask keeps the level within 0 to 7, the range EffectsLine distinguishes.
    const std::uint8_t w = std::uint8_t(t->GetWealth() & 7);
    // The wealth moves towards its target a step a day: the trend shows where it goes.
    const char16_t* trend = t->GetALQ() < t->GetELQ()   ? u"<g:INTEXT_PFEIL_HOCH_800x600.screen>"
                            : t->GetALQ() > t->GetELQ() ? u"<g:INTEXT_PFEIL_RUNTER_800x600.screen>"
                                                        : u"";
    SetBoxText(CreateControl("SID_StadtStatus", "CTextBoxEx"),
               FillText("IDTM_SID_WOHLSTAND", {FormatWealth(w), trend}));
    SetBoxText(CreateControl("SID_InfoLine", "CTextBoxEx"), EffectsLine(w));
    NWarehousePages::ShowFittingCaption(CreateControl<NVelLib::CTextBox>("SID_Caption", "CTextBox"),
                                        CreateControl<NVelLib::CTextBox>("SID_Caption_small", "CTextBox"),
                                        TownNameText(t->GetHandle()));
    SetBoxText(Part("SID_Population"), FormatNumber(t->GetPopulation(), true));
    SetBoxText(Part("SID_Kanonentuerme"), FormatNumber(t->GetHouseList().towers, true));

    // Both an office and the licence are needed. The branch below reads the office without another
    // check because of this test.
    const bool own = office != nullptr && t->HasLicence();
    for (NVelLib::CDrawable* s : m_symbols)
        s->Show(own);
    Part("SID_Lagerhaeuser")->Show(own);
    Part("SID_Wohnhaeuser")->Show(own);
    m_licence->Show(!own);
    if (own) {
        // Unfinished warehouses count too, and a player's town adds one: 3 finished and 1
        // unfinished there show as 5.
        const std::int32_t warehouses = std::int32_t(office->GetLink().warehouses) +
                                        office->GetLink().warehousesUnfinished + (PlayerTown(*t) ? 1 : 0);
        SetBoxText(Part("SID_Lagerhaeuser"), FormatNumber(warehouses, true));
        SetBoxText(Part("SID_Betriebe"), FormatNumber(office->GetLink().workshops, true));
        SetBoxText(Part("SID_Wohnhaeuser"), FormatNumber(office->GetLink().houses, true));
        SetBoxText(Part("SID_Noname_06"), LoadText("IDTM_SID_HANDELSERFOLG_2"));
    } else {
        // Without office and licence, the box that otherwise holds the workshop count shows the
        // licence percentage, and SID_Noname_06 changes its caption to match.
        const std::int32_t counter = t->GetPlayerTradeCounter();
        const std::int32_t required = GetTradeCounterMax();
        NVelLib::CAnimation& a = m_licence->GetAnimation();
        a.GoTo(CTownInfoBar::LicenceFrame(counter, required, a.FrameCnt()));
        SetBoxText(Part("SID_Betriebe"), FormatPercent(CTownInfoBar::LicencePercent(counter, required)));
        SetBoxText(Part("SID_Noname_06"), LoadText("IDTM_SID_HANDELSERFOLG"));
    }
    RefreshGoods(*t);
    RefreshEvents(*t);
}

void CTownInfoDialog::RefreshGoods(const CStadt& t)
{
    std::vector<int> goods;
    // Each set bit of the mask is a good's number: a mask of 37 gives goods 0, 2 and 5. When there
    // are more than MAX_GOODS, the highest numbers are dropped.
    for (int g = 0; g < 16; ++g)
        if (((t.GetProductionMask() >> g) & 1) != 0)
            goods.push_back(g);
    if (goods.size() > std::size_t(MAX_GOODS))
        goods.resize(std::size_t(MAX_GOODS));
    // The shown symbols stay while the count of produced goods is the same.
    if (goods.size() == m_goods.size() || NVelLib::g_pDrawableFab == nullptr)
        return;
    for (const SGood& g : m_goods)
        g.symbol->Destroy();
    m_goods.clear();
    NVelLib::CDrawable* root = GetRoot();
    NVelLib::CDrawable* cell = CreateControl("SID_GoodPosider", "CDrawable");
    NVelLib::CPoint row;
    m_template->Pos(row);
    for (const int g : goods) {
        auto* symbol = dynamic_cast<NVelLib::CStatic*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
            "CStaticEx", Numbered("Good_%02d_Symbol", g).c_str(), root, m_template));
        if (symbol == nullptr)
            continue;
        symbol->Create();
        symbol->Show(true);
        symbol->Animation(Numbered("scripts\\Tm2_Waren_Gross_%02d.anim", g));
        symbol->SetTTip(FormatGoodName(std::uint8_t(g)));
        m_goods.push_back({symbol, g});
        const int c = Width(cell);
        // The whole row is centred again after each added symbol, so it ends up centred on those
        // really made. With a root 400 wide and cells of 50, three symbols start at (400 - 150) /
        // 2 = 125, and one 40 wide sits 5 further right in its cell.
        int x = (Width(root) - int(m_goods.size()) * c) / 2;
        for (const SGood& s : m_goods) {
            s.symbol->SetPos(x + (c - Width(s.symbol)) / 2, row.y);
            x += c;
        }
    }
}

void CTownInfoDialog::RefreshEvents(const CStadt& t)
{
    // Each icon is shown or hidden once, as it ends: an icon that stays keeps the mouse's hover
    // and its tool tip over the dialog's refreshes.
    std::array<bool, EVENT_ICONS> shown{};
    const std::uint32_t f = t.GetFlags();
    // A null key leaves the slot hidden and its old tool tip untouched.
    const auto tip = [&](int i, const char* key) {
        if (key == nullptr)
            return;
        m_events[std::size_t(i)]->SetTTip(LoadText(key));
        shown[std::size_t(i)] = true;
    };
    // The town's event kind (what a raid left), else a strike or lost crops.
    const char* kind = NTownEventTexts::EventKindKey(t.GetAlertState());
    tip(0, kind != nullptr              ? kind
           : (f & TOWN_STRIKE) != 0     ? "IDT_EVENT_IGM"
           : (f & TOWN_CROPS_LOST) != 0 ? "IDT_EVENT_ERNTE"
                                        : nullptr);
    // One icon serves both attacks; the sea attack wins when both flags are set.
    tip(1, (f & TOWN_ATTACKED_FROM_SEA) != 0    ? "IDT_EVENT_ATTACK_SEASIDE"
           : (f & TOWN_ATTACKED_FROM_LAND) != 0 ? "IDT_EVENT_ATTACK_LANDSIDE"
                                                : nullptr);
    shown[2] = (f & TOWN_PLAGUE) != 0;
    shown[3] = (f & TOWN_STARVATION) != 0;
    shown[4] = (f & TOWN_GOLD) != 0;
    shown[5] = (t.GetWarnings() & WARN_CONVOY) != 0;
    shown[7] = (f & TOWN_RATS) != 0;
    // A storm's days over the town.
    shown[8] = t.GetStormDays() != 0;
    NVelLib::CPoint at;
    CreateControl("SID_eventPosider", "CDrawable")->Pos(at);
    int placed = 0;
    std::string line = "TownInfo: event icons";
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        NVelLib::CStatic* icon = m_events[i];
        // Slots are taken in index order, so once MAX_EVENTS icons are placed the later ones are
        // hidden.
        if (!shown[i] || placed == MAX_EVENTS) {
            icon->Show(false);
            continue;
        }
        icon->SetPos(at.x, at.y);
        icon->Show(true);
        // Only shown icons move the position on, so the row has no gaps: from x 100 with icons 30
        // wide, slots 0 and 3 land at 100 and 130.
        at.x += Width(icon);
        ++placed;
        NVelLib::CPoint shown;
        icon->AbsPos(shown);
        int w = 0, h = 0;
        icon->Size(w, h);
        line += " " + std::to_string(i) + "@" + std::to_string(shown.x) + "," + std::to_string(shown.y) + "," +
                std::to_string(w) + "," + std::to_string(h);
    }
    CreateControl("SID_no_events", "CTextBoxEx")->Show(placed == 0);
    if (placed == 0)
        line += " none";
    // Logs only when the icons or their places differ from the last refresh. Reset clears the
    // remembered line, so a newly created dialog logs again.
    if (line != m_eventsLogged)
        NOrvane::Log().Write(4, (line + "\n").c_str());
    m_eventsLogged = line;
}

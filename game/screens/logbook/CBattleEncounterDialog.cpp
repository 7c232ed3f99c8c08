/*
 * Fills one dialog with the two parties of a coming fight. The kind set before Create picks the
 * sea or the town screen, and FillSituationTexts then sends the two object handles to the filler
 * for that kind. Each filler stores the handles, resolves them and stops if a party is gone;
 * otherwise it writes the figure rows, flags and sentences. ShowFlags reads the stored handles
 * again, so they have to be set before it runs. Control names are mostly built from the screen's
 * prefix, which also follows the kind.
 */
#include "screens/logbook/CBattleEncounterDialog.h"

#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/Drawables/CFlag.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"

#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawable.h"
#include "Src/StringHelpers.h"

#include "OrvaneLogging.h"

#include <cstdio>
#include <string>

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

namespace {

// A NameIndex of 255 means the island has no pirate name: nothing is looked up and the result is
// an empty string.
std::u16string PirateName(const CPiratesIsland& island)
{
    std::u16string name;
    if (island.NameIndex != 255)
        g_Names.FormatName(CNames::KIND_PIRATE, island.NameIndex, name);
    return name;
}

// Goes through the player's four letter masks, in which the bit with the nation's number marks the
// nation covered: nation 2 tests the bit worth 4. One matching mask is enough. Without a player,
// or from nation 8 on, the answer is no.
bool HoldsLetterOfMarque(std::uint32_t nation)
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr || nation >= 8)
        return false;
    for (unsigned n = 0; n < 4; ++n)
        if ((player->GetLetterOfMarque(n) & (1u << nation)) != 0)
            return true;
    return false;
}

}  // namespace

// The pointers lead to string literals, so they stay valid and the caller has nothing to free.
// Index 5 yields a marker text rather than an image path.
const char* CBattleEncounterDialog::NationFlag(std::uint32_t nation)
{
    static const char* const kPictures[6] = {"images\\interface\\nation00.aim",       "images\\interface\\nation01.aim",
                                             "images\\interface\\nation02.aim",       "images\\interface\\nation03.aim",
                                             "images\\interface\\nation_piraten.aim", "-userflag-"};
    return nation < 6 ? kPictures[nation] : "";
}

// The player's own island is tested first, so its NameIndex plays no part. Otherwise the number is
// padded to two digits: 7 gives pirat07.aim.
std::string CBattleEncounterDialog::PiratePortrait(const CPiratesIsland& island)
{
    if (island.IsPlayerIsland())
        return PLAYER_PIRATE_FLAG;
    return Numbered("images\\interface\\piraten\\pirat%02d.aim", island.NameIndex);
}

CBattleEncounterDialog::CBattleEncounterDialog()
{
    SetStyle(0);
    SetAutoHeight(false);
}

// SetKind has to come first, because the kind chooses the screen. Prefix() uses the same kind for
// the control names, so switching between the sea and the town kinds after this would search the
// built screen for names of the other one.
void CBattleEncounterDialog::Create(NVelLib::CObject* parent)
{
    if (m_kind == SEA || m_kind == CAUGHT)
        Setup(SEA_SCREEN, parent);
    else if (m_kind == TOWN || m_kind == HIDEOUT)
        Setup(TOWN_SCREEN, parent);
}

void CBattleEncounterDialog::Reset()
{
    CGenericDialog::Reset();
    // With the kind back at NONE, Create and FillSituationTexts do nothing until SetKind is called
    // again.
    m_kind = NONE;
    SetAutoHeight(false);
}

// Adds up a convoy's ships. Two battle ships with 10 and 8 guns and 40 and 30 sailors plus a
// trader with 12 sailors give 2 battle ships, 1 other, 18 cannons, a battle crew of 70 and a crew
// of 82. Guns on ships that are not battle ships are left out.
CBattleEncounterDialog::SFigures CBattleEncounterDialog::Figures(const CKonvoi& convoy)
{
    SFigures f;
    for (std::uint8_t i = 0; i < convoy.ShipCount && i < CConvoy::MAX_SHIPS; ++i) {
        const CSchiff* ship = convoy.Ships[i].Resolve();
        if (ship == nullptr)
            continue;
        f.crew += ship->GetSailors();
        if (!ship->IsBattleShip())
            continue;
        ++f.battleShips;
        f.cannons += ship->GetGuns();
        f.battleCrew += ship->GetSailors();
    }
    // Taken from the convoy's own ship count, so a ship whose handle does not resolve is counted
    // among the others.
    f.otherShips = std::int32_t(convoy.ShipCount) - f.battleShips;
    return f;
}

// Here the convoy is the other side's. The first matching test wins: the display kind is asked
// before the convoy's type, so a mission convoy displayed as pirates gets the pirate sentence.
CBattleEncounterDialog::SSentence CBattleEncounterDialog::SeaSentence(const CKonvoi& a, bool attacks)
{
    const std::uint32_t kind = a.GetDisplayKind();
    const std::int32_t nation = a.Nation;
    const bool realNation = nation < 4;
    // A military convoy of nation 4 or above does not stop here but runs on through the tests
    // below.
    if (kind == CONVOY_MILITARY && realNation)
        return {attacks ? "IDTM_SBD_SIT_ATTACK_MIL_%d" : "IDTM_SBD_SIT_DEF_MIL_%d", nation, false};
    if (kind == CONVOY_PIRATE || kind == CONVOY_PIRATE_SPARING)
        return {attacks ? "IDTM_SBD_SIT_ATTACK_PIRATEN" : "IDTM_SBD_SIT_DEF_PIRAT", -1, false};
    if (kind == CONVOY_TREASURE)
        return {attacks ? "IDTM_SBD_SIT_ATTACK_SCHATZFLOTTE" : "", -1, false};
    if (a.Type == CONVOY_MISSION)
        return {attacks ? "IDTM_SBD_SIT_ATTACK_MISSIONCONVOY" : "IDTM_SBD_SIT_DEF_MISSIONCONVOY", -1, true};
    // From here on there are only sentences for the player attacking; any other convoy that
    // attacks him gets the empty result.
    if (!attacks)
        return {};
    if (a.Type == CONVOY_BUCCANEER)
        return {"IDTM_SBD_SIT_ATTACK_FREIBEUTER_%d", nation, false};
    if (a.Type == CONVOY_TRANSPORT)
        return {"IDTM_SBD_SIT_ATTACK_TRANSPORT_%d", nation, false};
    if (realNation)
        return {"IDTM_SBD_SIT_ATTACK_HAENDLER_%d", nation, false};
    return {};
}

void CBattleEncounterDialog::SetPart(const std::string& name, const std::u16string& text)
{
    SetBoxText(RequireDrawable(name, "CTextBox"), text);
}

// Builds the control's name from prefix, row and side: on the sea screen row 2 of side "l" is
// SBD_InfoTxt_02_l. The side must be "l" or "r" as the screens name them.
void CBattleEncounterDialog::SetRow(const char* side, int row, std::int32_t value)
{
    char name[40];
    std::snprintf(name, sizeof name, "%s_InfoTxt_%02d_%s", Prefix(), row, side);
    SetPart(name, FormatNumber(value, true));
}

void CBattleEncounterDialog::FillSituationTexts(std::uint32_t first, std::uint32_t second, std::uint32_t flag)
{
    // Without a root no screen has been built, so there are no controls to fill.
    if (GetRoot() == nullptr)
        return;
    if (m_kind == SEA || m_kind == CAUGHT)
        FillSea(first, second, flag != 0);
    else if (m_kind == TOWN)
        FillTown(first, second);
    else if (m_kind == HIDEOUT)
        FillHideout(first, second);
}

void CBattleEncounterDialog::FillSea(std::uint32_t first, std::uint32_t second, bool attacks)
{
    // Stored before the check below, so OtherConvoy() and PlayerConvoy() return the new handles
    // even when a convoy no longer resolves.
    m_convoyA = CConvoyHandle(CObjectHandle(first));
    m_convoyB = CConvoyHandle(CObjectHandle(second));
    const CKonvoi* a = m_convoyA.Resolve();
    const CKonvoi* b = m_convoyB.Resolve();
    if (a == nullptr || b == nullptr)
        return;
    const SFigures fa = Figures(*a), fb = Figures(*b);
    // The order is that of the screen's rows 0 to 3: battle ships, other ships, cannons, crew of
    // the battle ships. Both arrays must keep to it, since one loop index serves both sides.
    const std::int32_t left[4] = {fa.battleShips, fa.otherShips, fa.cannons, fa.battleCrew};
    const std::int32_t right[4] = {fb.battleShips, fb.otherShips, fb.cannons, fb.battleCrew};
    std::string figures;
    for (int row = 0; row < 4; ++row) {
        SetRow("l", row, left[row]);
        SetRow("r", row, right[row]);
        figures += " " + std::to_string(left[row]) + "/" + std::to_string(right[row]);
    }
    NOrvane::Log().Write(4, ("EncounterDialog: other side/player's convoy" + figures + "\n").c_str());
    // What the rows' captions say the figures count.
    std::string captions;
    // The captions are read only for the log, so a missing label is skipped instead of being
    // required.
    for (int row = 0; row < 4; ++row)
        if (const auto* label = dynamic_cast<const NVelLib::CTextBox*>(FindDrawable(Numbered("SBD_Label_%02d", row))))
            captions += (row > 0 ? "|" : "") + NVelLib::WStringToString(label->Text(), 1252);
    NOrvane::Log().Write(4, ("EncounterDialog: rows " + captions + "\n").c_str());
    SetPart("SBD_RightSideCap", FormatConvoyName(m_convoyB));
    SetPart("SBD_LeftSideCap", FormatConvoyName(m_convoyA));
    ShowFlags();
    ShowRelation(a->Nation);
    std::u16string sentence;
    // Being caught smuggling has one fixed sentence; who attacks makes no difference to it.
    if (m_kind == CAUGHT) {
        sentence = LoadText("IDTM_SBD_SIT_DEF_SMUGGLE");
    } else {
        const SSentence s = SeaSentence(*a, attacks);
        // A sentence takes the convoy's name, a nation number or nothing, tested in that order.
        // With an empty key the sentence stays empty, and writing it below still replaces the text
        // the screen came with.
        if (s.withName)
            sentence = FillText(s.key, {FormatConvoyName(m_convoyA)});
        else if (s.nation >= 0)
            sentence = LoadText(Numbered(s.key.c_str(), s.nation));
        else if (!s.key.empty())
            sentence = LoadText(s.key);
    }
    SetPart("SBD_SubCaption", sentence);
    NOrvane::Log().Write(4,
                         ("EncounterDialog: situation '" + NVelLib::WStringToString(sentence, 1252) + "'\n").c_str());
}

void CBattleEncounterDialog::FillTown(std::uint32_t first, std::uint32_t second)
{
    // Town and hideout share one screen, so each filler shows its own symbol in the second left
    // row and hides the other's.
    RequireDrawable("SAD_Symbol_01_l_schiffe", "CStatic")->Show(false);
    RequireDrawable("SAD_Symbol_01_l_stadt", "CStatic")->Show(true);
    m_town = CStadtHandle(CObjectHandle(first));
    m_convoyB = CConvoyHandle(CObjectHandle(second));
    const CStadt* town = m_town.Resolve();
    const CKonvoi* b = m_convoyB.Resolve();
    if (town == nullptr || b == nullptr)
        return;
    ShowFlags();
    ShowRelation(town->GetNation());
    SetPart("SAD_RightSideCap", FormatConvoyName(m_convoyB));
    const SFigures fb = Figures(*b);
    SetRow("r", 0, fb.battleShips);
    SetRow("r", 1, fb.cannons);
    // The town view counts the sailors of all ships; the hideout view takes only those of the
    // battle ships.
    SetRow("r", 2, fb.crew);
    SetRow("l", 0, town->GetHouseList().towers);
    // The number of unemployed is what appears in the row for the town's soldiers.
    SetRow("l", 1, town->GetUnemployed());
    const std::uint32_t seats = town->GetWarnings();
    // The viceroy's seat is tested first, so a town with both flags is captioned as the viceroy's.
    // With neither it is a plain colonial town.
    const char* key = (seats & WARN_VICEROY_SEAT) != 0    ? "IDTM_SBD_VIZEKING"
                      : (seats & WARN_GOVERNOR_SEAT) != 0 ? "IDTM_SBD_GOUVTOWN"
                                                          : "IDTM_SBD_KOLONIALSTADT";
    SetPart("SAD_SubCaption", FillText(key, {TownNameText(m_town)}));
    // The hideout's question line asks nothing of a town: without a text of its own the box
    // would show its placeholder under the caption.
    SetBoxText(RequireDrawable("SAD_Frage", "CTextBoxEx"), std::u16string());
}

// Works like FillTown on the same screen, but a hideout has no nation to report on, so
// ShowRelation is not called and the question line gets a text.
void CBattleEncounterDialog::FillHideout(std::uint32_t first, std::uint32_t second)
{
    RequireDrawable("SAD_Symbol_01_l_schiffe", "CStatic")->Show(true);
    RequireDrawable("SAD_Symbol_01_l_stadt", "CStatic")->Show(false);
    m_island = CIslandHandle(CObjectHandle(first));
    m_convoyB = CConvoyHandle(CObjectHandle(second));
    const CPiratesIsland* island = g_Islands.Get(m_island);
    const CKonvoi* b = m_convoyB.Resolve();
    if (island == nullptr || b == nullptr)
        return;
    ShowFlags();
    SetPart("SAD_RightSideCap", FormatConvoyName(m_convoyB));
    const SFigures fb = Figures(*b);
    SetRow("r", 0, fb.battleShips);
    SetRow("r", 1, fb.cannons);
    SetRow("r", 2, fb.battleCrew);
    SetRow("l", 0, island->CountCannons());
    SetRow("l", 1, island->GetShips());
    SetPart("SAD_SubCaption", FillText("IDTM_SAD_PIRATENVERSTECK_CAP", {PirateName(*island)}));
    SetBoxText(RequireDrawable("SAD_Frage", "CTextBoxEx"), LoadText("IDTM_SAD_PIRATENVERSTECK_ANGRIFFSSEITE"));
    // The shift is relative to where the controls stand now, so it counts on one fill per built
    // screen.
    MoveControls(0, -20);
}

// Moves the figure rows with their symbols and backgrounds as one block. The names belong to the
// town screen, and one that is not found is skipped. A control added to these rows needs an entry
// here to move along.
void CBattleEncounterDialog::MoveControls(int dx, int dy)
{
    static const char* const kNames[] = {"SAD_Noname_00",         "SAD_Noname_01",         "SAD_InfoTxt_00_l",
                                         "SAD_InfoTxt_01_l",      "SAD_InfoTxt_00_r",      "SAD_InfoTxt_01_r",
                                         "SAD_InfoTxt_02_r",      "SAD_Symbol_00_l_stadt", "SAD_Symbol_01_l_schiffe",
                                         "SAD_Symbol_01_l_stadt", "SAD_Symbol_00_r",       "SAD_Symbol_02_r",
                                         "SAD_Symbol_03_r",       "SAD_SymbolBg_00_l",     "SAD_SymbolBg_01_l",
                                         "SAD_SymbolBg_00_r",     "SAD_SymbolBg_02_r",     "SAD_SymbolBg_03_r"};
    for (const char* name : kNames)
        if (NVelLib::CDrawable* d = FindDrawable(name)) {
            NVelLib::CPoint at;
            d->Pos(at);
            d->SetPos(at.x + dx, at.y + dy);
        }
}

void CBattleEncounterDialog::ShowFlags()
{
    const std::string p = Prefix();
    auto* right = dynamic_cast<CFlag*>(RequireDrawable(p + "_NationsFlagge_05_r", "CFlag"));
    auto* left = dynamic_cast<CFlag*>(RequireDrawable(p + "_NationsFlagge_05_l", "CFlag"));
    // The callback may be unset; the flag is then set up with an empty string.
    const auto owner = [this](CConvoyHandle c) { return portrait ? portrait(c) : std::string(); };
    right->Setup(owner(m_convoyB));
    if (m_kind == SEA || m_kind == CAUGHT) {
        left->Setup(owner(m_convoyA));
    } else if (m_kind == TOWN) {
        // If the town no longer resolves, the left flag is left as it was.
        if (const CStadt* town = m_town.Resolve())
            left->Setup(NationFlag(town->GetNation()));
    } else if (const CPiratesIsland* island = g_Islands.Get(m_island)) {
        left->Setup(PiratePortrait(*island));
    }
}

// Writes the letter of marque line for whatever nation is given, but the reputation line only for
// nations 0 to 3; for others that control is hidden.
void CBattleEncounterDialog::ShowRelation(std::uint32_t nation)
{
    const std::string p = Prefix();
    SetBoxText(
        RequireDrawable(p + "_kaper", "CTextBoxEx"),
        LoadText(HoldsLetterOfMarque(nation) ? "IDTM_SCHLACHT_DLG_KAPERBRIEF" : "IDTM_SCHLACHT_DLG_KEIN_KAPERBRIEF"));
    NVelLib::CDrawable* relation = RequireDrawable(p + "_RelationTxt", "CTextBox");
    // Set both ways, so a control hidden for one nation appears again for the next.
    relation->Show(nation < 4);
    if (nation >= 4)
        return;
    const CHaendler* player = GetPlayerHandle().Resolve();
    std::u16string name;
    FormatNationName(name, std::uint8_t(nation));
    // The remainder brings the level into the range of four reputation texts: 6 becomes 2. Without
    // a player level 0 is used.
    const std::int32_t level = player ? player->GetRepLevel(nation) % 4 : 0;
    const std::u16string line = FillText("IDTM_SBD_RELATION", {name, FormatReputation(level)});
    SetBoxText(relation, line);
    NOrvane::Log().Write(4, ("EncounterDialog: relation '" + NVelLib::WStringToString(line, 1252) + "'\n").c_str());
}

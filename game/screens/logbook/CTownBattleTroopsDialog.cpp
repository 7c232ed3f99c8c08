/*
 * Fill resolves the two parties, caps the weapons at the crew and picks a start split; after that
 * the arrows only shift men between m_musketeers and m_swordsmen, whose sum stays fixed. The
 * dialog is the event filter of both arrow buttons and uses their draw events as a clock, moving
 * men while a button is pressed. Each move ends in Update, which sizes the land units of both
 * sides, writes the boxes and emits sideNumbers. Create has to run before Fill can show anything.
 */
#include "screens/logbook/CTownBattleTroopsDialog.h"

#include "screens/logbook/CBattleEncounterDialog.h"
#include "screens/trade/TradeScreenParts.h"

#include "Frontend2D/Drawables/CFlag.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Battles/CLandArmy.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Towns/CStadt.h"

#include "Drawables/CButton.h"
#include "Src/CDrawable.h"
#include "Src/CEvent.h"

#include "OrvaneLogging.h"
#include "Win32Compat.h"

#include <algorithm>
#include <string>

using NTradeScreens::Numbered;
using NTradeScreens::SetBoxText;

namespace {

constexpr std::uint8_t EQUIPMENT_CUTLASS = 0;
constexpr std::uint8_t EQUIPMENT_MUSKET = 1;
constexpr std::uint32_t PIRATE_CONVOY_TYPE = 8;

std::uint32_t Carried(CKonvoi& k, std::uint8_t kind)
{
    // A negative count becomes 0. Cast directly, -1 would turn into 4294967295, and the cap in
    // Fill would then arm the whole crew.
    return static_cast<std::uint32_t>(std::max<std::int16_t>(CConvoyGoods(k).GetEquipment(kind), 0));
}

}  // namespace

CTownBattleTroopsDialog::CTownBattleTroopsDialog()
{
    SetStyle(0);
    Reset();
}

NVelLib::CDrawable* CTownBattleTroopsDialog::Control(const std::string& name, const char* className) const
{
    // The static casts in Create and ShowFlags rely on the class name checked here.
    return RequireDrawable(name, className);
}

void CTownBattleTroopsDialog::Create(NVelLib::CObject* parent)
{
    if (Setup(SCREEN, parent) == nullptr)
        return;
    SetMargin(5);
    m_left = static_cast<CIconButton*>(Control("SST_Btn_Left", "CIconButton"));
    m_right = static_cast<CIconButton*>(Control("SST_Btn_Right", "CIconButton"));
    const NVelLib::CPoint leftAt(4, 6), rightAt(5, 6);
    m_left->SetIcon(0, 30, &leftAt, true, true);
    m_right->SetIcon(0, 29, &rightAt, true, true);
    m_right->InstallEventFilter(this);
    m_left->InstallEventFilter(this);
    m_musketeerText = Control("SST_TxtBallermann", "CTextBox");
    m_swordsmanText = Control("SST_TxtSaebel", "CTextBox");
    m_leftCaption = Control("SST_LeftSideCap", "CTextBox");
    m_rightCaption = Control("SST_RightSideCap", "CTextBox");
    for (int i = 0; i < 3; ++i) {
        m_infoLeft[std::size_t(i)] = Control(Numbered("SST_InfoTxt_%02d_l", i), "CTextBox");
        m_infoRight[std::size_t(i)] = Control(Numbered("SST_InfoTxt_%02d_r", i), "CTextBox");
    }
    m_ok = static_cast<NVelLib::CButton*>(Control("SST_BtnOk", "CButton"));
}

void CTownBattleTroopsDialog::Destroy()
{
    // Reset goes first because it takes the event filter off the buttons, which must still exist
    // for that.
    Reset();
    CGenericDialog::Destroy();
}

void CTownBattleTroopsDialog::Reset()
{
    if (m_right != nullptr)
        m_right->RemoveEventFilter(this);
    if (m_left != nullptr)
        m_left->RemoveEventFilter(this);
    m_right = m_left = nullptr;
    m_infoLeft.fill(nullptr);
    m_infoRight.fill(nullptr);
    m_musketeerText = m_swordsmanText = m_leftCaption = m_rightCaption = nullptr;
    m_flagFiles[0].clear();
    m_flagFiles[1].clear();
    m_ok = nullptr;
    m_musketLimit = m_cutlassLimit = 0;
    m_musketeers = m_swordsmen = 0;
    m_townMusketeers = m_townSwordsmen = 0;
    m_step = 1;
    m_stepTime = m_repeatTime = 0;
}

CTownBattleTroopsDialog::SSplit CTownBattleTroopsDialog::StartSplit(std::uint32_t sailors, std::uint32_t muskets,
                                                                    std::uint32_t cutlasses)
{
    SSplit s;
    // The sum is taken in 64 bits so that two large counts cannot wrap and pass as a fit. If all
    // weapons fit, each arms one man and the other sailors stay out of the split: 100 sailors with
    // 30 muskets and 40 cutlasses give 30 and 40.
    if (std::uint64_t(muskets) + cutlasses <= sailors) {
        s.musketeers = muskets;
        s.swordsmen = cutlasses;
        return s;
    }
    const std::uint32_t half = sailors / 2;
    s.musketeers = std::min(half, muskets);
    s.swordsmen = std::min(half, cutlasses);
    // A rest comes from an odd crew or from a kind with fewer weapons than half the crew. With 100
    // sailors, 30 muskets and 90 cutlasses the halves give 30 and 50, and the 20 left over make 70
    // swordsmen. Since the weapons outnumber the crew here, the kind chosen below has room for the
    // whole rest. If both have room, swordsmen get it: 101 sailors with ample weapons become 50
    // musketeers and 51 swordsmen.
    const std::uint32_t rest = sailors - s.musketeers - s.swordsmen;
    if (rest > 0) {
        if (s.swordsmen < cutlasses)
            s.swordsmen += std::min(rest, cutlasses - s.swordsmen);
        else if (s.musketeers < muskets)
            s.musketeers += std::min(rest, muskets - s.musketeers);
    }
    return s;
}

void CTownBattleTroopsDialog::Fill(CConvoyHandle convoy, CStadtHandle town)
{
    m_convoy = convoy;
    m_town = town;
    if (GetRoot() == nullptr)
        return;
    SetBoxText(m_leftCaption, TownNameText(town));
    SetBoxText(m_rightCaption, FormatConvoyName(convoy));
    // A party that is gone leaves nothing to divide, not the split of an earlier fill.
    m_musketLimit = m_cutlassLimit = m_musketeers = m_swordsmen = 0;
    m_townMusketeers = m_townSwordsmen = 0;
    CStadt* t = town.Resolve();
    CKonvoi* k = convoy.Resolve();
    if (t == nullptr || k == nullptr)
        return;
    const std::uint32_t sailors = k->Crew;
    SetBoxText(m_infoLeft[0], FormatNumber(std::int32_t(t->GetUnemployed()), true));
    SetBoxText(m_infoRight[0], FormatNumber(std::int32_t(sailors), true));
    // These caps are what StartSplit expects, and the arrows later use them as upper bounds.
    m_musketLimit = std::min(Carried(*k, EQUIPMENT_MUSKET), sailors);
    m_cutlassLimit = std::min(Carried(*k, EQUIPMENT_CUTLASS), sailors);
    const SSplit split = StartSplit(sailors, m_musketLimit, m_cutlassLimit);
    m_musketeers = split.musketeers;
    m_swordsmen = split.swordsmen;
    // Men can change sides only if the weapons outnumber the crew. Otherwise both kinds already
    // start at their limits and neither arrow could move anyone.
    const bool choice = m_musketLimit + m_cutlassLimit > sailors;
    m_left->Enable(choice);
    m_right->Enable(choice);
    m_townMusketeers = t->GetShareOfPopulation();
    m_townSwordsmen = t->GetRestOfPopulation();
    ShowFlags(t->GetNation());
    Update();
}

void CTownBattleTroopsDialog::GetTroops(std::uint32_t& musketeers, std::uint32_t& swordsmen) const
{
    musketeers = m_musketeers;
    swordsmen = m_swordsmen;
}

void CTownBattleTroopsDialog::ShowFlags(std::uint32_t townNation)
{
    auto* left = static_cast<CFlag*>(Control("SST_NationsFlagge_05_l", "CFlag"));
    auto* right = static_cast<CFlag*>(Control("SST_NationsFlagge_05_r", "CFlag"));
    m_flagFiles[0] = CBattleEncounterDialog::NationFlag(townNation);
    const bool town = left->Setup(m_flagFiles[0]);
    m_flagFiles[1] = ShowConvoyFlag(*right, m_convoy);
    NOrvane::Log().Write(4, ("TroopsDialog: flags " + m_flagFiles[0] + (town ? "" : " (not shown)") + " and " +
                             m_flagFiles[1] + (right->IsBuilt() ? "" : " (not shown)") + "\n")
                                .c_str());
}

std::string CTownBattleTroopsDialog::ConvoyFlagPicture(const CKonvoi& k)
{
    // Nations 0 to 3 and 5 take their nation's flag. For the others the island comes before the
    // type, so a type 8 convoy with an island shows that island's pirate and not the player-pirate
    // flag.
    if (k.Nation < 4 || k.Nation == 5)
        return CBattleEncounterDialog::NationFlag(k.Nation);
    if (const CPiratesIsland* island = g_Islands.Get(k.GetOwnerIsland()))
        return CBattleEncounterDialog::PiratePortrait(*island);
    if (k.Type == PIRATE_CONVOY_TYPE)
        return CBattleEncounterDialog::PLAYER_PIRATE_FLAG;
    return {};
}

std::string CTownBattleTroopsDialog::ShowConvoyFlag(CFlag& flag, CConvoyHandle convoy)
{
    const CKonvoi* k = convoy.Resolve();
    const std::string picture = k != nullptr ? ConvoyFlagPicture(*k) : std::string();
    // An empty picture means that no flag applies, and the flag keeps what it showed before.
    if (!picture.empty())
        flag.Setup(picture);
    return picture;
}

void CTownBattleTroopsDialog::SetUnits(NVelLib::CDrawable* box, std::uint32_t units)
{
    // Only exactly one unit takes the singular text; 0 takes the plural.
    SetBoxText(
        box, FillText(units == 1 ? "IDTM_SST_TRUPPE" : "IDTM_SST_TRUPPEN", {FormatNumber(std::int32_t(units), true)}));
}

void CTownBattleTroopsDialog::Update()
{
    NVelLib::CDrawable* root = GetRoot();
    // A hidden dialog emits nothing either, so after a Fill on a hidden dialog the listeners of
    // sideNumbers learn the counts at the next visible Update.
    if (root == nullptr || !root->IsVisible() || m_musketeerText == nullptr)
        return;
    SetBoxText(m_musketeerText, FormatNumber(std::int32_t(m_musketeers), true));
    SetBoxText(m_swordsmanText, FormatNumber(std::int32_t(m_swordsmen), true));
    // Within a side, index 0 is swordsmen and 1 is musketeers. The town's men do not change
    // between fills, but its units come out of the same call and are rewritten with the convoy's.
    const SLandUnitSizes sizes = SizeLandUnits({m_swordsmen, m_musketeers}, {m_townSwordsmen, m_townMusketeers});
    const SLandUnitSizes::SSide& own = sizes.side[0];
    const SLandUnitSizes::SSide& townSide = sizes.side[1];
    SetUnits(m_infoLeft[1], townSide.units[0]);
    SetUnits(m_infoLeft[2], townSide.units[1]);
    SetUnits(m_infoRight[1], own.units[0]);
    SetUnits(m_infoRight[2], own.units[1]);
    sideNumbers.emit(0, own.units[0], own.units[1], m_swordsmen, m_musketeers);
    sideNumbers.emit(1, townSide.units[0], townSide.units[1], m_townSwordsmen, m_townMusketeers);
}

void CTownBattleTroopsDialog::UpdateStep()
{
    const std::uint32_t now = timeGetTime();
    // A mouse release sets m_stepTime to 0, and 500 ms without a gain counts as a new press; both
    // restart the step at 1. The unsigned subtraction stays right when timeGetTime wraps around.
    if (m_stepTime == 0 || now - m_stepTime >= 500) {
        m_stepTime = now;
        m_step = 1;
    }
    // At 150 ms, 150 * 5 / 1000 is 0 and m_stepTime is left alone, so the time keeps adding up
    // over several calls. At 250 ms the result is 1, the step grows by one and the count starts
    // again from now.
    const std::uint32_t gained = (now - m_stepTime) * 5 / 1000;
    if (gained > 0) {
        m_step = std::int32_t(std::min<std::uint32_t>(std::uint32_t(m_step) + gained, MAX_STEP));
        m_stepTime = now;
    }
}

void CTownBattleTroopsDialog::LogMove(std::uint32_t moved, const char* to) const
{
    NOrvane::Log().Write(4, ("TroopsDialog: " + std::to_string(moved) + " men to the " + to + ", now " +
                             std::to_string(m_musketeers) + " musketeers and " + std::to_string(m_swordsmen) +
                             " swordsmen\n")
                                .c_str());
}

void CTownBattleTroopsDialog::MoveToMusketeers()
{
    UpdateStep();
    if (m_musketeers >= m_musketLimit || m_swordsmen == 0)
        return;
    // With a step of 10, a limit of 50, 45 musketeers and 30 swordsmen, only 5 men move, as 5
    // muskets are free. Taking the smallest of the three keeps the unsigned counts from dropping
    // below 0.
    const std::uint32_t d = std::min({std::uint32_t(m_step), m_musketLimit - m_musketeers, m_swordsmen});
    m_musketeers += d;
    m_swordsmen -= d;
    LogMove(d, "musketeers");
    Update();
}

void CTownBattleTroopsDialog::MoveToSwordsmen()
{
    UpdateStep();
    if (m_swordsmen >= m_cutlassLimit || m_musketeers == 0)
        return;
    const std::uint32_t d = std::min({std::uint32_t(m_step), m_cutlassLimit - m_swordsmen, m_musketeers});
    m_swordsmen += d;
    m_musketeers -= d;
    LogMove(d, "swordsmen");
    Update();
}

bool CTownBattleTroopsDialog::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    if (event == nullptr || m_left == nullptr || m_right == nullptr || (target != m_left && target != m_right))
        return false;
    switch (event->Type()) {
    case NVelLib::CEvent::EV_BEGINDRAW: {
        const std::uint32_t now = timeGetTime();
        // The first draw after a release only starts the clock, so the first move follows 100 ms
        // later. Both buttons share m_repeatTime, which limits their draw events together to one
        // move per 100 ms.
        if (m_repeatTime == 0)
            m_repeatTime = now;
        if (now - m_repeatTime >= 100) {
            if (m_left->State() == NVelLib::CButton::ST_PRESSED)
                MoveToSwordsmen();
            else if (m_right->State() == NVelLib::CButton::ST_PRESSED)
                MoveToMusketeers();
            // The clock restarts from now instead of advancing by 100, so a slow frame causes one
            // move and not a burst.
            m_repeatTime = now;
        }
        return false;
    }
    case NVelLib::CEvent::EV_MOUSEUP:
        m_stepTime = 0;
        m_repeatTime = 0;
        return false;
    case NVelLib::CEvent::EV_MOUSEDBLCLICK:
        return true;
    default:
        return false;
    }
}

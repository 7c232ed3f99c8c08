/*
 * Fills one fighter's panel from the duel it is given. Creation looks the controls up by name,
 * SetFighter picks the side and writes what stays fixed (title, crew, cannons), and Update
 * refreshes the bars and the alarm. The battle is kept as a handle and looked up on each use, so a
 * duel that has ended simply stops the refresh. The control pointers double as the ready mark:
 * while the health bar is null, neither SetFighter nor Update touches a control.
 */
#include "screens/ingame/CFencingHud.h"

#include "Fencing/CDuel.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"

#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/StringHelpers.h"

#include "OrvaneLogging.h"
#include "Win32Compat.h"

namespace {

// The type is checked before the cast, since static_cast would accept any battle. Null for an
// unknown battle or one that is not a duel.
const CDuel* DuelOf(CBattleHandle battle)
{
    const CBattle* b = g_Battles.GetBattle(battle);
    return b != nullptr && b->GetType() == CBattle::DUEL ? static_cast<const CDuel*>(b) : nullptr;
}

// Rebuilds the box's sub-drawables after a change of text; an equal text skips that work.
void SetBoxText(NVelLib::CTextBoxEx* box, const std::u16string& text)
{
    if (box == nullptr || box->Text() == text)
        return;
    box->Text(text);
    box->FuncCreateSubDrawables();
}

}  // namespace

CFencingHud::~CFencingHud()
{
    Reset();
}

void CFencingHud::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    LookUpControls();
}

void CFencingHud::CreateFromTemplate(const std::string& instanceName, NVelLib::CObject* parent)
{
    CreateFromScreen(instanceName, SCREEN, parent);
    LookUpControls();
}

void CFencingHud::LookUpControls()
{
    m_health = CreateControl<CProgressBarEx>("FKI_Progress_Health", "CProgressBarEx");
    m_condition = CreateControl<CProgressBarEx>("FKI_Progress_Condition", "CProgressBarEx");
    m_name = CreateControl<NVelLib::CTextBoxEx>("FKI_Name", "CTextBoxEx");
    m_cannons = CreateControl<NVelLib::CTextBox>("FKI_Kanonen", "CTextBox");
    m_crew = CreateControl<NVelLib::CTextBox>("FKI_Crew", "CTextBox");
    m_crewSymbol = CreateControl<NVelLib::CStatic>("FKI_Symbol_C", "CStatic");
    m_cannonSymbol = CreateControl<NVelLib::CStatic>("FKI_Symbol_K", "CStatic");
    m_alarm = CreateControl<CStaticEx>("FKI_Symbol_A", "CStaticEx");
    NInterfaceParts::SetUpBar(m_health, "", RED, 101);
    NInterfaceParts::SetUpBar(m_condition, "", BLUE, 1001);
    m_health->SetSmooth(true);
    m_condition->SetSmooth(true);
    m_alarm->Show(false);
    // Battle and side survive a Reset, so a panel created again can show its fighter's values at
    // once.
    Update();
}

void CFencingHud::Reset()
{
    m_health = m_condition = nullptr;
    m_name = nullptr;
    m_cannons = m_crew = nullptr;
    m_crewSymbol = m_cannonSymbol = nullptr;
    m_alarm = nullptr;
    m_flash.Reset();
}

void CFencingHud::Destroy()
{
    // The pointers go first, so nothing here can reach a control once the base class tears the
    // screen down.
    Reset();
    CBaseControl::Destroy();
}

void CFencingHud::SetFighter(std::int32_t side, CSchiffHandle, CBattleHandle battle)
{
    // Stored before the checks, so a later Update knows the fighter even if the controls do not
    // exist yet.
    m_battle = battle;
    m_side = side;
    const CDuel* duel = DuelOf(battle);
    if (duel == nullptr || m_health == nullptr)
        return;
    // The range is one more than the highest health: a ceiling of 100 gives 101.
    m_health->rangeValue = duel->GetHealthCeiling() + 1;
    m_health->rangeStart = 0;
    const CSchiffHandle shipHandle = side == 0 ? duel->GetPlayerShip() : duel->GetOpponentShip();
    const CSchiff* ship = shipHandle.Resolve();
    const CKonvoi* convoy = ship ? ship->GetConvoy().Resolve() : nullptr;
    std::u16string title;
    // The order of the cases matters. The player gets the captain's name, which is empty without a
    // convoy. For the opponent a buccaneer convoy is tested before the nation, which would
    // otherwise decide the title; island and town count only when there is no ship.
    if (side == 0) {
        const std::u16string name = convoy ? FormatCaptainName(convoy->Captain, false) : std::u16string();
        title = FillText("IDTM_FKI_FORMAT_NAME", {LoadText("IDTM_FKI_KAPITAEN"), name});
    } else if (ship != nullptr && convoy != nullptr && convoy->Type == CONVOY_BUCCANEER) {
        g_Names.FormatName(3, duel->GetLooks(1).second, title);
    } else if (ship != nullptr) {
        static const char* const TITLES[5] = {"IDTM_FKI_ENG_KAPITAEN", "IDTM_FKI_FRZ_KAPITAEN", "IDTM_FKI_HOL_KAPITAEN",
                                              "IDTM_FKI_SPAN_KAPITAEN", "IDTM_FKI_PIRATENKAPITAEN"};
        const std::uint8_t nation = ship->GetNation();
        // Keeps the index inside the five titles; a nation of 5 or more leaves the title empty.
        if (nation < 5)
            title = LoadText(TITLES[nation]);
    } else if (const CPiratesIsland* island = duel->GetIsland().Resolve()) {
        std::u16string leader;
        if ((island->GetFlags() & 0x10u) != 0)
            leader = FormatPersonName(island->FirstNameId, island->NameIndex);
        else
            g_Names.FormatName(9, island->NameIndex, leader);
        title = FillText("IDTM_FKI_PIRATENANFUEHRER", {leader});
    } else if (duel->GetTown().Resolve() != nullptr) {
        title = LoadText("IDTM_FKI_STADTKOMMANDANT");
    }
    SetBoxText(m_name, title);
    // A duel over a town hides the numbers on both sides, even for a player who has a ship. The
    // ship test also guards the reads below.
    const bool numbers = duel->GetTown().Resolve() == nullptr && ship != nullptr;
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (NVelLib::CDrawable* d :
         {static_cast<NVelLib::CDrawable*>(m_crew), static_cast<NVelLib::CDrawable*>(m_cannons),
          static_cast<NVelLib::CDrawable*>(m_crewSymbol), static_cast<NVelLib::CDrawable*>(m_cannonSymbol)})
        d->Show(numbers);
    if (numbers) {
        m_crew->Text(FormatNumber(ship->GetSailors(), true));
        m_cannons->Text(FormatNumber(ship->GetGuns(), true));
    }
    NOrvane::Log().Write(
        4, ("FencingHud: side " + std::to_string(side) + " titled '" + NVelLib::WStringToString(title, CP_UTF8) + "'" +
            (numbers ? ", crew " + std::to_string(ship->GetSailors()) + ", cannons " + std::to_string(ship->GetGuns())
                     : std::string(", no ship")) +
            "\n")
               .c_str());
    Update();
}

void CFencingHud::Update()
{
    const CDuel* duel = DuelOf(m_battle);
    NVelLib::CDrawable* root = GetRoot();
    // A hidden panel returns here, so its flash does not advance either.
    if (duel == nullptr || root == nullptr || !root->IsVisible() || m_health == nullptr)
        return;
    NInterfaceParts::SetBarValue(m_health, duel->GetHealth(m_side));
    NInterfaceParts::SetBarValue(m_condition, duel->GetStamina(m_side));
    if (duel->IsExhausted(m_side)) {
        m_condition->colour = RED;
        // Started once per exhaustion; a start on every call would keep throwing the flash back to
        // its beginning.
        if (!IsFlashing())
            m_flash.Start(0, 220, 150, true, 0);
        m_flash.Step();
        m_alarm->Show(true);
        // The flash value becomes the top byte over the alarm's colour: 220 gives 0xdcff0000.
        m_alarm->SetOverlay(true, (std::uint32_t(m_flash.Value()) << 24) | (ALARM & 0xffffffu));
    } else {
        m_condition->colour = BLUE;
        // Ends the flash, so the next exhaustion goes through Start again.
        m_flash.Reset();
        m_alarm->SetOverlay(false, ALARM);
        m_alarm->Show(false);
    }
}

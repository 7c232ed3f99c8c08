/*
 * Leads the governor's talk as a chain of states, from the welcome through rewards, feedback and
 * offers to the farewell. PrepareDialog looks up what there is to talk about and keeps it as
 * handles; ProcessAnswer then runs Pass until a state has a page to show, and DialogData builds
 * that page from the state and the shared talk fields. The amount field serves several states, so
 * a state sets it in the pass that shows its page and uses it in the pass that takes the answer.
 * Calls into missions can remove the governor, so his handle is copied first and looked up again
 * before his members are used.
 */
#include "npc/CGovernor.h"

#include "Simulation/Bookings.h"
#include "Simulation/Towns/CNPCDialogData.h"

#include "Missions/CEventNPCDestroy.h"
#include "Missions/CEventNPCDlgButton.h"
#include "Missions/CEventNPCDlgEnd.h"
#include "Missions/CEventNPCDlgStart.h"
#include "Missions/CEventNPCFeedback.h"
#include "Missions/CEventText.h"
#include "Missions/CMission.h"
#include "Missions/CMissionHandler.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CNames.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/CEventPeace.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// The convoy flag of a buccaneer the governors have reported.
constexpr std::uint32_t CONVOY_REPORTED = 0x20000;
// The pirate islands' flags of a hideout the player was told of, and of one whose hunt is on.
constexpr std::uint32_t ISLAND_HUNTED = 0x8;
constexpr std::uint32_t ISLAND_HUNT_TOLD = 0x20;
// The number of bounty places the reward state walks through, indexed 0 to 29.
constexpr std::uint8_t PIRATES = 30;

// Lets WriteFields and ReadFields reach the governor's own fields through one list, so that the
// order written and the order read cannot drift apart.
struct SGovernorRecord {
    CGovernor& npc;
    template <class V>
    void Fields(V& v)
    {
        npc.GovernorFields(v);
    }
};

std::u16string Gold(std::int32_t amount)
{
    return FormatGoldInText(amount, true);
}

std::u16string NameOf(std::uint8_t kind, std::uint32_t index)
{
    std::u16string out;
    // Larger indices are held at 0xffff before narrowing; cut to 16 bits, 0x10005 would turn into
    // 5 and give another entry's name.
    g_Names.FormatName(kind, std::uint16_t(index > 0xffff ? 0xffff : index), out);
    return out;
}

std::u16string NationName(std::uint32_t nation)
{
    return NameOf(CNames::KIND_NATION, nation);
}

std::string Numbered(const char* id, std::uint32_t n)
{
    // Text ids end in at least two digits: 2 gives "_02" and 12 gives "_12".
    return std::string(id) + (n < 10 ? "_0" : "_") + std::to_string(n);
}

const char* const IN_THE_NAME_OF[4] = {"ID_NPC_GOV_IN_THE_NAME_OF_ENGLAND", "ID_NPC_GOV_IN_THE_NAME_OF_FRANCE",
                                       "ID_NPC_GOV_IN_THE_NAME_OF_HOLLAND", "ID_NPC_GOV_IN_THE_NAME_OF_SPAIN"};
const char* const LETTER_OF[4] = {"ID_NPC_GOV_ENGLISH", "ID_NPC_GOV_FRENCH", "ID_NPC_GOV_DUTCH", "ID_NPC_GOV_SPANISH"};

std::uint32_t Draw()
{
    // Draws from the world's own generator, so building a page with varied text moves the world's
    // random sequence on, and building it again may pick another text.
    return g_Welt.GetRandom().Next();
}

}  // namespace

std::int32_t CGovernor::RankFactor(std::uint32_t rank)
{
    // The weight of a rank in the governor's sums of money: rank 4 gives 7, rank 5 gives 10. Ranks
    // above 16 take the last entry, 50.
    constexpr std::int32_t factors[17] = {0, 1, 3, 5, 7, 10, 14, 18, 22, 26, 30, 34, 38, 42, 46, 50, 50};
    return factors[rank < 17 ? rank : 16];
}

CNPC* CGovernor::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    const CStadt* town = g_Towns.Get(CStadtHandle(data->handle));
    if (data->type != TYPE || town == nullptr)
        return nullptr;
    auto npc = std::make_unique<CGovernor>(handle);
    const std::uint8_t nation = town->GetScriptNation();
    // The steps stop at the first one that fails, and Finish is told the outcome. SetTown is this
    // class's own, so a town that already has a governor makes the creation fail here.
    const bool placed = npc->SetRandomNameFlag(0) && npc->SetNation(nation) && npc->SetPlaceKind(PLACE_PALACE) &&
                        npc->SetTown(town->GetHandle()) && npc->RandomizeName() &&
                        npc->SetPortrait(std::uint8_t(nation + 10));
    return Finish(std::move(npc), placed);
}

bool CGovernor::SetTown(CStadtHandle town)
{
    // One governor to a town: the move is refused when the town does not exist or already holds a
    // character of this type.
    const CStadt* record = g_Towns.Get(town);
    if (record == nullptr || record->FindNPCOfType(TYPE) != nullptr)
        return false;
    return CNPC::SetTown(town);
}

void CGovernor::MemoryWrite(CMemStream& stream) const
{
    CNPC::MemoryWrite(stream);
    // The cast is needed because the field list also serves reading and so wants a governor it may
    // change; writing goes through the same list.
    WriteFields(stream, SGovernorRecord{const_cast<CGovernor&>(*this)});
}

void CGovernor::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CNPC::MemoryRead(stream, version);
    SGovernorRecord record{*this};
    ReadFields(stream, version, record);
    // Has to wait until the blocks are read, as it is worked out from the nation. It is the rule
    // Create uses: nations 0 to 3 give portraits 10 to 13.
    if (version < VERSION_PORTRAITS)
        m_portrait = std::uint8_t(m_nation + 10);
}

CHaendler* CGovernor::Trader() const
{
    CHaendler* trader = g_Traders.Get(m_trader);
    // A record no longer in use counts as no trader. RepLevel and Rank then give 0, so such a
    // visitor is met as hostile and gets none of the offers behind EndRule.
    return trader != nullptr && trader->IsInUse() ? trader : nullptr;
}

CStadt* CGovernor::Town() const
{
    return g_Towns.Get(m_town);
}

std::int32_t CGovernor::RepLevel() const
{
    const CHaendler* trader = Trader();
    return trader != nullptr ? trader->GetRepLevel(m_nation) : 0;
}

std::uint32_t CGovernor::Rank() const
{
    const CHaendler* trader = Trader();
    return trader != nullptr ? trader->GetRank() : 0;
}

std::int32_t CGovernor::Tell(CMissionHandle handle, const CMissionEvent& event) const
{
    CMission* mission = handle.Resolve();
    // The mission's reply is passed back, and 0 stands for a mission that is gone. The mission
    // offer compares this reply with mission states.
    return mission != nullptr ? mission->Call(event) : 0;
}

void CGovernor::ResetConversation()
{
    m_nextOffer = 0;
    m_amount = 0;
    m_pirateIndex = 0;
    m_answers = 0;
    // 255 stands for nothing chosen. For the buccaneer text it matters: DialogData throws on an
    // index above 2, so Pass must set one before that page is shown.
    m_lomNation = 255;
    m_buccInfoIdx = 255;
    m_wife = CNPCHandle();
    m_running = CMissionHandle();
    m_offered = CMissionHandle();
    m_captive = CCaptainHandle();
    m_buccaneer = CConvoyHandle();
    m_buccaneerTown = CStadtHandle();
    m_huntIsland = CIslandHandle();
    m_lowTrust = 0;
}

int CGovernor::PrepareDialog()
{
    ResetConversation();
    m_pirateIndex = 0;
    // The LoM search counts up from here to 3. Left at 255 it would end before looking at any
    // nation.
    m_lomNation = 0;
    const CStadt* town = Town();
    if (town != nullptr)
        if (const CNPC* wife = town->FindNPCOfType(9))
            m_wife = wife->GetHandle();
    // A second running or offered mission is a mission's fault: the first one found is talked
    // about and the others are left alone.
    for (const CMission* m = GetMissionHandler().GetFirst(); m != nullptr; m = GetMissionHandler().GetNext(m)) {
        if (!(m->GetOwner() == m_handle))
            continue;
        const std::int32_t state = m->GetState();
        CMissionHandle& slot = state == CMission::MSTATE_OFFERING ? m_offered : m_running;
        // The slot picked above is written only after this test. An offered mission goes to one
        // slot, and the other states up to failed go to the running slot, so a mission that has
        // failed can still give its feedback.
        if (state < CMission::MSTATE_OFFERING || state > CMission::MSTATE_FAILED)
            continue;
        if (!slot.IsEmpty()) {
            NOrvane::Log().Write(1, state == CMission::MSTATE_OFFERING
                                        ? "CGovernor::PrepareDialog - Multiple offered missions found!\n"
                                        : "CGovernor::PrepareDialog - Multiple running missions found!\n");
            continue;
        }
        slot = m->GetHandle();
    }
    for (const CPiratesIsland* island = g_Islands.GetFirst(); island != nullptr;
         island = g_Islands.GetNext(island->GetHandle())) {
        // The first island with a hunt on that the player has not been told of; the mark that he
        // knows is set when he confirms the page.
        if ((island->GetFlags() & ISLAND_HUNTED) != 0 && (island->GetFlags() & ISLAND_HUNT_TOLD) == 0) {
            m_huntIsland = island->GetHandle();
            break;
        }
    }
    // The LoM offers depend on this event's dates, so a world without it is reported at the start
    // of the talk and not halfway through.
    if (CEventPeace::Find() == nullptr)
        throw NOrvane::CException(0, "CGovernor::PrepareDialog - missing EVENT_PEACE");
    for (std::uint32_t nation = 0; nation < 4 && m_buccaneer.IsEmpty(); ++nation) {
        const CNation* record = g_Welt.GetNation(nation);
        // His own nation's convoys are passed over: he warns of buccaneers that sail for another
        // nation and have his as their target. The first one not yet reported ends both loops.
        if (nation == m_nation || record == nullptr)
            continue;
        for (const CObjectHandle h : const_cast<CNation*>(record)->GetMilitaryConvoys()) {
            const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h));
            if (convoy != nullptr && convoy->Type == CONVOY_BUCCANEER && convoy->GetBuccaneerTarget() == m_nation &&
                (convoy->Flags & CONVOY_REPORTED) == 0) {
                m_buccaneer = convoy->GetHandle();
                break;
            }
        }
    }
    m_state = STATE_WELCOME;
    // Copied to locals because the first call may remove the governor, after which his members
    // must not be read. That is also why the state is set before the calls.
    const CNPCHandle own = m_handle;
    const CMissionHandle offered = m_offered;
    const CMissionHandle running = m_running;
    std::int32_t result = Tell(offered, CEventNPCDlgStart(own));
    // With both kinds of mission present, the running one's reply is the one returned.
    if (!running.IsEmpty())
        result = Tell(running, CEventNPCDlgStart(own));
    return result;
}

int CGovernor::ProcessAnswer(std::int32_t button, std::int32_t selection)
{
    // Outside a talk nothing moves and the count is returned as it was.
    if (m_state < STATE_WELCOME || m_state > STATE_DIALOG_END)
        return m_answers;
    const CNPCHandle own = m_handle;
    std::int32_t pressed = button;
    // Each pass either moves on to another state or stops on the page to show; the mission
    // calls on the way may send the governor away.
    while (!Pass(pressed, selection)) {
        if (GetNPCHandler().Get(own) != this)
            return 0;
        // A press belongs to the page it was made on. Without this, the click that leaves the
        // welcome would also be taken as the answer to the first bounty.
        pressed = -1;
    }
    if (GetNPCHandler().Get(own) != this)
        return 0;
    // Counts the presses that ended on a page. The farewell reads it: a visitor led straight from
    // the welcome to the end has 1 and hears that there is nothing to do, while a higher count
    // gives the "nothing more" texts.
    ++m_answers;
    return m_answers;
}

bool CGovernor::EndRule()
{
    const CStadt* town = Town();
    const bool licence = town != nullptr && town->HasLicence();
    // The gate to the wedding, mission, buccaneer and LoM states: the town's licence, reputation
    // level 2 and rank 2 are all needed, or the talk goes to the farewell. False makes the caller
    // run the new state at once.
    m_state = licence && RepLevel() >= 2 && Rank() >= 2 ? STATE_WEDDING_OFFER : STATE_DIALOG_END;
    return false;
}

bool CGovernor::Pass(std::int32_t button, std::int32_t selection)
{
    CHaendler* trader = Trader();
    switch (m_state) {
    case STATE_WELCOME:
        m_state = STATE_PIRATE_REWARD;
        return false;
    case STATE_PIRATE_REWARD:
        // Pays the bounty shown on the last page, then moves past it so that the search goes on
        // with the next place. Without a trader the amounts are 0 and the state is left.
        if (button == 0 && trader != nullptr && m_pirateIndex < PIRATES) {
            trader->GetAccount().PayBounty(m_pirateIndex);
            ++m_pirateIndex;
        }
        for (; m_pirateIndex < PIRATES; ++m_pirateIndex) {
            m_amount = trader != nullptr ? trader->GetAccount().GetBounty(m_pirateIndex) : 0;
            if (m_amount != 0)
                return true;
        }
        m_state = STATE_MISSION_FEEDBACK;
        return false;
    case STATE_MISSION_FEEDBACK:
        if (button == 0) {
            // The flags are cleared before the mission is told, since the governor may no longer
            // exist after that call.
            ClearFlag(FLAG_FEEDBACK_ACHIEVED | FLAG_FEEDBACK_FAILED);
            const CNPCHandle own = m_handle;
            Tell(m_running, CEventNPCDlgButton(own, 0, 0));
            if (GetNPCHandler().Get(own) != this)
                return true;
            m_state = STATE_PIRATE_HUNT_COMPLETED;
            return false;
        }
        // A mission that is already gone can still have left its outcome in the flags; the page
        // then uses the governor's own words.
        if (m_running.Resolve() != nullptr || (m_flags & (FLAG_FEEDBACK_ACHIEVED | FLAG_FEEDBACK_FAILED)) != 0) {
            Tell(m_running, CEventNPCFeedback(m_handle));
            return true;
        }
        m_state = STATE_PIRATE_HUNT_COMPLETED;
        return false;
    case STATE_PIRATE_HUNT_COMPLETED:
        if (button == 0) {
            // The mark goes away on the confirming press and not when the page is shown, so a talk
            // broken off here brings the news again next time.
            if (trader != nullptr)
                trader->ClearFlag(TRADER_HUNT_COMPLETED);
            m_state = STATE_RELEASE_BUCC;
            return false;
        }
        if (trader != nullptr && (trader->GetFlags() & TRADER_HUNT_COMPLETED) != 0)
            return true;
        m_state = STATE_RELEASE_BUCC;
        return false;
    case STATE_RELEASE_BUCC:
        if (button == 0 || button == 1) {
            CCaptain* captive = g_Captains.Get(m_captive);
            if (button == 0 && trader != nullptr && captive != nullptr && captive->IsInUse()) {
                // Taken off the trader's list before the captain is destroyed, so that the list
                // never holds a captain who is gone.
                if (CHaendlerInfo* info = trader->GetInfo())
                    info->captives.Remove(m_captive);
                captive->Destroy();
                trader->GetAccount().AddMoney(m_amount, NBooking::Other);
            }
            m_captive = CCaptainHandle();
            m_state = STATE_BAD_REP;
            return false;
        }
        if (trader != nullptr && trader->GetInfo() != nullptr) {
            for (const CObjectHandle h : trader->GetInfo()->captives) {
                const CCaptain* captain = g_Captains.Get(CCaptainHandle(h));
                if (captain == nullptr || !captain->IsInUse() || captain->CaptainNation != m_nation)
                    continue;
                m_captive = captain->GetHandle();
                // The reward hangs on the captive's handle, so asking again at the same rank
                // brings the same sum. A handle value with remainder 1 at rank 4 gives (5 * 7 +
                // 10) * 1000 = 45000. One captive is dealt with in a talk, as either answer moves
                // on.
                m_amount = (std::int32_t(m_captive.GetValue() % 3 + 4) * RankFactor(Rank()) + 10) * 1000;
                return true;
            }
        }
        m_state = STATE_BAD_REP;
        return false;
    case STATE_BAD_REP:
        // Uses the price set when the page was shown. If he cannot afford it, the code falls
        // through, works the price out again and stays on the page.
        if (button == 0 && trader != nullptr && g_Welt.CanAfford(m_trader, m_amount)) {
            trader->GetAccount().AddMoney(-m_amount, NBooking::Other);
            trader->SetReputation(m_nation, 60);
            m_state = STATE_NEW_REP;
            return true;
        }
        if (button == 1) {
            m_state = STATE_PIRATE_HUNT_INFO;
            return false;
        }
        if (RepLevel() >= 2) {
            m_state = STATE_PIRATE_HUNT_INFO;
            return false;
        }
        // The price of a better name doubles from level 1 to level 0, apart from the fixed part:
        // at rank 4 it is 7 * 7500 + 10000 = 62500 or 7 * 15000 + 10000 = 115000.
        m_amount = RankFactor(Rank()) * 7500 * (2 - RepLevel()) + 10000;
        return true;
    case STATE_NEW_REP:
        m_state = STATE_PIRATE_HUNT_INFO;
        return false;
    case STATE_PIRATE_HUNT_INFO: {
        CPiratesIsland* island = g_Islands.Get(m_huntIsland);
        if (button == 0) {
            if (trader != nullptr)
                trader->SetFlag(TRADER_HUNT_TOLD);
            // Marks this island so that later talks look for another one. The trader's own flag,
            // set above, drops the explanation added for someone new to such hunts.
            if (island != nullptr)
                island->SetFlags(island->GetFlags() | ISLAND_HUNT_TOLD);
            return EndRule();
        }
        if (island != nullptr) {
            // Kept for the page, which has a separate text for a visitor of level 0 or 1. Such a
            // visitor can get here by declining to pay for his reputation.
            m_lowTrust = RepLevel() <= 1 ? 1 : 0;
            return true;
        }
        return EndRule();
    }
    case STATE_WEDDING_OFFER: {
        CNPC* wife = GetNPCHandler().Get(m_wife);
        if (button == 0) {
            if (wife != nullptr)
                wife->StartWedding();
            m_state = STATE_WEDDING_RESULT;
            // Stops for the result page whether or not the wife was found; that page asks her
            // whether a wedding was arranged and otherwise says that the chance has passed.
            return true;
        }
        if (button != 1 && trader != nullptr && trader->GetWife().IsEmpty() && wife != nullptr &&
            wife->IsCourtingRecently())
            return true;
        m_state = STATE_MISSION_OFFER;
        return false;
    }
    case STATE_WEDDING_RESULT:
        m_state = STATE_MISSION_OFFER;
        return false;
    case STATE_MISSION_OFFER:
        if (button == 0) {
            // The offer ended while its page was open: the answer page then says so, since the
            // handle no longer leads to a mission.
            if (m_offered.Resolve() == nullptr) {
                m_state = STATE_MISSION_ANSWER;
                return true;
            }
            const CNPCHandle own = m_handle;
            const std::int32_t answer = Tell(m_offered, CEventNPCDlgButton(own, 0, std::uint32_t(selection)));
            if (GetNPCHandler().Get(own) != this)
                return true;
            // The mission took the answer and either runs or is already over, so its closing page
            // follows. Any other reply leaves the offer standing, and the test below decides
            // whether it is shown again.
            if (answer == CMission::MSTATE_RUNNING || answer == CMission::MSTATE_ENDED) {
                m_state = STATE_MISSION_ANSWER;
                return true;
            }
        } else if (button == 1) {
            m_state = STATE_BUCC_INFO;
            return false;
        }
        if (g_Islands.Get(m_island) == nullptr && m_offered.Resolve() != nullptr)
            return true;
        m_state = STATE_BUCC_INFO;
        return false;
    case STATE_MISSION_ANSWER:
        m_state = STATE_BUCC_INFO;
        return false;
    case STATE_BUCC_INFO: {
        if (button == 0) {
            m_state = STATE_LOM_OFFER;
            return false;
        }
        CKonvoi* convoy = g_Convoys.Get(m_buccaneer);
        const CNation* nation = g_Welt.GetNation(m_nation);
        // The warning is for ranks of 5 and above, and only while his nation is at war with the
        // one the buccaneer sails for; otherwise the talk goes on to the LoM offers.
        if (convoy == nullptr || Rank() <= 4 || nation == nullptr || !nation->IsAtWar(convoy->Nation)) {
            m_state = STATE_LOM_OFFER;
            return false;
        }
        // Set before the page is shown, so a talk broken off on it does not repeat the warning;
        // PrepareDialog skips convoys with this flag.
        convoy->Flags |= CONVOY_REPORTED;
        const CStadtHandle lying = convoy->GetGoalTown();
        // Text 2 is for a convoy that is already in its goal town. Text 1 follows when the goal is
        // its trade destination, and text 0 names its base town.
        if (g_Towns.Get(lying) != nullptr && lying == convoy->Town) {
            m_buccaneerTown = lying;
            m_buccInfoIdx = 2;
        } else if (g_Towns.Get(convoy->TradeDestTown) != nullptr && convoy->TradeDestTown == convoy->GetGoalTown()) {
            m_buccaneerTown = lying;
            m_buccInfoIdx = 1;
        } else if (g_Towns.Get(convoy->BaseTown) != nullptr && convoy->GetGoalTown() == lying && !lying.IsEmpty()) {
            m_buccaneerTown = convoy->BaseTown;
            m_buccInfoIdx = 0;
        } else {
            m_state = STATE_LOM_OFFER;
            return false;
        }
        return true;
    }
    case STATE_LOM_OFFER: {
        if (button == 0) {
            if (trader != nullptr && g_Welt.CanAfford(m_trader, m_amount)) {
                // Must come before the search below: the nation and the amount are still those of
                // the page he answered.
                trader->SetLoM(m_nation, m_lomNation, m_amount);
                m_state = STATE_LOM_BOUGHT;
                return true;
            }
            return true;
        }
        if (button == 1) {
            // From now on the page uses the wording for a further offer, and the search starts
            // behind the nation he declined.
            m_nextOffer = 1;
            ++m_lomNation;
        }
        if (CEventPeace::Find() == nullptr)
            throw NOrvane::CException(
                0, "DLG_STATE_LOM_OFFER in CGovernor::ProcessAnswer : no valid EVENT_PEACE present!");
        const CNation* own = g_Welt.GetNation(m_nation);
        const std::uint32_t soonest = g_Welt.GetTime() + LOM_MIN_TICKS;
        for (; m_lomNation < 4; ++m_lomNation) {
            if (m_lomNation == m_nation || own == nullptr || own->GetRelation(m_lomNation) != 1)
                continue;
            if (trader == nullptr || trader->HasLoM(m_nation, m_lomNation))
                continue;
            // Skips a nation when the date for a change between the two lies less than
            // LOM_MIN_TICKS ahead, so he is not sold an LoM that would soon lose its use.
            if (CEventPeace::ChangeDate(std::uint8_t(m_nation), m_lomNation) < soonest)
                continue;
            // The price grows with the rank: rank 4 gives (7 + 4) * 5000 = 55000.
            m_amount = (RankFactor(Rank()) + 4) * 5000;
            return true;
        }
        m_nextOffer = 0;
        m_state = STATE_DIALOG_END;
        return true;
    }
    case STATE_LOM_BOUGHT:
        if (button == 0) {
            // The nation is moved on only now, because the page just shown still needed it to
            // choose the letter's text.
            ++m_lomNation;
            m_state = STATE_LOM_OFFER;
            m_nextOffer = 1;
            return false;
        }
        return true;
    default:
        return true;
    }
}

void CGovernor::DialogData(CNPCDialogData& page)
{
    std::u16string name;
    GetName(name);
    std::u16string traderName;
    FormatTraderFullName(traderName, m_trader);
    const CHaendler* trader = Trader();
    const std::int32_t balance = trader != nullptr ? trader->GetAccount().GetBalance() : 0;
    const std::int32_t rep = RepLevel();
    const auto next = [&page] { page.AddButton(LoadText("ID_NPC_NEXT"), true); };
    const auto acceptDecline = [&page](bool acceptEnabled) {
        page.AddButton(LoadText("ID_NPC_ACCEPT"), acceptEnabled);
        page.AddButton(LoadText("ID_NPC_DECLINE"), true);
    };
    // The mission's own page under the governor's caption.
    const auto missionPage = [&](CMissionHandle mission, const std::u16string& opening) {
        // The event goes to the mission empty and comes back holding the page kind, the text and
        // the buttons. Only locals and the page are used after the call, since the governor may be
        // gone.
        const CEventText text(m_handle, m_trader);
        Tell(mission, text);
        // The mission writes the page's text; a governor it sent away shows it as it stands.
        page.SetSelection(text.pageKind);
        page.SetText(opening + text.text);
        for (const std::u16string& button : text.buttons)
            page.AddButton(button, true);
    };
    page.Reset();
    page.SetSelection(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(FillText("ID_NPC_GOV_HDR", {name}));
    // Kept in a local so that the last line can put it back without asking the governor for his
    // name again.
    const std::u16string caption = page.GetCaption();
    switch (m_state) {
    case STATE_WELCOME: {
        std::string id;
        // Levels 0 to 2 are greeted by reputation alone. Above that, the first visit to any
        // governor comes before the first visit to this one, and both before the usual friendly
        // greetings.
        if (rep == 0)
            id = "ID_NPC_GOV_WELCOME_HOSTILE";
        else if (rep == 1)
            id = "ID_NPC_GOV_WELCOME_UNPOPULAR";
        else if (rep == 2)
            id = Numbered("ID_NPC_GOV_WELCOME_NEUTRAL", Draw() % 2);
        else if (trader == nullptr || (trader->GetFlags() & TRADER_GOVERNOR_VISITED) == 0)
            id = "ID_NPC_GOV_WELCOME_FIRST_VISIT_GLOBAL";
        else if (m_visited == 0)
            id = "ID_NPC_GOV_WELCOME_FIRST_VISIT_LOCAL";
        else
            id = Numbered("ID_NPC_GOV_WELCOME_FRIENDLY", Draw() % 2);
        page.SetText(FillText(id, {traderName}));
        next();
        break;
    }
    case STATE_PIRATE_REWARD:
        page.SetText(
            FillText("ID_NPC_GOV_PIRATE_DEFEATED", {NameOf(CNames::KIND_PIRATE, m_pirateIndex), Gold(m_amount)}));
        next();
        break;
    case STATE_MISSION_FEEDBACK: {
        const CMission* running = m_running.Resolve();
        // A mission still in progress gets a fixed line. One that has come to its end writes its
        // own page, and for one that no longer exists the flags choose between the failure and
        // success texts.
        if (running != nullptr && running->GetState() == CMission::MSTATE_RUNNING) {
            page.SetText(LoadText("ID_NPC_GOV_MISSION_RUNNING"));
            next();
        } else if (running != nullptr) {
            missionPage(m_running, u"");
        } else {
            const char* id =
                HasFlags(FLAG_FEEDBACK_FAILED) ? "ID_NPC_GOV_MISSION_COMPLETED_KO" : "ID_NPC_GOV_MISSION_COMPLETED_OK";
            page.SetText(LoadText(Numbered(id, Draw() % 3)));
            next();
        }
        break;
    }
    case STATE_RELEASE_BUCC: {
        const CCaptain* captive = g_Captains.Get(m_captive);
        const std::uint32_t last = captive != nullptr ? captive->LastName : 255;
        page.SetText(FillText("ID_NPC_GOV_RELEASE_BUCC", {NameOf(CNames::KIND_BUCCANEER, last), Gold(m_amount)}));
        acceptDecline(true);
        break;
    }
    case STATE_BAD_REP:
        page.SetText(rep == 0 ? FillText("ID_NPC_GOV_BAD_REP_HOSTILE", {NationName(m_nation), Gold(m_amount)})
                              : FillText("ID_NPC_GOV_BAD_REP_UNPOPULAR", {Gold(m_amount)}));
        // The accept button is off when the balance does not cover the price; Pass checks the
        // means again on the press.
        acceptDecline(balance >= m_amount);
        break;
    case STATE_NEW_REP:
        page.SetText(FillText("ID_NPC_GOV_NEW_REP", {NationName(m_nation)}));
        next();
        break;
    case STATE_WEDDING_OFFER: {
        std::u16string wifeName;
        if (const CNPC* wife = GetNPCHandler().Get(m_wife))
            wife->GetName(wifeName);
        page.SetText(FillText("ID_NPC_GOV_WEDDING_OFFER", {wifeName}));
        acceptDecline(true);
        break;
    }
    case STATE_WEDDING_RESULT: {
        const CNPC* wife = GetNPCHandler().Get(m_wife);
        page.SetText(LoadText(wife != nullptr && wife->IsWeddingArranged() ? "ID_NPC_GOV_WEDDING_OK"
                                                                           : "ID_NPC_GOV_WEDDING_EXPIRED"));
        next();
        break;
    }
    case STATE_MISSION_OFFER:
        if (m_offered.Resolve() != nullptr) {
            missionPage(m_offered, LoadText(Numbered("ID_NPC_GOV_MISSION_OFFER", Draw() % 3)));
        } else {
            page.SetText(LoadText("ID_NPC_GOV_OFFER_OBSOLETE"));
            next();
        }
        break;
    case STATE_MISSION_ANSWER:
        // The handle still names the mission that was offered, even though it may be running by
        // now.
        if (m_offered.Resolve() != nullptr) {
            missionPage(m_offered, u"");
        } else {
            page.SetText(LoadText("ID_NPC_GOV_FEEDB_OBSOLETE"));
            next();
        }
        break;
    case STATE_BUCC_INFO: {
        if (m_buccInfoIdx > 2)
            throw NOrvane::CException(0, "CGovernor::DialogData - invalid value for m_ucBuccInfoIdx");
        const CKonvoi* convoy = g_Convoys.Get(m_buccaneer);
        const std::uint8_t nation = convoy != nullptr ? convoy->Nation : 255;
        std::u16string captain;
        if (convoy != nullptr)
            if (const CCaptain* record = g_Captains.Get(convoy->Captain))
                captain = NameOf(CNames::KIND_BUCCANEER, record->LastName);
        std::u16string town;
        g_Names.GetTownName(m_buccaneerTown, town);
        page.SetText(FillText("ID_NPC_GOV_BUCC_INFO_INTRO", {NationName(nation)}));
        page.AppendText(FillText(Numbered("ID_NPC_GOV_BUCC_INFO", m_buccInfoIdx), {captain, NationName(nation), town}));
        page.AppendText(LoadText("ID_NPC_GOV_BUCC_INFO_QST"));
        if (trader == nullptr || !trader->HasLoM(m_nation, nation))
            page.AppendText(LoadText("ID_NPC_GOV_BUCC_INFO_ADD"));
        next();
        break;
    }
    case STATE_LOM_OFFER:
        page.SetText(FillText(m_nextOffer != 0 ? "ID_NPC_GOV_NEXT_LOM_OFFER" : "ID_NPC_GOV_LOM_OFFER",
                              {NationName(m_lomNation)}));
        // The opening table has four entries, so a nation outside 0 to 3 gets no such line and the
        // price is left out with it.
        if (m_nation < 4)
            page.AppendText(FillText(IN_THE_NAME_OF[m_nation], {Gold(m_amount)}));
        acceptDecline(balance >= m_amount);
        break;
    case STATE_LOM_BOUGHT:
        if (m_lomNation < 4)
            page.SetText(FillText(LETTER_OF[m_lomNation], {NationName(m_nation)}));
        next();
        break;
    case STATE_PIRATE_HUNT_COMPLETED:
        page.SetText(LoadText("ID_NPC_GOV_PIRATE_HUNT_COMPLETED"));
        next();
        break;
    case STATE_PIRATE_HUNT_INFO: {
        const CPiratesIsland* island = g_Islands.Get(m_huntIsland);
        std::u16string pirate;
        std::u16string place;
        if (island != nullptr) {
            pirate = NameOf(CNames::KIND_PIRATE, island->NameIndex);
            std::int32_t fine = 0;
            std::int32_t coarse = 0;
            CWelt::GetPosDescrIdx(island->GetPosition().x, island->GetPosition().y, fine, coarse);
            g_Names.GetMapPosName(std::uint32_t(fine), place);
        }
        // Text 03 is kept for the distrusted visitor. The others get one of 00 to 02, of which 01
        // also names the governor's nation and so needs a third value.
        if (m_lowTrust != 0) {
            page.SetText(FillText("ID_NPC_GOV_PIRATE_HUNT_INFO_03", {pirate, place}));
        } else {
            const std::uint32_t r = Draw() % 3;
            page.SetText(r == 1 ? FillText("ID_NPC_GOV_PIRATE_HUNT_INFO_01", {pirate, place, NationName(m_nation)})
                                : FillText(Numbered("ID_NPC_GOV_PIRATE_HUNT_INFO", r), {pirate, place}));
        }
        if (trader == nullptr || (trader->GetFlags() & TRADER_HUNT_TOLD) == 0)
            page.AppendText(LoadText("ID_NPC_GOV_PIRATE_HUNT_INFO_ADD"));
        next();
        break;
    }
    case STATE_DIALOG_END: {
        const CStadt* town = Town();
        std::string id;
        // The reasons are tested in order, reputation, licence, then rank, so the visitor hears
        // the first thing that kept him from the offers. The varied texts remain for those who met
        // every condition.
        if (rep == 0)
            id = "ID_NPC_GOV_DIALOG_END_HOSTILE";
        else if (rep == 1)
            id = "ID_NPC_GOV_DIALOG_END_UNPOPULAR";
        else if (town == nullptr || !town->HasLicence())
            id = "ID_NPC_GOV_NO_LICENCE";
        else if (Rank() < 2)
            id = "ID_NPC_GOV_LOW_LEVEL";
        else
            id = Numbered(m_answers > 1 ? "ID_NPC_GOV_NOTHING_MORE_TO_DO" : "ID_NPC_GOV_NOTHING_TO_DO", Draw() % 3);
        page.SetText(FillText(id, {traderName}));
        break;
    }
    default:
        break;
    }
    page.SetCaption(caption);
}

void CGovernor::OnDialogEnd()
{
    // The handles are copied because either call may remove the governor; the second mission is
    // told even if the first one did so.
    const CNPCHandle own = m_handle;
    const CMissionHandle offered = m_offered;
    const CMissionHandle running = m_running;
    Tell(offered, CEventNPCDlgEnd(own));
    Tell(running, CEventNPCDlgEnd(own));
    CNPC* self = GetNPCHandler().Get(own);
    // He was removed by one of the calls: his members must not be touched any more.
    if (self != this)
        return;
    // The trader's flag and the governor's own mark together choose the greeting of later visits:
    // new to governors, new to this one, or known.
    if (CHaendler* trader = Trader())
        trader->SetFlag(TRADER_GOVERNOR_VISITED);
    m_visited = 1;
    ResetConversation();
    m_state = 0;
    // The palace's marker follows whether the governor has something for the player.
    EmitChanged();
    EmitOfferChanged();
}

void CGovernor::Destroy()
{
    const CNPCHandle own = m_handle;
    // The handles are gathered first, because a mission told of the governor's end may remove
    // itself or others and so change the list being walked.
    std::vector<CMissionHandle> owned;
    for (const CMission* m = GetMissionHandler().GetFirst(); m != nullptr; m = GetMissionHandler().GetNext(m))
        if (m->GetOwner() == own)
            owned.push_back(m->GetHandle());
    for (const CMissionHandle mission : owned)
        Tell(mission, CEventNPCDestroy(own));
    // Looked up again because a mission may already have removed him. Naming the base class keeps
    // the call from coming back into this method and telling the missions a second time.
    if (CNPC* self = GetNPCHandler().Get(own))
        self->CNPC::Destroy();
}

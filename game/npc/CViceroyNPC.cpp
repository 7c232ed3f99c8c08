/*
 * Runs the viceroy's talk as a chain of states, from the greeting through reputation, LoM, land
 * and annexation to the loan of a convoy. PrepareDialog gathers what the talk needs and sets the
 * greeting; ProcessAnswer then applies the button and walks on through Step and EnterState until a
 * state has something to show, and DialogData writes the page for it. Several states share
 * m_value, m_variant and m_target, so what these hold depends on m_state and they must be set
 * before the page is built. m_granted and m_handOver outlive the talk, while ResetConversation
 * clears the rest of its working data.
 */
#include "npc/CViceroyNPC.h"

#include "Simulation/Bookings.h"
#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/CNames.h"
#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CConvoyVoyage.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/ConvoyRules.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/Letters/CLetterAnnexationOrder.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtCreate.h"

#include "OrvaneException.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t CONVOY_IN_TOWN = 2;
// A convoy the viceroy takes: five ships with room for 150 cannons and as many aboard.
constexpr std::uint8_t LEND_SHIPS = 5;
constexpr std::int32_t LEND_CANNONS = 150;
constexpr const char* VOICE_SUFFIX[4] = {"En", "Fr", "Ho", "Sp"};

// Lets WriteFields and ReadFields share the one field list in ViceroyFields, so both directions
// keep the same order. The reference is not const because reading fills it, hence the const_cast
// when writing.
struct SViceroyRecord {
    CViceroyNPC& npc;
    template <class V>
    void Fields(V& v)
    {
        npc.ViceroyFields(v);
    }
};

std::u16string NationName(std::uint32_t nation)
{
    // A number too large for 16 bits becomes 0xffff; a plain cast would turn 0x10002 into nation
    // 2.
    std::u16string out;
    g_Names.FormatName(CNames::KIND_NATION, std::uint16_t(nation > 0xffff ? 0xffff : nation), out);
    return out;
}

std::u16string Date(std::uint32_t time)
{
    return DateText(PackedDate(time));
}

std::uint32_t Draw()
{
    return g_Welt.GetRandom().Next();
}

}  // namespace

// Ranks past the table use its last entry, so ranks 15, 16 and above all give 100.
std::int32_t CViceroyNPC::PriceFactor(std::uint32_t rank)
{
    constexpr std::int32_t factors[17] = {0, 2, 6, 10, 14, 20, 28, 36, 44, 52, 60, 68, 76, 84, 92, 100, 100};
    return factors[rank < 17 ? rank : 16];
}

CNPC* CViceroyNPC::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    const CStadt* town = g_Towns.Get(CStadtHandle(data->handle));
    if (data->type != TYPE || town == nullptr)
        return nullptr;
    auto npc = std::make_unique<CViceroyNPC>(handle);
    const std::uint8_t nation = town->GetScriptNation();
    // The chain stops at the first setter that fails, and Finish gets the result. Nation 2 gets
    // portrait 42.
    const bool placed = npc->SetRandomNameFlag(0) && npc->SetNation(nation) && npc->SetPlaceKind(PLACE_PALACE) &&
                        npc->SetTown(town->GetHandle()) && npc->RandomizeName() &&
                        npc->SetPortrait(std::uint8_t(nation + 40));
    return Finish(std::move(npc), placed);
}

void CViceroyNPC::MemoryWrite(CMemStream& stream) const
{
    CNPC::MemoryWrite(stream);
    WriteFields(stream, SViceroyRecord{const_cast<CViceroyNPC&>(*this)});
}

void CViceroyNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CNPC::MemoryRead(stream, version);
    SViceroyRecord record{*this};
    ReadFields(stream, version, record);
    // Runs after both reads because it needs the loaded nation; it gives older saves the same
    // portrait as Create.
    if (version < VERSION_PORTRAITS)
        m_portrait = std::uint8_t(m_nation + 40);
}

// Looked up anew at each call, so callers must handle null even in the middle of a talk.
CHaendler* CViceroyNPC::Trader() const
{
    CHaendler* trader = g_Traders.Get(m_talker);
    return trader != nullptr && trader->IsInUse() ? trader : nullptr;
}

CNation* CViceroyNPC::Nation() const
{
    return g_Welt.GetNation(m_nation);
}

bool CViceroyNPC::HasAnnexTimer() const
{
    const CNation* nation = Nation();
    return nation != nullptr && nation->GetAnnexationEvent() != nullptr;
}

// An unknown nation counts as having no governor towns, which the callers treat like a nation with
// fewer than two.
std::int32_t CViceroyNPC::GovernorTowns(std::uint8_t nation) const
{
    const CNation* n = g_Welt.GetNation(nation);
    return n != nullptr ? n->CountGovernorSeats() : 0;
}

// Packs the four slots into one number with slot 0 in the top byte: slots 0x11, 0x22, 0x33, 0x44
// give 0x11223344. SetDialogValue counts from the low byte, so its value 0 means slot 3 and its
// value 3 means slot 0.
std::uint32_t CViceroyNPC::ReadFreeSites() const
{
    const CNation* nation = Nation();
    if (nation == nullptr)
        return NO_SITES;
    return std::uint32_t(nation->GetNewTownSlot(0)) << 24 | std::uint32_t(nation->GetNewTownSlot(1)) << 16 |
           std::uint32_t(nation->GetNewTownSlot(2)) << 8 | nation->GetNewTownSlot(3);
}

std::uint8_t CViceroyNPC::GetPortrait() const
{
    const CHaendler* trader = Trader();
    if (trader == nullptr || m_nation > 3)
        return 61;
    // Matches the greeting in DialogData: portrait 61 goes with the bad reputation text, shown
    // when the nation has two or more governor towns and the player lacks level 3 or rank 4.
    if ((trader->GetRepLevel(m_nation) == 3 && trader->GetRank() >= 4) || GovernorTowns(m_nation) < 2)
        return m_portrait;
    return 61;
}

// Leaves m_state to the callers and keeps m_granted and m_handOver, which later talks still need:
// the first to release more land of the granted town, the second to count the days of a lent
// convoy.
void CViceroyNPC::ResetConversation()
{
    m_talker = CHaendlerHandle();
    m_value = 0;
    m_missionFlag = 0;
    m_target = NO_NATION;
    m_singleTown = 0;
    m_convoys.Clear();
    m_freeSites = 0;
    m_chosenSite = 255;
    m_convoyServes = 0;
    m_convoyLentNow = 0;
    m_variant = 255;
    m_marque = 0;
}

int CViceroyNPC::PrepareDialog()
{
    ResetConversation();
    if (const CHaendler* trader = g_Traders.Get(m_trader); trader != nullptr && trader->IsInUse())
        m_talker = m_trader;
    // Collects the player's convoys that LendConvoy may hand over. The list is built once per
    // talk, so LendConvoy looks the chosen handle up again.
    if (const CStadt* town = g_Towns.Get(m_town))
        for (const CObjectHandle h : town->GetPlaceLists().Convoys) {
            const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h.GetValue()));
            if (convoy != nullptr && !m_talker.IsEmpty() && convoy->GetOwnerTrader() == m_talker &&
                !convoy->HasActiveAutoTrade() && convoy->State == CONVOY_IN_TOWN && convoy->ShipCount == LEND_SHIPS &&
                convoy->GunPlaces >= LEND_CANNONS && convoy->Arms[5] >= LEND_CANNONS)
                m_convoys.Append(h.GetValue());
        }
    CNation* nation = Nation();
    m_freeSites = ReadFreeSites();
    // With no site left the nation is asked for a new slot, and the sites are read again because
    // the packed copy does not follow the nation's slots.
    if (m_freeSites == NO_SITES && nation != nullptr) {
        nation->TakeNewTownSlot();
        m_freeSites = ReadFreeSites();
    }
    const CStadt* granted = g_Towns.Get(m_granted);
    // Once the granted town has reached zone level 3 and there are sites, it is forgotten.
    // STATE_TOWN_OFFER needs m_granted to name no town, so without this step no second town would
    // be offered.
    if (granted != nullptr && granted->GetZoneLevel() == 3 && m_freeSites != NO_SITES) {
        if (nation != nullptr)
            nation->ClearInvalidSlots();
        m_granted = CStadtHandle();
    }
    if (nation != nullptr)
        for (const CObjectHandle h : nation->GetMilitaryConvoys())
            if (const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h.GetValue()));
                convoy != nullptr && (convoy->Flags & NConvoyRules::FLAG_NATION_SERVICE) != 0)
                m_convoyServes = 1;
    m_state = STATE_WELCOME;
    return 0;
}

void CViceroyNPC::OnDialogEnd()
{
    ResetConversation();
    // The lapsed and done marks are dropped when the talk ends, and the nation's other outcome
    // bits stay. ResetConversation does not touch m_nation, so the lookup still works here.
    if (CNation* nation = Nation())
        nation->SetAnnexOutcome(nation->GetAnnexOutcome() & ~(CNation::ANNEX_LAPSED | CNation::ANNEX_DONE));
    m_state = 0;
}

void CViceroyNPC::OnSpinInc()
{
    if (m_state == STATE_CONVOY_SELECT)
        m_convoys.Next();
}

void CViceroyNPC::OnSpinDec()
{
    if (m_state == STATE_CONVOY_SELECT)
        m_convoys.Previous();
}

// The click on the map takes the place of an answer button: it founds the town and moves the state
// on itself, without Step. A failed founding changes neither m_granted nor the counter, and the
// offer stays open.
void CViceroyNPC::SetDialogValue(std::int32_t value)
{
    CHaendler* trader = Trader();
    if (m_state != STATE_TOWN_OFFER || value < 0 || value >= 4 || trader == nullptr)
        return;
    const std::uint8_t site = std::uint8_t((m_freeSites >> (8 * value)) & 0xff);
    // An empty site byte names no place to found a town on.
    if (site == CNation::kNoSlot)
        return;
    const CStadtHandle town = FoundTown(site, m_nation);
    if (g_Towns.Get(town) == nullptr)
        return;
    m_chosenSite = site;
    m_granted = town;
    // The price of the town, matching the counter of at least 2 that STATE_TOWN_OFFER asks for.
    if (CHaendlerInfo* info = trader->GetInfo())
        info->LowerAnnexCounter(m_nation, 2);
    m_state = STATE_TOWN_FOUNDED;
}

void CViceroyNPC::StartAnnexation()
{
    CNation* nation = Nation();
    CHaendler* trader = Trader();
    // A failure to start the timer is swallowed here and shows up below as a missing event, so
    // both cases end in the same exception. It is thrown before the mission counter, the letter or
    // the LoM is touched.
    try {
        if (nation != nullptr)
            nation->StartAnnexationTimer(m_target);
    } catch (const NOrvane::CException&) {
    }
    const CEventBase* timer = nation != nullptr ? nation->GetAnnexationEvent() : nullptr;
    if (timer == nullptr)
        throw NOrvane::CException(0, "CViceroyNPC::ProcessAnswer - failed to create annex timer");
    if (trader != nullptr)
        trader->IncMissionCounter();
    // From here on m_value is the time shown as the date on the STATE_ANNEX_TAKEN page, and the
    // letter carries the same one.
    m_value = timer->GetStartTime();
    CLetterAnnexationOrder::CreateData letter;
    letter.viceroy = m_handle;
    letter.targetNation = m_target;
    letter.deadline = m_value;
    letter.variant = m_singleTown;
    FileLetter(&letter);
    m_missionFlag = 1;
    // Variant 1 picks the text for a player who receives the LoM against the target along with the
    // order; 0 is for one who already had it.
    m_variant = 0;
    if (trader != nullptr && !trader->HasLoM(m_nation, m_target)) {
        trader->SetLoM(m_nation, m_target, 0);
        m_variant = 1;
    }
}

void CViceroyNPC::LendConvoy()
{
    CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(m_convoys.GetCurrent()));
    if (convoy == nullptr)
        throw NOrvane::CException(0, "Invalid convoy handle received");
    CConvoyVoyage(*convoy).EnterNationService();
    // DialogData counts the remaining days from this time. m_convoyLentNow separates a convoy lent
    // in this talk from one that was already serving when it began.
    m_handOver = g_Welt.GetTime();
    m_convoyServes = 1;
    m_convoyLentNow = 1;
}

// Returns true to show the request, or false after setting another state for the walk to enter.
// Variant 3 reports a convoy already in service, 2 means there is no nation to annex and no war,
// and 0 or 1 name a drawn target, 1 being one of strength 0. A nation of strength 2 asks for
// nothing.
bool CViceroyNPC::ConvoyRequestChoice()
{
    CNation* nation = Nation();
    if (nation == nullptr || nation->RateStrength() == 2) {
        m_state = STATE_NO_ANNEX;
        return false;
    }
    if (m_convoyServes != 0) {
        // Lending leads back to STATE_ANNEX_OFFER and from there to this state again; this exit
        // keeps the player from being asked twice in one talk.
        if (m_convoyLentNow != 0) {
            m_state = STATE_NO_ANNEX;
            return false;
        }
        m_variant = 3;
        return true;
    }
    std::vector<std::uint8_t> candidates;
    nation->SelectNationForAnnexation(candidates);
    if (candidates.empty()) {
        m_variant = 2;
        for (unsigned i = 0; i < 4; ++i)
            if (nation->IsAtWar(i)) {
                m_state = STATE_NO_ANNEX;
                return false;
            }
        return true;
    }
    // The remainder picks the entry: with 3 candidates a draw of 7 gives index 1. The list is not
    // empty here, so the division is valid.
    m_target = candidates[Draw() % candidates.size()];
    const CNation* target = g_Welt.GetNation(m_target);
    m_variant = target != nullptr && target->RateStrength() == 0 ? 1 : 0;
    return true;
}

// Explains why there is no annexation to offer, or ends the talk when a target exists after all or
// a timer runs. Variant 0 means no war; otherwise one enemy is drawn at random, and 1 means that
// it has fewer than two towns or is unknown.
bool CViceroyNPC::NoAnnexChoice()
{
    CNation* nation = Nation();
    std::vector<std::uint8_t> candidates;
    if (nation == nullptr || nation->SelectNationForAnnexation(candidates) < 4 || HasAnnexTimer()) {
        m_state = STATE_END;
        return false;
    }
    std::vector<std::uint8_t> wars;
    for (std::uint8_t i = 0; i < 4; ++i)
        if (nation->IsAtWar(i))
            wars.push_back(i);
    if (wars.empty()) {
        m_variant = 0;
        m_target = 255;
        return true;
    }
    m_target = wars[Draw() % wars.size()];
    const CNation* target = g_Welt.GetNation(m_target);
    if (target == nullptr || target->CountTowns() < 2) {
        m_variant = 1;
    } else if (target->RateStrength() > 0) {
        // A stronger enemy gives variant 2 while the granted town exists and 3 without one. An
        // enemy of strength 0 gets no explanation, and the talk ends.
        m_variant = g_Towns.Get(m_granted) == nullptr ? 3 : 2;
    } else {
        m_state = STATE_END;
        return false;
    }
    return true;
}

// Decides whether the current state has a page to show. True stops the walk; false means m_state
// was changed and must be entered in its turn. Some states act already on entry, so entering one
// is not a mere query.
bool CViceroyNPC::EnterState()
{
    CHaendler* trader = Trader();
    CNation* nation = Nation();
    CHaendlerInfo* info = trader != nullptr ? trader->GetInfo() : nullptr;
    const std::uint16_t counter = info != nullptr ? info->GetAnnexCounter(m_nation) : 0;
    const auto go = [this](std::uint32_t state) {
        m_state = state;
        return false;
    };
    switch (m_state) {
    case STATE_FEEDBACK:
        // A running timer is reported as well as a finished outcome; with neither, the page is
        // skipped.
        if (HasAnnexTimer() || (nation != nullptr && (nation->GetAnnexOutcome() & 6) != 0))
            return true;
        return go(STATE_REP_OFFER);
    case STATE_WELCOME:
    case STATE_NEW_REP:
        // The pages of these two states are shown without entering them: PrepareDialog sets the
        // greeting, and Step stops right after setting STATE_NEW_REP. Entering either one
        // therefore means passing it.
        return go(m_state == STATE_WELCOME ? STATE_FEEDBACK : STATE_LOM);
    case STATE_REP_OFFER: {
        const std::int32_t level = trader != nullptr ? trader->GetRepLevel(m_nation) : 0;
        if (level == 3)
            return go(STATE_LOM);
        // Each missing level costs the rank's factor times 10000, plus 10000 in all. Level 1 at
        // rank 4 gives 2 * 14 * 10000 + 10000 = 290000. The highest price, level 0 at rank 16, is
        // 3010000 and fits the 32-bit booking in Step.
        m_value = std::uint32_t((3 - level) * PriceFactor(trader != nullptr ? trader->GetRank() : 0) * 10000 + 10000);
        return true;
    }
    case STATE_LOM:
        if (GovernorTowns(m_nation) >= 2 || trader == nullptr || nation == nullptr)
            return go(STATE_TOWN_OFFER);
        // One bit for each enemy the player can still get a LoM against: wars with nations 0 and 2
        // give 5. Step grants exactly these bits, so the set must stay until the answer.
        m_marque = 0;
        for (unsigned i = 0; i < 4; ++i)
            if (nation->IsAtWar(i) && !trader->HasLoMAgainstFromOther(i))
                m_marque = std::uint8_t(m_marque | 1u << i);
        return m_marque != 0 ? true : go(STATE_TOWN_OFFER);
    case STATE_TOWN_OFFER:
        if (trader != nullptr && counter >= 2 && g_Towns.Get(m_granted) == nullptr &&
            (trader->GetFlags() & CHaendler::TRADER_FLAG_NO_LAND_OFFER) == 0) {
            // Marks that this talk offered something; the closing page reads it when an annexation
            // timer runs.
            m_missionFlag = 1;
            return true;
        }
        return go(STATE_NEW_LAND);
    case STATE_NEW_LAND: {
        CStadt* granted = g_Towns.Get(m_granted);
        if (granted != nullptr && info != nullptr) {
            // The level is read before ReleaseNextZone. Level 1 gives n = 2 and m_value = 3, shown
            // as 75 percent; level 2 gives m_value = 4, the text for the whole land. The zone is
            // released and the counter lowered on entry, before the player sees the page.
            const std::uint8_t n = std::uint8_t(granted->GetZoneLevel() + 1);
            if (n < 4 && counter >= 2) {
                m_value = n + 1u;
                m_missionFlag = 1;
                granted->ReleaseNextZone();
                info->LowerAnnexCounter(m_nation, 2);
                return true;
            }
        }
        return go(STATE_ANNEX_OFFER);
    }
    case STATE_ANNEX_OFFER: {
        std::vector<std::uint8_t> candidates;
        // A result of 4 or more means no target. The single town flag chooses the wording of the
        // offer, of its acceptance and of the letter.
        m_target = nation != nullptr ? nation->SelectNationForAnnexation(candidates) : NO_NATION;
        if (m_target < 4) {
            m_missionFlag = 1;
            m_singleTown = GovernorTowns(m_target) == 1 ? 1 : 0;
            return true;
        }
        return go(STATE_CONVOY_REQUEST);
    }
    case STATE_CONVOY_REQUEST:
        return ConvoyRequestChoice();
    case STATE_CONVOY_SELECT:
        return m_convoys.GetCount() > 0 ? true : go(STATE_NO_CONVOY);
    case STATE_NO_ANNEX:
        return NoAnnexChoice();
    default:
        return true;
    }
}

// Applies one button to the current state, or enters the state when b is negative. The result has
// the meaning it has in EnterState: true stops at a page. Buttons a state does not know mostly
// fall back to EnterState, which checks again whether its page still applies.
bool CViceroyNPC::Step(std::int32_t b)
{
    if (b < 0)
        return EnterState();
    const auto go = [this](std::uint32_t state) {
        m_state = state;
        return false;
    };
    CHaendler* trader = Trader();
    CNation* nation = Nation();
    switch (m_state) {
    case STATE_FEEDBACK:
        return b == 0 ? go(STATE_REP_OFFER) : EnterState();
    case STATE_WELCOME:
        return go(STATE_FEEDBACK);
    case STATE_REP_OFFER:
        if (b == 1) {
            m_state = STATE_END;
            return true;
        }
        // Too little money falls through to EnterState, which works out the price again and shows
        // the same offer. The amount booked is the one the page showed.
        if (b == 0 && trader != nullptr && trader->GetAccount().GetBalance() >= std::int64_t(m_value)) {
            trader->GetAccount().AddMoney(-std::int32_t(m_value), NBooking::Other);
            trader->SetReputation(m_nation, 80);
            m_state = STATE_NEW_REP;
            return true;
        }
        return EnterState();
    case STATE_NEW_REP:
        return go(STATE_LOM);
    case STATE_LOM:
        if (b != 0)
            return EnterState();
        for (unsigned i = 0; i < 4; ++i)
            if ((m_marque & (1u << i)) != 0 && trader != nullptr)
                trader->SetLoM(m_nation, i, 0);
        m_marque = 0;
        return go(STATE_TOWN_OFFER);
    case STATE_TOWN_FOUNDED:
        // Goes past STATE_NEW_LAND, so a town founded in this talk does not get a further zone in
        // the same talk.
        return b == 0 ? go(STATE_ANNEX_OFFER) : true;
    case STATE_NEW_LAND:
        return b == 0 ? go(STATE_ANNEX_OFFER) : EnterState();
    case STATE_ANNEX_OFFER:
        if (b == 1)
            return go(STATE_CONVOY_REQUEST);
        if (b != 0)
            return EnterState();
        // The war may have ended while the offer was on the screen, so it is checked again before
        // the order is given.
        if (nation == nullptr || m_target >= 4 || !nation->IsAtWar(m_target))
            return go(STATE_ANNEX_OBSOLETE);
        StartAnnexation();
        return go(STATE_ANNEX_TAKEN);
    case STATE_ANNEX_TAKEN:
    case STATE_ANNEX_OBSOLETE:
        return b == 0 ? go(STATE_CONVOY_REQUEST) : true;
    case STATE_CONVOY_REQUEST:
        // Variant 3 merely reports the serving convoy, so its button ends the talk instead of
        // opening the selection.
        if (b == 0)
            return go(m_variant < 3 ? STATE_CONVOY_SELECT : STATE_END);
        return b == 1 ? go(STATE_END) : EnterState();
    case STATE_NO_CONVOY:
        return b == 0 ? go(STATE_END) : true;
    case STATE_CONVOY_SELECT:
        if (b == 0) {
            LendConvoy();
            return go(STATE_CONVOY_LENT);
        }
        return b == 1 ? go(STATE_END) : EnterState();
    case STATE_CONVOY_LENT:
        return b == 0 ? go(STATE_ANNEX_OFFER) : true;
    default:
        return EnterState();
    }
}

// The button counts for the first step alone; later steps get -1 and just enter states. After the
// greeting, for example, the walk goes to STATE_FEEDBACK, on to STATE_REP_OFFER if there is no
// news, and on to STATE_LOM if the reputation level is 3.
int CViceroyNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    // Each state is entered at most once in a walk; the bound keeps a fault from hanging the game.
    for (int i = 0; i < 64 && !Step(i == 0 ? button : -1); ++i) {
    }
    return 1;
}

void CViceroyNPC::DialogData(CNPCDialogData& page)
{
    page.Reset();
    page.SetKind(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(FillText("ID_NPC_VICEROY_HDR", {NationName(m_nation)}));
    const CHaendler* trader = Trader();
    const CNation* nation = Nation();
    std::u16string name;
    FormatTraderFullName(name, m_talker);
    std::u16string granted;
    g_Names.GetTownName(m_granted, granted);
    const std::u16string target = NationName(m_target);
    // Code 0e with nation 3 gives music/voice/0e_Sp.mp3. A nation outside the four suffixes gets a
    // page without a voice.
    const auto voice = [this, &page](const char* code) {
        if (m_nation < 4)
            page.SetVoice(std::string("music/voice/") + code + "_" + VOICE_SUFFIX[m_nation] + ".mp3");
    };
    const auto next = [&page] { page.AddButton(LoadText("ID_NPC_NEXT"), true); };
    // The order of the buttons matters: Step reads 0 as accept and 1 as decline.
    const auto acceptDecline = [&page] {
        page.AddButton(LoadText("ID_NPC_ACCEPT"), true);
        page.AddButton(LoadText("ID_NPC_DECLINE"), true);
    };
    const auto say = [&page](const char* id, std::initializer_list<std::u16string> args) {
        page.SetText(FillText(id, args));
    };
    switch (m_state) {
    case STATE_FEEDBACK: {
        // Bit value 4 alone and 2 alone have their own texts. Anything else, such as 0 while the
        // timer still runs, gets the third.
        const std::uint32_t bits = nation != nullptr ? nation->GetAnnexOutcome() & 6 : 0;
        if (bits == 4) {
            say("ID_NPC_VICEROY_ANNEX_FEEDB_00", {name});
            voice("0e");
        } else if (bits == 2) {
            say("ID_NPC_VICEROY_ANNEX_FEEDB_02", {name});
            voice("0g");
        } else {
            say("ID_NPC_VICEROY_ANNEX_FEEDB_01", {name});
            voice("0f");
        }
        next();
        break;
    }
    case STATE_WELCOME: {
        const std::int32_t level = trader != nullptr ? trader->GetRepLevel(m_nation) : 0;
        // Level 3 can come only from an existing trader, so the pointer needs no second check.
        if (level == 3 && trader->GetRank() >= 4) {
            say("ID_NPC_VICEROY_WELCOME_FRIENDLY", {name});
            voice("0b");
        } else if (GovernorTowns(m_nation) > 1) {
            // This page has neither a voice nor a button to go on; the break skips the one the
            // other greetings share.
            page.SetText(LoadText("ID_NPC_VICEROY_WELCOME_BAD_REP"));
            break;
        } else if (level == 0) {
            say("ID_NPC_VICEROY_WELCOME_HOSTILE", {name});
            voice("0d");
        } else {
            say("ID_NPC_VICEROY_WELCOME_NEUTRAL", {name});
            voice("0c");
        }
        next();
        break;
    }
    case STATE_REP_OFFER:
        say("ID_NPC_VICEROY_BAD_REP", {FormatGoldInText(std::int32_t(m_value), true)});
        voice("1a");
        acceptDecline();
        break;
    case STATE_NEW_REP:
        page.SetText(LoadText("ID_NPC_VICEROY_NEW_REP"));
        voice("1b");
        next();
        break;
    case STATE_LOM:
        page.SetText(LoadText("ID_NPC_VICEROY_LOM_OFFER"));
        voice("1c");
        next();
        break;
    case STATE_TOWN_OFFER:
        // No button is added, because the choice comes back through SetDialogValue as the index of
        // a byte in the packed sites.
        page.SetKind(CNPCDialogData::KIND_TOWN_MAP);
        page.SetValue(std::int32_t(m_freeSites));
        page.SetText(LoadText("ID_NPC_VICEROY_TOWN_OFFER"));
        voice("2a");
        break;
    case STATE_TOWN_FOUNDED:
        say("ID_NPC_VICEROY_TOWN_SELECTED", {granted});
        voice("2b");
        next();
        break;
    case STATE_NEW_LAND:
        if (m_value == 4) {
            say("ID_NPC_VICEROY_NEW_LAND_ALL", {granted});
            voice("2d");
        } else {
            say("ID_NPC_VICEROY_NEW_LAND_PART", {granted, NumberGroupedText(std::int32_t(m_value * 25))});
            voice("2c");
        }
        next();
        break;
    case STATE_ANNEX_OFFER:
        say(m_singleTown == 1 ? "ID_NPC_VICEROY_ANNEX_OFFER_00" : "ID_NPC_VICEROY_ANNEX_OFFER_01", {target});
        voice(m_singleTown == 1 ? "3a" : "3d");
        acceptDecline();
        break;
    case STATE_ANNEX_TAKEN: {
        const bool single = m_singleTown == 1;
        const bool v1 = m_variant == 1;
        say(single ? (v1 ? "ID_NPC_VICEROY_ANNEX_TAKEN_00_01" : "ID_NPC_VICEROY_ANNEX_TAKEN_00_00")
                   : (v1 ? "ID_NPC_VICEROY_ANNEX_TAKEN_01_01" : "ID_NPC_VICEROY_ANNEX_TAKEN_01_00"),
            {Date(m_value), target});
        voice(single ? (v1 ? "3c" : "3b") : (v1 ? "3f" : "3e"));
        next();
        break;
    }
    case STATE_ANNEX_OBSOLETE:
        say("ID_NPC_VICEROY_ANNEX_OBSOLETE", {target});
        voice("3g");
        next();
        break;
    case STATE_CONVOY_REQUEST:
        if (m_variant == 3) {
            // The service is counted as 4096 ticks, 16 days of 256, from the hand-over. After 512
            // ticks that leaves (4096 - 512) / 256 = 14, rounded down to whole days.
            const std::uint32_t days = (m_handOver - g_Welt.GetTime() + 4096) / 256;
            say("ID_NPC_VICEROY_CONVOY_STATE", {NumberGroupedText(std::int32_t(days))});
            voice("4a");
            next();
        } else {
            const char* const ids[3] = {"ID_NPC_VICEROY_CONVOY_REQUEST_00", "ID_NPC_VICEROY_CONVOY_REQUEST_01",
                                        "ID_NPC_VICEROY_CONVOY_REQUEST_02"};
            const char* const codes[3] = {"4c", "4d", "4b"};
            const std::uint8_t v = m_variant < 3 ? m_variant : 0;
            say(ids[v], {target});
            voice(codes[v]);
            acceptDecline();
        }
        break;
    case STATE_NO_CONVOY:
        page.SetText(LoadText("ID_NPC_VICEROY_CONVOY_NONE"));
        voice("4e");
        next();
        break;
    case STATE_CONVOY_SELECT:
        page.SetSelection(CNPCDialogData::KIND_CONVOY);
        m_convoys.FillPage(page);
        page.SetText(LoadText("ID_NPC_VICEROY_CONVOY_SELECT"));
        voice("4f");
        acceptDecline();
        break;
    case STATE_CONVOY_LENT:
        page.SetText(LoadText("ID_NPC_VICEROY_CONVOY_SELECTED"));
        voice("4g");
        next();
        break;
    case STATE_NO_ANNEX:
        // Variants 1 to 3 index the tables below after subtracting 1; 0 and the unset 255 use the
        // general text.
        if (m_variant == 0 || m_variant > 3) {
            page.SetText(LoadText("ID_NPC_VICEROY_NOANNEX_00"));
            voice("5a");
        } else {
            const char* const ids[3] = {"ID_NPC_VICEROY_NOANNEX_01", "ID_NPC_VICEROY_NOANNEX_02",
                                        "ID_NPC_VICEROY_NOANNEX_03"};
            const char* const codes[3] = {"5b", "5c", "5d"};
            say(ids[m_variant - 1], {target, NationName(m_nation)});
            voice(codes[m_variant - 1]);
        }
        break;
    case STATE_END:
        // With a timer running, the flag separates a talk that brought an offer of a town, land or
        // an annexation from one that did not.
        if (HasAnnexTimer()) {
            page.SetText(LoadText(m_missionFlag != 0 ? "ID_NPC_VICEROY_DIALOG_END_MISSION_TAKEN"
                                                     : "ID_NPC_VICEROY_DIALOG_END_MISSION_RUNNING"));
            voice(m_missionFlag != 0 ? "6a" : "6b");
        } else {
            page.SetText(LoadText("ID_NPC_VICEROY_DIALOG_END_NOTHING_MORE"));
            voice("6c");
        }
        break;
    default:
        break;
    }
}

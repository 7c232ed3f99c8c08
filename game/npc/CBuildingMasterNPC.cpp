/*
 * Runs the talk with an NPC who sells the player a town's licence and takes it back. PrepareDialog
 * weighs the town, the trader's reputation, the trade counter and the licences held, and leaves
 * its verdict in m_state, with the amount or limit that goes with it in m_value. DialogData turns
 * those two into a page, and ProcessAnswer acts on them and moves m_state on, so that the next
 * page built shows the outcome. OnDialogEnd clears what the talk stored.
 */
#include "npc/CBuildingMasterNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"

#include <memory>
#include <utility>

namespace {

std::uint8_t NationOf(const CStadt& town)
{
    return town.GetScriptNation();
}

bool IsPlayerTown(const CStadt& town)
{
    return (town.GetFlags() & TOWN_PLAYER_TOWN) != 0;
}

// Walks the whole town list on each call, so the count follows every purchase and sale without a
// stored total.
std::int32_t LicencesHeld()
{
    std::int32_t n = 0;
    for (const CStadt* town = g_Towns.GetFirst(); town != nullptr; town = g_Towns.GetNext(town->GetHandle()))
        n += town->HasLicence() ? 1 : 0;
    return n;
}

std::u16string Gold(std::int32_t amount)
{
    return FormatGoldInText(amount, true);
}

}  // namespace

// Ranks 0 to 9 index the table and any higher rank gets 255: rank 4 allows 3 licences, rank 9
// allows 10, rank 10 allows 255.
std::int32_t CBuildingMasterNPC::LicenceLimit(std::uint32_t rank)
{
    constexpr std::int32_t limits[10] = {1, 1, 2, 2, 3, 4, 5, 6, 8, 10};
    return rank < 10 ? limits[rank] : 255;
}

// Answers null for a foreign type or an unknown town. The setters are chained with &&, so the
// first refusal skips the rest and Finish receives false.
CNPC* CBuildingMasterNPC::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    const CStadt* town = g_Towns.Get(CStadtHandle(data->handle));
    if (data->type != TYPE || town == nullptr)
        return nullptr;
    auto npc = std::make_unique<CBuildingMasterNPC>(handle);
    const bool placed = npc->SetRandomNameFlag(0) && npc->SetNation(NationOf(*town)) &&
                        npc->SetPlaceKind(PLACE_PALACE) && npc->SetTown(town->GetHandle()) && npc->RandomizeName() &&
                        npc->SetPortrait(PORTRAIT);
    return Finish(std::move(npc), placed);
}

// A player town is refused before the base class is asked, so the NPC keeps its present town.
// After a move the nation is taken from the new town, since reputation and licence price are
// looked up by m_nation.
bool CBuildingMasterNPC::SetTown(CStadtHandle town)
{
    const CStadt* record = g_Towns.Get(town);
    if (record != nullptr && IsPlayerTown(*record))
        return false;
    if (!CNPC::SetTown(town))
        return false;
    const CStadt* now = g_Towns.Get(m_town);
    return now == nullptr || SetNation(NationOf(*now));
}

void CBuildingMasterNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CNPC::MemoryRead(stream, version);
    // Data older than VERSION_PORTRAITS gets the fixed portrait, set after the base read so that
    // nothing read there replaces it.
    if (version < VERSION_PORTRAITS)
        m_portrait = PORTRAIT;
}

// The order of the tests decides the answer: a licence already held comes first, then reputation,
// trade counter and licence limit. The first that applies ends the method.
int CBuildingMasterNPC::PrepareDialog()
{
    m_offerTrader = CHaendlerHandle();
    m_offerTown = CStadtHandle();
    m_value = 0;
    const CHaendler* trader = g_Traders.Get(m_trader);
    if (trader != nullptr && trader->IsInUse())
        m_offerTrader = m_trader;
    CStadt* town = g_Towns.Get(m_town);
    if (town == nullptr)
        return 0;
    m_offerTown = m_town;
    if (town->HasLicence()) {
        m_state = STATE_HELD;
        m_value = GetOfficeValue(*town);
        return 0;
    }
    // Without a trader the reputation counts as 0, which always ends in one of the two refusals
    // below.
    const std::int32_t rep = trader != nullptr ? trader->GetRepLevel(m_nation) : 0;
    const bool counterReached = town->GetPlayerTradeCounter() >= GetTradeCounterMax();
    if (rep < 2) {
        m_state = counterReached ? STATE_NO_REP : STATE_UNKNOWN_NO_REP;
        return 0;
    }
    if (!counterReached) {
        m_state = STATE_UNKNOWN;
        return 0;
    }
    const std::int32_t held = LicencesHeld();
    const std::int32_t limit = LicenceLimit(trader != nullptr ? trader->GetRank() : 0);
    // The limit itself already refuses: at rank 2 the limit is 2, so a trader with one licence
    // gets an offer and one with two gets STATE_LIMIT, with m_value 2 for the text.
    if (held >= limit) {
        m_state = STATE_LIMIT;
        m_value = limit;
        return 0;
    }
    // Reputation 2 and 3 differ only in the wording of the offer; the price is the same.
    m_state = rep >= 3 ? STATE_FRIENDLY_OFFER : STATE_OFFER;
    m_value = GetLicencePrice(m_nation);
    return 0;
}

void CBuildingMasterNPC::DialogData(CNPCDialogData& page)
{
    std::u16string name;
    FormatTraderFullName(name, m_offerTrader);
    page.Reset();
    page.SetSelection(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(LoadText("ID_NPC_BMASTER_HDR"));
    const CHaendler* trader = g_Traders.Get(m_offerTrader);
    switch (m_state) {
    case STATE_UNKNOWN_NO_REP:
        page.SetText(FillText("ID_NPC_BMASTER_NO_WELCOME_00", {name}));
        break;
    case STATE_NO_REP:
        page.SetText(FillText("ID_NPC_BMASTER_NO_WELCOME_01", {name}));
        break;
    case STATE_UNKNOWN:
        page.SetText(FillText("ID_NPC_BMASTER_NO_WELCOME_02", {name}));
        break;
    case STATE_HELD:
        // In the trader's home town the page names the town and has no sell button. Elsewhere an
        // office value of 0 selects a text without an amount and another button label.
        if (trader != nullptr && trader->GetHomeTown() == m_offerTown && !m_offerTown.IsEmpty()) {
            std::u16string town;
            g_Names.GetTownName(m_offerTown, town);
            page.SetText(FillText("ID_NPC_BMASTER_WELCOME_LICENCE_00_00", {name}));
            page.AppendText(FillText("ID_NPC_BMASTER_WELCOME_LICENCE_00_01_00", {town}));
        } else if (m_value != 0) {
            page.SetText(FillText("ID_NPC_BMASTER_WELCOME_LICENCE_00_01_01", {Gold(m_value)}));
            page.AddButton(LoadText("ID_NPC_BMASTER_BTN_SELL_00"), true);
        } else {
            page.SetText(LoadText("ID_NPC_BMASTER_WELCOME_LICENCE_01_01_01"));
            page.AddButton(LoadText("ID_NPC_BMASTER_BTN_SELL_01"), true);
        }
        break;
    case STATE_FRIENDLY_OFFER:
    case STATE_OFFER:
        page.SetText(FillText(m_state == STATE_FRIENDLY_OFFER ? "ID_NPC_BMASTER_WELCOME_NO_LICENCE_01"
                                                              : "ID_NPC_BMASTER_WELCOME_NO_LICENCE_00",
                              {name, Gold(m_value)}));
        page.AddButton(LoadText("ID_NPC_BMASTER_BTN_BUY"), true);
        break;
    case STATE_LIMIT:
        page.SetText(FillText("ID_NPC_BMASTER_WELCOME_LICENCE_FULL", {name, NumberGroupedText(m_value)}));
        break;
    case STATE_BOUGHT:
        page.SetText(LoadText("ID_NPC_BMASTER_LICENCE_BOUGHT"));
        break;
    case STATE_SOLD:
        page.SetText(LoadText(m_value != 0 ? "ID_NPC_BMASTER_LICENCE_SOLD_00" : "ID_NPC_BMASTER_LICENCE_SOLD_01"));
        break;
    default:
        break;
    }
}

// Only button 0 acts. The town is looked up again by its stored handle, and m_value is still the
// amount PrepareDialog found, so the sum shown is the sum used.
int CBuildingMasterNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    CStadt* town = g_Towns.Get(m_offerTown);
    if (button != 0 || town == nullptr)
        return 0;
    if (m_state == STATE_HELD) {
        if (!town->HasLicence())
            return 0;
        RevokeLicence(*town, m_value);
        // The licence stays when no local trader can take the office over.
        if (!town->HasLicence())
            m_state = STATE_SOLD;
    } else if (m_state == STATE_FRIENDLY_OFFER || m_state == STATE_OFFER) {
        if (!g_Welt.CanAfford(m_offerTrader, m_value))
            return 0;
        town->BuyLicence(m_value);
        // The town is asked again after the purchase; if it still has no licence, the offer state
        // stays.
        if (town->HasLicence())
            m_state = STATE_BOUGHT;
    }
    return 0;
}

// PrepareDialog leaves m_state untouched when the town is missing, so without this reset a later
// talk could show the page of an earlier one.
void CBuildingMasterNPC::OnDialogEnd()
{
    m_offerTrader = CHaendlerHandle();
    m_offerTown = CStadtHandle();
    m_value = 0;
    m_state = 0;
}

/*
 * Carries a governor's daughter from courtship through engagement to marriage, and gives the
 * player tips once she is his wife. What lasts between talks is the courtship value, the count of
 * visits, the time of the last talk and the artifact tier. In a talk, PrepareDialog must come
 * first, as it picks the opening state; ProcessAnswer then moves the state and gathers what the
 * next page needs, DialogData draws that page, and OnDialogEnd stamps the time and clears the
 * rest. Whether she is the wife is read from the player's record, not from the courtship.
 */
#include "npc/CWifeNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CNation.h"
#include "Simulation/CRandom.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/CEventNPC.h"
#include "Simulation/Events/CEventSystem.h"
#include "Simulation/Map/CSchatzPosTable.h"
#include "Simulation/Map/CSeaMarker.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t WEDDING_TYPE = 15;
// The sea markers she reads and makes: a pirate position, the treasure's marker.
constexpr std::uint8_t MARKER_PIRATE = 1;
constexpr std::uint8_t MARKER_TREASURE = 4;
// Convoy states: at sea, lying at the island.
constexpr std::uint32_t CONVOY_AT_SEA = 0;
constexpr std::uint32_t CONVOY_AT_ISLAND = 7;
constexpr std::uint32_t CONVOY_IN_TOWN = 2;
constexpr std::uint8_t TREASURE_NATION = 3;
constexpr std::uint32_t ARTIFACT_TALK_TICKS = 1792;

struct SWifeRecord {
    CWifeNPC& npc;
    template <class V>
    void Fields(V& v)
    {
        npc.WifeFields(v);
    }
};

std::u16string Name(std::uint8_t kind, std::uint32_t index)
{
    std::u16string out;
    g_Names.FormatName(kind, std::uint16_t(index > 0xffff ? 0xffff : index), out);
    return out;
}

std::u16string Number(std::int32_t n)
{
    return NumberGroupedText(n);
}

std::uint32_t Draw()
{
    return g_Welt.GetRandom().Next();
}

std::string Two(std::uint32_t n)
{
    return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10);
}

// The curve through (0, 2.6) and the four thresholds (1.8, 1.2, 1.2, 0.9), flat beyond its ends.
double TipFactor(double stock, const double (&t)[4])
{
    // The thresholds should rise from t[0] to t[3]. With 100, 200, 300 and 400, a stock of 50 lies
    // halfway along the first piece and gives 2.2; 250 gives 1.2, as the third piece is flat; 350
    // gives 1.05.
    const double xs[5] = {0.0, t[0], t[1], t[2], t[3]};
    const double ys[5] = {2.6, 1.8, 1.2, 1.2, 0.9};
    if (stock < xs[0])
        return ys[0];
    for (int i = 0; i < 4; ++i)
        if (stock < xs[i + 1]) {
            const double span = xs[i + 1] - xs[i];
            return span <= 0.0 ? ys[i + 1] : ys[i] + (ys[i + 1] - ys[i]) * (stock - xs[i]) / span;
        }
    // Also reached when stock and thresholds are all zero, as for a nation without towns: the
    // factor is then 0.9, not 2.6.
    return ys[4];
}

}  // namespace

// She takes nation, town and last name from the governor, so he must exist when she is made; only
// the first name is drawn, from 100 to 129. Each nation has a pair of portraits: nation 2 with an
// odd serial gives 69.
CNPC* CWifeNPC::Create(CNPCHandle handle, const void* createData)
{
    const auto* data = static_cast<const SCreateData*>(createData);
    const CNPCHandle governorHandle(data->handle);
    const CNPC* governor = GetNPCHandler().Get(governorHandle);
    if (data->type != TYPE || governor == nullptr || !(governor->GetHandle() == governorHandle))
        return nullptr;
    auto npc = std::make_unique<CWifeNPC>(handle);
    const std::uint8_t nation = governor->GetNation();
    const bool placed = npc->SetRandomNameFlag(1) && npc->SetNation(nation) && npc->SetPlaceKind(PLACE_PALACE) &&
                        npc->SetTown(governor->GetTown()) &&
                        npc->SetName(std::uint8_t(100 + Draw() % 30), governor->GetLastNameId()) &&
                        npc->SetPortrait(std::uint8_t(64 + 2 * nation + handle.GetSerial() % 2));
    return Finish(std::move(npc), placed);
}

bool CWifeNPC::IsWife() const
{
    const CHaendler* p = g_Traders.Get(GetPlayerHandle());
    return p != nullptr && p->GetWife() == m_handle;
}

bool CWifeNPC::IsCourtingRecently() const
{
    return m_courtship == COURTSHIP_ACCEPTED && g_Welt.GetTime() - m_lastTalk < COURTING_TICKS;
}

// A wife may still hold COURTSHIP_ENGAGED, so the courtship value alone does not tell the two
// apart.
bool CWifeNPC::IsEngaged() const
{
    if (m_courtship != COURTSHIP_ENGAGED)
        return false;
    return g_Traders.Get(GetPlayerHandle()) == nullptr || !IsWife();
}

void CWifeNPC::StartWedding()
{
    if (m_courtship != COURTSHIP_ACCEPTED)
        return;
    // Set before the bride exists: from then on her date can report back through MissWedding,
    // which only acts on an engaged daughter.
    m_courtship = COURTSHIP_ENGAGED;
    // The bride is given only the town and looks for the daughter there herself, so both must be
    // in the same town.
    const SCreateData bride{WEDDING_TYPE, m_town.GetValue()};
    GetNPCHandler().CreateAndGet(&bride);
    // The bride waits at the market for the goods of the wedding.
    OfferChangedSignal().emit(m_town, PLACE_MARKET);
}

// Zero means the wedding was missed: she turns angry and an event is set for her departure after
// LEAVE_TICKS. Any other flag changes nothing, and neither does a call while she is not engaged.
void CWifeNPC::MissWedding(std::uint32_t flag)
{
    if (m_courtship != COURTSHIP_ENGAGED || flag != 0)
        return;
    m_courtship = COURTSHIP_MISSED;
    CreateEventNPC(m_event, 0, m_handle, g_Welt.GetTime() + LEAVE_TICKS);
}

void CWifeNPC::SetKidnapped(std::uint32_t flag)
{
    // Must run before the flag is cleared. A release restarts the time since the last talk, so her
    // captivity does not count as days away; clearing a flag that was not set leaves the time
    // alone.
    if (flag == 0 && IsKidnapped())
        m_lastTalk = g_Welt.GetTime();
    if (flag != 0)
        m_flags |= FLAG_KIDNAPPED;
    else
        m_flags &= ~FLAG_KIDNAPPED;
}

void CWifeNPC::MemoryWrite(CMemStream& stream) const
{
    CNPC::MemoryWrite(stream);
    WriteFields(stream, SWifeRecord{const_cast<CWifeNPC&>(*this)});
}

void CWifeNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CNPC::MemoryRead(stream, version);
    SWifeRecord record{*this};
    ReadFields(stream, version, record);
    if (version < VERSION_PORTRAIT)
        m_portrait = std::uint8_t(64 + 2 * m_nation + m_handle.GetSerial() % 2);
}

// The angry portrait goes before the wife's, and the wife's before the stored one. Wives have a
// range of their own: nation 1 with an odd serial gives 76.
std::uint8_t CWifeNPC::GetPortrait() const
{
    if (m_courtship == COURTSHIP_MISSED)
        return 62;
    if (IsWife())
        return std::uint8_t(73 + 2 * m_nation + m_handle.GetSerial() % 2);
    return m_portrait;
}

// Whether she is open to a talk. The checks run from the strongest tie down: kidnapped, married,
// engaged, then the terms for starting a courtship.
bool CWifeNPC::IsAvailable() const
{
    const CHaendler* p = g_Traders.Get(GetPlayerHandle());
    if (p == nullptr || IsKidnapped())
        return false;
    // Looks the wife up instead of testing the handle for empty, so a wife who no longer exists
    // does not bar a new courtship.
    if (GetNPCHandler().Get(p->GetWife()) != nullptr)
        return p->GetWife() == m_handle;
    if (IsEngaged())
        return true;
    const CStadt* town = g_Towns.Get(m_town);
    // A rank of 6 or more is needed. The wait since the last talk also closes her for
    // COURTING_TICKS after a courtship visit, so visits cannot be made back to back.
    if (p->GetRepLevel(m_nation) != 3 || p->GetRank() <= 5 || town == nullptr || !town->HasLicence() ||
        g_Welt.GetTime() - m_lastTalk <= COURTING_TICKS)
        return false;
    CNPCHandler& npcs = GetNPCHandler();
    // Only one courtship runs at a time across all towns: another daughter who accepted recently
    // or is engaged blocks this one.
    for (const CNPC* npc = npcs.GetFirst(); npc != nullptr; npc = npcs.GetNext(npc)) {
        if (npc == this || npc->GetType() != TYPE)
            continue;
        const auto* other = static_cast<const CWifeNPC*>(npc);
        if (other->IsCourtingRecently() || other->IsEngaged())
            return false;
    }
    return true;
}

void CWifeNPC::OnNPCEvent()
{
    const auto* event = dynamic_cast<const CEventNPC*>(g_EventSystem.GetFirst());
    if (event == nullptr || !(event->character == m_handle))
        return;
    // The running event is deleted by the queue once its work is done.
    m_event = CEventHandle();
    if (m_courtship != COURTSHIP_MISSED)
        return;
    if (!m_trader.IsEmpty() && IsInConversation())
        m_visits = VISITS_LEAVING;
    else
        Destroy();
}

void CWifeNPC::ResetConversation()
{
    m_talker = CHaendlerHandle();
    // 255, -32768 and 4 stand for no pirate, no position and no nation. EnterPirates does not
    // reset the position itself, so it relies on this having run.
    m_pirateLast = 255;
    m_pirateFirst = 255;
    m_pirateX = -32768;
    m_pirateY = -32768;
    m_pirateShips = 0;
    m_pirateConvoys = 0;
    m_fleetTown = CStadtHandle();
    m_tips = {};
    m_tipNation = 4;
    m_daysAway = 0;
    m_isWife = 0;
    m_talked = 0;
}

int CWifeNPC::PrepareDialog()
{
    ResetConversation();
    if (const CHaendler* trader = g_Traders.Get(m_trader); trader != nullptr && trader->IsInUse())
        m_talker = m_trader;
    const std::uint32_t now = g_Welt.GetTime();
    m_daysAway = (now - m_lastTalk) / 256;
    if (IsWife()) {
        m_isWife = 1;
        m_state = STATE_WIFE_WELCOME;
        return 0;
    }
    // An acceptance lapses when too much time passes after it. m_visits keeps its value, so the
    // talk opens with her offer again rather than with the first visits.
    if (m_courtship == COURTSHIP_ACCEPTED && now - m_lastTalk > COURTING_TICKS)
        m_courtship = COURTSHIP_NONE;
    m_state = m_courtship == COURTSHIP_MISSED    ? STATE_ANGRY
              : m_courtship == COURTSHIP_ENGAGED ? STATE_ENGAGED
                                                 : STATE_COURTSHIP;
    return 0;
}

void CWifeNPC::OnDialogEnd()
{
    // A refused visit leaves the time alone, so she remains open to a talk. This must come before
    // ResetConversation, which clears both flags.
    if (m_talked != 0 || m_isWife != 0)
        m_lastTalk = g_Welt.GetTime();
    // The last tier is moved on only now, because DialogData still needs 4 while the page is up.
    // From then on EnterArtifacts stays silent.
    if (m_tier == 4)
        m_tier = TIER_ALL_GIVEN;
    m_state = 0;
    const bool talked = m_talked != 0;
    ResetConversation();
    if (talked)
        EmitDestroyed();
}

bool CWifeNPC::EnterArtifacts()
{
    const CHaendler* trader = g_Traders.Get(m_talker);
    // Only the low 20 bits count, one for each artifact.
    const int n = trader != nullptr ? std::popcount(trader->GetArtifacts() & 0xfffffu) : 0;
    if (n == 0 || (m_tier >= TIER_ALL_GIVEN && m_tier != TIER_NONE))
        return false;
    const std::uint8_t old = m_tier;
    // The tier depends on the count but climbs one step a talk. With 20 artifacts at the first
    // talk, TIER_NONE gives 0, and the following talks give 1, 2, 3 and 4, so no hint is passed
    // over. With 12 it stops at 2.
    std::uint8_t tier = 4;
    if (n < 5 || old == TIER_NONE)
        tier = 0;
    else if (n < 10 || old == 0)
        tier = 1;
    else if (n < 15 || old == 1)
        tier = 2;
    else if (n < 20 || old == 2)
        tier = 3;
    const std::uint32_t now = g_Welt.GetTime();
    if (tier != old) {
        m_tier = tier;
        if (tier == 4)
            CSeaMarker::Create(MARKER_TREASURE, 255, 0xffffffffu);
        m_lastArtifactTalk = now;
        return true;
    }
    if (now - m_lastArtifactTalk < ARTIFACT_TALK_TICKS || tier == 4) {
        m_lastArtifactTalk = now;
        return true;
    }
    return false;
}

// Picks the pirate with the most convoys away from his island. True means there is a page to show,
// which includes the page for no pirates; false comes only when a pirate position is still marked
// on the map.
bool CWifeNPC::EnterPirates()
{
    struct SIsland {
        CPiratesIsland* island;
        std::uint16_t away;
    };
    std::vector<SIsland> all, atSea;
    for (CPiratesIsland* island = g_Islands.GetFirst(); island != nullptr;
         island = g_Islands.GetNext(island->GetHandle())) {
        if (!island->IsActive())
            continue;
        std::uint16_t away = 0;
        bool sailing = false;
        for (const CObjectHandle h : island->Convoys)
            if (const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h.GetValue()))) {
                // Away is every convoy not lying at the island; one of them must be at sea as well
                // before a position can be given.
                away += convoy->State != CONVOY_AT_ISLAND ? 1 : 0;
                sailing = sailing || convoy->State == CONVOY_AT_SEA;
            }
        if (away <= 1)
            continue;
        all.push_back({island, away});
        if (sailing)
            atSea.push_back({island, away});
    }
    m_pirateLast = 255;
    m_pirateFirst = 255;
    m_pirateShips = 0;
    m_pirateConvoys = 0;
    if (all.empty())
        return true;
    const auto take = [this](const SIsland& s) {
        m_pirateLast = s.island->NameIndex;
        m_pirateFirst = s.island->FirstNameId;
        std::uint16_t convoys = 0, ships = 0;
        s.island->CountConvoys(convoys, ships);
        m_pirateConvoys = s.away;
        m_pirateShips = ships;
    };
    // With nobody at sea the position stays unset and the page names no place. The strict
    // comparison lets the first island win a tie.
    if (atSea.empty()) {
        std::uint16_t best = 0;
        for (const SIsland& s : all)
            if (s.away > best) {
                best = s.away;
                take(s);
            }
        return true;
    }
    for (const CSeaMarker* marker = g_SeaMarkers.GetFirst(); marker != nullptr;
         marker = g_SeaMarkers.GetNext(marker->GetHandle()))
        if (marker->GetKind() == MARKER_PIRATE)
            return false;
    std::uint16_t best = 0;
    for (const SIsland& s : atSea) {
        if (s.away <= best)
            continue;
        best = s.away;
        take(s);
        const std::int32_t count = s.island->Convoys.GetCount();
        // The convoy is drawn by its place in the list: a draw of 10 with 4 convoys gives 2, the
        // third one. Below zero the counter matches no more, so just one is taken.
        std::int32_t pick = count > 0 ? std::int32_t(Draw() % std::uint32_t(count)) : 0;
        for (const CObjectHandle h : s.island->Convoys)
            if (pick-- == 0)
                if (const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h.GetValue()))) {
                    m_pirateX = std::int16_t(convoy->GetX());
                    m_pirateY = std::int16_t(convoy->GetY());
                }
    }
    if (m_pirateX != -32768 || m_pirateY != -32768)
        if (CSeaMarker* marker = CSeaMarker::CreateHideout(MARKER_PIRATE, m_pirateX, m_pirateY, 0))
            if (std::uint8_t* data = marker->GetActionData())
                data[0] = m_pirateLast;
    return true;
}

// Only the first convoy that still exists decides: when it is not in a known town, later fleets
// are not looked at and the page is left out.
bool CWifeNPC::EnterTreasureFleet()
{
    CNation* nation = g_Welt.GetNation(TREASURE_NATION);
    if (nation == nullptr)
        return false;
    for (const CObjectHandle h : nation->GetTreasureFleets()) {
        const CKonvoi* convoy = g_Convoys.Get(CConvoyHandle(h.GetValue()));
        if (convoy == nullptr)
            continue;
        if (convoy->State != CONVOY_IN_TOWN || g_Towns.Get(convoy->Town) == nullptr)
            return false;
        m_fleetTown = convoy->Town;
        return true;
    }
    return false;
}

void CWifeNPC::ComputeGoodsTip()
{
    // A generator of its own, seeded with the start of the day (5200 becomes 5120), so all talks
    // on one day name the same nation and the world's generator is left alone.
    CRandom random(g_Welt.GetTime() & ~0xffu);
    m_tipNation = std::uint8_t(random.Next() & 3);
    double stock[19] = {};
    double thresholds[19][4] = {};
    if (const CNation* nation = g_Welt.GetNation(m_tipNation))
        for (const CObjectHandle h : nation->GetTowns())
            if (const CStadt* town = g_Towns.Get(CStadtHandle(h.GetValue())))
                for (std::uint8_t g = 0; g < 19; ++g) {
                    stock[g] += double(town->GetGoods().GetUnits(g));
                    for (std::uint8_t k = 0; k < 4; ++k)
                        thresholds[g][k] += double(town->GetThreshold(g, k));
                }
    m_tips = {};
    for (std::uint8_t g = 0; g < 19; ++g) {
        const double price = TipFactor(stock[g], thresholds[g]) * double(CTradePrice::GetBasePrice(g));
        m_tips[g] = {g, std::int32_t(price + 0.5)};
    }
    const auto rate = [](const STip& t) {
        // Price over base price in steps of 1/65536, in 64 bits because a price above 32767 would
        // overflow 32. Goods without a base price get 0 and sort last.
        const std::int64_t base = CTradePrice::GetBasePrice(t.good);
        return base > 0 ? std::int64_t(t.price) * 65536 / base : 0;
    };
    // Goods with equal rates keep their order; DialogData shows the first four.
    std::stable_sort(m_tips.begin(), m_tips.end(), [&](const STip& a, const STip& b) { return rate(a) > rate(b); });
}

// Walks the states until one has a page. The loop sets b to -1 on entering a state, which lets its
// Enter method run; a real button on a page already shown skips that and goes on. A wife's talk
// thus runs through artifacts, pirates, treasure fleet and goods, leaving out what has nothing to
// say.
int CWifeNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    std::int32_t b = button;
    for (;;) {
        switch (m_state) {
        case STATE_COURTSHIP:
            if (b == 0) {
                m_talked = 1;
                // The first three visits only raise the count; the fourth brings the acceptance.
                if (m_visits < 3) {
                    ++m_visits;
                    m_state = STATE_TIME_SPENT;
                } else {
                    m_courtship = COURTSHIP_ACCEPTED;
                    m_state = STATE_ACCEPTED;
                }
            } else if (b == 1) {
                m_state = STATE_NO_TIME;
            }
            return 1;
        case STATE_WIFE_WELCOME:
            m_state = STATE_ARTIFACTS;
            b = -1;
            continue;
        case STATE_ARTIFACTS:
            if (b == -1 && EnterArtifacts())
                return 1;
            m_state = STATE_PIRATES;
            b = -1;
            continue;
        case STATE_PIRATES:
            if (b == -1 && EnterPirates())
                return 1;
            m_state = STATE_TREASURE_FLEET;
            b = -1;
            continue;
        case STATE_TREASURE_FLEET:
            if (b == -1 && EnterTreasureFleet())
                return 1;
            m_state = STATE_GOODS_TIP;
            b = -1;
            continue;
        case STATE_GOODS_TIP:
            ComputeGoodsTip();
            return 1;
        default:
            return 1;
        }
    }
}

void CWifeNPC::DialogData(CNPCDialogData& page)
{
    page.Reset();
    page.SetKind(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(Name(CNames::KIND_FIRST_NAME, m_firstName));
    const CHaendler* trader = g_Traders.Get(m_talker);
    std::u16string first, full;
    if (trader != nullptr)
        first = Name(CNames::KIND_FIRST_NAME, trader->GetFirstNameId());
    FormatTraderFullName(full, m_talker);
    const std::u16string herFirst = Name(CNames::KIND_FIRST_NAME, m_firstName);
    const auto next = [&page] { page.AddButton(LoadText("ID_NPC_NEXT"), true); };
    const auto daughter = [&page](const std::string& code) { page.SetVoice("music/voice/Tochter_" + code + ".mp3"); };
    const auto wife = [&page](const std::string& code) { page.SetVoice("music/voice/Gemahlin_" + code + ".mp3"); };
    const std::uint32_t now = g_Welt.GetTime();
    switch (m_state) {
    case STATE_COURTSHIP:
        if (m_visits < 3) {
            // Joins visit and draw: the second visit with a draw of 1 gives 4, which is text 04
            // and voice 1b. The third visit uses the texts and voices of the second again.
            const std::uint32_t v = m_visits * 3u + Draw() % 3;
            const char* const codes[9] = {"0a", "0b", "0c", "1a", "1b", "1c", "1a", "1b", "1c"};
            if (v < 2) {
                std::u16string shortName, rank;
                if (trader != nullptr)
                    shortName = FormatPersonName(trader->GetFirstNameId(), trader->GetLastNameId());
                FormatRank(rank, trader != nullptr ? trader->GetRank() : 0);
                page.SetText(FillText("ID_NPC_WIFE_WELCOME_DAUGHTER_" + Two(v), {shortName, rank, herFirst}));
            } else if (v == 2) {
                page.SetText(FillText("ID_NPC_WIFE_WELCOME_DAUGHTER_02", {full}));
            } else {
                page.SetText(FillText("ID_NPC_WIFE_WELCOME_DAUGHTER_" + Two(3 + (v - 3) % 3), {first}));
            }
            daughter(codes[v]);
        } else {
            const std::uint32_t r = Draw() % 3;
            page.SetText(FillText("ID_NPC_WIFE_OFFER_" + Two(r), {first}));
            daughter(std::string("2") + char('a' + r));
        }
        next();
        break;
    case STATE_ANGRY:
        page.SetText(FillText("ID_NPC_WIFE_DAUGHTER_ANGRY_" + Two(Draw() & 1), {herFirst}));
        break;
    case STATE_ENGAGED:
        page.SetText(FillText("ID_NPC_WIFE_PREPARE", {first}));
        daughter("4a");
        break;
    case STATE_TIME_SPENT: {
        std::u16string herFull;
        GetName(herFull);
        const std::uint32_t tick = now & 0xff;
        page.SetText(FillText("ID_NPC_WIFE_SPEND_TIME_" + Two(tick < 86 ? 0 : tick < 172 ? 1 : 2), {herFull}));
        break;
    }
    case STATE_NO_TIME:
        page.SetText(LoadText("ID_NPC_WIFE_NO_TIME"));
        break;
    case STATE_ACCEPTED:
        page.SetText(LoadText("ID_NPC_WIFE_ACCEPTED"));
        daughter("3a");
        break;
    case STATE_WIFE_WELCOME: {
        // Five days away still count as 0, 6 as 1, 11 as 2 and 21 as 3.
        const std::uint32_t x = m_daysAway > 20 ? 3 : m_daysAway > 10 ? 2 : m_daysAway > 5 ? 1 : 0;
        const std::uint32_t y = now % 3;
        page.SetText(FillText("ID_NPC_WIFE_WELCOME_WIFE_" + Two(x) + "_" + Two(y), {first}));
        wife(std::to_string(x) + char('a' + y));
        next();
        break;
    }
    case STATE_ARTIFACTS: {
        std::int32_t fine = 0, coarse = 0;
        std::int16_t x = 0, y = 0;
        CSchatzPosTable::Of(CSchatzPosTable::TREASURE).GetPos(GetTreasurePosIndex(), x, y);
        CWelt::GetPosDescrIdx(x, y, fine, coarse);
        const char* const ids[4] = {"ID_NPC_WIFE_ARTIFACTS_1", "ID_NPC_WIFE_ARTIFACTS_5", "ID_NPC_WIFE_ARTIFACTS_10",
                                    "ID_NPC_WIFE_ARTIFACTS_15"};
        // The hint narrows with the tier: no place below 2, the wide region for 2 and 3, the map
        // cell for 4.
        if (m_tier < 2) {
            page.SetText(LoadText(ids[m_tier]));
        } else if (m_tier < 4) {
            page.SetText(FillText(ids[m_tier], {g_Names.GetMapDirName(std::uint32_t(coarse))}));
        } else {
            std::u16string cell;
            g_Names.GetMapPosName(std::uint32_t(fine), cell);
            page.SetText(FillText("ID_NPC_WIFE_ARTIFACTS_20", {cell}));
        }
        wife(std::to_string(4 + std::min<std::uint32_t>(m_tier, 4)) + "a");
        next();
        break;
    }
    case STATE_PIRATES: {
        std::u16string pirate = m_pirateFirst == 255 ? Name(CNames::KIND_PIRATE, m_pirateLast)
                                                     : Name(CNames::KIND_FIRST_NAME, m_pirateFirst) + u" " +
                                                           Name(CNames::KIND_LAST_NAME, m_pirateLast);
        if (m_pirateLast == 255) {
            page.SetText(LoadText("ID_NPC_WIFE_PIRATES_00"));
            wife("9a");
        } else if (m_pirateX == -32768 && m_pirateY == -32768) {
            page.SetText(FillText("ID_NPC_WIFE_PIRATES_01", {pirate, Number(m_pirateConvoys), Number(m_pirateShips)}));
            wife("10a");
        } else {
            std::int32_t fine = 0, coarse = 0;
            CWelt::GetPosDescrIdx(m_pirateX, m_pirateY, fine, coarse);
            std::u16string cell;
            g_Names.GetMapPosName(std::uint32_t(fine), cell);
            page.SetText(
                FillText("ID_NPC_WIFE_PIRATES_02", {pirate, Number(m_pirateConvoys), Number(m_pirateShips), cell}));
            wife("11a");
        }
        next();
        break;
    }
    case STATE_TREASURE_FLEET: {
        std::u16string town;
        g_Names.GetTownName(m_fleetTown, town);
        page.SetText(FillText("ID_NPC_WIFE_TREASURE_FLEET", {town}));
        wife("12a");
        next();
        break;
    }
    case STATE_GOODS_TIP: {
        std::vector<std::u16string> args{Name(CNames::KIND_NATION, m_tipNation)};
        // Three entries for each of the best four goods, after the nation, make the 13 that the
        // text takes. A price of 180 on a base of 120 shows as 150.
        for (std::size_t i = 0; i < 4; ++i) {
            const STip& tip = m_tips[i];
            const std::int32_t base = CTradePrice::GetBasePrice(tip.good);
            args.push_back(FormatGoodName(tip.good));
            args.push_back(Number(base > 0 ? tip.price * 100 / base : 0));
            args.push_back(FormatGoldInText(tip.price, true));
        }
        const std::u16string text =
            FillText("ID_NPC_WIFE_GOODS", {args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7],
                                           args[8], args[9], args[10], args[11], args[12]});
        page.SetText(text);
        wife("13a");
        break;
    }
    default:
        break;
    }
}

/*
 * Queues the player's messages and turns them into text on request. A post must pass the option
 * bits, gets a town header where one is due, and then goes through a filter by type that also
 * moves the repetition clocks and town flags on. Setting a flag queues an expiry object in the
 * real-time queue, which comes back through ExpireTownFlag. Apart from the scripts' ready texts,
 * the wording is made in FormatMessage from the objects as they are then, so a convoy that is gone
 * is named from the values captured at posting.
 */
#include "Simulation/Events/Messages/CMessageSystem.h"

#include "Simulation/CGameGlobals.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Events/Messages/CMessageTownFlagExpiry.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneCore.h"

#include <memory>

namespace {

CMessageSystem* g_instance = nullptr;

void ExitMessageSystem()
{
    delete g_instance;
    // Cleared so that a later GetMessageSystem makes a new object instead of returning the deleted
    // one.
    g_instance = nullptr;
}

// Initialized for its side effect, the registration of the exit function; the value itself is not
// read.
[[maybe_unused]] const bool s_registered =
    NOrvane::RegisterDelayedInitialization(nullptr, &ExitMessageSystem, "MessageSystem:Application");

// The text id of each type 0-70.
const char* const kTextIds[71] = {
    "ID_MSG_NONE",
    "ID_MSG_AUTOTRADE_INTERRUPT",
    "ID_MSG_MISSION_ACHIEVED",
    "ID_MSG_MISSION_FAILED",
    "ID_MSG_RAW_MAT_MISSING",
    "ID_MSG_WORKER_MISSING",
    "ID_MSG_BUILDING_COMPLETE",
    "ID_MSG_AUTOTRADE_SHIP_LOST",
    "ID_MSG_PLAYER_LEVELUP",
    "ID_MSG_LOAN_FROM_PLAYER",
    "ID_MSG_LOAN_TO_PLAYER",
    "ID_MSG_NONE",
    "ID_MSG_CONVOY_REPAIRED",
    "ID_MSG_NATION_HOSTILE_START",
    "ID_MSG_NATION_HOSTILE_END",
    "ID_MSG_PIRATE_ISLAND_DISCOVERED",
    "ID_MSG_BUILDING_LOST",
    "ID_MSG_WAR_BEGIN",
    "ID_MSG_WAR_END",
    "ID_MSG_PIRATE_ISLAND_KNOWN",
    "ID_MSG_PIRATE_ISLAND_GROWTH",
    "ID_MSG_PIRATE_ISLAND_NEW",
    "ID_MSG_PIRATE_ISLAND_DESTROYED",
    "ID_MSG_PIRATE_ATTACKS_AUTOTRADE",
    "ID_MSG_MILITARY_ATTACKS_AUTOTRADE",
    "ID_MSG_TOWN_ANNEX",
    "ID_MSG_TREASUREFLEET_SIGHTED",
    "ID_MSG_PLAGUE",
    "ID_MSG_GOLD",
    "ID_MSG_STARVATION",
    "ID_MSG_RATS",
    "ID_MSG_RATS_LOST_GOODS",
    "ID_MSG_PIRATE_ATTACK_TOWN_OK",
    "ID_MSG_PIRATE_ATTACK_TOWN_KO",
    "ID_MSG_NATION_ATTACK_TOWN_OK",
    "ID_MSG_NATION_ATTACK_TOWN_KO",
    "ID_MSG_INDIANS_ATTACK_TOWN",
    "ID_MSG_AUTOTRADE_DISBAND",
    "ID_MSG_PLAYER_PIRATE_DESTROYED",
    "ID_MSG_FIRE",
    "ID_MSG_SHIP_REPAIRED",
    "ID_MSG_WEDDING",
    "ID_MSG_CELEBRATION_%02d",
    "ID_MSG_BUCC_ATTACK_TOWN_OK",
    "ID_MSG_BUCC_ATTACK_TOWN_KO",
    "ID_MSG_BUCC_DESTROYED",
    "ID_MSG_NEW_LICENCE",
    "ID_MSG_NEW_TOWN",
    "ID_MSG_PLAYER_LEVELUP_DESCR_%02d",
    "ID_MSG_SNEAK",
    "ID_MSG_AI_FACTORY_RAZED",
    "ID_MSG_LOM_EXPIRED",
    "ID_MSG_TOWN_GOV_MISSION",
    "ID_MSG_TOWN_MARKET_NPC",
    "ID_MSG_TOWN_TAVERN_NPC",
    "ID_MSG_TOWN_WORKER_MISSING",
    "ID_MSG_TOWN_RAW_MAT_MISSING",
    "ID_MSG_TOWN_STARVATION",
    "ID_MSG_TOWN_PLAGUE",
    "ID_MSG_TOWN_STORM",
    "ID_MSG_TOWN_GOLD",
    "ID_MSG_TOWN_RATS",
    "ID_MSG_TOWN_RECOVERY",
    "ID_MSG_TOWN_PLAGUE_RECOVERY",
    "ID_MSG_TOWN_LOW_LQ",
    "ID_MSG_TOWN_LOW_LIVING_ROOM",
    "ID_MSG_TOWN_SETTLERS_MISSING",
    "ID_MSG_TOWN_SNEAK",
    "ID_MSG_TOWN_FREE_SHIP",
    "ID_MSG_TOWN_CAPTAIN",
    "ID_MSG_TOWN_SEP",
};

// The reason lines of type 1, by the first set bit of its second value.
const char* const kInterruptReasons[5] = {
    "ID_MSG_AUTOTRADE_INTERRUPT_FULL",         "ID_MSG_AUTOTRADE_INTERRUPT_GOODS",    "ID_MSG_AUTOTRADE_INTERRUPT_HULL",
    "ID_MSG_AUTOTRADE_INTERRUPT_ORDER_CHANGE", "ID_MSG_AUTOTRADE_INTERRUPT_OVERLOAD",
};

// The filter also relies on this range before it indexes the four-entry hostile clocks with a
// posted value.
bool IsNation(std::int32_t value)
{
    return value >= 0 && value <= 3;
}

bool ConvoyResolves(std::uint32_t handle)
{
    return CConvoyHandle(CObjectHandle(handle)).Resolve() != nullptr;
}

bool IslandResolves(std::uint32_t handle)
{
    return CIslandHandle(CObjectHandle(handle)).Resolve() != nullptr;
}

std::u16string NameOf(std::uint8_t kind, std::int32_t index)
{
    std::u16string out;
    // An index outside 16 bits becomes 0xffff before the cast, because the cast alone would wrap
    // 65536 to 0 and name the wrong entry.
    g_Names.FormatName(kind, std::uint16_t(index < 0 || index > 0xffff ? 0xffff : index), out);
    return out;
}

std::u16string TownLink(const CMessage& message)
{
    return FormatMsgBoxTownLink(CStadtHandle(CObjectHandle(message.GetHandle())));
}

// The convoy's link while it exists, else the name captured at posting.
std::u16string ConvoyName(const CMessage& message)
{
    const CConvoyHandle convoy(CObjectHandle(message.GetHandle()));
    if (convoy.Resolve() != nullptr)
        return FormatMsgBoxLink(convoy);
    const std::uint32_t value = std::uint32_t(message.GetValue());
    // Undoes the packing of the CMessage constructor: 0x80000307 gives first name 3 and surname 7.
    // Without the top bit the value is an index of a pooled convoy name.
    if ((value & 0x80000000u) != 0)
        return NameOf(CNames::KIND_FIRST_NAME, std::int32_t(value >> 8 & 0xff)) + u" " +
               NameOf(CNames::KIND_LAST_NAME, std::int32_t(value & 0xff));
    return NameOf(CNames::KIND_CONVOY, std::int32_t(value));
}

std::u16string PirateName(const CMessage& message)
{
    const CPiratesIsland* island = CIslandHandle(CObjectHandle(message.GetHandle())).Resolve();
    // The name is read from the island at formatting time and nothing is captured at posting, so
    // an island that is gone yields an empty name.
    return island != nullptr ? NameOf(CNames::KIND_PIRATE, island->NameIndex) : std::u16string();
}

// A town character's name: its first and last name (the last only when it has one).
std::u16string CharacterName(std::int32_t value)
{
    // For the character messages the value is itself an object handle, not a number or a name
    // index.
    const CNPC* npc = CNPCHandle(CObjectHandle(std::uint32_t(value))).Resolve();
    if (npc == nullptr)
        return {};
    std::u16string name = NameOf(CNames::KIND_FIRST_NAME, npc->GetFirstNameId());
    if (npc->GetLastNameId() != 255)
        name += u" " + NameOf(CNames::KIND_LAST_NAME, npc->GetLastNameId());
    return name;
}

std::u16string Gold(std::int32_t amount)
{
    std::u16string out;
    FormatGoldInline(out, amount);
    return out;
}

std::u16string ReputationLevel(std::int32_t nation)
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    // The trader's own level, 0-3: a reputation below zero is level 0.
    return FormatReputation(player != nullptr ? player->GetRepLevel(unsigned(nation)) : 0);
}

}  // namespace

CMessageSystem& GetMessageSystem()
{
    if (g_instance == nullptr)
        g_instance = new CMessageSystem;
    return *g_instance;
}

bool CMessageSystem::PassClock(std::uint32_t& entry, std::uint32_t interval)
{
    const std::uint32_t now = g_Welt.GetTime();
    // The unsigned difference stays right when the game time wraps. With an entry of 1000 and an
    // interval of 2560, time 3560 is refused and 3561 passes. A refused message leaves the entry
    // alone, so steady posting cannot push the next one further away.
    if (now - entry <= interval)
        return false;
    entry = now;
    return true;
}

void CMessageSystem::PostMessage(std::int32_t type, std::uint32_t handle, std::int32_t value, std::int32_t second)
{
    // A special script text at the front blocks new posts until it is popped; while other messages
    // are still ahead of it, it blocks nothing.
    if (!m_queue.empty() && m_queue.front().GetType() == TYPE_SCRIPT_SPECIAL)
        return;
    const std::uint32_t flags = GetGameGlobals().flags;
    // Types 8 and 48 hang on a bit of their own, so they can be switched independently of all
    // other messages.
    const std::uint32_t needed =
        type == 8 || type == 48 ? CGameGlobals::LEVEL_UP_MESSAGES : CGameGlobals::MESSAGES_UNLOCKED;
    if ((flags & needed) == 0)
        return;
    const CStadtHandle town(CObjectHandle{handle});
    const bool townResolves = town.Resolve() != nullptr;
    if (type >= FIRST_TOWN_FLAG_TYPE && type <= LAST_TOWN_FLAG_TYPE && townResolves) {
        // Successive messages for one town share a header. An empty queue calls for a new one even
        // for the same town, because the earlier header has been popped or cleared by then.
        if (!(town == m_lastHeaderTown) || m_queue.empty()) {
            m_lastHeaderTown = town;
            m_queue.emplace_back(TYPE_HEADER, handle, value, second);
        }
    } else {
        // Any other message ends the town's run, so the next town message gets a fresh header even
        // if it is for the same town.
        m_lastHeaderTown = CStadtHandle();
    }
    // Types 71 and 72 carry a text and come in through AddMessage only. The bounds also keep the
    // type a valid index into kTextIds.
    if (type < 1 || type > TYPE_HEADER)
        return;
    if (!PassesFilter(type, handle, value, second))
        return;
    m_queue.emplace_back(type, handle, value, second);
}

// Call it once per post and append the message when it returns true: a pass moves a clock on or
// sets a flag, so asking again for the same type and town would usually be refused.
bool CMessageSystem::PassesFilter(std::int32_t type, std::uint32_t handle, std::int32_t value, std::int32_t second)
{
    const CStadtHandle town(CObjectHandle{handle});
    const CStadt* object = town.Resolve();
    switch (type) {
    case 2:
    case 3:
    case 8:
    case 11:
    case 48:
    case TYPE_HEADER:
        return true;
    case 1:
    case 7:
    case 12:
    case 23:
    case 24:
    case 37:
    case 38:
        return ConvoyResolves(handle);
    case 4:
    case 5: {
        if (object == nullptr)
            return false;
        const std::uint16_t slot = town.GetSlotIndex();
        // Must come before the clock arrays are indexed, as they hold CLOCK_TOWNS entries.
        if (slot >= CLOCK_TOWNS)
            return true;
        return PassClock(type == 4 ? m_rawMaterialClock[slot] : m_workerClock[slot], TOWN_CLOCK_TICKS);
    }
    case 13:
    case 14:
        // The value indexes a clock array below, so it is checked first.
        if (!IsNation(value))
            return false;
        return PassClock(type == 13 ? m_hostileStartClock[value] : m_hostileEndClock[value], NATION_CLOCK_TICKS);
    case 15:
    case 19:
    case 20:
    case 21:
    case 22:
        return IslandResolves(handle);
    case 17:
    case 18:
        return IsNation(value) && IsNation(second);
    case 34:
    case 35:
        return object != nullptr && IsNation(value);
    case 43:
    case 44:
        return object != nullptr && value >= 0 && value < 50;
    case 45:
        return value >= 0 && value < 50;
    case 51:
        return IsNation(value);
    case 53:
    case 54:
        // These two also need the character in the value to exist, since their text is that
        // character's name. They then share the town flag step with the other town messages.
        if (object == nullptr || CNPCHandle(CObjectHandle(std::uint32_t(value))).Resolve() == nullptr)
            return false;
        [[fallthrough]];
    case 52:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
        // The test has to precede the set, which would otherwise make it true for the message
        // being posted. It also keeps a message that is held back from queueing another expiry.
        if (TestTownFlag(town, type))
            return false;
        SetTownFlag(town, type);
        return true;
    default:
        // Every other type names a town.
        return object != nullptr;
    }
}

void CMessageSystem::AddMessage(const std::u16string& text, bool special)
{
    if (!m_queue.empty() && m_queue.front().GetType() == TYPE_SCRIPT_SPECIAL)
        return;
    if ((GetGameGlobals().flags & CGameGlobals::MESSAGES_UNLOCKED) == 0)
        return;
    // A script text has no object, so the handle and both values are 0. The last header town is
    // left as it is.
    m_queue.emplace_back(special ? TYPE_SCRIPT_SPECIAL : TYPE_SCRIPT, 0, 0, 0, text);
}

// Keeping the last header town does no harm to the next town message: the queue is empty
// afterwards, and that alone makes PostMessage queue a header.
void CMessageSystem::Reset()
{
    m_townFlags.fill(0);
    m_rawMaterialClock.fill(0);
    m_workerClock.fill(0);
    m_hostileStartClock.fill(0);
    m_hostileEndClock.fill(0);
    m_queue.clear();
}

// Ends the life of the message GetFront returned, so a pointer taken from it must not be used
// afterwards. Appending to the list leaves such a pointer valid.
void CMessageSystem::PopFront()
{
    if (!m_queue.empty())
        m_queue.pop_front();
}

bool CMessageSystem::TestTownFlag(CStadtHandle town, std::int32_t type) const
{
    if (type < FIRST_TOWN_FLAG_TYPE || type > LAST_TOWN_FLAG_TYPE || town.Resolve() == nullptr)
        return false;
    const std::uint16_t slot = town.GetSlotIndex();
    // One 64-bit word per type, one bit per town slot: type 58 in slot 5 is bit 5 of entry 6. The
    // slot is compared first, because a shift by 64 or more is undefined.
    return slot < FLAG_TOWNS && (m_townFlags[type - FIRST_TOWN_FLAG_TYPE] >> slot & 1) != 0;
}

void CMessageSystem::SetTownFlag(CStadtHandle town, std::int32_t type)
{
    if (type < FIRST_TOWN_FLAG_TYPE || type > LAST_TOWN_FLAG_TYPE || town.Resolve() == nullptr)
        return;
    const std::uint16_t slot = town.GetSlotIndex();
    // The 64-bit one matters: a plain int shifted this way could not reach the upper slots.
    if (slot < FLAG_TOWNS)
        m_townFlags[type - FIRST_TOWN_FLAG_TYPE] |= std::uint64_t(1) << slot;
    // The expiry object belongs to the real-time queue from here on. When there is no such queue,
    // the bit stays until ClearTownFlag or Reset clears it.
    if (CRTEventSystem* queue = GetRTEventSystem())
        queue->AddCountdown(std::make_unique<CMessageTownFlagExpiry>(town, type), TOWN_FLAG_SECONDS);
}

void CMessageSystem::ClearTownFlag(CStadtHandle town, std::int32_t type)
{
    if (type < FIRST_TOWN_FLAG_TYPE || type > LAST_TOWN_FLAG_TYPE || town.Resolve() == nullptr)
        return;
    const std::uint16_t slot = town.GetSlotIndex();
    if (slot < FLAG_TOWNS)
        m_townFlags[type - FIRST_TOWN_FLAG_TYPE] &= ~(std::uint64_t(1) << slot);
}

// Only the slot in the handle counts here, so unlike in ClearTownFlag there is no check that the
// town still resolves.
void CMessageSystem::ExpireTownFlag(CStadtHandle town, std::int32_t type)
{
    if (type < FIRST_TOWN_FLAG_TYPE || type > LAST_TOWN_FLAG_TYPE)
        return;
    const std::uint16_t slot = town.GetSlotIndex();
    if (slot < FLAG_TOWNS)
        m_townFlags[type - FIRST_TOWN_FLAG_TYPE] &= ~(std::uint64_t(1) << slot);
}

void CMessageSystem::FormatMessage(const CMessage& message, std::u16string& text) const
{
    const std::int32_t type = message.GetType();
    const std::int32_t value = message.GetValue();
    // Handled before the range check and the table lookup, since kTextIds ends at type 70.
    if (type == TYPE_SCRIPT || type == TYPE_SCRIPT_SPECIAL) {
        text = message.GetText();
        return;
    }
    if (type < 1 || type > TYPE_HEADER) {
        text = u"ERROR";
        return;
    }
    const char* id = kTextIds[type];
    switch (type) {
    case 2:
    case 3:
    case 11:
    case 15:
    case 52:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
        text = LoadText(id);
        return;
    case 1: {
        text = FillText(id, {ConvoyName(message)});
        const std::uint32_t reasons = std::uint32_t(message.GetSecondValue());
        // Only the lowest set bit is told: reasons of 6 have bits 1 and 2 set and add the GOODS
        // line alone. With none of the five bits set the text stays without a reason. The bits
        // were posted as the value and moved to the second value by the CMessage constructor.
        for (unsigned bit = 0; bit < 5; ++bit) {
            if ((reasons >> bit & 1) != 0) {
                text += LoadText(kInterruptReasons[bit]);
                break;
            }
        }
        return;
    }
    case 7:
    case 12:
    case 23:
    case 24:
    case 37:
    case 38:
        text = FillText(id, {ConvoyName(message)});
        return;
    case 6:
        text = FillText(id, {TownLink(message), NameOf(CNames::KIND_BUILDING, value)});
        return;
    case 8:
        text = FillText(id, {NameOf(CNames::KIND_RANK, value)});
        return;
    case 9:
    case 10:
        text = FillText(id, {TownLink(message), Gold(value)});
        return;
    case 13:
    case 51:
        text = FillText(id, {NameOf(CNames::KIND_NATION, value)});
        return;
    case 14:
        // The level is the player's standing when the text is built, not when the message was
        // posted.
        text = FillText(id, {NameOf(CNames::KIND_NATION, value), ReputationLevel(value)});
        return;
    case 17:
    case 18:
        text =
            FillText(id, {NameOf(CNames::KIND_NATION, value), NameOf(CNames::KIND_NATION, message.GetSecondValue())});
        return;
    case 19:
    case 20:
    case 21:
    case 22:
        text = FillText(id, {PirateName(message)});
        return;
    case 34:
    case 35:
        text = FillText(id, {TownLink(message), NameOf(CNames::KIND_NATION, value)});
        return;
    case 42:
        // The table entry is a pattern with a two-digit number, so the id is formed from the value
        // before the text is filled.
        text = FillText(FormatIndexedName(id, value, 0), {TownLink(message)});
        return;
    case 43:
    case 44:
        text = FillText(id, {NameOf(CNames::KIND_BUCCANEER, value), TownLink(message)});
        return;
    case 45:
        text = FillText(id, {NameOf(CNames::KIND_BUCCANEER, value)});
        return;
    // Picks among fixed text ids by the value and does not use the pattern in kTextIds. Values 1,
    // 2 and 9 have their own texts and those above 9 share one; the rest, such as 3 to 8, take the
    // general text with the limits. The limits come from the player's rank at formatting time, or
    // rank 0 without a player, and not from the value.
    case 48: {
        const CHaendler* player = GetPlayerHandle().Resolve();
        const std::uint8_t rank = player != nullptr ? player->GetRank() : 0;
        const std::u16string convoys = NumberGroupedText(CHaendler::GetRankConvoyLimit(rank));
        const std::u16string licences = NumberGroupedText(CHaendler::GetRankLicenceLimit(rank));
        if (value == 1)
            text = FillText("ID_MSG_PLAYER_LEVELUP_DESCR_00", {u""});
        else if (value == 2)
            text = FillText("ID_MSG_PLAYER_LEVELUP_DESCR_04", {convoys, licences});
        else if (value == 9)
            text = LoadText("ID_MSG_PLAYER_LEVELUP_DESCR_02");
        else if (value > 9)
            text = LoadText("ID_MSG_PLAYER_LEVELUP_DESCR_03");
        else
            text = FillText("ID_MSG_PLAYER_LEVELUP_DESCR_01", {convoys, licences});
        return;
    }
    case 53:
    case 54:
        text = FillText(id, {CharacterName(value)});
        return;
    default:
        // The town messages and the town header.
        text = FillText(id, {TownLink(message)});
        return;
    }
}

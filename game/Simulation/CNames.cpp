/*
 * Turns name indices into display text, stores names added during play and draws little-used name
 * pairs for new persons. FormatName is the central lookup: built-in names are loaded by text id,
 * added ones come from the custom and convoy tables, and FormatConvoyName builds on it. Names
 * enter the tables through AddName or a load, and the index handed out stays valid until Clear,
 * since entries are not removed singly. The use counts that steer CreateRandomName are not part of
 * the stream; reading rebuilds them from the living captains and traders.
 */
#include "Simulation/CNames.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/TextFormat.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

#include <algorithm>

CNames g_Names;

namespace {

// The order matters: FormatName uses building index - 22 as the position, so index 25 takes entry
// 3, the MARKT id.
const char* const kBuildingIds[10] = {"IDTM_GEBAEUDE_LAGERHAUS", "IDTM_GEBAEUDE_SCHULE", "IDTM_GEBAEUDE_SPITAL",
                                      "IDTM_GEBAEUDE_MARKT",     "IDTM_GEBAEUDE_TURM",   "IDTM_GEBAEUDE_KNEIPE",
                                      "IDTM_GEBAEUDE_WERFT",     "IDTM_GEBAEUDE_KIRCHE", "IDTM_GEBAEUDE_PLATZ",
                                      "IDTM_GEBAEUDE_BAUM"};

// The town name index that each map cell's text names.
const std::uint8_t kMapCellTowns[48] = {0, 1,  3,  16, 16, 16, 16, 16, 0, 0,  5,  5,  19, 19, 19, 19,
                                        7, 11, 12, 25, 28, 32, 35, 37, 8, 13, 14, 46, 47, 34, 35, 40,
                                        8, 10, 45, 45, 49, 50, 55, 58, 8, 10, 45, 45, 48, 51, 55, 59};

// The drawn ranges of first and last names by region; the end is exclusive, so the last index of
// each nation's block is never drawn.
const std::uint16_t kRegionStart[CNames::REGIONS] = {0, 25, 50, 75, 0};
// Region 1 draws indices 25 to 48, while region 4 draws across the nations, from 0 to 98.
const std::uint16_t kRegionEnd[CNames::REGIONS] = {24, 49, 74, 99, 99};

constexpr std::uint32_t NPC_GOVERNOR = 1;

// Puts the number into the text id and loads that text, so "ID_NATION_%d" with 2 asks for
// ID_NATION_2.
std::u16string Indexed(const char* format, std::uint32_t index)
{
    return LoadText(FormatIndexedName(format, std::int32_t(index), 0));
}

// Reads up to the first 0, or all N characters when the array holds none.
template <std::size_t N>
std::u16string Stored(const std::array<std::uint16_t, N>& chars)
{
    std::u16string text;
    for (const std::uint16_t c : chars) {
        if (c == 0)
            break;
        text.push_back(static_cast<char16_t>(c));
    }
    return text;
}

// Copies at most N - 1 characters and the terminating 0.
template <std::size_t N>
void Store(std::array<std::uint16_t, N>& chars, const std::u16string& name)
{
    // Clearing the whole array first supplies the terminator and leaves no rest of a longer, older
    // name to reach the save.
    chars.fill(0);
    for (std::size_t i = 0; i < name.size() && i + 1 < N && name[i] != 0; ++i)
        chars[i] = static_cast<std::uint16_t>(name[i]);
}

// The least used index of [s, e): ties broken by r, whose nibbles are swapped once it was used.
template <typename T>
std::uint16_t LeastUsed(const T* uses, std::uint16_t s, std::uint16_t e, std::uint8_t& r)
{
    // Expects s < e; for an empty range it returns s without looking at any count.
    std::uint16_t c = s;
    std::uint32_t ties = 1;
    for (std::uint16_t i = s; i < e; ++i) {
        if (uses[i] < uses[c]) {
            c = i;
            ties = 1;
        } else if (uses[i] == uses[c]) {
            ++ties;
        }
    }
    if (ties > 1) {
        std::uint32_t n = r % ties;
        // r is the caller's variable, so a second draw with it breaks ties differently: 0x3A
        // becomes 0xA3.
        r = std::uint8_t(r << 4 | r >> 4);
        // The walk begins on c itself, and that counts as a step: n = 1 stays on c, n = 2 moves to
        // the next index with the same count.
        while (n > 0)
            for (std::uint16_t k = c; k < e && n > 0; ++k)
                if (uses[k] == uses[c]) {
                    c = k;
                    --n;
                }
    }
    return c;
}

}  // namespace

// First and last names share the custom table, so one added name raises both counts. Kinds not
// listed here report 0 although FormatName may know them.
std::uint16_t CNames::GetNameCount(std::uint8_t kind) const
{
    switch (kind) {
    case KIND_FIRST_NAME:
        return std::uint16_t(130 + m_customCount);
    case KIND_LAST_NAME:
        return std::uint16_t(100 + m_customCount);
    case KIND_CONVOY:
        return m_convoyCount;
    case KIND_BUCCANEER:
        return 50;
    case KIND_NATION:
        return 4;
    default:
        return 0;
    }
}

// An index outside the ranges of its kind leaves the text empty, except for buccaneers, where 50
// and above give the military convoy's text.
void CNames::FormatName(std::uint8_t kind, std::uint16_t index, std::u16string& text) const
{
    text.clear();
    switch (kind) {
    case KIND_FIRST_NAME:
        if (index < FIRST_NAMES)
            text = Indexed("ID_VNAME_%03d", index);
        else if (index - CUSTOM_FIRST < m_customCount)
            text = Stored(m_customNames[index - CUSTOM_FIRST]);
        else if (index >= 200 && index <= 254)
            text = Indexed("ID_SNAME_%03d", index - 200u);
        break;
    case KIND_LAST_NAME:
        if (index < LAST_NAMES)
            text = Indexed("ID_NNAME_%03d", index);
        else if (index - CUSTOM_LAST < m_customCount)
            text = Stored(m_customNames[index - CUSTOM_LAST]);
        break;
    case KIND_CONVOY:
        if (index < m_convoyCount)
            text = Stored(m_convoyNames[index]);
        break;
    case KIND_BUCCANEER:
        text = index < 50 ? Indexed("ID_BUCC_%02d", index) : LoadText("ID_CONVOY_MILITARY");
        break;
    case KIND_BUILDING:
        // Indices 0 to 15 have a text each, 16 to 21 share one, and 22 to 31 go through
        // kBuildingIds.
        if (index < 16)
            text = Indexed("IDTM_GEBAEUDE_BETRIEB_%02u", index);
        else if (index < 22)
            text = LoadText("IDTM_GEBAEUDE_WOHNGEBAEUDE");
        else if (index < 32)
            text = LoadText(kBuildingIds[index - 22]);
        break;
    case KIND_NATION:
        if (index < 4)
            text = Indexed("ID_NATION_%d", index);
        break;
    case KIND_SHIP_TYPE:
        if (index < 18)
            text = Indexed("IDTM_SCHIFFSTYPE_%02d", index);
        break;
    case KIND_RANK:
        if (index < 17)
            text = Indexed("IDTM_RANG_%02d", index);
        break;
    case KIND_GOOD:
        if (index < 20)
            text = Indexed("IDTM_WARE_%02d", index);
        break;
    case KIND_PIRATE:
        if (index < 30)
            text = Indexed("ID_PIRAT_%02d", index);
        break;
    case KIND_ARTIFACT:
        if (index < 20)
            text = Indexed("ID_ARTIFACT_DESC_%02d", index);
        break;
    default:
        break;
    }
}

bool CNames::GetTownNameByIndex(std::uint16_t index, std::u16string& text) const
{
    // A stored name wins over the text resource; a founded town whose stored name is empty falls
    // back to the text for its number.
    if (index >= FIRST_FOUNDED_TOWN && index < FIRST_FOUNDED_TOWN + TOWN_NAMES &&
        !m_townNames[index - FIRST_FOUNDED_TOWN].empty())
        text = m_townNames[index - FIRST_FOUNDED_TOWN];
    else
        text = Indexed("ID_TOWN_%02d", index);
    return !text.empty();
}

// Ignores a handle that does not resolve and a town outside the founded range, so the built-in
// towns cannot be renamed here. Storing an empty name brings the standard text back.
void CNames::SetNewTownName(CStadtHandle town, const std::u16string& name)
{
    if (town.Resolve() == nullptr)
        return;
    const std::uint16_t index = town.GetSlotIndex();
    if (index < FIRST_FOUNDED_TOWN || index >= FIRST_FOUNDED_TOWN + TOWN_NAMES)
        return;
    std::u16string& stored = m_townNames[index - FIRST_FOUNDED_TOWN];
    // Cuts at an embedded 0 or at TOWN_NAME_CHARS - 1, whichever comes first. Without a 0, find
    // gives npos, the largest value, and min picks the limit.
    stored = name.substr(0, std::min<std::size_t>(name.find(u'\0'), TOWN_NAME_CHARS - 1));
}

void CNames::GetTownName(CStadtHandle town, std::u16string& text) const
{
    text.clear();
    // A town's name index is its fixed town number, which is its slot.
    if (town.Resolve() != nullptr)
        GetTownNameByIndex(town.GetSlotIndex(), text);
}

void CNames::GetMapPosName(std::uint32_t cell, std::u16string& text, bool withoutTown) const
{
    text.clear();
    if (cell > 47)
        return;
    // The X stands in for the town when the caller wants none; otherwise the lookup replaces it.
    std::u16string town = u"X";
    if (!withoutTown)
        GetTownNameByIndex(kMapCellTowns[cell], town);
    text = FillText(FormatIndexedName("ID_GLOBAL_MAP_POS_%02d", std::int32_t(cell), 0), {town});
}

std::u16string CNames::GetMapPosText(std::uint32_t cell) const
{
    return cell <= 47 ? Indexed("ID_GLOBAL_MAP_POS2_%02d", cell) : std::u16string();
}

std::u16string CNames::GetMapDirName(std::uint32_t direction) const
{
    return direction < 12 ? Indexed("ID_GLOBAL_MAP_DIR_%02d", direction) : std::u16string();
}

std::u16string CNames::GetArtifactDesc(std::uint32_t index) const
{
    return index < 20 ? Indexed("ID_ARTIFACT_DESC_%02d", index) : std::u16string();
}

// Returns the index under which FormatName finds the name again, or NO_NAME when the kind takes no
// names or its table is full. Equal names are not merged; each call takes a new slot.
std::uint16_t CNames::AddName(std::uint8_t kind, const std::u16string& name)
{
    if (kind == KIND_FIRST_NAME || kind == KIND_LAST_NAME) {
        if (m_customCount >= MAX_CUSTOM_NAMES)
            return NO_NAME;
        const std::uint16_t slot = m_customCount++;
        m_customNames.resize(m_customCount);
        Store(m_customNames[slot], name);
        // The slot is shared, but the index depends on the kind: slot 3 is CUSTOM_FIRST + 3 as a
        // first name and CUSTOM_LAST + 3 as a last name.
        return std::uint16_t(slot + (kind == KIND_FIRST_NAME ? CUSTOM_FIRST : CUSTOM_LAST));
    }
    if (kind != KIND_CONVOY)
        return NO_NAME;
    // The table's room is a 16-bit count that grows by 10, and NO_NAME is no index.
    if (m_convoyCount >= 0xffff - 10)
        return NO_NAME;
    if (m_convoyCount >= m_convoyCapacity) {
        // The capacity must stay equal to the table's size, because it is saved and the table is
        // rebuilt from it.
        m_convoyCapacity = std::uint16_t(m_convoyCount + 10);
        m_convoyNames.resize(m_convoyCapacity);
    }
    Store(m_convoyNames[m_convoyCount], name);
    return m_convoyCount++;
}

// Hands out numbers in a cycle from a separate block per kind: 0 to 9, 10 to 19 and 20 to 29 for
// kinds 0 to 2, 30 to 49 for kind 3. Kind 1 with its counter at 9 returns 19 and starts again at
// 10. Higher kinds have no counter and get a fixed number.
std::uint8_t CNames::NextCounter(std::uint8_t kind)
{
    if (kind <= 2) {
        const std::uint8_t value = std::uint8_t(kind * 10 + m_counters[kind]);
        m_counters[kind] = std::uint8_t((m_counters[kind] + 1) % 10);
        return value;
    }
    if (kind == 3) {
        const std::uint8_t value = std::uint8_t(m_counters[3] + 30);
        m_counters[3] = std::uint8_t((m_counters[3] + 1) % 20);
        return value;
    }
    return std::uint8_t(kind * 10);
}

// Picks the last name first, because the scores of the first names depend on it. r is a copy, so
// the swaps made in LeastUsed do not reach the caller.
void CNames::CreateRandomName(std::uint8_t& first, std::uint8_t& last, std::uint8_t r, std::uint32_t region)
{
    if (region >= REGIONS)
        region = g_Welt.GetRandom().Next() & 3;
    const std::uint16_t s = kRegionStart[region];
    const std::uint16_t e = kRegionEnd[region];

    const std::uint16_t l = LeastUsed(m_lastUses, s, e, r);
    if (m_lastUses[l] < 0xffff)
        ++m_lastUses[l];

    // A first name is scored by its uses, by how close its index lies to the last name's, and
    // heavily when a captain or a governor of that last name already bears it.
    std::uint32_t score[DRAWN_NAMES] = {};
    // Scores are a 32-bit copy, so the penalties below steer this draw without altering the stored
    // use counts.
    for (std::uint16_t i = s; i < e; ++i)
        score[i] = m_firstUses[i];
    score[l] += 3;
    if (l > 0)
        score[l - 1] += 1;
    // The upper neighbour is tested against e, which keeps the write inside the range; a lower
    // neighbour below s is harmless, as LeastUsed starts at s. With unused names and l = 30, index
    // 30 scores 3, 29 and 31 score 1, and the others tie at 0.
    if (l + 1 < e)
        score[l + 1] += 1;
    // This method raises a use count no further than 254, and closeness adds at most 3, so 1000
    // outweighs both. It is a penalty and no ban: when every first name is taken, the lowest score
    // is still returned.
    for (const CCaptain* c = g_Captains.GetFirst(); c != nullptr; c = g_Captains.GetNext(c->GetHandle()))
        if (c->LastName == l && c->FirstName < DRAWN_NAMES)
            score[c->FirstName] += 1000;
    for (const CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle()))
        if (const CNPC* governor = t->FindNPCOfType(NPC_GOVERNOR))
            if (governor->GetLastNameId() == l && governor->GetFirstNameId() < DRAWN_NAMES)
                score[governor->GetFirstNameId()] += 3000;

    const std::uint16_t f = LeastUsed(score, s, e, r);
    // The count stops at 254, which leaves the name drawable and its score below the penalties.
    if (m_firstUses[f] < 254)
        ++m_firstUses[f];
    first = std::uint8_t(f);
    last = std::uint8_t(l);
}

// Starts from zero, so the captains and traders must already be in their arrays when this runs.
// Custom and other indices from DRAWN_NAMES up are skipped, as they have no counter.
void CNames::RecountUses()
{
    std::fill(std::begin(m_firstUses), std::end(m_firstUses), std::uint16_t(0));
    std::fill(std::begin(m_lastUses), std::end(m_lastUses), std::uint16_t(0));
    const auto count = [this](std::uint8_t first, std::uint8_t last) {
        if (first < DRAWN_NAMES)
            ++m_firstUses[first];
        if (last < DRAWN_NAMES)
            ++m_lastUses[last];
    };
    for (const CCaptain* c = g_Captains.GetFirst(); c != nullptr; c = g_Captains.GetNext(c->GetHandle()))
        count(c->FirstName, c->LastName);
    for (const CHaendler* t = g_Traders.GetFirst(); t != nullptr; t = g_Traders.GetNext(t->GetHandle()))
        count(t->GetFirstNameId(), t->GetLastNameId());
}

// The text stays empty for a handle that does not resolve, a buccaneer without a captain, or an
// unknown convoy type.
void CNames::FormatConvoyName(CConvoyHandle convoy, std::u16string& text) const
{
    text.clear();
    const CKonvoi* object = convoy.Resolve();
    if (object == nullptr)
        return;
    const CCaptain* captain = object->GetCaptain();
    switch (object->Type) {
    case CONVOY_MILITARY:
        text = LoadText("ID_CONVOY_MILITARY");
        return;
    case CONVOY_TRANSPORT:
        text = LoadText("ID_CONVOY_TRANSPORT");
        return;
    case CONVOY_TREASURE:
        text = LoadText("ID_CONVOY_TREASURE");
        return;
    case CONVOY_BUCCANEER:
        if (captain != nullptr)
            FormatName(KIND_BUCCANEER, captain->LastName, text);
        return;
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING: {
        const CPiratesIsland* island = object->GetOwnerIsland().Resolve();
        if (island == nullptr) {
            text = LoadText("ID_UNKNOWN_PIRATE");
        } else if (!island->IsPlayerIsland()) {
            // NameIndex has two meanings: a pirate name here, a last name on the player's island
            // below.
            FormatName(KIND_PIRATE, island->NameIndex, text);
        } else {
            // The player's island is named after its leader.
            std::u16string first;
            std::u16string last;
            FormatName(KIND_FIRST_NAME, island->FirstNameId, first);
            FormatName(KIND_LAST_NAME, island->NameIndex, last);
            text = FillText("ID_FORMAT_KONVOI_NAME", {first, last});
        }
        return;
    }
    case CONVOY_PLAYER:
    case CONVOY_AI_TRADER:
    case CONVOY_MISSION:
        // A stored convoy name comes first; an index beyond the table falls back to the captain's
        // full name, and with no captain the text stays empty.
        if (object->NameIndex < m_convoyCount) {
            text = Stored(m_convoyNames[object->NameIndex]);
        } else if (captain != nullptr) {
            std::u16string first;
            std::u16string last;
            FormatName(KIND_FIRST_NAME, captain->FirstName, first);
            FormatName(KIND_LAST_NAME, captain->LastName, last);
            text = FillText("ID_FORMAT_KONVOI_NAME", {first, last});
        }
        return;
    default:
        return;
    }
}

// Counts and tables are reset together, since the lookups trust a count to lie within its table.
void CNames::Clear()
{
    m_customCount = m_convoyCount = m_convoyCapacity = 0;
    m_customNames.clear();
    m_convoyNames.clear();
    for (std::uint8_t& c : m_counters)
        c = 0;
    for (std::u16string& name : m_townNames)
        name.clear();
    std::fill(std::begin(m_firstUses), std::end(m_firstUses), std::uint16_t(0));
    std::fill(std::begin(m_lastUses), std::end(m_lastUses), std::uint16_t(0));
}

void CNames::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    // A failed read may leave tables already resized while their counts are still 0. Clearing
    // gives a consistent, empty state, and the caller still receives the error.
    try {
        ReadFields(stream, version, *this);
    } catch (...) {
        Clear();
        throw;
    }
}

// The custom and convoy names in tables of the saved sizes, the counters, then the founded
// towns' names: 16 names and 255 from 1088 on, before that pairs of index and name closed by 255.
template <class V>
void CNames::Fields(V& v)
{
    if constexpr (V::IS_READER)
        Clear();
    // The sizes go through locals, so when reading, the members take them only after all names
    // have arrived.
    std::uint16_t custom = m_customCount < MAX_CUSTOM_NAMES ? m_customCount : MAX_CUSTOM_NAMES;
    std::uint16_t capacity = m_convoyCapacity;
    std::uint16_t convoys = m_convoyCount;
    v.U16(custom);
    v.AtMost(custom, MAX_CUSTOM_NAMES, MODULE, 119);
    v.U16(capacity);
    v.U16(convoys);
    // The names go into a table of the saved capacity: more names than room is a damaged block.
    v.AtMost(convoys, capacity, MODULE, 145);
    // The space needed is computed in 64 bits, at two bytes per character, and checked before the
    // tables are resized. Spare convoy entries do not count, as only the used ones are in the
    // stream.
    v.Room(std::uint64_t(custom) * CUSTOM_NAME_CHARS * 2 + std::uint64_t(convoys) * CONVOY_NAME_CHARS * 2,
           CMemStream::MODULE, CMemStream::SHORT_STREAM);
    if constexpr (V::IS_READER) {
        m_customNames.resize(custom);
        m_convoyNames.resize(capacity);
    }
    for (std::uint16_t i = 0; i < custom; ++i)
        v.U16(m_customNames[i]);
    for (std::uint16_t i = 0; i < convoys; ++i)
        v.U16(m_convoyNames[i]);
    v.U8(m_counters);
    if constexpr (V::IS_READER) {
        m_customCount = custom;
        m_convoyCapacity = capacity;
        m_convoyCount = convoys;
        // Has to follow the load, since Clear set the use counts to 0 above.
        RecountUses();
    }
    if (v.GetVersion() >= 1088) {
        for (std::u16string& name : m_townNames)
            v.Text16(name, TOWN_NAME_CHARS, MODULE, 178);
        v.Marker(255, MODULE, 186);
        return;
    }
    if constexpr (V::IS_READER) {
        std::uint8_t index = 0;
        // Each pass reads a town index and then its name, and the next index is read in the loop's
        // step until 255 ends the list. Towns not listed keep the empty name from Clear and so
        // show their standard text.
        for (v.U8(index); index != 255; v.U8(index)) {
            v.Check(index >= FIRST_FOUNDED_TOWN && index < FIRST_FOUNDED_TOWN + TOWN_NAMES - 1, MODULE, 201);
            v.Text16(m_townNames[index - FIRST_FOUNDED_TOWN], TOWN_NAME_CHARS, MODULE, 223);
        }
    }
}

void CNames::MemoryWrite(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

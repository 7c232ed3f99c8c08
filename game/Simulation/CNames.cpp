#include "Simulation/CNames.h"

#include "Frontend2D/Drawables/TextFormat.h"
#include "Simulation/CCaptain.h"
#include "Simulation/CKonvoi.h"
#include "Simulation/CPiratesIsland.h"
#include "Simulation/Towns/CStadt.h"

CNames g_Names;

namespace {

const char* const kBuildingIds[10] = {"IDTM_GEBAEUDE_LAGERHAUS", "IDTM_GEBAEUDE_SCHULE", "IDTM_GEBAEUDE_SPITAL",
                                      "IDTM_GEBAEUDE_MARKT",     "IDTM_GEBAEUDE_TURM",   "IDTM_GEBAEUDE_KNEIPE",
                                      "IDTM_GEBAEUDE_WERFT",     "IDTM_GEBAEUDE_KIRCHE", "IDTM_GEBAEUDE_PLATZ",
                                      "IDTM_GEBAEUDE_BAUM"};

// The town name index that each map cell's text names.
const std::uint8_t kMapCellTowns[48] = {0,  1,  3,  16, 16, 16, 16, 16, 0,  0,  5,  5,  19, 19, 19, 19,
                                        7,  11, 12, 25, 28, 32, 35, 37, 8,  13, 14, 46, 47, 34, 35, 40,
                                        8,  10, 45, 45, 49, 50, 55, 58, 8,  10, 45, 45, 48, 51, 55, 59};

std::u16string Indexed(const char* format, std::uint32_t index)
{
    return LoadText(FormatIndexedName(format, std::int32_t(index), 0));
}

}  // namespace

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

void CNames::FormatName(std::uint8_t kind, std::uint16_t index, std::u16string& text) const
{
    text.clear();
    switch (kind) {
    case KIND_FIRST_NAME:
        if (index < 130)
            text = Indexed("ID_VNAME_%03d", index);
        else if (index >= 200 && index <= 254)
            text = Indexed("ID_SNAME_%03d", index - 200u);
        break;
    case KIND_LAST_NAME:
        if (index < 100)
            text = Indexed("ID_NNAME_%03d", index);
        break;
    case KIND_BUCCANEER:
        text = index < 50 ? Indexed("ID_BUCC_%02d", index) : LoadText("ID_CONVOY_MILITARY");
        break;
    case KIND_BUILDING:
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
    text = Indexed("ID_TOWN_%02d", index);
    return !text.empty();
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
    std::u16string town = u"X";
    if (!withoutTown)
        GetTownNameByIndex(kMapCellTowns[cell], town);
    text = FillText(FormatIndexedName("ID_GLOBAL_MAP_POS_%02d", std::int32_t(cell), 0), {town});
}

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
    case CONVOY_PIRATE: {
        const CPiratesIsland* island = object->GetOwnerIsland().Resolve();
        if (island == nullptr)
            text = LoadText("ID_UNKNOWN_PIRATE");
        else
            FormatName(KIND_PIRATE, island->NameIndex, text);
        return;
    }
    default:
        if (captain != nullptr) {
            std::u16string first;
            std::u16string last;
            FormatName(KIND_FIRST_NAME, captain->FirstName, first);
            FormatName(KIND_LAST_NAME, captain->LastName, last);
            text = FillText("ID_FORMAT_KONVOI_NAME", {first, last});
        }
        return;
    }
}

void CNames::Clear()
{
    m_customCount = m_convoyCount = m_convoyCapacity = 0;
    m_customNames.clear();
    m_convoyNames.clear();
    for (std::uint8_t& c : m_counters)
        c = 0;
    for (std::u16string& name : m_townNames)
        name.clear();
}

void CNames::MemoryWrite(CMemStream& stream) const
{
    const std::uint16_t custom = m_customCount < MAX_CUSTOM_NAMES ? m_customCount : MAX_CUSTOM_NAMES;
    stream.WriteU16(custom);
    stream.WriteU16(m_convoyCapacity);
    stream.WriteU16(m_convoyCount);
    for (std::uint16_t i = 0; i < custom; ++i)
        stream.WriteArray<std::uint16_t>(m_customNames[i]);
    for (std::uint16_t i = 0; i < m_convoyCount; ++i)
        stream.WriteArray<std::uint16_t>(m_convoyNames[i]);
    stream.WriteArray<std::uint8_t>(m_counters);
    for (const std::u16string& name : m_townNames) {
        for (const char16_t c : name)
            stream.WriteU16(static_cast<std::uint16_t>(c));
        stream.WriteU16(0);
    }
    stream.WriteU8(255);
}

void CNames::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    try {
        ReadBlock(stream, version);
    } catch (...) {
        Clear();
        throw;
    }
}

namespace {

// A zero-terminated name of at most `limit` characters with its terminator; longer: the line.
std::u16string ReadTownName(CMemStream& stream, unsigned limit, std::int32_t tooLong)
{
    std::u16string name;
    for (std::uint16_t c = stream.ReadU16(); c != 0; c = stream.ReadU16()) {
        if (name.size() + 1 >= limit)
            throw CLoadExeption(CNames::MODULE, tooLong);
        name.push_back(static_cast<char16_t>(c));
    }
    return name;
}

}  // namespace

void CNames::ReadBlock(CMemStream& stream, std::uint32_t version)
{
    Clear();
    const std::uint16_t custom = stream.ReadU16();
    if (custom > MAX_CUSTOM_NAMES)
        throw CLoadExeption(MODULE, 119);
    const std::uint16_t capacity = stream.ReadU16();
    const std::uint16_t convoys = stream.ReadU16();
    // The names go into a table of the saved capacity: more names than room is a damaged block.
    if (convoys > capacity)
        throw CLoadExeption(MODULE, 145);
    stream.CheckRead(std::uint32_t(custom) * CUSTOM_NAME_CHARS * 2 + std::uint32_t(convoys) * CONVOY_NAME_CHARS * 2);
    m_customNames.resize(custom);
    for (CustomName& name : m_customNames)
        stream.ReadArray<std::uint16_t>(name);
    m_convoyNames.resize(capacity);
    for (std::uint16_t i = 0; i < convoys; ++i)
        stream.ReadArray<std::uint16_t>(m_convoyNames[i]);
    stream.ReadArray<std::uint8_t>(m_counters);
    m_customCount = custom;
    m_convoyCapacity = capacity;
    m_convoyCount = convoys;
    if (version >= 1088) {
        for (std::u16string& name : m_townNames)
            name = ReadTownName(stream, TOWN_NAME_CHARS, 178);
        if (stream.ReadU8() != 255)
            throw CLoadExeption(MODULE, 186);
        return;
    }
    for (std::uint8_t index = stream.ReadU8(); index != 255; index = stream.ReadU8()) {
        if (index < FIRST_FOUNDED_TOWN || index >= FIRST_FOUNDED_TOWN + TOWN_NAMES - 1)
            throw CLoadExeption(MODULE, 201);
        m_townNames[index - FIRST_FOUNDED_TOWN] = ReadTownName(stream, TOWN_NAME_CHARS, 223);
    }
}

#include "Simulation/Events/Letters/CChronicleBuccaneerAttackTown.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleBuccaneerAttackTown>();

// The body texts of the kinds 2-11.
const char* const kActTexts[10] = {
    "ID_CHRONICLES_BUCC_DESTROY_PLAYER_STOCK", "ID_CHRONICLES_BUCC_DESTROY_TOWN_STOCK", "ID_CHRONICLES_BUCC_STEAL_WORKERS",
    "ID_CHRONICLES_BUCC_STEAL_GOODS",          "ID_CHRONICLES_BUCC_PLAGUE",             "ID_CHRONICLES_BUCC_INT_TRADERS",
    "ID_CHRONICLES_BUCC_STRIKE",               "ID_CHRONICLES_BUCC_RATS",               "ID_CHRONICLES_BUCC_FOOD_POISONING",
    "ID_CHRONICLES_BUCC_DESTROY_HARVEST",
};

}  // namespace

CLetterBase* CChronicleBuccaneerAttackTown::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr)
        Fail("CChronicleBuccaneerAttackTown::Create : received invalid convoy handle");
    if (convoy->Type != CONVOY_BUCCANEER)
        return nullptr;
    auto* entry = new CChronicleBuccaneerAttackTown(handle);
    // A buccaneer without a captain record keeps the unknown name and nation.
    if (const CCaptain* captain = convoy->GetCaptain()) {
        entry->m_name = captain->LastName;
        entry->m_nation = captain->CaptainNation;
    }
    entry->m_town = d.town;
    entry->m_kind = d.kind;
    entry->m_land = d.land;
    entry->m_success = d.success;
    entry->m_count = d.count;
    entry->PostChronicle();
    return entry;
}

void CChronicleBuccaneerAttackTown::GetText(std::u16string& text) const
{
    const char* id = nullptr;
    if (m_kind == KIND_ATTACK)
        id = m_success == 0 ? "ID_CHRONICLES_BUCC_ATTACK_FAILED"
                            : (m_land != 0 ? "ID_CHRONICLES_BUCC_ATTACK_LAND" : "ID_CHRONICLES_BUCC_ATTACK_SEA");
    else if (m_kind >= KIND_DESTROY_PLAYER_STOCK && m_kind <= KIND_DESTROY_HARVEST)
        id = kActTexts[m_kind - KIND_DESTROY_PLAYER_STOCK];
    if (id == nullptr) {
        text = u"ERROR";
        return;
    }
    const std::u16string nation = LoadText(FormatIndexedName("ID_CHRONICLES_BUCC_NATION_%02d", m_nation, 0));
    const std::u16string name = Name(CNames::KIND_BUCCANEER, m_name);
    if (m_kind == KIND_STEAL_WORKERS)
        text = FillText(id, {nation, name, Grouped(std::int32_t(m_count))});
    else
        text = FillText(id, {nation, name});
}

void CChronicleBuccaneerAttackTown::GetSubject(std::u16string& subject) const
{
    subject = FillText("ID_CHRONICLES_BUCC_ATTACK_SUBJECT", {TownName(m_town)});
}

void CChronicleBuccaneerAttackTown::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteHandle(m_town);
    stream.WriteU8(m_name);
    stream.WriteU8(m_nation);
    stream.WriteU8(m_kind);
    stream.WriteU8(m_success);
    stream.WriteU8(m_land);
    stream.WriteU32(m_count);
}

void CChronicleBuccaneerAttackTown::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_town = CStadtHandle();
    if (version > 1006)
        stream.ReadHandle(m_town);
    m_name = stream.ReadU8();
    m_nation = stream.ReadU8();
    m_kind = stream.ReadU8();
    m_success = stream.ReadU8();
    m_land = stream.ReadU8();
    m_count = stream.ReadU32();
}

#include "Simulation/Events/Letters/CChronicleBuccaneerDestroyed.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleBuccaneerDestroyed>();

}  // namespace

CLetterBase* CChronicleBuccaneerDestroyed::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr)
        Fail("CChronicleBuccaneerDestroyed::Create : received invalid convoy handle");
    if (convoy->Type != CONVOY_BUCCANEER)
        return nullptr;
    auto* entry = new CChronicleBuccaneerDestroyed(handle);
    // A buccaneer without a captain record keeps the unknown name.
    if (const CCaptain* captain = convoy->GetCaptain())
        entry->m_name = captain->LastName;
    entry->m_nation = convoy->Nation;
    if (d.destroyer >= 4) {
        entry->m_byPlayer = 1;
        entry->m_destroyer = PlayerRank();
    } else {
        entry->m_byPlayer = 0;
        entry->m_destroyer = d.destroyer;
    }
    entry->PostChronicle();
    return entry;
}

void CChronicleBuccaneerDestroyed::GetText(std::u16string& text) const
{
    const std::u16string name = Name(CNames::KIND_BUCCANEER, m_name);
    if (m_byPlayer != 0) {
        text = FillText(FormatIndexedName("ID_CHRONICLES_BUCCANEER_DESTROYED_PLAYER_%02u", m_nation, 0),
                        {name, Name(CNames::KIND_RANK, m_destroyer) + u" " + PlayerName()});
        return;
    }
    char id[64];
    std::snprintf(id, sizeof id, "ID_CHRONICLES_BUCCANEER_DESTROYED_NAT_%02u_%02u", unsigned(m_nation), unsigned(m_destroyer));
    text = FillText(id, {name});
}

void CChronicleBuccaneerDestroyed::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_BUCCANEER_DESTROYED_HDR");
}

void CChronicleBuccaneerDestroyed::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_name);
    stream.WriteU8(m_nation);
    stream.WriteU8(m_destroyer);
    stream.WriteU8(m_byPlayer);
}

void CChronicleBuccaneerDestroyed::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_name = stream.ReadU8();
    m_nation = stream.ReadU8();
    m_destroyer = stream.ReadU8();
    m_byPlayer = stream.ReadU8();
}

#include "Simulation/Events/Letters/CChronicleNationRelations.h"

#include "Simulation/CNation.h"
#include "Simulation/CWelt.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CChronicleNationRelations>();

}  // namespace

void FileNationRelationsChronicle(std::uint8_t a, std::uint8_t b)
{
    CChronicleNationRelations::CreateData data;
    data.nationA = a;
    data.nationB = b;
    GetLetterHandler().CreateLetter(&data);
}

CLetterBase* CChronicleNationRelations::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    if (d.type != TYPE_ID)
        Fail("CChronicleNationRelations::Create : received invalid create data class");
    if (d.nationA >= 4 || d.nationB >= 4)
        Fail("CChronicleNationRelations::Create : received invalid nation number(s)");
    auto* entry = new CChronicleNationRelations(handle);
    entry->m_nationA = d.nationA;
    entry->m_nationB = d.nationB;
    const CNation* nation = g_Welt.GetNation(d.nationA);
    entry->m_relation = nation != nullptr ? nation->GetRelation(d.nationB) : 0;
    entry->PostChronicle();
    return entry;
}

void CChronicleNationRelations::GetText(std::u16string& text) const
{
    text = FillText(m_relation == 1 ? "ID_CHRONICLES_WAR_BEGIN" : "ID_CHRONICLES_WAR_END",
                    {NationName(m_nationA), NationName(m_nationB)});
}

void CChronicleNationRelations::GetSubject(std::u16string& subject) const
{
    subject = LoadText(m_relation == 1 ? "ID_CHRONICLES_WAR_BEGIN_HDR" : "ID_CHRONICLES_WAR_END_HDR");
}

void CChronicleNationRelations::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_nationA);
    stream.WriteU8(m_nationB);
    stream.WriteU8(m_relation);
}

void CChronicleNationRelations::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_nationA = stream.ReadU8();
    m_nationB = stream.ReadU8();
    m_relation = stream.ReadU8();
}

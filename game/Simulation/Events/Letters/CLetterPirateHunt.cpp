#include "Simulation/Events/Letters/CLetterPirateHunt.h"

#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/CWelt.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterPirateHunt>();

}  // namespace

CLetterBase* CLetterPirateHunt::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    const CPiratesIsland* island = d.island.Fetch();
    std::int32_t fine = 0;
    std::int32_t coarse = 0;
    CWelt::GetPosDescrIdx(island->GetPosition().x, island->GetPosition().y, fine, coarse);
    auto* letter = new CLetterPirateHunt(handle);
    letter->m_pirate = island->NameIndex;
    letter->m_cell = std::uint8_t(fine);
    letter->PostFromNation(d.nation, GetPlayerHandle());
    return letter;
}

void CLetterPirateHunt::GetText(std::u16string& text) const
{
    std::u16string place;
    g_Names.GetMapPosName(m_cell, place);
    text = FillText("IDM_GOV_PIRATE_HUNT_TEXT", {Name(CNames::KIND_PIRATE, m_pirate), place});
    if (m_achieved != 0)
        text += LoadText("ID_MISSION_ACHIEVED");
}

void CLetterPirateHunt::GetSubject(std::u16string& subject) const
{
    subject = LoadText("IDM_GOV_PIRATE_HUNT_HDR");
}

void CLetterPirateHunt::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_pirate);
    stream.WriteU8(m_cell);
    stream.WriteU8(m_achieved);
}

void CLetterPirateHunt::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_pirate = stream.ReadU8();
    m_cell = stream.ReadU8();
    m_achieved = stream.ReadU8();
}

#include "Simulation/Events/Letters/CLetterConvoyShipLost.h"

#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

namespace {

const bool g_registered = RegisterLetterClass<CLetterConvoyShipLost>();

}  // namespace

CLetterBase* CLetterConvoyShipLost::Create(CLetterHandle handle, const void* data)
{
    const CreateData& d = *static_cast<const CreateData*>(data);
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr)
        Fail("CLetterConvoyShipLost : received invalid convoy handle on creation");
    auto* letter = new CLetterConvoyShipLost(handle);
    letter->m_shipType = d.shipType;
    letter->m_barrels = d.barrels;
    letter->m_first = d.first;
    letter->m_second = d.second;
    letter->m_disbanded = convoy->ShipCount == 0 ? 1 : 0;
    letter->m_automatic = convoy->HasActiveAutoTrade() ? 1 : 0;
    letter->PostFromConvoy(d.convoy, convoy->GetOwnerTrader());
    return letter;
}

void CLetterConvoyShipLost::GetText(std::u16string& text) const
{
    text = FillText(m_automatic != 0 ? "ID_LETTER_CONVOY_SHIP_LOST_A" : "ID_LETTER_CONVOY_SHIP_LOST_M",
                    {Name(CNames::KIND_SHIP_TYPE, m_shipType), Barrels(m_barrels), Grouped(m_first), Grouped(m_second)});
    if (m_disbanded != 0)
        text += LoadText("ID_LETTER_CONVOY_SHIP_LOST_ADD");
}

void CLetterConvoyShipLost::GetSubject(std::u16string& subject) const
{
    subject = LoadText(m_automatic != 0 ? "ID_LETTER_CONVOY_SHIP_LOST_AHDR" : "ID_LETTER_CONVOY_SHIP_LOST_MHDR");
}

void CLetterConvoyShipLost::MemoryWrite(CMemStream& stream) const
{
    CLetterBase::MemoryWrite(stream);
    stream.WriteU8(m_shipType);
    stream.WriteU8(m_disbanded);
    stream.WriteU16(m_barrels);
    stream.WriteU16(m_first);
    stream.WriteU16(m_second);
    stream.WriteU8(m_automatic);
}

void CLetterConvoyShipLost::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CLetterBase::MemoryRead(stream, version);
    m_shipType = stream.ReadU8();
    m_disbanded = stream.ReadU8();
    m_barrels = stream.ReadU16();
    m_first = stream.ReadU16();
    m_second = stream.ReadU16();
    m_automatic = stream.ReadU8();
}

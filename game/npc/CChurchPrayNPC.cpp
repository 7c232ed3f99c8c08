#include "npc/CChurchPrayNPC.h"

#include "Simulation/Towns/CNPCDialogData.h"

#include "Simulation/Templates/SaveFields.h"
#include "Simulation/TextFormat.h"
#include "services/CSfxManager.h"

namespace {

// What the prayer saves after the base block: the count of prayers.
struct SPrayerRecord {
    std::uint32_t& prayers;

    template <class V>
    void Fields(V& v)
    {
        v.Since(CChurchPrayNPC::VERSION_PRAYERS).U32(prayers);
    }
};

}  // namespace

void CChurchPrayNPC::MemoryWrite(CMemStream& stream) const
{
    CNPC::MemoryWrite(stream);
    WriteFields(stream, SPrayerRecord{const_cast<std::uint32_t&>(m_prayers)});
}

void CChurchPrayNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CChurchNPC::MemoryRead(stream, version);
    SPrayerRecord record{m_prayers};
    ReadFields(stream, version, record);
}

int CChurchPrayNPC::PrepareDialog()
{
    m_state = STATE_OPEN;
    return 0;
}

void CChurchPrayNPC::OnDialogEnd()
{
    m_state = 0;
}

void CChurchPrayNPC::DialogData(CNPCDialogData& page)
{
    page.Reset();
    page.SetSelection(CNPCDialogData::KIND_STANDARD);
    page.SetCaption(LoadText("ID_NPC_CPRAY_HDR"));
    if (m_state != STATE_OPEN)
        return;
    page.SetText(LoadText("ID_NPC_CPRAY_WELCOME"));
    page.AddButton(LoadText("ID_NPC_CPRAY_PRAY"), true);
}

int CChurchPrayNPC::ProcessAnswer(std::int32_t button, std::int32_t)
{
    if (m_state != STATE_OPEN || button != 0)
        return 0;
    GetSfxManager().Play(SOUND_PRAYER);
    ++m_prayers;
    return 0;
}

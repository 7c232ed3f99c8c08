/*
 * Runs the prayer's one-page talk: the start opens the state, which a prayer leaves open so that
 * the button works again, and the end closes it.
 */
#include "npc/CChurchPrayNPC.h"

#include "npc/CNPCDialogData.h"

#include "Simulation/TextFormat.h"
#include "services/CSfxManager.h"

void CChurchPrayNPC::MemoryWrite(CMemStream& stream) const
{
    CNPC::MemoryWrite(stream);
    stream.WriteU32(m_prayers);
}

void CChurchPrayNPC::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CChurchNPC::MemoryRead(stream, version);
    // The count follows the base block, in the order MemoryWrite uses. An older save has no such
    // field, so nothing is read and the count starts at 0.
    m_prayers = version >= VERSION_PRAYERS ? stream.ReadU32() : 0;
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

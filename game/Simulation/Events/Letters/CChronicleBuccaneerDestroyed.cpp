/*
 * Records who sank a buccaneer and selects the text by the buccaneer's nation and the destroyer.
 * Fill copies what it needs from the convoy, so GetText works without it.
 */
#include "Simulation/Events/Letters/CChronicleBuccaneerDestroyed.h"

#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

using namespace NLetterText;

bool CChronicleBuccaneerDestroyed::Fill(const CreateData& d)
{
    const CKonvoi* convoy = d.convoy.Resolve();
    if (convoy == nullptr)
        Refuse("received invalid convoy handle");
    if (convoy->Type != CONVOY_BUCCANEER)
        return false;
    // A buccaneer without a captain record keeps the unknown name.
    if (const CCaptain* captain = convoy->GetCaptain())
        m_name = captain->LastName;
    m_nation = convoy->Nation;
    // m_byPlayer decides how m_destroyer is read: destroyer 2 is stored as nation 2 with flag 0,
    // while 4 stores the player's rank with flag 1.
    if (d.destroyer >= 4) {
        m_byPlayer = 1;
        m_destroyer = PlayerRank();
    } else {
        m_byPlayer = 0;
        m_destroyer = d.destroyer;
    }
    PostChronicle();
    return true;
}

void CChronicleBuccaneerDestroyed::GetText(std::u16string& text) const
{
    const std::u16string name = Name(CNames::KIND_BUCCANEER, m_name);
    if (m_byPlayer != 0) {
        text = FillText(FormatIndexedName("ID_CHRONICLES_BUCCANEER_DESTROYED_PLAYER_%02u", m_nation, 0),
                        {name, Name(CNames::KIND_RANK, m_destroyer) + u" " + PlayerName()});
        return;
    }
    // Buccaneer nation 1 sunk by nation 3 gives an id ending in NAT_01_03. Even three-digit values
    // fit the 64 bytes.
    char id[64];
    std::snprintf(id, sizeof id, "ID_CHRONICLES_BUCCANEER_DESTROYED_NAT_%02u_%02u", unsigned(m_nation),
                  unsigned(m_destroyer));
    text = FillText(id, {name});
}

void CChronicleBuccaneerDestroyed::GetSubject(std::u16string& subject) const
{
    subject = LoadText("ID_CHRONICLES_BUCCANEER_DESTROYED_HDR");
}

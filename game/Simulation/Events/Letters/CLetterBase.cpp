/*
 * Files letters and chronicle entries, names their senders, and saves and loads the record they
 * have in common. The PostFrom methods set the sender and end in Post, which moves the object's
 * handle into the recipient's list and stamps the date. PostChronicle does the same for the
 * handler's chronicle list. The recipient handle and the in-chronicle byte tell Unfile and Refile
 * where the object is listed, so they must change together with the lists.
 */
#include "Simulation/Events/Letters/CLetterBase.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Letters/ILetterObserver.h"
#include "Simulation/Templates/SaveFields.h"
#include "Synchronisation/CGameFlow.h"
#include "npc/CNPC.h"
#include "services/CSfxManager.h"

namespace {

bool ListHolds(const CHandleList& list, CObjectHandle handle)
{
    for (CObjectHandle h : list)
        if (h == handle)
            return true;
    return false;
}

// The first byte goes into bits 8 to 15: 3 and 7 give 0x0307.
std::uint32_t NameBytes(std::uint8_t first, std::uint8_t last)
{
    return std::uint32_t(first) << 8 | last;
}

}  // namespace

CLetterBase::CLetterBase(CLetterHandle own, std::uint32_t typeId)
    : m_handle(CLetterHandle::Convert(own.GetValue())), m_typeId(typeId)
{
}

CLetterBase::~CLetterBase()
{
    // Without this the list would keep the handle of a destroyed object.
    Unfile();
}

void CLetterBase::SetText(const std::u16string&)
{
}

void CLetterBase::SetSubject(const std::u16string&)
{
}

// Reading and writing share this list, so its order is the save format. The type and date take 4
// bytes each, the closed byte 1, the sender part 9 and the two handles 8, which makes the 26 of
// COMMON_RECORD_SIZE.
template <class V>
void CLetterBase::CommonFields(V& v)
{
    v.Handle(m_handle);
    // A copy, so that reading a record cannot overwrite the object's own type before the check.
    std::uint32_t type = m_typeId;
    v.U32(type);
    v.Check(type == m_typeId, CLetterHandler::MODULE, CLetterHandler::BAD_RECORD_TYPE);
    v.U8(m_closed);
    v.U32(m_date);
    // A record older than VERSION_SENDER does not hold these three fields; the sender kind then
    // falls back to none.
    auto sender = v.Since(VERSION_SENDER);
    sender.U32(m_senderKind, LETTER_SENDER_NONE);
    sender.U32(m_senderValue);
    sender.U8(m_inChronicle);
    v.Handle(m_recipient);
}

// The template's body is in this source file, so both forms are instantiated here for callers
// elsewhere to link against.
template void CLetterBase::CommonFields(CFieldWriter&);
template void CLetterBase::CommonFields(CFieldReader&);

void CLetterBase::MemoryWrite(CMemStream& stream) const
{
    CFieldWriter writer(stream);
    // CommonFields is not const because the reader fills the fields through it; the writer must
    // leave them unchanged.
    const_cast<CLetterBase&>(*this).CommonFields(writer);
}

void CLetterBase::MemoryRead(CMemStream& stream, std::uint32_t version)
{
    CFieldReader reader(stream, version);
    CommonFields(reader);
}

void CLetterBase::Unfile()
{
    // Saves older than the in-chronicle byte hold chronicle entries with the byte clear, so the
    // chronicle list is searched whenever no recipient holds the object.
    CHaendler* holder = m_recipient.Resolve();
    if (holder != nullptr)
        holder->GetLetters().Remove(m_handle);
    // A recipient that no longer resolves counts as no holder too. m_recipient itself is left as
    // it was, and Post and PostChronicle set it afterwards.
    if (holder == nullptr || m_inChronicle != 0)
        GetLetterHandler().RemoveFromChronicle(m_handle);
    m_inChronicle = 0;
}

bool CLetterBase::Post(CHaendlerHandle recipient)
{
    // Resolved before Unfile, so a failed call leaves the object in its old list.
    CHaendler* trader = recipient.Resolve();
    if (trader == nullptr)
        return false;
    Unfile();
    // Keeps the handle from being listed twice if this list already held it although m_recipient
    // pointed elsewhere.
    if (!ListHolds(trader->GetLetters(), m_handle))
        trader->GetLetters().Add(m_handle);
    m_recipient = recipient;
    m_date = g_Welt.GetTime();
    // Orders and other categories are filed without the bell.
    if (GetCategory() == LETTER_CATEGORY_LETTER)
        RingBell();
    return true;
}

bool CLetterBase::PostFromTown(CStadtHandle town, CHaendlerHandle recipient)
{
    // A town that does not resolve leaves the sender unchanged, and the letter is still posted.
    if (town.Resolve() != nullptr)
        SetSender(LETTER_SENDER_TOWN, town.GetValue());
    return Post(recipient);
}

bool CLetterBase::PostFromConvoy(CConvoyHandle convoy, CHaendlerHandle recipient)
{
    const CKonvoi* object = convoy.Resolve();
    if (object == nullptr)
        return Post(recipient);
    // An index outside the name pool means the convoy has no name from it, so its captain signs
    // the letter.
    if (object->NameIndex < g_Names.GetNameCount(CNames::KIND_CONVOY)) {
        SetSender(LETTER_SENDER_CONVOY, object->NameIndex);
        return Post(recipient);
    }
    return PostFromCaptain(object->Captain, recipient);
}

bool CLetterBase::PostFromCaptain(CCaptainHandle captain, CHaendlerHandle recipient)
{
    if (const CCaptain* object = captain.Resolve())
        SetSender(LETTER_SENDER_CAPTAIN, NameBytes(object->FirstName, object->LastName));
    return Post(recipient);
}

bool CLetterBase::PostFromNPC(CNPCHandle npc, CHaendlerHandle recipient)
{
    if (const CNPC* object = npc.Resolve())
        SetSender(LETTER_SENDER_NPC, NameBytes(object->GetFirstNameId(), object->GetLastNameId()));
    return Post(recipient);
}

bool CLetterBase::PostFromNation(std::uint8_t nation, CHaendlerHandle recipient)
{
    if (nation > 3)
        return false;
    SetSender(LETTER_SENDER_NATION, nation);
    return Post(recipient);
}

bool CLetterBase::PostFromTrader(CHaendlerHandle sender, CHaendlerHandle recipient)
{
    if (const CHaendler* object = sender.Resolve())
        SetSender(LETTER_SENDER_TRADER, NameBytes(object->GetFirstNameId(), object->GetLastNameId()));
    return Post(recipient);
}

bool CLetterBase::PostChronicle()
{
    // A chronicle entry has no recipient, so that it is never taken for a trader's letter.
    if (CHaendler* holder = m_recipient.Resolve())
        holder->GetLetters().Remove(m_handle);
    m_recipient = CHaendlerHandle();
    CLetterHandler& handler = GetLetterHandler();
    // An entry already listed keeps its place and just gets a new date; Refile is what moves it to
    // the end.
    if (!handler.IsInChronicle(m_handle))
        handler.AppendToChronicle(m_handle);
    SetSender(LETTER_SENDER_NONE, 0);
    m_date = g_Welt.GetTime();
    m_inChronicle = 1;
    RingBell();
    return true;
}

void CLetterBase::Refile()
{
    // Removing and adding again moves the handle to the end. The chronicle branch appends only
    // after a successful removal, so an object that was not listed there does not enter it.
    if (CHaendler* holder = m_recipient.Resolve()) {
        holder->GetLetters().Remove(m_handle);
        holder->GetLetters().Add(m_handle);
    } else if (GetLetterHandler().RemoveFromChronicle(m_handle)) {
        GetLetterHandler().AppendToChronicle(m_handle);
    }
}

void CLetterBase::GetSenderName(std::u16string& name) const
{
    name.clear();
    switch (m_senderKind) {
    case LETTER_SENDER_TOWN:
        g_Names.GetTownName(CStadtHandle(m_senderValue), name);
        break;
    case LETTER_SENDER_CONVOY:
        g_Names.FormatName(CNames::KIND_CONVOY, std::uint16_t(m_senderValue), name);
        break;
    case LETTER_SENDER_CAPTAIN: {
        std::u16string first;
        std::u16string last;
        // Undoes NameBytes: 0x0307 gives first name 3 and last name 7.
        g_Names.FormatName(CNames::KIND_FIRST_NAME, std::uint16_t((m_senderValue >> 8) & 0xff), first);
        g_Names.FormatName(CNames::KIND_LAST_NAME, std::uint16_t(m_senderValue & 0xff), last);
        name = first + u" " + last;
        break;
    }
    case LETTER_SENDER_NATION:
        g_Names.FormatName(CNames::KIND_NATION, std::uint16_t(m_senderValue), name);
        break;
    default:
        break;
    }
}

void CLetterBase::RingBell()
{
    const ILetterObserver* observer = ILetterObserver::Registered();
    // The bell also stays silent when no observer is registered or the observer declines it.
    if (!g_GameFlow.IsPreRunning() && observer && observer->RingsForNewLetter())
        GetSfxManager().Play(BELL_SOUND_ROW);
}

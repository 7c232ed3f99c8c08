// The common base of the letters to the traders and the entries of the world chronicle. Every
// object lives in the letter handler, is filed either in its recipient's letter list or in the
// handler's chronicle list, and builds its texts when they are shown.
#pragma once

#include "Simulation/Events/Letters/LetterTypes.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>

// Who sent a letter; the sender value's meaning follows the kind.
enum ELetterSenderKind : std::uint32_t {
    LETTER_SENDER_NONE = 0,  // chronicle entries, letters not yet filed
    LETTER_SENDER_TOWN = 1,  // the town's handle
    LETTER_SENDER_CONVOY = 2,  // the convoy's index in the pool of convoy names
    LETTER_SENDER_CAPTAIN = 3,  // first-name index << 8 | surname index
    LETTER_SENDER_NPC = 4,  // the character's first-name byte << 8 | last-name byte
    LETTER_SENDER_NATION = 5,  // nation 0-3
    LETTER_SENDER_TRADER = 6,  // the trader's first-name byte << 8 | surname byte
};

// The empty root of the letter family.
class CLetterRoot {
public:
    virtual ~CLetterRoot() = default;
};

class CLetterBase : public CLetterRoot {
public:
    // The size of the common record in the save stream.
    static constexpr std::uint32_t COMMON_RECORD_SIZE = 26;
    // Letters of category 1 are deleted 90 days after filing, chronicle entries after 365 days.
    static constexpr std::uint32_t LETTER_LIFETIME = 90 * 256;
    static constexpr std::uint32_t CHRONICLE_LIFETIME = 365 * 256;
    // The sound row that rings for a newly filed letter or chronicle entry.
    static constexpr int BELL_SOUND_ROW = 85;

    CLetterBase(CLetterHandle own, std::uint32_t typeId);
    // Leaves the list the object is filed in.
    ~CLetterBase() override;
    CLetterBase(const CLetterBase&) = delete;
    CLetterBase& operator=(const CLetterBase&) = delete;

    virtual void SetText(const std::u16string& text);
    virtual void SetSubject(const std::u16string& subject);
    virtual void GetText(std::u16string& text) const = 0;
    virtual void GetSubject(std::u16string& subject) const = 0;
    virtual std::uint32_t GetCategory() const = 0;
    virtual std::uint32_t GetVariant() const = 0;
    // The common record, then the class's own fields.
    virtual void MemoryWrite(CMemStream& stream) const;
    virtual void MemoryRead(CMemStream& stream, std::uint32_t version);
    // The first save version that holds the sender and the in-chronicle byte.
    static constexpr std::uint32_t VERSION_SENDER = 1027;

    // Files the letter with the recipient (moving it out of the list it was in) and stamps the
    // date. False, changing nothing, when the recipient does not resolve.
    bool Post(CHaendlerHandle recipient);
    // Set the sender (when it resolves), then Post.
    bool PostFromTown(CStadtHandle town, CHaendlerHandle recipient);
    bool PostFromConvoy(CConvoyHandle convoy, CHaendlerHandle recipient);
    bool PostFromCaptain(CCaptainHandle captain, CHaendlerHandle recipient);
    bool PostFromNPC(CNPCHandle npc, CHaendlerHandle recipient);
    // False without posting for a nation above 3.
    bool PostFromNation(std::uint8_t nation, CHaendlerHandle recipient);
    bool PostFromTrader(CHaendlerHandle sender, CHaendlerHandle recipient);
    // Files the object at the end of the chronicle list.
    bool PostChronicle();
    // Moves the object to the end of the list it is in.
    void Refile();

    void GetSenderName(std::u16string& name) const;

    CLetterHandle GetHandle() const { return m_handle; }
    std::uint32_t GetTypeId() const { return m_typeId; }
    bool IsClosed() const { return m_closed != 0; }
    void SetClosed(bool closed) { m_closed = closed ? 1 : 0; }
    std::uint32_t GetDate() const { return m_date; }
    CHaendlerHandle GetRecipient() const { return m_recipient; }
    std::uint32_t GetSenderKind() const { return m_senderKind; }
    std::uint32_t GetSenderValue() const { return m_senderValue; }
    bool IsInChronicleList() const { return m_inChronicle != 0; }

protected:
    // The common record's fields (for CFieldWriter and CFieldReader). A record of another type
    // than the object's is refused: it would be written back under that other id.
    template <class V>
    void CommonFields(V& v);

    void SetSender(std::uint32_t kind, std::uint32_t value)
    {
        m_senderKind = kind;
        m_senderValue = value;
    }

private:
    // Takes the own handle out of the recipient's letter list, or out of the chronicle list.
    void Unfile();
    // Rings the logbook's bell outside the new game's pre-run.
    static void RingBell();

    CLetterHandle m_handle;
    std::uint32_t m_typeId;
    std::uint8_t m_closed = 0;
    std::uint32_t m_date = 0;
    CHaendlerHandle m_recipient;
    std::uint32_t m_senderKind = LETTER_SENDER_NONE;
    std::uint32_t m_senderValue = 0;
    std::uint8_t m_inChronicle = 0;
};

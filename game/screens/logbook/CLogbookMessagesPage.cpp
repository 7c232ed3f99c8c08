/*
 * Lists the player's letters or missions, one mode at a time, and holds the switch for the bell
 * that announces new letters. SetMode clears the rows and lets Update fill them again from the
 * player's letters that InMode accepts. The two buttons have a double role: in letter mode they
 * switch the bell, in the mission modes they choose between open and done. A row's remove button
 * leads to RemoveMessage, which deletes the row and the letter behind it. The bell observer
 * registers itself at program start and needs no open page.
 */
#include "screens/logbook/CLogbookMessagesPage.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Events/Letters/ILetterObserver.h"
#include "screens/logbook/LogbookParts.h"
#include "services/CSfxManager.h"

#include "Drawables/CSlider.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class CBellObserver : public ILetterObserver {
public:
    // The switch is consulted here only; RingBell plays the sound without asking again.
    bool RingsForNewLetter() const override
    {
        if (!CLogbookMessagesPage::IsBellOn())
            return false;
        NOrvane::Log().Write(1, "Logbook: the bell rings for a new letter\n");
        return true;
    }
    void RingBell(int soundRow) const override { GetSfxManager().Play(soundRow); }
};

const CBellObserver s_bell;
// The comma expression runs the registration during static initialisation. s_bell must stay above
// it, since objects in one source file are initialised in the order of their definition.
const bool s_registered = (ILetterObserver::Register(&s_bell), true);

constexpr std::uint32_t KIND_LETTER = 1;
constexpr std::uint32_t KIND_MISSION = 3;

// Treasure maps are letters the map pieces page shows: the logbook does not delete them.
bool IsTreasureMap(std::uint32_t typeId)
{
    return typeId == 6 || typeId == 7;
}

std::uint32_t DateKey(std::uint32_t day, std::uint32_t month, std::uint32_t year)
{
    // The key is only compared, never turned back into a date. The 5th of month 3 in 1600 gives
    // 576000 + 90 + 5 = 576095, and a later month or year outweighs the day.
    return year * 360 + month * 30 + day;
}

std::uint32_t DateKeyOf(const CLetterBase& letter)
{
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint16_t year = 0;
    CWelt::CalcDate(letter.GetDate(), day, month, year);
    return DateKey(day, month, year);
}

bool InMode(const CLetterBase& letter, int mode)
{
    // A letter belongs to one mode at most, and categories other than letter and mission to none.
    // The mode -1 that Destroy sets matches nothing, so no row is listed until SetMode has run.
    const std::uint32_t kind = letter.GetCategory();
    switch (mode) {
    case CLogbookMessagesPage::MODE_LETTERS:
        return kind == KIND_LETTER;
    case CLogbookMessagesPage::MODE_OPEN_MISSIONS:
        return kind == KIND_MISSION && !letter.IsClosed();
    case CLogbookMessagesPage::MODE_DONE_MISSIONS:
        return kind == KIND_MISSION && letter.IsClosed();
    default:
        return false;
    }
}

// The player's letters as they resolve now, in list order (a snapshot: deleting changes the list).
std::vector<CLetterBase*> PlayersLetters()
{
    std::vector<CLetterBase*> out;
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (player == nullptr)
        return out;
    // Handles that no longer resolve are left out, so callers need no null test.
    for (CObjectHandle h : player->GetLetters())
        if (CLetterBase* letter = GetLetterHandler().Get(h))
            out.push_back(letter);
    return out;
}

}  // namespace

CLogbookMessagesPage::CLogbookMessagesPage() = default;

CLogbookMessagesPage::~CLogbookMessagesPage()
{
    NOrvane::Log().Write(1, "Logbook: pages closed\n");
}

void CLogbookMessagesPage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    m_bar = CreateControl<NVelLib::CSlider>("LON_Scrollbar", "CSlider");
    m_area = CreateControl<CScrollObject>("LON_ScrollDrawable", "CScrollObject");
    m_template = NLogbookParts::LoadEntryTemplate(ENTRY_SCREEN, GetRoot());
    SetEntryTemplate(m_template);
    SetListLayout(10, NVelLib::CPoint(0, 10), false, 0, true);
    AttachScrollbar(m_area, m_bar);
    m_buttons[0] = CreateControl<CIconButton>("LON_BtnMissonsOpen", "CIconButton");
    m_buttons[1] = CreateControl<CIconButton>("LON_BtnMissonsDone", "CIconButton");
    for (CIconButton* b : m_buttons) {
        m_modeButtons.Add(b);
        // The buttons stay hidden until SetMode gives them the icons and tips of their current
        // role.
        b->Show(false);
    }
    m_caption = CreateControl<NVelLib::CTextBox>("LON_Caption", "CTextBox");
    m_modeButtons.signalSelection.connect([this](int index) { OnModeButton(index); });
}

void CLogbookMessagesPage::Destroy()
{
    Reset();
    m_modeButtons.RemoveAll();
    m_area = nullptr;
    m_bar = nullptr;
    m_template = nullptr;
    m_caption = nullptr;
    m_buttons[0] = m_buttons[1] = nullptr;
    // Without this, a SetMode to the former mode after a new Create would return early and leave
    // the page empty.
    m_mode = -1;
    CBaseControl::Destroy();
}

void CLogbookMessagesPage::SetMode(int mode)
{
    if (mode == m_mode || GetRoot() == nullptr)
        return;
    // The mode is stored before the buttons are selected below. If Select reports its selection,
    // OnModeButton then calls SetMode with the mode already in force, which returns at once; in
    // letter mode it only writes the bell state back unchanged.
    m_mode = mode;
    for (CIconButton* b : m_buttons)
        b->Show(true);
    if (mode != MODE_LETTERS) {
        const NVelLib::CPoint offset(8, 5);
        m_buttons[1]->SetIcon(0, 40, nullptr, false, true);
        m_buttons[0]->SetIcon(0, 39, &offset, false, true);
        m_buttons[1]->SetTTip("TTGRP_OPTIONAL", LoadText("IDT_LOG_BEENDETE_MISSIONEN"));
        m_buttons[0]->SetTTip("TTGRP_OPTIONAL", LoadText("IDT_LOG_AKTUELLE_MISSIONEN"));
        m_modeButtons.Select(mode == MODE_DONE_MISSIONS ? 1 : 0);
        NInterfaceParts::SetText(m_caption, LoadText("IDTM_LON_MISSIONEN"));
    } else {
        m_buttons[1]->SetIcon(0, 93, nullptr, false, true);
        m_buttons[0]->SetIcon(0, 94, nullptr, false, true);
        m_buttons[1]->SetTTip("TTGRP_OPTIONAL", LoadText("IDT_LOG_GEBIMMEL_AN"));
        m_buttons[0]->SetTTip("TTGRP_OPTIONAL", LoadText("IDT_LOG_GEBIMMEL_AUS"));
        NInterfaceParts::SetText(m_caption, LoadText("IDTM_LON_NACHRICHTEN"));
        m_modeButtons.Select(s_bellOn ? 1 : 0);
    }
    // Update only adds rows, so those of the former mode have to go first.
    RemoveAllEntries();
    Update();
    Refresh();
    NVelLib::CPoint at;
    GetRoot()->AbsPos(at);
    NOrvane::Log().Write(1, FormatText("Logbook: messages page mode %d, %d entries, bell %s, at %d %d\n", mode,
                                       int(Entries().size()), s_bellOn ? "on" : "off", at.x, at.y));
}

void CLogbookMessagesPage::OnModeButton(int index)
{
    if (m_mode == MODE_LETTERS) {
        // Button 1 turns the bell on and button 0 turns it off, matching the tips set in SetMode.
        s_bellOn = index == 1;
        NOrvane::Log().Write(1, FormatText("Logbook: bell %s\n", s_bellOn ? "on" : "off"));
    } else {
        SetMode(index != 0 ? MODE_DONE_MISSIONS : MODE_OPEN_MISSIONS);
    }
}

int CLogbookMessagesPage::GetNewestEntryMode()
{
    const CLetterBase* newest = nullptr;
    std::uint32_t best = 0;
    for (const CLetterBase* letter : PlayersLetters()) {
        if (letter->GetCategory() == KIND_LETTER)
            continue;
        const std::uint32_t key = DateKeyOf(*letter);
        // The strict comparison keeps the first of several entries with the same date. The null
        // test lets the first candidate in whatever its key is.
        if (newest == nullptr || key > best) {
            newest = letter;
            best = key;
        }
    }
    // With no player, no letters, or nothing but plain letters there is no candidate, and the open
    // missions are the answer.
    if (newest == nullptr)
        return MODE_OPEN_MISSIONS;
    if (newest->GetCategory() != KIND_MISSION)
        return MODE_LETTERS;
    return newest->IsClosed() ? MODE_DONE_MISSIONS : MODE_OPEN_MISSIONS;
}

void CLogbookMessagesPage::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    bool added = false;
    for (CLetterBase* letter : PlayersLetters()) {
        const auto id = std::int32_t(letter->GetHandle().GetValue());
        // A row that is already listed is skipped before its texts are fetched, so repeated
        // updates stay cheap and make no duplicates.
        if (!InMode(*letter, m_mode) || EntryById(id) != nullptr)
            continue;
        CLogbookEntryRecord record;
        record.typeId = letter->GetTypeId();
        letter->GetText(record.text);
        letter->GetSubject(record.caption);
        letter->GetSenderName(record.place);
        CWelt::CalcDate(letter->GetDate(), record.day, record.month, record.year);
        // AddMessageEntry returns nothing, so the change in the count tells whether the entry was
        // accepted.
        const std::size_t before = Entries().size();
        AddMessageEntry(id, record);
        if (Entries().size() != before) {
            added = true;
            NOrvane::Log().Write(4, FormatText("Logbook: entry %d of %u.%u.%u listed\n", int(id), unsigned(record.day),
                                               unsigned(record.month), unsigned(record.year)));
        }
    }
    if (added)
        Refresh();
    ShowNoEntryText(Entries().empty());
}

void CLogbookMessagesPage::AddMessageEntry(std::int32_t id, const CLogbookEntryRecord& record)
{
    // The list needs a record of its own on the heap, as the caller's is a local variable. If
    // AddEntry refuses the copy, it is deleted here.
    auto* copy = new CLogbookEntryRecord(record);
    if (!AddEntry(id, copy, true, false)) {
        delete copy;
        return;
    }
    if (auto* remove = dynamic_cast<CIconButton*>(FindEntryControl(id, "LON_BtnRemove"))) {
        // The same conditions as in RemoveMessage, so the button shows only where a click has an
        // effect. Setting it once is enough, because a change of mode builds the rows anew.
        remove->Show(m_mode != MODE_OPEN_MISSIONS && !IsTreasureMap(record.typeId));
        remove->SetIcon(0, 46, nullptr, false, true);
        remove->SetTTip("TTGRP_OPTIONAL", LoadText("IDT_LOG_EINTRAG_LOESCHEN"));
        // The handler carries the id and not the record, and RemoveMessage looks it up again, so a
        // click for a row that is gone does nothing. The token covers the case that the page
        // itself is gone.
        const std::weak_ptr<void> alive = AliveToken();
        remove->sig_clicked.connect([this, alive, id] {
            if (!alive.expired())
                RemoveMessage(id);
        });
    }
    ShowNoEntryText(Entries().empty());
}

void CLogbookMessagesPage::FillEntry(CScrollListEntry* entry)
{
    const auto* r = static_cast<const CLogbookEntryRecord*>(entry);
    std::u16string date;
    FormatDate(date, r->day, r->month, r->year);
    NInterfaceParts::SetText(FindEntryControl(entry->id, "LON_TmplDate"), date);
    NInterfaceParts::SetText(FindEntryControl(entry->id, "LON_TmplCaption"), r->caption);
    NInterfaceParts::SetText(FindEntryControl(entry->id, "LON_TmplLoka"), r->place);
    // Comes with the row's template so that the row's height can follow its text; the other three
    // controls take their text as it is.
    NLogbookParts::FitTextHeight(entry, FindEntryControl(entry->id, "LON_TmplText"), r->text, m_template,
                                 "LON_TmplText");
}

bool CLogbookMessagesPage::CompareEntriesNewestFirst(const CLogbookEntryRecord& a, const CLogbookEntryRecord& b)
{
    return DateKey(a.day, a.month, a.year) > DateKey(b.day, b.month, b.year);
}

void CLogbookMessagesPage::SortEntries()
{
    std::vector<CScrollListEntry*>& entries = EntryOrder();
    // The 6th comes before the 5th of the same month. Entries of one day compare equal and have no
    // promised order among them. The casts rely on AddMessageEntry being the place where this page
    // creates its records.
    std::sort(entries.begin(), entries.end(), [](const CScrollListEntry* a, const CScrollListEntry* b) {
        return CompareEntriesNewestFirst(*static_cast<const CLogbookEntryRecord*>(a),
                                         *static_cast<const CLogbookEntryRecord*>(b));
    });
}

void CLogbookMessagesPage::RemoveMessage(std::int32_t id)
{
    const auto* record = static_cast<const CLogbookEntryRecord*>(EntryById(id));
    // The conditions are tested again here, so the rule does not depend on the button being
    // hidden.
    if (record == nullptr || IsTreasureMap(record->typeId) || m_mode == MODE_OPEN_MISSIONS)
        return;
    // The record belongs to the row, so it is not read after this line. The id was passed by value
    // and stays usable even though the row's button started the call.
    RemoveEntry(id, true);
    const CLetterHandle handle{CObjectHandle(std::uint32_t(id))};
    // The letter may have gone already while its row was still listed; then only the row is
    // removed.
    if (GetLetterHandler().Get(handle) != nullptr)
        GetLetterHandler().Delete(handle);
    NOrvane::Log().Write(1, FormatText("Logbook: entry %d deleted, %d left\n", int(id), int(Entries().size())));
    ShowNoEntryText(Entries().empty());
}

void CLogbookMessagesPage::ShowNoEntryText(bool empty)
{
    // The text and the picture follow the same flag. Callers pass the state of Entries() after
    // their change, so deleting the last row brings both up.
    RequireDrawable("LON_NoEntry_1", "CTextBoxEx")->Show(empty);
    RequireDrawable("LON_Image", "CStatic")->Show(empty);
}

/*
 * Scans the save folder into a sorted list and runs saving, loading and deleting from it, with a
 * question box where one is needed. The rows live in m_entries; m_selected is an index into it,
 * while the list control knows rows by id, and RowOf translates. Create leaves the list not ready,
 * and Fill reads the folder, builds the rows and turns input on. An action called with ask set
 * opens a box through Ask, and the box's button either carries the action out or ends the
 * question. After a change to the entries, Rebuild sorts them and builds the rows anew.
 */
#include "screens/menu/CSavegameOverview.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Towns/ProductionData.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "Synchronisation/SavegameFile.h"
#include "screens/menu/CMainMenuScreen.h"
#include "screens/menu/CMenuBoard.h"
#include "screens/menu/CMenuHost.h"
#include "screens/menu/CMenuSignFace.h"
#include "screens/menu/CSavegameInfo.h"
#include "services/CUserFiles.h"
#include "services/Helpers.h"

#include "Drawables/CEditBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CStringManager.h"
#include "Src/StringHelpers.h"
#include "Src/VelLibGlobals.h"
#include "Win32Compat.h"

#include "Support/CIniFile.h"

#include "OrvaneException.h"
#include "Win32System.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace NSavegameList {

// Good for ordering, not for measuring time. The last second of a 31st gives 31 * 86400 + 86399 =
// 2764799, the first of the next month 2678400 + 86400 = 2764800, so months never overlap. From 30
// April 23:59:59 to 1 May 00:00:00 the key jumps by 86401 instead of 1.
std::uint64_t TimeKey(const SavegameTimestamp& t)
{
    // Widened before multiplying: May 2024 alone contributes (2024 * 12 + 5) * 2678400 =
    // 65066371200, far beyond 32 bits.
    const auto v = [](std::int32_t x) { return static_cast<std::int64_t>(x); };
    const std::int64_t key =
        ((v(t.day) * 24 + v(t.hour)) * 60 + v(t.minute)) * 60 + v(t.second) + (v(t.year) * 12 + v(t.month)) * 2678400;
    return static_cast<std::uint64_t>(key);
}

bool CompareSavegameFiles(const SavegameFileInfo& a, const SavegameFileInfo& b)
{
    const std::uint64_t ka = TimeKey(a.time), kb = TimeKey(b.time);
    if (ka != kb)
        return ka > kb;
    // Gives files written in the same second a fixed order. Two equal records compare false both
    // ways, as std::sort demands.
    return a.name < b.name;
}

unsigned ReadCodePage()
{
    return ReadNameCodePage();
}

std::u16string NameText(const std::string& name, unsigned codePage)
{
    return CodePageText(name, codePage, MAX_NAME_BYTES);
}

bool NameBytes(const std::u16string& text, unsigned codePage, std::string& name)
{
    return CodePageBytes(text, codePage, MAX_NAME_BYTES, name);
}

}  // namespace NSavegameList

namespace {

std::string SaveFolder()
{
    try {
        return GetUserFiles().FilePath(CUserFiles::SAVE);
    } catch (const NOrvane::CException&) {
        // An empty string stands for "no folder"; ListSavegames then returns an empty list instead
        // of letting this exception through to the menu.
        return std::string();
    }
}

bool LocalTime(const std::string& path, SavegameTimestamp& time)
{
    struct stat st {};
    // lstat looks at the entry itself and does not follow a link, so a symbolic link fails the
    // regular file test even when it points to a savegame.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::tm local{};
    const std::time_t seconds = st.st_mtime;
    if (!::localtime_r(&seconds, &local))
        return false;
    // The C library counts years from 1900 and months from 0: 124 and 4 become 2024 and 5.
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    return true;
}

bool HasExtension(const std::string& file)
{
    const std::string ext = NSavegameFile::EXTENSION;
    // A file called just ".tm2" would leave an empty name, so equal length is refused too. This
    // also keeps the index below from going under zero.
    if (file.size() <= ext.size())
        return false;
    for (std::size_t i = 0; i < ext.size(); ++i) {
        // Only the file's character is lowered, so the comparison relies on EXTENSION being in
        // lower case. "GAME.TM2" matches.
        char c = file[file.size() - ext.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != ext[i])
            return false;
    }
    return true;
}

// The existing savegame's path for a name (case-insensitive), or "" when there is none.
std::string ExistingPath(const char* name)
{
    // Tested before the call because SavePath gets the pointer as it is; the public functions
    // below may thus be given null and report "not there".
    if (!name)
        return std::string();
    const std::string path = NSavegameFile::SavePath(name);
    if (path.empty())
        return std::string();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::string();
    return path;
}

}  // namespace

void ListSavegames(std::vector<SavegameFileInfo>& files)
{
    files.clear();
    const std::string folder = SaveFolder();
    if (folder.empty())
        return;
    std::error_code ec;
    // With the error code a folder that cannot be opened yields an empty loop rather than an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (!HasExtension(file))
            continue;
        SavegameFileInfo info;
        // Folder and file are joined without a separator, so the folder's path has to end in one.
        if (!LocalTime(folder + file, info.time))
            continue;
        // Cuts by length, which HasExtension has made possible. The name keeps its own case:
        // "Foo.TM2" becomes "Foo".
        info.name = file.substr(0, file.size() - std::char_traits<char>::length(NSavegameFile::EXTENSION));
        // The same test Save applies to a typed name, so the list holds no name that saving would
        // refuse for its form.
        if (!NSavegameFile::IsValidName(info.name))
            continue;
        files.push_back(std::move(info));
    }
    std::sort(files.begin(), files.end(), NSavegameList::CompareSavegameFiles);
}

bool SavegameExists(const char* name)
{
    return !ExistingPath(name).empty();
}

bool DeleteSavegame(const char* name)
{
    const std::string path = ExistingPath(name);
    // std::remove runs only on a path that has just been found to be a regular file; a missing
    // savegame gives false.
    return !path.empty() && std::remove(path.c_str()) == 0;
}

bool SavegameTime(const std::string& name, SavegameTimestamp& time)
{
    const std::string path = ExistingPath(name.c_str());
    return !path.empty() && LocalTime(path, time);
}

// ---------------------------------------------------------------------------------------------
// The list page

CSavegameEntryRecord::CSavegameEntryRecord() = default;
// Defined here and not in the header, because destroying the unique_ptr needs the full CGameInfo,
// which the header only declares.
CSavegameEntryRecord::~CSavegameEntryRecord() = default;

CSavegameOverview::CSavegameOverview(CMenuHost* controller) : m_controller(controller)
{
}

CSavegameOverview::~CSavegameOverview()
{
    *m_alive = false;
}

void CSavegameOverview::Create(NVelLib::CObject* parent)
{
    // Has to come first: the lookups below search the screen that this loads.
    SetupList(parent, SCREEN, AREA, BAR, ENTRY_SCREEN);
    m_codePage = NSavegameList::ReadCodePage();
    BindRowStyles({"SLE_SelEntry", "SLE_Entry_Odd", "SLE_Entry_Even"});
    RequireDrawable("SGO_HInweis_bg", "CStatic");
    RequireDrawable("SGO_Hinweis_txt", "CTextBoxEx");
    auto* edit = static_cast<NVelLib::CEditBox*>(RequireDrawable(EDIT_BOX, "CEditBox"));
    // A name longer than a savegame name can hold cannot be typed.
    edit->MaxLengthCh(static_cast<int>(NSavegameList::MAX_NAME_BYTES));
    std::u16string refused;
    // Without a string table or this string the box gets no list of refused characters; Save still
    // checks the finished name.
    if (NVelLib::g_pStringMgr && NVelLib::g_pStringMgr->LoadStringRes("ID_SONDERZEICHEN", refused))
        edit->NAllowedChars(refused);
    // The box's own text shows through its frame (the page's sand panel lies behind it).
    CMenuSignFace::Attach(edit, 0, CMenuSignFace::FRAME_ONLY);
    // Puts back a text set before the screen existed. No slot is connected yet, so this does not
    // run the handler below.
    CMenuSignFace::Label(edit, m_editText, false);
    // The slots hold a weak reference to a token this object owns. Once the object is gone the
    // token has expired, and the slots return before touching a member; the token must therefore
    // be tested first.
    const std::weak_ptr<bool> alive = m_alive;
    edit->sig_text_changed.connect([this, alive, edit] {
        // ShowEditText writes m_editText into the box, and the signal that follows finds both
        // texts equal and stops here. Only a real edit by the player gets past.
        if (alive.expired() || edit->Text() == m_editText)
            return;
        m_editText = edit->Text();
        UpdateButton(BUTTON_SAVE);
    });
    // Enter in the box saves under the typed name, asking before an overwrite.
    edit->sig_edit_ended.connect([this, alive] {
        if (!alive.expired() && m_ready)
            Save(true, std::u16string());
    });
    ShowEditBox(m_editShown);
    ShowHint("IDTM_MM_READING_SAVES");
    m_ready = false;
    EnableInput(false);
    // With m_preload set the list stays not ready and without input, showing the reading hint,
    // until Fill is called from outside.
    if (!m_preload)
        Fill();
}

void CSavegameOverview::Destroy()
{
    Reset();
    CMenuList::Destroy();
}

void CSavegameOverview::Reset()
{
    m_hintUntil = 0;
    // Any cached headers go with the entries. The typed text and the id counter are kept.
    m_entries.clear();
    m_selected = -1;
    CMenuList::Reset();
}

int CSavegameOverview::RowOf(std::int32_t id) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->id == id)
            return static_cast<int>(i);
    return -1;
}

void CSavegameOverview::OnRowSelected(std::int32_t id)
{
    // An id that is no longer in the list gives -1, which clears the selection.
    Select(RowOf(id));
}

void CSavegameOverview::OnRowActivated(std::int32_t id)
{
    const int row = RowOf(id);
    if (row >= 0)
        Activate(row);
}

void CSavegameOverview::Update()
{
    // The unsigned difference survives the wrap of the millisecond counter. A hint started at
    // 0xFFFFFFF0 ends at 0x3D8; at the start the difference is 0xFFFFFC18, above the limit, so it
    // stays, and at 0x3D8 it is 0 and the hint goes.
    if (m_hintUntil != 0 && static_cast<std::uint32_t>(timeGetTime() - m_hintUntil) < 0x80000000u) {
        m_hintUntil = 0;
        HideHint();
    }
}

void CSavegameOverview::Fill()
{
    m_entries.clear();
    // Cleared together with the entries, since Rebuild uses a selection of 0 or more as an index.
    m_selected = -1;
    std::vector<SavegameFileInfo> files;
    ListSavegames(files);
    for (const SavegameFileInfo& f : files)
        AddEntry(f.name, f.time);
    Rebuild();
    if (m_entries.empty())
        ShowHint("IDTM_MM_NOTHING_TO_LOAD");
    else
        HideHint();
    // Set before the calls below, because both the name box and the buttons are enabled according
    // to it.
    m_ready = true;
    EnableInput(true);
    ShowEditBox(m_editShown);
    for (int id : {BUTTON_LOAD, BUTTON_SAVE, BUTTON_DELETE})
        UpdateButton(id);
}

void CSavegameOverview::AddEntry(const std::string& name, const SavegameTimestamp& time)
{
    auto e = std::make_unique<CSavegameEntryRecord>();
    // Ids are counted on and not reused after a deletion or a refill, so a late event for a
    // removed row finds nothing instead of hitting another savegame.
    e->id = m_nextId++;
    e->name = name;
    e->time = time;
    m_entries.push_back(std::move(e));
}

void CSavegameOverview::Rebuild()
{
    // Sorting moves the owning pointers but not the records, so the record's address identifies
    // the selection while its index changes. With nothing selected the null matches no entry and
    // the result stays -1.
    const CSavegameEntryRecord* selected =
        m_selected >= 0 ? m_entries[static_cast<std::size_t>(m_selected)].get() : nullptr;
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
        return NSavegameList::CompareSavegameFiles(SavegameFileInfo{a->name, a->time},
                                                   SavegameFileInfo{b->name, b->time});
    });
    m_selected = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].get() == selected)
            m_selected = static_cast<int>(i);
    // Without a screen the entries are still sorted and the selection found; only the rows are
    // left out.
    if (!GetRoot())
        return;
    RemoveAllEntries();
    for (const auto& e : m_entries) {
        AddRow(e->id);
        std::u16string date;
        FormatDateNumeric(date, e->time.day, e->time.month, e->time.year);
        CMenuSignFace::Label(RowControl(e->id, "SLE_TxtName"), ShownName(*e));
        CMenuSignFace::Label(RowControl(e->id, "SLE_TxtDate"), date);
        CMenuSignFace::Label(RowControl(e->id, "SLE_Uhrzeit"),
                             FormatTimeHHMM(e->time.hour, static_cast<std::uint8_t>(e->time.minute)));
    }
    ShowRowLooks();
    // The list control wants the id of the row, not its index.
    ShowSelected(m_selected >= 0 ? m_entries[static_cast<std::size_t>(m_selected)]->id : -1);
}

std::u16string CSavegameOverview::ShownName(const CSavegameEntryRecord& entry) const
{
    return NSavegameList::NameText(entry.name, m_codePage);
}

void CSavegameOverview::ShowEditBox(bool show)
{
    // Remembered even when the box does not exist yet; Create and Fill apply it later.
    m_editShown = show;
    if (NVelLib::CDrawable* box = FindDrawable(EDIT_BOX)) {
        box->Show(show);
        box->Enable(show && m_ready);
        // In game the name can be typed at once.
        if (show && m_ready && m_controller && m_controller->IsInGame())
            box->SetFocus();
    }
}

bool CSavegameOverview::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    NVelLib::CDrawable* box = FindDrawable(EDIT_BOX);
    // Worked out anew at each event and before the base handles it, so that keys meant for the
    // name box do not also steer the list.
    EnableKeys(!(box && box->IsVisible() && box->HasFocus()));
    return CMenuList::EventFilter(target, event);
}

void CSavegameOverview::OnKey(int key)
{
    if (key == DELETE_KEY && m_ready)
        Delete(true);
}

void CSavegameOverview::SetEditText(const std::u16string& text)
{
    // Stored before the box is written, so the box's change signal sees no difference and does
    // nothing. That is why the save button is updated here by hand.
    m_editText = text;
    ShowEditText();
    UpdateButton(BUTTON_SAVE);
}

void CSavegameOverview::ShowEditText()
{
    if (auto* box = dynamic_cast<NVelLib::CEditBox*>(FindDrawable(EDIT_BOX)))
        if (box->Text() != m_editText)
            box->Text(m_editText);
}

bool CSavegameOverview::LoadAllowed() const
{
    return m_controller ? m_controller->IsLoadingAllowed() : true;
}

bool CSavegameOverview::SelectedReadable() const
{
    // A savegame marked "cannot be read" is not offered for loading; one whose header has not
    // been read yet is judged once it is.
    if (m_selected < 0 || m_selected >= static_cast<int>(m_entries.size()))
        return false;
    const CSavegameEntryRecord& e = *m_entries[static_cast<std::size_t>(m_selected)];
    return !e.headerRead || e.header != nullptr;
}

bool CSavegameOverview::SaveAllowed() const
{
    return m_controller ? m_controller->IsSavingAllowed() : true;
}

void CSavegameOverview::UpdateButton(int id)
{
    // Can be called before a board is set; Fill updates the three buttons again.
    if (!m_board)
        return;
    const bool selected = m_selected >= 0;
    if (id == BUTTON_LOAD)
        m_board->EnableButton(id, selected && SelectedReadable() && LoadAllowed() && m_ready);
    else if (id == BUTTON_SAVE)
        m_board->EnableButton(id, !m_editText.empty() && SaveAllowed() && m_ready);
    else if (id == BUTTON_DELETE)
        m_board->EnableButton(id, selected && m_ready);
}

void CSavegameOverview::Select(int row)
{
    // A row outside the list counts as no selection, so later code can index with m_selected once
    // it is 0 or more.
    m_selected = row >= 0 && row < static_cast<int>(m_entries.size()) ? row : -1;
    UpdateButton(BUTTON_DELETE);
    ShowSelected(m_selected >= 0 ? m_entries[static_cast<std::size_t>(m_selected)]->id : -1);
    if (m_selected >= 0 && m_editShown) {
        // With the name box shown, a click offers the row's name for saving, and saving under it
        // leads to the overwrite question.
        m_editText = ShownName(*m_entries[static_cast<std::size_t>(m_selected)]);
        ShowEditText();
        UpdateButton(BUTTON_SAVE);
    }
    // Before the load button: this reads the header, and the button depends on whether that
    // worked. In the other order an unreadable savegame would still be offered, as an unread
    // header counts as readable.
    ShowInfo();
    UpdateButton(BUTTON_LOAD);
}

void CSavegameOverview::ShowInfo()
{
    CMainMenuScreen* screen = m_controller ? m_controller->Screen() : nullptr;
    if (m_selected < 0) {
        if (screen)
            screen->HideSidePanel(true);
        return;
    }
    if (screen)
        screen->ShowSidePanel(m_info, 2);
    CSavegameEntryRecord& e = *m_entries[static_cast<std::size_t>(m_selected)];
    if (!e.headerRead) {
        // Only the savegame's info is read; nothing is written.
        e.headerRead = true;
        auto header = std::make_unique<CGameInfo>();
        // Stored only on success; a partly filled header is thrown away with the local pointer.
        if (ReadSavegameInfo(e.name, *header))
            e.header = std::move(header);
    }
    if (m_info)
        m_info->SetInfo(e.header.get());
}

void CSavegameOverview::ShowHint(const char* key)
{
    m_hintKey = key;
    m_hintShown = true;
    CMenuSignFace::Label(FindDrawable("SGO_Hinweis_txt"), LoadText(key));
    // The background goes to the front first and the text after it, so the text ends up on top. No
    // time limit is set here: SaveNamed sets one, other hints stay until replaced or hidden.
    for (const char* name : {"SGO_HInweis_bg", "SGO_Hinweis_txt"})
        if (NVelLib::CDrawable* d = FindDrawable(name)) {
            d->Show(true);
            d->ToFront();
        }
}

void CSavegameOverview::HideHint()
{
    m_hintShown = false;
    for (const char* name : {"SGO_HInweis_bg", "SGO_Hinweis_txt"})
        if (NVelLib::CDrawable* d = FindDrawable(name))
            d->Show(false);
}

// Null means that no question was shown. Callers then add no buttons and do nothing further, so a
// box that is already open keeps its own question.
CGenericDialog* CSavegameOverview::Ask(const char* key)
{
    // The list takes no input while the question is open, and takes it again when no box could
    // be shown (one is open already).
    EnableInput(false);
    CGenericDialog* box = m_controller ? m_controller->ShowMessage(LoadText(key), nullptr) : nullptr;
    if (!box)
        EnableInput(true);
    return box;
}

void CSavegameOverview::EndQuestion()
{
    EnableInput(true);
    if (m_controller)
        m_controller->CloseMessageBox();
}

void CSavegameOverview::Save(bool ask, const std::u16string& typed)
{
    if (!SaveAllowed() || !m_controller)
        return;
    // An empty argument means the text of the name box, which is how Enter in the box calls this.
    const std::u16string text = typed.empty() ? m_editText : typed;
    if (text.empty())
        return;
    // Enter can arrive while a question is open; without this test it would start a second save
    // behind the box.
    if (ask && m_controller->HasMessageBox())
        return;
    std::string name;
    if (!NSavegameList::NameBytes(text, m_codePage, name) || !NSavegameFile::IsValidName(name)) {
        // A name that does not fit the code page or the save folder is refused, not narrowed.
        if (CGenericDialog* box = Ask("IDTM_SOG_SPEICHERN_MISSLUNGEN"))
            m_controller->AddBoxButton(box, LoadText("IDTM_OK"), [this] { EndQuestion(); });
        return;
    }
    // With ask false an existing savegame is overwritten without a question.
    if (ask && SavegameExists(name.c_str())) {
        if (CGenericDialog* box = Ask("IDTM_SGO_UEBERSCHREIBEN")) {
            // Yes saves under the name that was asked about, whatever the box holds by then.
            m_controller->AddBoxButton(box, LoadText("IDTM_JA"), [this, name] { SaveNamed(name); });
            m_controller->AddBoxButton(box, LoadText("IDTM_NEIN"), [this] { EndQuestion(); });
        }
        return;
    }
    SaveNamed(name);
}

void CSavegameOverview::SaveNamed(const std::string& name)
{
    // Closes the overwrite question before saving, because the failure message below needs the
    // box's place: Ask gets none while another is open. Without an earlier question there is
    // simply no box to close.
    EnableInput(true);
    m_controller->CloseMessageBox();
    if (!g_GameFlow.SaveGame(name)) {
        if (CGenericDialog* box = Ask("IDTM_SOG_SPEICHERN_MISSLUNGEN"))
            m_controller->AddBoxButton(box, LoadText("IDTM_OK"), [this] { EndQuestion(); });
        return;
    }
    ShowHint("IDTM_MM_GESPEICHERT");
    m_hintUntil = timeGetTime() + HINT_MS;
    // 0 means "no hint running" to Update, so a deadline that wraps to exactly 0 is moved on by
    // one millisecond; otherwise the hint would not be taken down.
    if (m_hintUntil == 0)
        m_hintUntil = 1;
    g_GameFlow.ResetAutoSaveTimer();
    // The file written is the existing one of that name in any case: its entry is replaced by
    // one under the file's own name.
    const auto lower = [](std::string t) {
        for (char& c : t)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return t;
    };
    std::string stored = name;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        // Saving as "TEST" over an existing "test" matches here, and stored keeps "test", so the
        // list does not show one file under two names. Only the letters A to Z are folded.
        if (lower((*it)->name) == lower(name)) {
            stored = (*it)->name;
            if (m_selected == it - m_entries.begin())
                m_selected = -1;
            m_entries.erase(it);
            // Leaves the loop at once, as erase has made the iterator invalid.
            break;
        }
    }
    SavegameTimestamp time;
    // Read back from the file, so the row carries the real write time and sorts by it.
    SavegameTime(stored, time);
    AddEntry(stored, time);
    Rebuild();
    // An empty text also turns the save button off, so the same name is not saved twice by a
    // second click.
    m_editText.clear();
    ShowEditText();
    UpdateButton(BUTTON_SAVE);
}

void CSavegameOverview::Delete(bool ask)
{
    if (m_selected < 0 || !m_controller)
        return;
    if (ask) {
        if (CGenericDialog* box = Ask("IDTM_SGO_LOESCHEN")) {
            // Yes calls this method again without the question. The selection is read afresh then;
            // the list takes no input while the box is open.
            m_controller->AddBoxButton(box, LoadText("IDTM_JA"), [this] { Delete(false); });
            m_controller->AddBoxButton(box, LoadText("IDTM_NEIN"), [this] { EndQuestion(); });
        }
        return;
    }
    EnableInput(true);
    // The question has to go before the failure message below can be shown.
    m_controller->CloseMessageBox();
    const std::string name = m_entries[static_cast<std::size_t>(m_selected)]->name;
    // The file goes first and the row only after success, so a failed deletion leaves the entry in
    // the list and selected.
    if (DeleteSavegame(name.c_str())) {
        m_entries.erase(m_entries.begin() + m_selected);
        // The index now names the next row or the end of the list, so it is cleared before Rebuild
        // uses it.
        m_selected = -1;
        Rebuild();
        // With nothing selected this hides the side panel, which still shows the deleted savegame.
        ShowInfo();
        for (int id : {BUTTON_LOAD, BUTTON_DELETE})
            UpdateButton(id);
        return;
    }
    if (CGenericDialog* box = Ask("IDTM_SOG_LOESCHEN_MISSLUNGEN"))
        m_controller->AddBoxButton(box, LoadText("IDTM_OK"), [this] { EndQuestion(); });
}

void CSavegameOverview::Load(bool ask)
{
    if (m_selected < 0 || !m_controller)
        return;
    const std::string name = m_entries[static_cast<std::size_t>(m_selected)]->name;
    if (ask) {
        // An entry without a visible name gets no question and is not loaded this way.
        if (ShownName(*m_entries[static_cast<std::size_t>(m_selected)]).empty())
            return;
        if (CGenericDialog* box = Ask("IDTM_SGO_BEENDEN_LADEN")) {
            m_controller->AddBoxButton(box, LoadText("IDTM_JA"), [this] { Load(false); });
            m_controller->AddBoxButton(box, LoadText("IDTM_NEIN"), [this] { EndQuestion(); });
        }
        return;
    }
    m_controller->Load(name);
}

void CSavegameOverview::Activate(int row)
{
    if (row < 0 || row >= static_cast<int>(m_entries.size()) || !m_controller)
        return;
    // Selecting reads the header, which the test below needs; for a row not looked at before, the
    // header would still be null.
    if (m_selected != row)
        Select(row);
    // A null header here means the savegame could not be read, so a double click on it only
    // selects it.
    if (!m_entries[static_cast<std::size_t>(row)]->header)
        return;
    if (m_controller->IsInGame())
        Load(true);
    else
        m_controller->Load(m_entries[static_cast<std::size_t>(row)]->name);
}

/*
 * Lists the route files of the user's folder and saves, loads or deletes them. ReadList turns each
 * matching file into an entry through AddRouteEntry, while SortEntries, FillEntry and Colour
 * order, fill and stripe the rows. The action button chooses the operation by the mode set with
 * SetMode; Enter in the name box goes to SaveRoute, and activating an entry in load mode goes to
 * LoadRoute. Saving and loading also need `convoy` to resolve to a convoy with a route. Questions
 * are answered later through button callbacks, which test a life token before touching the window.
 * Create blocks the view's input and Destroy releases it.
 */
#include "screens/trade/CAutoTradeSaveLoad.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Convoys/CAutoTradeRoute.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/ITownMenu.h"
#include "services/CUserFiles.h"
#include "services/Helpers.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CSlider.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawable.h"
#include "Src/CEvent.h"
#include "Src/CWindowManager.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

// Names the block on the game view's input; Create and Destroy must pass the same name, or the
// block stays in place.
constexpr const char* kViewInput = "AutoTradeSave";
// Row backgrounds for the case that a template box has a back colour of 0; see Colour.
constexpr std::uint32_t kOddColour = 0x30FFFFFFu, kEvenColour = 0x18000000u, kSelectedColour = 0xC0604020u;

struct SModeTexts {
    const char* button;
    const char* caption;
};
// Indexed directly by the mode, so the rows must stay in the order MODE_SAVE, MODE_LOAD,
// MODE_DELETE (0, 1, 2).
constexpr SModeTexts kModes[] = {{"IDTM_SPEICHERN", "IDTM_HANDELSROUTE_SPEICHERN"},
                                 {"IDTM_LADEN", "IDTM_HANDELSROUTE_LADEN"},
                                 {"IDTM_LOESCHEN", "IDTM_HANDELSROUTE_LOESCHEN"}};

// Null without a game screen. The button callbacks ask for the menu again instead of keeping the
// pointer, since the screen may have changed by the time the player answers.
ITownMenu* Menu()
{
    CGameScreen* screen = GetGameScreen();
    return screen != nullptr ? screen->GetGameMenu() : nullptr;
}

void Log(const std::string& text)
{
    NOrvane::Log().Write(4, ("AutoTradeSave: " + text + "\n").c_str());
}

// A route file's name as shown: its bytes in the code page of typed file names.
std::u16string Wide(const std::string& s)
{
    return CodePageText(s, ReadNameCodePage(), s.size());
}

// "x y" of the drawable's middle on the screen.
std::string AbsCentre(NVelLib::CDrawable* d)
{
    NVelLib::CPoint p;
    d->AbsPos(p);
    int w = 0, h = 0;
    d->Size(w, h);
    // Halves are rounded down: a control at 100, 40 of size 50 by 21 gives "125 50".
    return std::to_string(p.x + w / 2) + " " + std::to_string(p.y + h / 2);
}

std::filesystem::path Folder()
{
    return std::filesystem::path(GetUserFiles().FilePath(CUserFiles::AUTOROUTE));
}
}  // namespace

// A sort key, not a real time: each month counts as 31 days (2678400 seconds), which is enough to
// keep the order. The last second of 31 January lies exactly one below the first second of 1
// February, and a shorter month merely leaves a gap. An entry without a date has the key 0 and
// sorts last.
std::int64_t CAutoTradeSaveLoad::CAutoTradeRouteEntry::Key() const
{
    return (std::int64_t(year) * 12 + month) * 2678400 + std::int64_t(day) * 86400 + std::int64_t(hour) * 3600 +
           std::int64_t(minute) * 60 + second;
}

CAutoTradeSaveLoad::CAutoTradeSaveLoad() = default;

CAutoTradeSaveLoad::~CAutoTradeSaveLoad() = default;

// Returns the bytes to use as the file name, or "" when the name is refused, which callers must
// test. Path separators are among the refused characters, so a typed name cannot lead out of the
// route folder.
std::string CAutoTradeSaveLoad::FileName(const std::u16string& typed)
{
    static const std::u16string refused = u"\\/:*?\"<>|";
    // The length is counted in UTF-16 units here; CodePageBytes below gets the same MAX_NAME for
    // the converted name.
    if (typed.empty() || typed.size() > MAX_NAME || typed[0] == u'.' || typed[0] == u' ')
        return {};
    for (const char16_t c : typed)
        if (c < 0x20 || c == 0x7f || refused.find(c) != std::u16string::npos)
            return {};
    // Written in the code page of typed file names; a name it cannot hold is refused.
    std::string out;
    if (!CodePageBytes(typed, ReadNameCodePage(), MAX_NAME, out))
        return {};
    return out;
}

void CAutoTradeSaveLoad::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    auto* bar = static_cast<NVelLib::CSlider*>(CreateControl("AHS_Scrollbar", "CSlider"));
    auto* area = static_cast<CScrollObject*>(CreateControl("AHS_ScrollDrawable", "CScrollObject"));
    m_edit = CreateControl<NVelLib::CEditBox>("AHS_EditBox", "CEditBox");
    m_action = CreateControl<NVelLib::CButton>("AHS_ActionBtn", "CButton");
    CreateControl("AHS_ListBg", "CTextBox");
    m_edit->NAllowedChars(LoadText("ID_SONDERZEICHEN"));
    // Routes the name box's events through EventFilter, which handles Enter and the focus changes.
    // Destroy has to take the filter off again while m_edit is still set.
    m_edit->InstallEventFilter(this);
    m_action->sig_clicked.connect([this] { OnAction(); });
    SetListLayout(0, NVelLib::CPoint(0, 0), true, 0, false);
    AttachScrollbar(area, bar);
    NVelLib::CDrawable* entry = NResolutionLayout::LoadLayoutScreen(ENTRY_SCREEN, GetRoot());
    if (entry == nullptr)
        throw NOrvane::CException(0, "CBaseControl::SetupFromFile : Could not load screenfile: '%s'", ENTRY_SCREEN);
    // The entry screen and the three boxes below serve only as patterns for rows and their
    // colours, so they stay hidden.
    entry->Show(false);
    SetEntryTemplate(entry);
    m_selTemplate = CreateControl<NVelLib::CTextBox>("AHS_SelEntry", "CTextBox");
    m_oddTemplate = CreateControl<NVelLib::CTextBox>("AHS_Entry_Odd", "CTextBox");
    m_evenTemplate = CreateControl<NVelLib::CTextBox>("AHS_Entry_Even", "CTextBox");
    for (NVelLib::CTextBox* t : {m_selTemplate, m_oddTemplate, m_evenTemplate})
        t->Show(false);
    // Only Enter and the action button save: a name box that merely loses the focus saves
    // nothing behind the player's back.
    m_edit->sig_escape.connect([this] { m_edit->Text(u""); });
    // Drops whatever handlers the signal already has, so that an activated entry leads to
    // LoadRoute once and does nothing in the other two modes.
    signalActivated.clear();
    signalActivated.connect([this](CScrollListEntry*) {
        if (m_mode == MODE_LOAD)
            LoadRoute();
    });
    EnableInput(true);
    EnableKeys(true);
    if (CGameScreen* screen = GetGameScreen())
        screen->BlockViewInput(kViewInput);
    ReadList();
    UpdateEmptyMessage();
}

// The order matters: the filter is removed through m_edit, which Reset then sets to null, and the
// base class destroys the controls last.
void CAutoTradeSaveLoad::Destroy()
{
    if (CGameScreen* screen = GetGameScreen())
        screen->UnblockViewInput(kViewInput);
    if (m_edit != nullptr)
        m_edit->RemoveEventFilter(this);
    Reset();
    CBaseControl::Destroy();
}

void CAutoTradeSaveLoad::Reset()
{
    m_edit = nullptr;
    m_action = nullptr;
    m_selTemplate = m_oddTemplate = m_evenTemplate = nullptr;
    // EventFilter turns the hot keys off while a name box has the focus. If the window goes away
    // in that state, no focus event may follow, so they are turned on here regardless.
    if (g_pHotKeys != nullptr)
        g_pHotKeys->Enable(true);
    CScrollListControl::Reset();
}

// Rereads the folder while the window is visible, so files added or removed outside the window
// show up as well.
void CAutoTradeSaveLoad::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    ReadList();
    UpdateEmptyMessage();
}

// Switches texts and layout to the mode. A call with the current mode or one outside 0 to 2
// changes nothing; as the window starts in MODE_NONE, the first valid call gets through. Create
// must have run before, as the controls are used without further checks.
void CAutoTradeSaveLoad::SetMode(int mode)
{
    if (mode == m_mode || mode < MODE_SAVE || mode > MODE_DELETE || GetRoot() == nullptr)
        return;
    m_mode = mode;
    const bool save = mode == MODE_SAVE;
    for (const char* name : {"AHS_EditBg", "AHS_EditCap_00", "AHS_EditCap_01"})
        RequireDrawable(name, "CTextBox")->Show(save);
    m_edit->Show(save);
    // The two placeholders hold only position and size: the small one leaves room for the name
    // box, the extended one is for the modes without it.
    NVelLib::CDrawable* place = RequireDrawable(save ? "AHS_List_Small" : "AHS_List_Ext", "CDrawable");
    NVelLib::CPoint at;
    place->Pos(at);
    int w = 0, h = 0;
    place->Size(w, h);
    NVelLib::CDrawable* back = RequireDrawable("AHS_ListBg", "CTextBox");
    back->SetPos(at);
    back->SetSize(w, h);
    int bw = 0, bh = 0;
    Scrollbar()->Size(bw, bh);
    // The list keeps 4 pixels from the frame's left, top and bottom, the scrollbar 2 from its
    // right. With a frame 300 wide and a bar of 16, the area covers 4 to 278 and the bar 282 to
    // 298, leaving 4 between them.
    ScrollArea()->SetPos(at.x + 4, at.y + 4);
    Scrollbar()->SetPos(at.x + w - bw - 2, at.y + 4);
    SetAreaSize(NVelLib::CRect(0, 0, w - bw - 10, h - 8));
    if (save && CurrentWindowManager() != nullptr)
        CurrentWindowManager()->SetFocus(m_edit);
    EnableInput(true);
    m_action->Text(LoadText(kModes[mode].button));
    dynamic_cast<NVelLib::CTextBox*>(RequireDrawable("AHS_Caption", "CTextBox"))->Text(LoadText(kModes[mode].caption));
    NVelLib::CPoint list;
    ScrollArea()->AbsPos(list);
    Log("mode " + std::to_string(mode) + ", list at " + std::to_string(list.x) + " " + std::to_string(list.y) +
        ", action at " + AbsCentre(m_action));
}

// Loading and deleting do nothing without a selected entry; saving needs none, because its name
// comes from the name box.
void CAutoTradeSaveLoad::OnAction()
{
    if (m_mode == MODE_SAVE)
        SaveRoute(true);
    else if (m_mode == MODE_LOAD && SelectedEntry() != nullptr)
        LoadRoute();
    else if (m_mode == MODE_DELETE && SelectedEntry() != nullptr)
        DeleteRoute();
}

CAutoTradeSaveLoad::CAutoTradeRouteEntry* CAutoTradeSaveLoad::FindEntry(const std::string& file) const
{
    for (CScrollListEntry* e : Entries())
        if (auto* r = dynamic_cast<CAutoTradeRouteEntry*>(e); r != nullptr && r->file == file)
            return r;
    return nullptr;
}

// Makes the entry for one file, given by its name without extension. If the write time cannot be
// read, the date fields stay 0 and the file is still listed.
void CAutoTradeSaveLoad::AddRouteEntry(const std::string& file)
{
    auto* entry = new CAutoTradeRouteEntry;
    entry->file = file;
    entry->name = Wide(file);
    std::error_code error;
    const auto written = std::filesystem::last_write_time(Folder() / (file + CAutoTradeRoute::FILE_EXTENSION), error);
    if (!error) {
        const auto system =
            std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(written));
        const std::time_t t = std::chrono::system_clock::to_time_t(system);
        std::tm local{};
        if (localtime_r(&t, &local) != nullptr) {
            entry->day = std::uint8_t(local.tm_mday);
            // std::tm counts months from 0 and years from 1900, hence the two additions.
            entry->month = std::uint8_t(local.tm_mon + 1);
            entry->year = std::uint16_t(local.tm_year + 1900);
            entry->hour = std::uint16_t(local.tm_hour);
            entry->minute = std::uint8_t(local.tm_min);
            entry->second = std::uint8_t(local.tm_sec);
        }
    }
    // An entry the list does not take still belongs to this method and is deleted here.
    if (!AddEntry(m_nextId++, entry, true, false))
        delete entry;
}

// Rebuilds the whole list from the folder. Entries get new ids each time, so neither an id nor an
// entry pointer may be kept across this call.
void CAutoTradeSaveLoad::ReadList()
{
    RemoveAllEntries();
    EnableInput(true);
    std::error_code error;
    std::vector<std::string> files;
    // The error_code forms are used so that a missing or unreadable folder gives an empty or
    // shorter list instead of an exception.
    for (std::filesystem::directory_iterator it(Folder(), error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& p = it->path();
        std::string ext = p.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        std::error_code kind;
        if (ext == CAutoTradeRoute::FILE_EXTENSION && !it->is_directory(kind))
            files.push_back(p.stem().string());
    }
    // Directory order is unspecified. Sorting by name first gives files written in the same second
    // a fixed order, which the stable sort in SortEntries keeps.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files)
        AddRouteEntry(f);
    Refresh();
    std::string names;
    for (CScrollListEntry* e : Entries())
        names += " " + static_cast<CAutoTradeRouteEntry*>(e)->file;
    Log(std::to_string(Entries().size()) + " routes:" + names);
}

void CAutoTradeSaveLoad::SortEntries()
{
    std::vector<CScrollListEntry*>& order = EntryOrder();
    std::stable_sort(order.begin(), order.end(), [](CScrollListEntry* a, CScrollListEntry* b) {
        return static_cast<CAutoTradeRouteEntry*>(a)->Key() > static_cast<CAutoTradeRouteEntry*>(b)->Key();
    });
    // The stripes depend on the row number, so moved entries are coloured anew; the selected one
    // keeps its own look.
    for (CScrollListEntry* e : order)
        if (e != SelectedEntry())
            Colour(e, false);
}

// Takes the colours from one of the hidden template boxes. Rows count from 0, so the first row,
// index 0, gets the odd look and the second the even one. Once Reset has cleared the templates the
// method does nothing.
void CAutoTradeSaveLoad::Colour(CScrollListEntry* entry, bool selected)
{
    const auto& order = Entries();
    const auto row = std::find(order.begin(), order.end(), entry) - order.begin();
    NVelLib::CTextBox* look = selected ? m_selTemplate : row % 2 == 0 ? m_oddTemplate : m_evenTemplate;
    if (look == nullptr)
        return;
    const std::uint32_t fallback = selected ? kSelectedColour : row % 2 == 0 ? kOddColour : kEvenColour;
    if (auto* bg = dynamic_cast<NVelLib::CTextBox*>(FindEntryControl(entry->id, "AHS_Bg")))
        bg->BackColour(look->BackColour() != 0 ? look->BackColour() : fallback);
    for (const char* part : {"AHS_TxtRoute", "AHS_TxtDate", "AHS_Uhrzeit"})
        if (auto* t = dynamic_cast<NVelLib::CTextBox*>(FindEntryControl(entry->id, part)))
            t->Colour(0, look->Colour(0));
}

void CAutoTradeSaveLoad::FillEntry(CScrollListEntry* entry)
{
    auto* r = static_cast<CAutoTradeRouteEntry*>(entry);
    if (auto* t = dynamic_cast<NVelLib::CTextBox*>(FindEntryControl(entry->id, "AHS_TxtRoute")))
        t->Text(r->name);
    // Packs the date as day, month and year from the low byte up: day 5, month 3, year 2000 become
    // 0x07D00305.
    if (auto* t = dynamic_cast<NVelLib::CTextBox*>(FindEntryControl(entry->id, "AHS_TxtDate")))
        t->Text(DateTextNumeric(std::uint32_t(r->day) | std::uint32_t(r->month) << 8 | std::uint32_t(r->year) << 16));
    if (auto* t = dynamic_cast<NVelLib::CTextBox*>(FindEntryControl(entry->id, "AHS_Uhrzeit")))
        t->Text(FormatTimeHHMM(r->hour, r->minute));
}

// Copying the name into the box lets the player pick an existing file to overwrite in save mode.
// m_edit is tested because Reset clears it before the base class resets the list.
void CAutoTradeSaveLoad::OnEntrySelected(CScrollListEntry* entry)
{
    Colour(entry, true);
    if (m_edit != nullptr)
        m_edit->Text(static_cast<CAutoTradeRouteEntry*>(entry)->name);
}

void CAutoTradeSaveLoad::OnEntryDeselected(CScrollListEntry* entry)
{
    Colour(entry, false);
}

void CAutoTradeSaveLoad::UpdateEmptyMessage()
{
    const bool empty = Entries().empty();
    RequireDrawable("AHS_BoxMsgBg", "CStatic")->Show(empty);
    RequireDrawable("AHS_BoxMsgTxt", "CTextBoxEx")->Show(empty);
}

void CAutoTradeSaveLoad::ShowMessage(const char* textId, const char* captionId, const std::u16string& name)
{
    ITownMenu* menu = Menu();
    if (menu == nullptr)
        return;
    // Input goes off before the box opens and must come back on each way out: here when no box
    // appears, otherwise in the OK callback.
    EnableInput(false);
    CGenericDialog* box = menu->ShowMessageBox(LoadText(captionId), FillText(textId, {name}), true);
    if (box == nullptr) {
        EnableInput(true);
        return;
    }
    // The box can outlive this window. The callback therefore closes the box without using `this`,
    // and touches the window only while the token is alive.
    const std::weak_ptr<void> alive = AliveToken();
    const std::uint8_t ok = box->AddButton(2, LoadText("IDTM_OK"), true, [this, alive, box] {
        if (ITownMenu* m = Menu())
            m->CloseMessageBox(box);
        if (!alive.expired())
            EnableInput(true);
    });
    if (NVelLib::CButton* button = box->GetButton(ok))
        Log(std::string("message ") + textId + ", OK at " + AbsCentre(button));
}

// Stores the route under the typed name. With askOverwrite set, an existing file leads to a
// question and the method returns without saving; the answer yes calls it again with false, which
// reads the convoy and the name box anew.
void CAutoTradeSaveLoad::SaveRoute(bool askOverwrite)
{
    CKonvoi* c = convoy.Resolve();
    CAutoTradeRoute* route = c != nullptr ? c->GetAutoTradeRoute() : nullptr;
    if (route == nullptr || m_edit == nullptr)
        return;
    const std::u16string typed = m_edit->Text();
    if (typed.empty()) {
        if (CurrentWindowManager() != nullptr)
            CurrentWindowManager()->SetFocus(m_edit);
        return;
    }
    const std::string file = FileName(typed);
    if (file.empty()) {
        Log("name refused");
        ShowMessage("IDTM_AHS_NAME_SAVE_FAILED", "IDTM_HANDELSROUTE_SPEICHERN", typed);
        return;
    }
    const std::string path = CAutoTradeRoute::FilePath(file);
    std::error_code error;
    if (askOverwrite && !path.empty() && std::filesystem::exists(path, error)) {
        ITownMenu* menu = Menu();
        CGenericDialog* box = menu != nullptr ? menu->ShowMessageBox(LoadText("IDTM_HANDELSROUTE_SPEICHERN"),
                                                                     FillText("IDTM_AHS_UEBERSCHREIBEN", {typed}), true)
                                              : nullptr;
        // Without a box nobody can agree to the overwriting, so the file is left as it is.
        if (box == nullptr)
            return;
        EnableInput(false);
        const std::weak_ptr<void> alive = AliveToken();
        box->AddButton(2, LoadText("IDTM_JA"), true, [this, alive, box] {
            if (ITownMenu* m = Menu())
                m->CloseMessageBox(box);
            if (alive.expired())
                return;
            // Comes before the second call because that may open a failure message, which turns
            // the input off again.
            EnableInput(true);
            SaveRoute(false);
        });
        box->AddButton(2, LoadText("IDTM_NEIN"), true, [this, alive, box] {
            if (ITownMenu* m = Menu())
                m->CloseMessageBox(box);
            if (!alive.expired())
                EnableInput(true);
        });
        Log("asks to overwrite " + file);
        return;
    }
    if (!route->SaveToFile(file)) {
        Log("saving " + file + " failed");
        ShowMessage("IDTM_AHS_NAME_SAVE_FAILED", "IDTM_HANDELSROUTE_SPEICHERN", typed);
        return;
    }
    Log("saved " + file);
    ReadList();
    UpdateEmptyMessage();
}

// Reads the selected file into the convoy's route. A failed read leaves the window open with a
// message; any other result closes it, with a notice if stops were removed.
void CAutoTradeSaveLoad::LoadRoute()
{
    auto* entry = dynamic_cast<CAutoTradeRouteEntry*>(SelectedEntry());
    CKonvoi* c = convoy.Resolve();
    CAutoTradeRoute* route = c != nullptr ? c->GetAutoTradeRoute() : nullptr;
    if (entry == nullptr || route == nullptr)
        return;
    // Copies, because the entry belongs to the list and the name is still needed after the window
    // has been asked to close.
    const std::u16string name = entry->name;
    const std::string file = entry->file;
    const std::uint8_t result = route->LoadFromFile(file);
    Log("load " + file + ": " + std::to_string(result));
    if (result == CAutoTradeRoute::READ_FAILED) {
        ShowMessage("IDTM_AHS_NAME_LOAD_FAILED", "IDTM_HANDELSROUTE_LADEN", name);
        return;
    }
    ITownMenu* menu = Menu();
    // From here on only local values are used, and the callback below captures just the box, so
    // the notice does not depend on this window still existing.
    RequestClose();
    if (result == CAutoTradeRoute::READ_STOPS_REMOVED && menu != nullptr)
        if (CGenericDialog* box = menu->ShowMessageBox(LoadText("IDTM_HANDELSROUTE_LADEN"),
                                                       FillText("IDTM_AHS_NAME_LOAD_MODIFIED", {name}), true))
            box->AddButton(2, LoadText("IDTM_OK"), true, [box] {
                if (ITownMenu* m = Menu())
                    m->CloseMessageBox(box);
            });
}

void CAutoTradeSaveLoad::DeleteRoute()
{
    auto* entry = dynamic_cast<CAutoTradeRouteEntry*>(SelectedEntry());
    if (entry == nullptr)
        return;
    const std::string path = CAutoTradeRoute::FilePath(entry->file);
    std::error_code error;
    // remove() returns false without an error when the file is already gone; that too is reported
    // as a failure, and the entry stays until the next ReadList.
    if (path.empty() || !std::filesystem::remove(path, error) || error) {
        ShowMessage("IDTM_AHS_NAME_DELETE_FAILED", "IDTM_HANDELSROUTE_LOESCHEN", entry->name);
        return;
    }
    Log("deleted " + entry->file);
    // The selection is dropped while the entry still exists, so nothing is left pointing at it
    // after RemoveEntry.
    ClearSelection();
    RemoveEntry(entry->id, true);
    UpdateEmptyMessage();
}

// Sees the events of the name box before the box does; true means the event is used up. What is
// not handled here goes on to the scroll list.
bool CAutoTradeSaveLoad::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return false;
    const int type = event->Type();
    // While a name box has the focus, typed letters must not trigger hot keys or move through the
    // list, so both are off until the focus leaves.
    if ((type == NVelLib::CEvent::EV_SETFOCUS || type == NVelLib::CEvent::EV_KILLFOCUS) &&
        dynamic_cast<NVelLib::CEditBox*>(target) != nullptr) {
        const bool gained = type == NVelLib::CEvent::EV_SETFOCUS;
        if (g_pHotKeys != nullptr)
            g_pHotKeys->Enable(!gained);
        EnableKeys(!gained);
    }
    if (target == m_edit && type == NVelLib::CEvent::EV_KEYDOWN)
        if (auto* key = dynamic_cast<NVelLib::CKeyboardEvent*>(event); key != nullptr && int(key->Key()) == KEY_ENTER) {
            SaveRoute(true);
            return true;
        }
    if (type == NVelLib::CEvent::EV_MOUSEDOWN)
        if (auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
            mouse != nullptr && (mouse->Buttons() & 4u) != 0) {
            RequestClose();
            return true;
        }
    return CScrollListControl::EventFilter(target, event);
}

/*
 * Lists the rebindable shortcuts and gives the selected one a new key in the global hot key table.
 * Selecting a row starts the capture and blocks Escape in the menu's screen; the next key release
 * passes through EventFilter to Rebind, which checks the key and changes the table. The row
 * number, the id in the hot key table and the position in SHORTCUT_TABLE are one and the same
 * number.
 */
#include "screens/menu/CKeyOptionsPage.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/KeyNames.h"
#include "Frontend2D/TextFormat.h"
#include "screens/menu/CMainMenu.h"
#include "screens/menu/CMainMenuScreen.h"
#include "screens/menu/CMenuSignFace.h"

#include "Src/CDrawable.h"
#include "Src/CEvent.h"

#include "OrvaneLogging.h"
#include "Win32Window.h"

#include <algorithm>
#include <string>

// An entry's position is its id in g_pHotKeys, so reordering the entries would give the default
// keys to the wrong shortcuts.
const CKeyOptionsPage::SShortcut CKeyOptionsPage::SHORTCUT_TABLE[SHORTCUTS] = {
    {"IDTM_SCUT_FAST", 32},        {"IDTM_SCUT_REPAIR", 82},         {"IDTM_SCUT_TRADE", 72},
    {"IDTM_SCUT_DOCK", 87},        {"IDTM_SCUT_GOUV", 71},           {"IDTM_SCUT_LAGER", 76},
    {"IDTM_SCUT_KONVOILISTE", 75}, {"IDTM_SCUT_MARKET", 77},         {"IDTM_SCUT_PUB", 80},
    {"IDTM_SCUT_CHRONIK", 67},     {"IDTM_SCUT_LOGBUCH", 78},        {"IDTM_SCUT_BAUMEISTER", 66},
    {"IDTM_SCUT_CHURCH", 74},      {"IDTM_SCUT_STADT_VERLASSEN", 8}, {"IDTM_SCUT_FIRE", 83},
};

namespace {

void LogLine(const std::string& text)
{
    NOrvane::Log().Write(4, ("Menu: " + text + "\n").c_str());
}

}  // namespace

bool IsReservedKey(int key)
{
    if (key >= 97 && key <= 105)
        return true;
    BYTE state[256] = {};
    GetKeyboardState(state);
    WORD chars[2] = {};
    // The current keyboard layout decides which key gives a digit. A result of 0 (no character) or
    // below (a dead key) counts as no digit, and the character '0' lies outside the range, so it
    // passes this test.
    if (ToAscii(static_cast<UINT>(key), 0, state, chars, 0) > 0 && chars[0] >= '1' && chars[0] <= '9')
        return true;
    static constexpr int kReserved[] = {18, 20, 35, 36, 42, 43, 44, 45, 46, 47, 91, 92, 93, 144, 145, 220};
    return std::find(std::begin(kReserved), std::end(kReserved), key) != std::end(kReserved);
}

CKeyOptionsPage::CKeyOptionsPage(CMainMenu* controller) : m_controller(controller)
{
}

CKeyOptionsPage::~CKeyOptionsPage() = default;

int CKeyOptionsPage::BoundKey(int id)
{
    return g_pHotKeys ? g_pHotKeys->KeyValue(id) : 0;
}

void CKeyOptionsPage::Create(NVelLib::CObject* parent)
{
    SetupList(parent, SCREEN, "OEE_Shortcut_Liste", "OEE_Shortcut_ScrollBar", ENTRY_SCREEN);
    CMenuSignFace::Panel(GetRoot());
    BindRowStyles({"KYB_SelEntry", "KYB_Entry_Odd", "KYB_Entry_Even", "KYB_Entry_Disabled"});
    RequireDrawable("OEE_Description", "CTextBoxEx");
    // The names are loaded before the rows are made, because FillEntry skips an id that has no
    // name yet.
    m_names.clear();
    for (int id = 0; id < SHORTCUTS; ++id)
        m_names.push_back(LoadText(SHORTCUT_TABLE[id].nameKey));
    for (int id = 0; id < SHORTCUTS; ++id) {
        AddRow(id);
        FillEntry(EntryById(id));
    }
    Describe(std::u16string());
}

void CKeyOptionsPage::Destroy()
{
    // Without this, a page closed while a row waits would leave Escape blocked in the screen.
    BlockEscape(false);
    // In game the bars' tool tips name the keys as they are now.
    if (m_controller && m_controller->IsInGame() && CMainMenu::Hooks().shortcutsChanged)
        CMainMenu::Hooks().shortcutsChanged();
    Reset();
    CMenuList::Destroy();
}

void CKeyOptionsPage::Reset()
{
    m_capturing = false;
    m_description.clear();
    // With the names gone, FillEntry leaves every row alone until Create loads them again.
    m_names.clear();
    CMenuList::Reset();
}

void CKeyOptionsPage::FillEntry(CScrollListEntry* entry)
{
    if (!entry || entry->id < 0 || entry->id >= static_cast<int>(m_names.size()))
        return;
    CMenuSignFace::Label(RowControl(entry->id, "KYB_TxtName"), m_names[static_cast<std::size_t>(entry->id)], false);
    CMenuSignFace::Label(RowControl(entry->id, "KYB_TxtKey"), GetKeyName(BoundKey(entry->id)), false);
    // The selected row keeps the selection's look.
    ShowRowLook(entry);
}

void CKeyOptionsPage::OnRowSelected(std::int32_t id)
{
    if (id >= 0) {
        Describe(LoadText("IDTM_OEE_PRESS_KEY"));
        // The capture outlasts a key taken or refused, so the player can try another at once. It
        // ends when the selection goes or the page is reset.
        m_capturing = true;
        BlockEscape(true);
        LogLine("key row " + std::to_string(id) + " waits for a key");
    } else {
        Describe(std::u16string());
        m_capturing = false;
        BlockEscape(false);
    }
}

bool CKeyOptionsPage::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    if (m_capturing && event && event->Type() == NVelLib::CEvent::EV_KEYUP) {
        Rebind(static_cast<int>(static_cast<NVelLib::CKeyboardEvent*>(event)->Key()));
        return true;
    }
    // While a row waits, the key's press is the rebinding's too: it reaches no list key.
    if (m_capturing && event && event->Type() == NVelLib::CEvent::EV_KEYDOWN)
        return true;
    return CMenuList::EventFilter(target, event);
}

void CKeyOptionsPage::Rebind(int key)
{
    CScrollListEntry* entry = SelectedEntry();
    if (!entry || !g_pHotKeys)
        return;
    if (IsReservedKey(key)) {
        Describe(LoadText("IDTM_OEE_INVALID_KEY"));
        LogLine("key " + std::to_string(key) + " refused");
        return;
    }
    // The row's own key is sorted out before the search below, which would otherwise find this
    // very row and call the key in use.
    if (BoundKey(entry->id) == key)
        return;
    // The search covers the whole hot key table, not only the rows listed here. With the default
    // keys, 87 pressed for row 2 is found at id 3 and refused.
    for (int id = 0; id < CHotKeyTable::kDefaultCount; ++id)
        if (BoundKey(id) == key) {
            Describe(FillText("IDTM_OEE_IN_USE", {GetKeyName(key)}));
            LogLine("key " + std::to_string(key) + " in use");
            return;
        }
    g_pHotKeys->SetKeyValue(entry->id, key);
    Describe(LoadText("IDTM_OEE_CHANGED"));
    FillEntry(entry);
    LogLine("key row " + std::to_string(entry->id) + " takes key " + std::to_string(key));
}

void CKeyOptionsPage::SetDefaults()
{
    if (g_pHotKeys)
        for (int id = 0; id < SHORTCUTS; ++id)
            if (BoundKey(id) != -1)
                g_pHotKeys->SetKeyValue(id, SHORTCUT_TABLE[id].defaultKey);
    for (CScrollListEntry* e : Entries())
        FillEntry(e);
}

void CKeyOptionsPage::Describe(const std::u16string& text)
{
    m_description = text;
    CMenuSignFace::Label(FindDrawable("OEE_Description"), text, false);
}

void CKeyOptionsPage::BlockEscape(bool blocked)
{
    if (m_controller && m_controller->Screen())
        m_controller->Screen()->BlockEscape(blocked);
}

// The key options (page 11): the 15 shortcuts of the game a player may bind to other keys, each
// row with the shortcut's name and its key. A chosen row waits for the next key released and
// binds it, unless the key is reserved (the digits 1-9 and the keys the system keeps) or bound
// to another of the 27 shortcuts already; the page's line says which. While a row waits, Escape
// is taken as a key and does not leave the page.
#pragma once

#include "screens/menu/CMenuList.h"

#include <string>
#include <vector>

class CMainMenu;

class CKeyOptionsPage : public CMenuList {
public:
    static constexpr const char* SCREEN = "OPTIONEN_EINGABEEINSTELLUNGEN_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "KEYBOARD_EINTRAG_800x600.screen";
    static constexpr int SHORTCUTS = 15;
    struct SShortcut {
        const char* nameKey;
        int defaultKey;
    };
    static const SShortcut SHORTCUT_TABLE[SHORTCUTS];

    explicit CKeyOptionsPage(CMainMenu* controller = nullptr);
    ~CKeyOptionsPage() override;

    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Reset() override;
    void FillEntry(CScrollListEntry* entry) override;
    // The 15 default keys (a shortcut switched off with -1 stays off), the rows shown again.
    void SetDefaults();

    // A key released while a row waits; what the page's line then says.
    void Rebind(int key);
    bool IsCapturing() const { return m_capturing; }
    const std::u16string& Description() const { return m_description; }
    // The key of a shortcut in the game's table (0 for none).
    static int BoundKey(int id);

protected:
    void OnRowSelected(std::int32_t id) override;
    void OnRowActivated(std::int32_t) override {}

private:
    void Describe(const std::u16string& text);
    void BlockEscape(bool blocked);

    CMainMenu* m_controller = nullptr;
    bool m_capturing = false;
    std::u16string m_description;
    std::vector<std::u16string> m_names;
};

// True for the keys no shortcut may take: the numeric pad's 1-9, every key giving a digit 1-9,
// Alt, Caps Lock, End, Home, the print and help keys, Insert, Delete, the Windows and
// application keys, Num Lock, Scroll Lock and the backslash key.
bool IsReservedKey(int virtualKey);

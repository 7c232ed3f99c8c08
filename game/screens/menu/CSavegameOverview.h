// The save and load list of the menus: the savegames of the save folder, newest first, with
// the header of the selected one beside it. The list only reads: it lists the folder, reads
// each selected savegame's info, and deletes a file only on the player's confirmed request.
//
// Savegame names are 8-bit texts in the code page of "scripts\game.ini" [Loca] CodePage (1250
// when the setting is missing), at most MAX_NAME_BYTES bytes; the file is the name plus ".tm2".
#pragma once

#include "screens/menu/CMenuList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGameInfo;
class CGenericDialog;
class CMenuHost;
class CMenuBoard;
class CSavegameInfo;

struct SavegameTimestamp {
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct SavegameFileInfo {
    std::string name;  // without the extension, as the file system holds it
    SavegameTimestamp time;  // last write, local time
};

namespace NSavegameList {

constexpr unsigned DEFAULT_CODE_PAGE = 1250;
constexpr std::size_t MAX_NAME_BYTES = 127;

// Every month counts as 31 days: ((day * 24 + hour) * 60 + minute) * 60 + second +
// (year * 12 + month) * 2678400.
std::uint64_t TimeKey(const SavegameTimestamp& time);
// Newest first; equal times by name (byte-wise, then shorter first).
bool CompareSavegameFiles(const SavegameFileInfo& a, const SavegameFileInfo& b);

// The code page of "scripts\game.ini" [Loca] CodePage, DEFAULT_CODE_PAGE without the file or key.
unsigned ReadCodePage();

// The shown name of a savegame name; bytes the code page cannot convert are widened one by one.
std::u16string NameText(const std::string& name, unsigned codePage);
// The savegame name of a typed name: false (and nothing stored) when the name does not convert
// exactly into the code page or would pass MAX_NAME_BYTES bytes, so two typed names never map to
// one file.
bool NameBytes(const std::u16string& text, unsigned codePage, std::string& name);

}  // namespace NSavegameList

// The regular files "*.tm2" of the save folder (extension matched without regard to case;
// folders and links skipped), sorted by CompareSavegameFiles. Reads nothing but the folder.
void ListSavegames(std::vector<SavegameFileInfo>& files);
// Whether name + ".tm2" is in the save folder, names matched without regard to case.
bool SavegameExists(const char* name);
// Deletes exactly the file that SavegameExists finds; true on success.
bool DeleteSavegame(const char* name);
// The last write of name + ".tm2" in the save folder, local time; false when it is not there.
bool SavegameTime(const std::string& name, SavegameTimestamp& time);

// One row of the list: the savegame's name and last write, and its header once read (none when
// it could not be read).
struct CSavegameEntryRecord {
    int id = -1;
    std::string name;
    SavegameTimestamp time;
    std::unique_ptr<CGameInfo> header;
    bool headerRead = false;
    CSavegameEntryRecord();
    ~CSavegameEntryRecord();
};

class CSavegameOverview : public CMenuList {
public:
    static constexpr int DELETE_KEY = 46;
    static constexpr const char* SCREEN = "SAVEGAME_OVERVIEW_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "SPIELSTANDLISTEN_EINTRAG_800x600.screen";
    static constexpr const char* AREA = "SGO_ScrollDrawable";
    static constexpr const char* BAR = "SGO_ScrollBar";
    static constexpr const char* EDIT_BOX = "SGO_EditBox";
    static constexpr std::uint32_t HINT_MS = 1000;
    enum : int { BUTTON_LOAD = 90, BUTTON_SAVE = 81, BUTTON_DELETE = 66 };

    explicit CSavegameOverview(CMenuHost* controller);
    ~CSavegameOverview() override;

    void SetBoard(CMenuBoard* board) { m_board = board; }
    void SetInfoPanel(CSavegameInfo* panel) { m_info = panel; }
    void SetPreloadHeaders(bool preload) { m_preload = preload; }
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Reset() override;
    // Hides the hint when its time has run out.
    void Update() override;

    // The rows from the save folder, newest first.
    void Fill();
    // The name box for a new savegame (shown in game when saving is allowed); what is typed in
    // it, or set here, is the name the save button saves under.
    void ShowEditBox(bool show);
    void SetEditText(const std::u16string& text);
    const std::u16string& EditText() const { return m_editText; }
    // Board buttons 90 (a selected entry, loading allowed), 81 (a name typed, saving allowed) and
    // 66 (a selected entry), each only once the list is ready.
    void UpdateButton(int id);

    void Save(bool ask, const std::u16string& name);
    void Delete(bool ask);
    void Load(bool ask);
    // Selects a row (-1 clears) as a click does: the info panel shows its header.
    void Select(int row);
    // A double click: in the start menu the savegame loads at once, in game after the question.
    void Activate(int row);

    const std::vector<std::unique_ptr<CSavegameEntryRecord>>& Entries() const { return m_entries; }
    int Selected() const { return m_selected; }
    bool IsReady() const { return m_ready; }
    // The shown name of an entry (its name through the code page).
    std::u16string ShownName(const CSavegameEntryRecord& entry) const;
    const std::string& HintKey() const { return m_hintKey; }
    bool HintShown() const { return m_hintShown; }
    unsigned CodePage() const { return m_codePage; }

    // The list's keys (arrows, pages, Enter) work while the name box does not have the focus.
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

protected:
    void OnRowSelected(std::int32_t id) override;
    void OnRowActivated(std::int32_t id) override;
    // The Delete key deletes the selected savegame after asking, as the delete button does.
    void OnKey(int key) override;

private:
    int RowOf(std::int32_t id) const;
    void ShowEditText();
    void AddEntry(const std::string& name, const SavegameTimestamp& time);
    void Rebuild();
    void ShowHint(const char* key);
    void HideHint();
    void ShowInfo();
    CGenericDialog* Ask(const char* key);
    void EndQuestion();
    void SaveNamed(const std::string& name);
    bool LoadAllowed() const;
    bool SelectedReadable() const;
    bool SaveAllowed() const;

    CMenuHost* m_controller = nullptr;
    CMenuBoard* m_board = nullptr;
    CSavegameInfo* m_info = nullptr;
    std::vector<std::unique_ptr<CSavegameEntryRecord>> m_entries;
    int m_selected = -1;
    int m_nextId = 0;
    bool m_preload = true;
    bool m_ready = true;
    bool m_editShown = false;
    std::u16string m_editText;
    unsigned m_codePage = NSavegameList::DEFAULT_CODE_PAGE;
    std::string m_hintKey;
    bool m_hintShown = false;
    std::uint32_t m_hintUntil = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

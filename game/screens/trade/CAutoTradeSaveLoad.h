// The route files window: the routes stored in the user's route folder, newest first, with the
// date and time each was written, in one of three modes chosen by the window's tabs: save the
// shown convoy's route under a typed name, load a stored route into it, or delete a stored
// route. The route files are written and read by the convoy's route object; a file that cannot
// be read is refused with a message and changes nothing.
#pragma once

#include "Frontend2D/Drawables/CScrollListControl.h"

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>

namespace NVelLib {
class CButton;
class CEditBox;
class CTextBox;
}  // namespace NVelLib

class CAutoTradeSaveLoad : public CScrollListControl {
public:
    static constexpr const char* SCREEN = "AUTOHANDEL_SPEICHERN_LADEN_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "AUTOHANDEL_SAVE_EINTRAG_800x600.screen";
    static constexpr std::size_t MAX_NAME = 64;
    enum : int { MODE_NONE = -1, MODE_SAVE = 0, MODE_LOAD = 1, MODE_DELETE = 2 };

    struct CAutoTradeRouteEntry : CScrollListEntry {
        // The file's own name without ".ahr", used as it stands to load and delete the file.
        std::string file;
        std::u16string name;
        std::uint8_t day = 0, month = 0, second = 0, minute = 0;
        std::uint16_t year = 0, hour = 0;
        std::int64_t Key() const;
    };

    CAutoTradeSaveLoad();
    ~CAutoTradeSaveLoad() override;

    // Throws the screen's error, and the lookup error for a missing or mistyped control.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    void SortEntries() override;
    void FillEntry(CScrollListEntry* entry) override;
    void OnEntrySelected(CScrollListEntry* entry) override;
    void OnEntryDeselected(CScrollListEntry* entry) override;

    void SetMode(int mode);
    int Mode() const { return m_mode; }
    CConvoyHandle convoy;

    void ReadList();
    void SaveRoute(bool askOverwrite);
    void LoadRoute();
    void DeleteRoute();
    void OnAction();

    // A typed name as a file name: printable ASCII without the characters a file name may not
    // hold, not starting with a dot, at most MAX_NAME characters; "" for any other.
    static std::string FileName(const std::u16string& typed);
    CAutoTradeRouteEntry* FindEntry(const std::string& file) const;

private:
    void UpdateEmptyMessage();
    // A message box with the text, the caption and an OK button; the list takes no input until
    // it is answered.
    void ShowMessage(const char* textId, const char* captionId, const std::u16string& name);
    void Colour(CScrollListEntry* entry, bool selected);
    void AddRouteEntry(const std::string& file);

    int m_mode = MODE_NONE;
    NVelLib::CEditBox* m_edit = nullptr;
    NVelLib::CButton* m_action = nullptr;
    NVelLib::CTextBox* m_selTemplate = nullptr;
    NVelLib::CTextBox* m_oddTemplate = nullptr;
    NVelLib::CTextBox* m_evenTemplate = nullptr;
    std::int32_t m_nextId = 1;
};

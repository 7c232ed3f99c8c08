// The logbook's page of letters and missions: mode 0 lists the player's ordinary letters, mode 1
// the open missions, mode 2 the finished ones, newest first, each with its date, caption, place
// and text and (modes 0 and 2) a button that deletes the entry from the game. In mode 0 the two
// buttons above the list switch the logbook's bell: while it is set, a newly filed ordinary letter
// or chronicle entry rings (sound row 85). The flag lives for the program run (false at start,
// not saved); the page is its only writer, and it answers the letters' question through its
// letter observer. A mode change rebuilds the list; Update only adds entries.
#pragma once

#include "Frontend2D/Drawables/CExRadioButtonGroup.h"
#include "Frontend2D/Drawables/CScrollListControl.h"

#include <cstdint>
#include <string>

class CIconButton;
class CScrollObject;
namespace NVelLib {
class CTextBox;
}

struct CLogbookEntryRecord : CScrollListEntry {
    std::uint32_t typeId = 0;  // the letter's type
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint16_t year = 0;
    std::u16string caption;
    std::u16string place;
    std::u16string text;
};

class CLogbookMessagesPage : public CScrollListControl {
public:
    static constexpr const char* SCREEN = "NACHRICHTEN_LISTE_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "NACHRICHTEN_EINTRAG_800x600.screen";
    static constexpr int MODE_LETTERS = 0;
    static constexpr int MODE_OPEN_MISSIONS = 1;
    static constexpr int MODE_DONE_MISSIONS = 2;

    CLogbookMessagesPage();
    ~CLogbookMessagesPage() override;

    static void SetBellOn(bool on) { s_bellOn = on; }
    static bool IsBellOn() { return s_bellOn; }

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void SortEntries() override;
    void FillEntry(CScrollListEntry* entry) override;

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // The mode of the player's newest entry other than a letter: 2 a finished mission, 1 an open
    // one (also without any), 0 another kind.
    static int GetNewestEntryMode();
    void OnModeButton(int index);
    // Takes the entry out of the list and deletes its letter from the game; an open mission and a
    // treasure map (the map pieces page shows it) are kept.
    void RemoveMessage(std::int32_t id);

    // a comes before b: the later date first.
    static bool CompareEntriesNewestFirst(const CLogbookEntryRecord& a, const CLogbookEntryRecord& b);

private:
    void AddMessageEntry(std::int32_t id, const CLogbookEntryRecord& record);
    void ShowNoEntryText(bool empty);

    CScrollObject* m_area = nullptr;
    NVelLib::CSlider* m_bar = nullptr;
    NVelLib::CDrawable* m_template = nullptr;
    int m_mode = -1;
    NVelLib::CTextBox* m_caption = nullptr;
    CExRadioButtonGroup m_modeButtons;
    CIconButton* m_buttons[2] = {};

    static inline bool s_bellOn = false;
};

// The message box of the interface bar. New messages are typed into it one after the other, a
// quill following the writing point and a writing sound playing; a separator may stand between
// two messages, and when the box is full the written text scrolls up to make room. Ten seconds
// after the last message is written everything scrolls out and the default text (the current
// mission) fades in, with up and down buttons when it is taller than the box. In the other modes
// the panel shows an hourglass with a time-left text, or a wind rose (alone, or faintly behind
// the messages).
#pragma once

#include "Frontend2D/CTimedValue.h"
#include "Frontend2D/Drawables/CBaseControl.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHourglas;
class CScrollObject;
class CSpecialTextBox;
class CWindrose;

namespace NVelLib {
class CButton;
class CTextBox;
class CTextBoxEx;
}  // namespace NVelLib

class CMessagePanel : public CBaseControl {
public:
    static constexpr const char* SCREEN = "MessageBox_800x600.screen";
    static constexpr std::int32_t IDLE_MS = 10000;
    static constexpr std::uint32_t SCROLL_SPEED = 20;
    static constexpr std::uint32_t FADE_MS = 1250;
    static constexpr int WRITING_SOUND = 80;
    // 80 characters a second at the panel's font, about 7 pixels a character.
    static constexpr std::uint32_t TYPING_PIXELS_PER_SECOND = 80 * 7;
    enum : int { MODE_MESSAGES = 0, MODE_HOURGLASS = 1, MODE_WINDROSE = 2, MODE_MESSAGES_OVER_WINDROSE = 3 };
    enum : int {
        STATE_IDLE = 0,
        STATE_TYPING = 1,
        STATE_MAKING_ROOM = 2,
        STATE_SCROLLING_OUT = 3,
        STATE_WAITING = 4,
        STATE_DEFAULT_FADING_IN = 5,
        STATE_DEFAULT_FADING_OUT = 6,
        STATE_DEFAULT_SHOWN = 7
    };

    struct SEntry {
        std::u16string text;  // "<c>" and the message
        CSpecialTextBox* box = nullptr;
        NVelLib::CDrawable* separator = nullptr;
        std::int32_t id = -1;
        std::int32_t number = 0;  // the panel's count, naming its drawables
        std::uint32_t link = 0;
        bool separatorAfter = true;
        bool written = false;
    };

    CMessagePanel();
    ~CMessagePanel() override;

    // A missing or mistyped control throws the lookup error.
    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void OnTimer(NVelLib::CTimerEvent* event) override;
    // Advances the fader on each finish-draw of the root; lets every event pass.
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    // Only in modes 0 and 3 and for a text; an id other than -1 that an entry has is dropped.
    void AddMessages(std::int32_t id, const std::u16string& text, std::uint32_t link, bool atFront,
                     bool separatorAfter);
    void SetDefaultText(const std::u16string& text);
    void SetTimeLeftText(const std::u16string& text, std::int32_t fadeMs);
    void SetMode(int mode);
    void Clear(bool keepUnwritten);
    void BringQuillToFront();

    int Mode() const { return m_mode; }
    int State() const { return m_state; }
    const std::vector<std::unique_ptr<SEntry>>& Entries() const { return m_entries; }
    std::int32_t NextY() const { return m_nextY; }
    const std::u16string& DefaultText() const { return m_pendingDefault; }
    const std::u16string& TimeLeftText() const { return m_timeLeft; }
    bool HasIdleTimer() const { return m_timer != nullptr; }
    CScrollObject* ScrollTable() const { return m_table; }
    NVelLib::CTextBoxEx* DefaultBox() const { return m_defaultBox; }
    NVelLib::CDrawable* Quill() const { return m_quill; }
    CHourglas* Hourglass() const { return m_hourglass; }
    NVelLib::CTextBox* TimeLeftBox() const { return m_timeLeftBox; }
    CWindrose* Windrose() const { return m_windrose; }
    NVelLib::CButton* UpButton() const { return m_up; }
    NVelLib::CButton* DownButton() const { return m_down; }
    const CTimedValue& Fader() const { return m_fader; }

    sigc::signal<void()> ScrollDone;
    sigc::signal<void(int)> LinkClickedA;
    sigc::signal<void(int)> LinkClickedB;

private:
    NVelLib::CDrawable* Required(const std::string& name) const;
    void WriteNext(SEntry* entry = nullptr);
    void FollowQuill(int x, int y);
    void OnWritten();
    void ScrollOut(bool keep);
    void OnScrolledOut();
    void ScrollContentUp(std::int32_t by);
    void ShowDefault();
    void FadeOutDefault();
    void OnFadeDone();
    void StartFader(std::int32_t from, std::int32_t to, std::uint32_t ms);
    void ScrollDefaultUp();
    void ScrollDefaultDown();
    void SetAlpha(int alpha);
    void ShowButtons(bool up, bool down);
    void RemoveTimer();
    void DestroyEntry(SEntry& entry);
    bool HasUnwritten() const;
    std::int32_t TableHeight() const;
    std::int32_t DefaultTextHeight() const;

    std::int32_t m_idleTime = IDLE_MS;
    void* m_timer = nullptr;
    std::vector<std::unique_ptr<SEntry>> m_entries;
    NVelLib::CDrawable* m_quill = nullptr;
    NVelLib::CDrawable* m_entryTemplate = nullptr;
    CScrollObject* m_table = nullptr;
    NVelLib::CDrawable* m_separatorTemplate = nullptr;
    NVelLib::CTextBoxEx* m_defaultBox = nullptr;
    NVelLib::CTextBox* m_timeLeftBox = nullptr;
    CHourglas* m_hourglass = nullptr;
    CWindrose* m_windrose = nullptr;
    NVelLib::CButton* m_up = nullptr;
    NVelLib::CButton* m_down = nullptr;
    SEntry* m_writing = nullptr;
    SEntry* m_waiting = nullptr;  // the entry a scroll makes room for
    std::int32_t m_top = 0;
    std::int32_t m_nextY = 0;
    std::int32_t m_separatorGap = 0;
    bool m_separatorDue = false;
    bool m_keepUnwritten = false;
    std::u16string m_pendingDefault;
    std::u16string m_timeLeft;
    CTimedValue m_fader;
    int m_state = STATE_IDLE;
    int m_mode = MODE_MESSAGES;
    bool m_quillPending = false;
    bool m_noSeparatorNext = false;
    int m_boxCount = 0;
    std::vector<sigc::connection> m_connections;
};

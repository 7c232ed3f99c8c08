// The question queue: whatever needs the player's decision posts a question here. Only the head
// is shown; while any question waits the game clock is stopped and cannot be started.
#pragma once

#include <sigc++/sigc++.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CGameMenu;
class CGenericDialog;
class CGoodsAmountsPanel;
class CMemStream;
struct SPopup;

struct SQuestion {
    std::uint8_t type = 0;
    std::uint32_t id = 0;
    // The object asked about (a battle, mission, convoy, town, captain or trader, by type).
    std::uint32_t handle = 0;
    // Values by type. Types 31 and 34 (battle end) carry in p1 the index of the battle's convoy
    // snapshot, never an address, so that they survive a savegame.
    std::uint32_t p1 = 0;
    std::uint32_t p2 = 0;
};

class CQuestionStore : public sigc::trackable {
public:
    static constexpr std::uint8_t TYPE_COUNT = 40;

    // Builds and shows the popup of a question; true when it is on screen. Set by the popups.
    using PopupFn = std::function<bool(const SQuestion&)>;

    // Appends a question; returns the new entry's id + 1.
    std::uint32_t Add(std::uint8_t type, std::uint32_t handle, std::uint32_t p1, std::uint32_t p2);
    // Shows the head question (deferred once when it was just posted).
    void Open();
    // The first, second and third button of a popup.
    void OnJa();
    void OnNein();
    void OnThird();
    // Closes the head's popup, removes the head, opens the next or starts the game again.
    void CloseCurrent();
    void Clear();

    // The town menu the popups are shown in (the running game's); without one a popup is only
    // built and recorded.
    void SetGameMenu(CGameMenu* menu);
    bool HasGameMenu() const { return m_gameMenu != nullptr; }
    // The standard popup: every window of the town menu closed, a message box with header and
    // text, its caption shown or not, and the buttons of the layout code: 4 one button (text 1,
    // first answer), 5 two (texts 1 and 2), 6 three (texts 1 to 3, the middle template), any
    // other "IDTM_JA" and "IDTM_NEIN"; then placed. False without a town menu or a box.
    bool ShowPopup(const std::u16string& header, const std::u16string& text, bool captionShown, int layout,
                   const std::u16string& text1, const std::u16string& text2, const std::u16string& text3);
    // A message box with buttons that each give their own answer (0 first, 1 second, 2 third),
    // on the long template: what stands for the town menu's special dialogs.
    bool ShowPopupButtons(const std::u16string& header, const std::u16string& text, bool captionShown,
                          const std::vector<std::pair<std::u16string, int>>& buttons);
    // The town menu's special dialogs for the head question; each false when it cannot be opened.
    // The encounter dialog of the popup's kind and parties with its answer buttons (the long
    // template), each giving its answer.
    bool ShowEncounter(const SPopup& popup, const std::vector<std::pair<std::u16string, int>>& buttons);
    // The town battle's troops dialog of the popup's town and convoy; its OK button is the first
    // answer, which gives the battle the musketeers chosen.
    bool ShowTroops(const SPopup& popup);
    // The battle-end dialog filled with the popup's figures and goods (and its caption); its
    // destruction is the first answer.
    bool ShowBattleEnd(const SPopup& popup);
    // The transfer window: between two convoys after a boarding (the boarded one first), or
    // between a town and a convoy (type 27); its closing is the first answer.
    bool ShowTransfer(const SPopup& popup);
    // The artefact display of the artefact found; its destruction is the first answer.
    bool ShowArtefact(const SPopup& popup);
    // Where the first button of the shown window stands ("" when the window has none of its own
    // or a message box shows the head): what a test clicks.
    const std::string& FirstButtonPlace() const { return m_firstButtonPlace; }
    // The goods with their amounts as the content of the shown message box (a mission's popup
    // with goods), a panel the store owns while the box stands; false, with the reason logged,
    // when no box shows or the panel's screen cannot be made.
    bool ShowGoodsInBox(const std::vector<std::pair<std::uint8_t, std::int32_t>>& goods);
    // The goods panel of the shown box, or null.
    const CGoodsAmountsPanel* GoodsPanel() const { return m_goodsPanel.get(); }
    // The message box or dialog of the head's popup, or null.
    CGenericDialog* ShownBox() const { return m_shownBox; }
    // Whether a special dialog or window shows the head's popup.
    bool ShowsWindow() const { return static_cast<bool>(m_closeShown); }

    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream, std::uint32_t version);

    std::size_t Count() const { return m_entries.size(); }
    const SQuestion* Head() const { return m_entries.empty() ? nullptr : &m_entries.front(); }
    const std::deque<SQuestion>& Entries() const { return m_entries; }
    bool IsPopupOpen() const { return m_popupOpen; }
    std::uint32_t GetNextId() const { return m_nextId; }

    void SetPopupFunction(PopupFn fn) { m_showPopup = std::move(fn); }
    // Asked by the popup function while it shows the head: the head gets its first answer once it
    // counts as shown (its window could not be opened).
    void AnswerFirstWhenShown() { m_answerFirstWhenShown = true; }
    // The work of an answer besides the battle choice (button 0 first, 1 second, 2 third); runs
    // before the question is closed.
    using AnswerFn = std::function<void(const SQuestion&, int button)>;
    void SetAnswerFunction(AnswerFn fn) { m_onAnswer = std::move(fn); }

    // The whole queue with the popup on screen, kept aside over a load that may be refused.
    struct SState {
        std::deque<SQuestion> entries;
        bool popupOpen = false;
        std::uint32_t nextId = 0;
        bool openDeferred = false;
        bool stoppedClock = false;
    };
    SState GetState() const { return {m_entries, m_popupOpen, m_nextId, m_openDeferred, m_stoppedClock}; }
    void SetState(const SState& state);

private:
    void Answer(int button);
    void StopForQuestion();
    // The box of the shown popup is closed (the head is answered or the queue cleared).
    void CloseShownBox();
    CGenericDialog* OpenBox(const std::u16string& header, const std::u16string& text, bool captionShown);
    // A button of the box answers the question it was made for, and only while it is the head.
    void AddAnswerButton(CGenericDialog& box, int kind, const std::u16string& text, int answer);

    std::deque<SQuestion> m_entries;
    bool m_popupOpen = false;
    std::uint32_t m_nextId = 0;
    bool m_openDeferred = false;
    // Whether the questions stopped a running clock: only then does an emptied queue start it.
    bool m_stoppedClock = false;
    bool m_answerFirstWhenShown = false;
    PopupFn m_showPopup;
    AnswerFn m_onAnswer;
    CGameMenu* m_gameMenu = nullptr;
    CGenericDialog* m_shownBox = nullptr;
    std::shared_ptr<CGoodsAmountsPanel> m_goodsPanel;
    // Closes the special dialog or window that shows the head (empty for a message box).
    std::function<void()> m_closeShown;
    // Alive while the shown window may still answer: cut before it is closed by the queue.
    std::shared_ptr<bool> m_shownToken;
    std::string m_firstButtonPlace;
    // The battle choice of the shown window's first answer (the troops chosen), when it has one.
    std::function<int()> m_firstChoice;
    // A slot that gives the head its first answer once, while the shown window may answer.
    std::function<void()> FirstAnswerSlot();
};

CQuestionStore& GetQuestionStore();

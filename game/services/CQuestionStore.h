// The question queue: whatever needs the player's decision posts a question here. Only the head
// is shown (by the question display, `IQuestionDisplay`); while any question waits the game clock
// is stopped and cannot be started. The battles a question asks about are reached through
// `IQuestionBattles`.
#pragma once

#include <sigc++/sigc++.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

class CMemStream;

struct SQuestion {
    std::uint8_t type = 0;
    std::uint32_t id = 0;
    // The object asked about (a battle, mission, convoy, town, captain or trader, by type).
    std::uint32_t handle = 0;
    // Values by type. Types 31 and 34 (battle end) carry in p1 the index of the battle's convoy
    // snapshot, never an address, so that they survive a savegame.
    std::uint32_t p1 = 0;
    std::uint32_t p2 = 0;

    template <class V>
    void Fields(V& v);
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

    // Answers the head with the button while the head is still the question of the id: a click
    // that arrives after its question was answered (two clicks in one frame) is not the next
    // question's answer.
    void AnswerIfHead(std::uint32_t id, int button);
    // The display shows its popups anew (on another town menu): the head counts as not shown and
    // is shown again by the next Open.
    void ForgetShownPopup() { m_popupOpen = false; }

    void Write(CMemStream& stream) const;
    void Read(CMemStream& stream, std::uint32_t version);

    template <class V>
    void Fields(V& v);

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

    std::deque<SQuestion> m_entries;
    bool m_popupOpen = false;
    std::uint32_t m_nextId = 0;
    bool m_openDeferred = false;
    // Whether the questions stopped a running clock: only then does an emptied queue start it.
    bool m_stoppedClock = false;
    bool m_answerFirstWhenShown = false;
    PopupFn m_showPopup;
    AnswerFn m_onAnswer;
};

CQuestionStore& GetQuestionStore();

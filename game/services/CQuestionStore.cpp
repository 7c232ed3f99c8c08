/*
 * Queues questions and puts the first one before the player with the game clock stopped. Add
 * posts, Open shows the head, and a button leads to Answer, which passes the choice to the battle
 * and to the answer function; CloseCurrent then removes the head and opens the next or starts the
 * clock. The store is a single object built on demand, and its queue can be saved, loaded or set
 * aside as a state.
 */
#include "services/CQuestionStore.h"

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/SaveFields.h"
#include "Synchronisation/CGameFlow.h"
#include "services/IQuestionBattles.h"
#include "services/IQuestionDisplay.h"

#include "OrvaneCore.h"
#include "OrvaneLogging.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

std::unique_ptr<CQuestionStore> g_store;

void DestroyQuestionStore()
{
    g_store.reset();
}

const bool g_registered =
    NOrvane::RegisterDelayedInitialization(nullptr, DestroyQuestionStore, "QuestionStore:Application");

// The battle choice that a button of a battle question gives, or -1 when the button does not
// answer a battle.
int BattleChoice(std::uint8_t type, int button)
{
    // The result is a choice for the battle, not the button. For types 0, 2, 10 and 13 the first
    // two are swapped: button 0 gives 1 and button 1 gives 0. Only type 2 has a choice for the
    // third button, 2.
    switch (type) {
    case 0:
    case 2:
    case 10:
    case 13:
        if (button == 0)
            return 1;
        if (button == 1)
            return 0;
        return type == 2 ? 2 : -1;
    case 9:
        // The troops dialog's value; without the dialog it is 0.
        return button == 0 ? 0 : button == 1 ? 1 : -1;
    case 3:
    case 25:
    case 28:
        return button == 0 ? 0 : -1;
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 27:
    case 29:
    case 30:
    case 31:
    case 34:
    case 38:
        return button == 0 ? 0 : button == 1 ? 1 : -1;
    default:
        return -1;
    }
}

// The question types whose popup is built from their battle.
bool PopupNeedsBattle(std::uint8_t type)
{
    // Open uses this to drop a question whose battle is gone. Types outside the list are shown
    // unchecked even if BattleChoice knows them, such as 4; Answer then logs it when the battle
    // does not take the choice.
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 7:
    case 9:
    case 10:
    case 11:
    case 13:
    case 15:
    case 16:
    case 17:
    case 18:
    case 27:
    case 28:
    case 31:
    case 34:
        return true;
    default:
        return false;
    }
}

void LogDropped(const char* what, const SQuestion& q)
{
    const std::string line = std::string(what) + " - Battle not found! (question type " + std::to_string(q.type) +
                             ", id " + std::to_string(q.id) + " dropped)\n";
    NOrvane::Log().Write(1, line.c_str());
}

}  // namespace

void CQuestionStore::StopForQuestion()
{
    // A clock that already stands still leaves the flag alone, so a second call does not forget
    // that the first one stopped it.
    if (g_GameFlow.IsRunning()) {
        g_GameFlow.Stop();
        g_GameFlow.SetFastForward(false);
        m_stoppedClock = true;
    }
}

void CQuestionStore::SetState(const SState& state)
{
    m_entries = state.entries;
    // A popup that was closed meanwhile (the queue cleared for a load that was refused) is shown
    // again by the next update.
    m_popupOpen = state.popupOpen && QuestionDisplay().KeepsShownPopup();
    m_nextId = state.nextId;
    m_openDeferred = state.openDeferred;
    m_stoppedClock = state.stoppedClock;
}

CQuestionStore& GetQuestionStore()
{
    (void)g_registered;
    // Built at first use, and built anew and empty if asked for after DestroyQuestionStore.
    if (!g_store)
        g_store = std::make_unique<CQuestionStore>();
    return *g_store;
}

std::uint32_t CQuestionStore::Add(std::uint8_t type, std::uint32_t handle, std::uint32_t p1, std::uint32_t p2)
{
    m_entries.push_back({type, m_nextId, handle, p1, p2});
    ++m_nextId;
    // Only a question posted to an empty queue reaches Open, and that call merely stops the clock;
    // the popup comes with the next Open. Later questions wait until they become the head.
    if (m_entries.size() == 1) {
        m_openDeferred = true;
        Open();
    }
    return m_nextId;
}

void CQuestionStore::Open()
{
    if (m_openDeferred) {
        m_openDeferred = false;
        StopForQuestion();
        return;
    }
    // A question whose battle is gone (a stale click, a damaged save) is dropped, not shown.
    while (!m_entries.empty() && !m_popupOpen && PopupNeedsBattle(m_entries.front().type) &&
           !QuestionBattles().Exists(m_entries.front().handle)) {
        LogDropped("CQuestionStore::Open", m_entries.front());
        m_entries.pop_front();
        // A game that the questions did not stop (one just loaded) stays as it is.
        if (m_entries.empty() && std::exchange(m_stoppedClock, false))
            g_GameFlow.Start();
    }
    if (m_entries.empty() || m_popupOpen)
        return;
    StopForQuestion();
    // Cleared before the popup function runs, because that function may set it. If the function
    // returns false, the head stays and the next Open tries again.
    m_answerFirstWhenShown = false;
    if (m_showPopup && m_showPopup(m_entries.front()))
        m_popupOpen = true;
    if (std::exchange(m_answerFirstWhenShown, false) && m_popupOpen)
        Answer(0);
}

void CQuestionStore::OnJa()
{
    Answer(0);
}

void CQuestionStore::OnNein()
{
    Answer(1);
}

void CQuestionStore::OnThird()
{
    Answer(2);
}

void CQuestionStore::AnswerIfHead(std::uint32_t id, int button)
{
    if (m_entries.empty() || m_entries.front().id != id)
        return;
    Answer(button);
}

void CQuestionStore::Answer(int button)
{
    if (m_entries.empty())
        return;
    // A copy, since the calls below may change the queue while the question is still in use.
    const SQuestion head = m_entries.front();
    NOrvane::Log().Write(
        4, ("Question: popup " + std::to_string(head.type) + " answered with button " + std::to_string(button) + "\n")
               .c_str());
    int choice = BattleChoice(head.type, button);
    // For the first button the display's own value, if it has one, replaces the choice from the
    // table; it is read before CloseCurrent closes the popup.
    if (const std::optional<int> first = button == 0 ? QuestionDisplay().FirstChoice() : std::nullopt)
        choice = *first;
    if (choice >= 0) {
        if (!QuestionBattles().Answer(head.handle, choice))
            LogDropped(button == 0   ? "CQuestionStore::OnJa"
                       : button == 1 ? "CQuestionStore::OnNein"
                                     : "CQuestionStore::OnThird",
                       head);
    }
    if (m_onAnswer)
        m_onAnswer(head, button);
    CloseCurrent();
}

void CQuestionStore::CloseCurrent()
{
    if (m_entries.empty())
        return;
    QuestionDisplay().CloseShown();
    // Must be false before Open, which shows nothing while a popup counts as open.
    m_popupOpen = false;
    m_entries.pop_front();
    if (!m_entries.empty()) {
        Open();
    } else {
        m_stoppedClock = false;
        g_GameFlow.Start();
    }
}

void CQuestionStore::Clear()
{
    // Leaves the clock as it is, and numbering starts again at 0.
    QuestionDisplay().CloseShown();
    m_entries.clear();
    m_popupOpen = false;
    m_nextId = 0;
    m_openDeferred = false;
    m_stoppedClock = false;
}

template <class V>
void SQuestion::Fields(V& v)
{
    // The same list reads and writes, so its order and widths are the save format; a change would
    // misread existing saves.
    v.U8(type);
    v.U32(id);
    v.U32(handle);
    v.U32(p1);
    v.U32(p2);
}

// The count, the next id, then the questions; each is read whole before it joins the store.
template <class V>
void CQuestionStore::Fields(V& v)
{
    // Reading replaces the queue: it is emptied first, and n then takes the stored count.
    if constexpr (V::IS_READER)
        Clear();
    std::uint32_t n = static_cast<std::uint32_t>(m_entries.size());
    v.U32(n);
    v.U32(m_nextId);
    v.List(m_entries, n, [&v](SQuestion& q) { v.Object(q); });
}

void CQuestionStore::Write(CMemStream& stream) const
{
    WriteFields(stream, *this);
}

void CQuestionStore::Read(CMemStream& stream, std::uint32_t version)
{
    ReadFields(stream, version, *this);
}

// Keeps the popups the question popups show, for tests and the headless run: until the town
// menu's message boxes exist, this is where a popup is observed. It keeps the newest ones only
// (a window of `WINDOW` popups) and counts all, so a long run does not grow it without end.
#pragma once

#include "services/SPopup.h"

#include <cstddef>
#include <deque>
#include <string>

class CPopupRecorder {
public:
    static constexpr std::size_t WINDOW = 64;

    void Record(const SPopup& popup);
    // The newest popups, oldest first (at most WINDOW).
    const std::deque<SPopup>& Popups() const { return m_popups; }
    const SPopup* Last() const { return m_popups.empty() ? nullptr : &m_popups.back(); }
    // Every popup recorded since the last Clear.
    std::size_t Count() const { return m_count; }
    void Clear();
    // One line: type, header, text, values, buttons and music.
    static std::string Describe(const SPopup& popup);

private:
    std::deque<SPopup> m_popups;
    std::size_t m_count = 0;
};

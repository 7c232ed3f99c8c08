// Keeps every popup the question popups show, for tests and the headless run: until the town
// menu's message boxes exist, this is where a popup is observed.
#pragma once

#include "app/SPopup.h"

#include <string>
#include <vector>

class CPopupRecorder {
public:
    void Record(const SPopup& popup) { m_popups.push_back(popup); }
    const std::vector<SPopup>& Popups() const { return m_popups; }
    const SPopup* Last() const { return m_popups.empty() ? nullptr : &m_popups.back(); }
    void Clear() { m_popups.clear(); }
    // One line: type, header, text, values, buttons and music.
    static std::string Describe(const SPopup& popup);

private:
    std::vector<SPopup> m_popups;
};

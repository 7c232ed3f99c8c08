// The message panel of the interface bar, in its least form: it keeps the messages it is given
// in order and shows the newest one, with the current mission text (the default text) below it.
// The typing, scrolling, links and the battle hourglass come with the full panel.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"

#include <cstdint>
#include <deque>
#include <string>

class CMessagePanel : public CBaseControl {
public:
    static constexpr const char* SCREEN = "MessageBox.screen";
    // The messages kept for the panel; older ones are dropped.
    static constexpr std::size_t KEPT = 32;
    enum : int { MODE_MESSAGES = 0, MODE_HOURGLASS = 1, MODE_WINDROSE = 3 };

    struct SEntry {
        std::int32_t id = 0;
        std::u16string text;
        std::uint32_t link = 0;
        bool separatorAfter = true;
    };

    void Create(NVelLib::CObject* parent) override;
    void AddMessages(std::int32_t id, const std::u16string& text, std::uint32_t link, bool atFront,
                     bool separatorAfter);
    void SetDefaultText(const std::u16string& text);
    int Mode() const { return MODE_MESSAGES; }

    const std::deque<SEntry>& Entries() const { return m_entries; }
    const std::u16string& DefaultText() const { return m_defaultText; }
    std::u16string CurrentText() const;

private:
    std::deque<SEntry> m_entries;
    std::u16string m_defaultText;
    NVelLib::CDrawable* m_current = nullptr;
    NVelLib::CDrawable* m_default = nullptr;
};

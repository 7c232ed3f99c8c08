// A current page index over a page count, a previous and a next button that it enables, and a
// signal when the page changes. No controller: the owner sets the count and binds the buttons.
#pragma once

#include <sigc++/sigc++.h>

#include <cstdint>

namespace NVelLib {
class CButton;
class CDrawable;
}  // namespace NVelLib

class CPager : public sigc::trackable {
public:
    CPager() = default;
    virtual ~CPager();
    CPager(const CPager&) = delete;
    CPager& operator=(const CPager&) = delete;

    // Two drawables that Enable switches together with the pager.
    virtual void SetExtraControls(NVelLib::CDrawable* first, NVelLib::CDrawable* second);
    virtual void OnPageChanged(int index);
    // Ignored outside 0 to count - 1.
    virtual void SetPage(int index);
    virtual int GetPage() const { return m_current; }
    // Enables the buttons by the position, calls OnPageChanged and emits the page change.
    virtual void Update();

    void BindButtons(NVelLib::CButton* next, NVelLib::CButton* previous);
    void SetOptions(bool disableAtEnds, bool wrap);
    void Next();
    void Previous();
    void Enable(bool on);

    // Owners set the count directly.
    std::uint32_t pageCount = 0;
    sigc::signal<void(int)> signalPageChanged;

private:
    void EnableButtons();

    int m_current = -1;
    bool m_disableAtEnds = true;
    bool m_wrap = false;
    NVelLib::CButton* m_next = nullptr;
    NVelLib::CButton* m_previous = nullptr;
    NVelLib::CDrawable* m_extra[2] = {nullptr, nullptr};
    sigc::connection m_nextClick;
    sigc::connection m_previousClick;
};

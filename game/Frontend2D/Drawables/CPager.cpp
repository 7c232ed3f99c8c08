/*
 * Moves a zero-based index through pageCount pages. When SetPage, Next or Previous accepts a move,
 * it stores the new index and finishes in Update, which sets the buttons first, then runs the
 * OnPageChanged hook and emits the signal last. pageCount is a plain field, so after changing it
 * the owner has to call Update or SetPage to bring the buttons in line.
 */
#include "Frontend2D/Drawables/CPager.h"

#include "Drawables/CButton.h"

CPager::~CPager()
{
    m_nextClick.disconnect();
    m_previousClick.disconnect();
}

void CPager::SetExtraControls(NVelLib::CDrawable* first, NVelLib::CDrawable* second)
{
    m_extra[0] = first;
    m_extra[1] = second;
}

void CPager::OnPageChanged(int)
{
}

void CPager::SetPage(int index)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= pageCount)
        return;
    m_current = index;
    Update();
}

void CPager::BindButtons(NVelLib::CButton* next, NVelLib::CButton* previous)
{
    // The old connections are cut first, or a button bound earlier would go on turning pages.
    m_nextClick.disconnect();
    m_previousClick.disconnect();
    m_next = next;
    m_previous = previous;
    if (previous != nullptr)
        m_previousClick = previous->sig_clicked.connect(sigc::mem_fun(*this, &CPager::Previous));
    if (next != nullptr)
        m_nextClick = next->sig_clicked.connect(sigc::mem_fun(*this, &CPager::Next));
}

void CPager::SetOptions(bool disableAtEnds, bool wrap)
{
    m_disableAtEnds = disableAtEnds;
    m_wrap = wrap;
}

void CPager::Next()
{
    if (pageCount == 0)
        return;
    const int last = static_cast<int>(pageCount) - 1;
    if (m_current < last || m_wrap) {
        // With 5 pages the last index is 4, and wrapping takes 4 to 0. The starting index -1 moves
        // to 0.
        m_current = m_current + 1 > last ? 0 : m_current + 1;
        Update();
    }
}

void CPager::Previous()
{
    if (pageCount == 0)
        return;
    if (m_current > 0 || m_wrap) {
        m_current = m_current - 1 < 0 ? static_cast<int>(pageCount) - 1 : m_current - 1;
        Update();
    }
}

void CPager::EnableButtons()
{
    if (m_previous != nullptr)
        m_previous->Enable(!(m_disableAtEnds && m_current <= 0));
    // With no pages the bound is -1, so this button is off too while m_disableAtEnds is set.
    if (m_next != nullptr)
        m_next->Enable(!(m_disableAtEnds && m_current >= static_cast<int>(pageCount) - 1));
}

void CPager::Update()
{
    EnableButtons();
    OnPageChanged(m_current);
    const int page = m_current;  // a slot may delete the pager
    signalPageChanged.emit(page);
}

void CPager::Enable(bool on)
{
    if (on) {
        // Goes through the position test, so a button at its end stays off.
        EnableButtons();
    } else {
        if (m_previous != nullptr)
            m_previous->Enable(false);
        if (m_next != nullptr)
            m_next->Enable(false);
    }
    for (NVelLib::CDrawable* d : m_extra)
        if (d != nullptr)
            d->Enable(on);
}

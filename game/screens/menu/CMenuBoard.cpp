/*
 * Builds a column of signs from two hidden templates and moves it with path movers that Update
 * drives. AddButton fills the column, AnimateIn lays it out and gives each sign a path, and a mark
 * on one sign's path sets the next one going. The last sign's end leads to OnShown, and the end of
 * the board's way up leads to OnHidden. Listeners may clear the buttons or destroy the board
 * inside these signals, so cleared entries wait in a graveyard and Update checks a liveness token
 * and a generation count.
 */
#include "screens/menu/CMenuBoard.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "screens/menu/CMenuSignFace.h"
#include "services/CSfxManager.h"

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/StringHelpers.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

NVelLib::CPoint PosOf(NVelLib::CDrawable* d)
{
    NVelLib::CPoint p;
    d->Pos(p);
    return p;
}

int HeightOf(NVelLib::CDrawable* d)
{
    int w = 0, h = 0;
    d->Size(w, h);
    return h;
}

}  // namespace

CMenuBoard::CMenuBoard()
{
    Reset();
}

// The callbacks test whether their token has expired; m_alive is declared last and so goes before
// the movers that hold them.
CMenuBoard::~CMenuBoard()
{
    *m_alive = false;
    m_graveyard.clear();
}

void CMenuBoard::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_short = static_cast<CIconButton*>(FindControl(SHORT_TEMPLATE, "CIconButton"));
    m_short->Show(false);
    // The upper part of each sign is its rope: the hit area starts below it (copies inherit it).
    int w = 0, h = 0;
    m_short->Size(w, h);
    // The rectangle is given as top, left, bottom, right: a short sign takes clicks from y = 40
    // down to its full height, across its whole width.
    m_short->hitRect = NVelLib::CRect(HIT_TOP_SHORT, 0, h, w);
    m_long = static_cast<CIconButton*>(FindControl(LONG_TEMPLATE, "CIconButton"));
    m_long->Show(false);
    m_long->Size(w, h);
    m_long->hitRect = NVelLib::CRect(HIT_TOP_LONG, 0, h, w);
}

void CMenuBoard::Destroy()
{
    Reset();
    CMenuControl::Destroy();
}

// Also drops the listeners of shown and hidden, so a board that is reset or destroyed has to be
// attached again before its signals reach anyone.
void CMenuBoard::Reset()
{
    ClearButtons();
    m_short = m_long = nullptr;
    m_state = HIDDEN;
    m_boardMover.ClearPath();
    shown.clear();
    hidden.clear();
}

// An id already on the board is ignored, so ids stay unique and the first sign keeps its text and
// action.
void CMenuBoard::AddButton(int id, bool isLong, const std::u16string& text, std::function<void()> onClick)
{
    if (Button(id) || !GetRoot() || !NVelLib::g_pDrawableFab)
        return;
    // The first sign is long whatever isLong says; later ones are long on request.
    CIconButton* source = m_buttons.empty() || isLong ? m_long : m_short;
    if (!source)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "MAT_MenuBtn_%i", id);
    auto* button =
        dynamic_cast<CIconButton*>(NVelLib::g_pDrawableFab->CreateTypeCopy("CIconButton", name, GetRoot(), source));
    if (!button)
        return;
    button->Create();
    button->Show(false);
    button->Text(text);
    button->SetClickSound(SFX_CLICK);
    CMenuSignFace::Attach(button, source->hitRect.top, CMenuSignFace::SIGN_PICTURE);
    auto entry = std::make_unique<SEntry>();
    entry->id = id;
    entry->button = button;
    entry->mover = std::make_unique<CPathMover>();
    entry->onClick = std::move(onClick);
    entry->text = text;
    const std::weak_ptr<bool> alive = m_alive;
    // Holds the id and not the entry, so a click after the buttons were cleared finds nothing and
    // does no harm to freed memory.
    button->sig_clicked.connect([this, alive, id] {
        if (!alive.expired())
            ClickButton(id);
    });
    m_buttons.push_back(std::move(entry));
}

void CMenuBoard::LogSigns() const
{
    // 65001 is the code page number of UTF-8.
    for (const auto& e : m_buttons)
        NOrvane::Log().Write(4, ("Menu: sign " + std::to_string(e->id) + " reads '" +
                                 NVelLib::WStringToString(e->text, 65001) + "', " +
                                 (e->button->IsEnabled() ? "enabled" : "disabled") + "\n")
                                    .c_str());
}

CIconButton* CMenuBoard::Button(int id) const
{
    for (const auto& e : m_buttons)
        if (e->id == id)
            return e->button;
    return nullptr;
}

std::vector<int> CMenuBoard::ButtonIds() const
{
    std::vector<int> ids;
    for (const auto& e : m_buttons)
        ids.push_back(e->id);
    return ids;
}

const CPathMover* CMenuBoard::ButtonMover(int id) const
{
    for (const auto& e : m_buttons)
        if (e->id == id)
            return e->mover.get();
    return nullptr;
}

void CMenuBoard::EnableButton(int id, bool enabled)
{
    CIconButton* b = Button(id);
    // An unchanged state returns early, so the log holds real changes only.
    if (b == nullptr || b->IsEnabled() == enabled)
        return;
    b->Enable(enabled);
    NOrvane::Log().Write(4, ("Menu: sign " + std::to_string(id) + (enabled ? " enabled\n" : " disabled\n")).c_str());
}

void CMenuBoard::ClickButton(int id)
{
    for (const auto& e : m_buttons) {
        if (e->id == id) {
            NOrvane::Log().Write(4, ("Menu: sign " + std::to_string(id) + " clicked\n").c_str());
            // The action may clear the buttons or close the menu: it runs on a copy.
            const std::function<void()> action = e->onClick;
            if (action)
                action();
            // Has to leave at once: the action may have emptied m_buttons, and the loop could not
            // go on.
            return;
        }
    }
}

void CMenuBoard::ClearButtons()
{
    // Tells an Update that is in the middle of its loop that the list it walks has changed.
    ++m_generation;
    for (auto& e : m_buttons) {
        e->mover->ClearPath();
        if (e->button)
            e->button->Destroy();
        // A mover may be inside its own signal: the entry is freed at the next Update.
        m_graveyard.push_back(std::move(e));
    }
    m_buttons.clear();
}

// For three signs 100 high the tops are 0, 78 and 136: each step is 100 - 22, and the step before
// the last sign is 20 shorter. The stack height ends as 136 + 78 = 214, which AnimateOut uses as
// the distance to lift.
void CMenuBoard::LayoutButtons()
{
    int y = 0;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        CIconButton* b = m_buttons[i]->button;
        b->SetPos(PosOf(b).x, y);
        b->Show(true);
        y += HeightOf(b) - OVERLAP;
        if (m_buttons.size() >= 2 && i == m_buttons.size() - 2)
            y -= LAST_GAP;
    }
    // Raised from last to first, so the first sign ends in front and each sign covers the top of
    // the one below it.
    for (std::size_t i = m_buttons.size(); i-- > 0;)
        m_buttons[i]->button->ToFront();
    m_stackHeight = y;
}

void CMenuBoard::MoveRoot(const NVelLib::CPoint& p)
{
    if (!GetRoot())
        return;
    GetRoot()->Show(true);
    GetRoot()->SetPos(p.x, p.y);
}

void CMenuBoard::AnimateIn()
{
    // The signal is still emitted for a board already in place, because the caller waits for it. A
    // board on its way in returns silently; its running motion will report.
    if (m_state == SHOWN) {
        shown.emit();
        return;
    }
    if (m_state == COMING_IN || !GetRoot())
        return;
    // Comes first because the positions it sets are read below as the targets of the drop.
    LayoutButtons();
    const int boardX = PosOf(GetRoot()).x;
    MoveRoot(NVelLib::CPoint(boardX, START_Y));
    const std::size_t n = m_buttons.size();
    const std::weak_ptr<bool> alive = m_alive;
    NVelLib::CPoint carried;
    for (std::size_t k = 0; k < n; ++k) {
        SEntry& e = *m_buttons[k];
        CPathMover& m = *e.mover;
        m.ClearPath();
        const NVelLib::CPoint target = PosOf(e.button);
        // The first sign starts just above the board's top edge. Each later one starts at the
        // resting place of the sign before it, 30 lower for the second, and so drops out from
        // behind it.
        const NVelLib::CPoint start = k == 0 ? NVelLib::CPoint(target.x, -HeightOf(e.button)) : carried;
        m.AddLine(start, target);
        // Marks the landing point, the last one so far; it must be taken before the bounces add
        // more points.
        m.markIndex = static_cast<std::uint32_t>(m.Points().size() - 1);
        m.mark.connect([this, alive, k] {
            if (!alive.expired())
                StartNextButton(k);
        });
        m.AddSineArc(m.LastPoint(), 180, 540, 2, 5);
        // Lower signs bounce longer: the third gets one extra arc, the fourth two.
        for (std::size_t extra = 1; k >= 2 && extra < k; ++extra)
            m.AddSineArc(m.LastPoint(), 180, 540, 1, 1);
        // Whole-number division: with four signs the second, third and fourth get 1, 2 and 3, so
        // the sway grows towards the bottom.
        if (k >= 1)
            m.Wobble(static_cast<int>(3 * (k + 1) / n), 70);
        CIconButton* button = e.button;
        const std::weak_ptr<void> buttonAlive = button->AliveToken();
        m.position.connect([button, buttonAlive](NVelLib::CPoint p) {
            if (buttonAlive.expired())
                return;
            button->Show(true);
            button->SetPos(p.x, p.y);
        });
        // Just the first sign gets its speed here; the others get theirs from StartNextButton when
        // the sign above lands.
        if (k == 0)
            m.SetSpeed(n > 3 ? 450 : 350);
        // LayoutButtons has shown the sign at its target; it is hidden again until its mover
        // reports a first position.
        button->Show(false);
        carried = target;
        if (k == 0)
            carried.y += 30;
    }
    if (n > 0)
        m_buttons.back()->mover->end.connect([this, alive] {
            if (!alive.expired())
                OnShown();
        });
    m_state = COMING_IN;
    m_boardMover.ClearPath();
    m_boardMover.position.connect([this, alive](NVelLib::CPoint p) {
        if (!alive.expired())
            MoveRoot(p);
    });
    // The swing dies away arc by arc. With four signs or more the last argument runs 20, 11, 6, 3,
    // 1; with one sign just 3, 1.
    const int c = static_cast<int>(std::min<std::size_t>(n, 4));
    for (int i = c; i >= 0; --i)
        m_boardMover.AddSineArc(i == c ? NVelLib::CPoint(boardX, START_Y) : m_boardMover.LastPoint(), 180, 540, 1,
                                i + (1 << i));
    m_boardMover.SetSpeed(300);
    GetSfxManager().Play(n > 3 ? SFX_DROP_MANY : SFX_DROP);
}

// The index may be out of date by the time the mark is reached, hence the check. Clearing the mark
// keeps it from starting the next sign twice.
void CMenuBoard::StartNextButton(std::size_t entry)
{
    if (entry >= m_buttons.size())
        return;
    m_buttons[entry]->mover->mark.clear();
    if (entry + 1 < m_buttons.size())
        m_buttons[entry + 1]->mover->SetSpeed(m_buttons.size() > 3 ? 450 : 350);
}

void CMenuBoard::OnShown()
{
    // Set before the signal, since listeners ask IsAnimating to learn whether the board has
    // stopped.
    m_state = SHOWN;
    shown.emit();
}

void CMenuBoard::AnimateOut()
{
    // As in AnimateIn, a board already hidden still answers, so that the caller's wait ends.
    if (m_state == HIDDEN) {
        if (GetRoot())
            GetRoot()->Show(false);
        hidden.emit();
        return;
    }
    if (m_state == LEAVING || !GetRoot())
        return;
    // The signs stop where they are and ride away with the root, even when the board was still
    // coming in.
    for (auto& e : m_buttons)
        e->mover->ClearPath();
    m_boardMover.ClearPath();
    const std::weak_ptr<bool> alive = m_alive;
    m_boardMover.end.connect([this, alive] {
        if (!alive.expired())
            OnHidden();
    });
    m_boardMover.position.connect([this, alive](NVelLib::CPoint p) {
        if (!alive.expired())
            MoveRoot(p);
    });
    const NVelLib::CPoint from = PosOf(GetRoot());
    m_boardMover.AddSineArc(from, 180, 270, 1, 20);
    // After a short dip the root goes up by the stacked height, to y = -214 in the example of
    // three signs; OnHidden then hides it.
    m_boardMover.AddLine(m_boardMover.LastPoint(), NVelLib::CPoint(from.x, -m_stackHeight));
    m_boardMover.SetSpeed(1000);
    m_state = LEAVING;
    GetSfxManager().Play(SFX_LIFT);
}

void CMenuBoard::OnHidden()
{
    m_state = HIDDEN;
    if (GetRoot())
        GetRoot()->Show(false);
    hidden.emit();
}

// Asks the movers as well as the state: the board counts as shown when the last sign ends, while
// its own swing may still be running.
bool CMenuBoard::IsAtRest() const
{
    if (IsAnimating() || m_boardMover.IsRunning() || !m_graveyard.empty())
        return false;
    for (const auto& entry : m_buttons)
        if (entry->mover->IsRunning())
            return false;
    return true;
}

void CMenuBoard::Update()
{
    // Freed here, before a mover is updated, so none of them is inside its own signal.
    m_graveyard.clear();
    if (!GetRoot())
        return;
    const std::weak_ptr<bool> alive = m_alive;
    const std::uint32_t generation = m_generation;
    m_boardMover.Update();
    if (alive.expired() || generation != m_generation)
        return;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->mover->Update();
        // A listener may have destroyed the board or cleared the buttons; the token is tested
        // first because m_generation belongs to the board.
        if (alive.expired() || generation != m_generation)
            return;
    }
}

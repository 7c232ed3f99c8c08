/*
 * Turns a slider position from 0 to 200 into an amount of goods and reports it through signals.
 * StartDrag begins a drag, EventFilter moves the position with the cursor, and the inherited
 * sig_value and sig_drag_end lead to OnValueChanged and OnDragEnd, which read the amount from
 * GetValue and emit it. That link exists only after ConnectHandlers, which SetupParts calls last.
 * A listener may destroy the slider, so code that goes on after emitting an amount first tests a
 * token taken before.
 */
#include "Frontend2D/Drawables/CTransferSlider.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"

#include "Drawables/CButton.h"
#include "Drawables/CStatic.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/VelLibGlobals.h"

#include "Win32Window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(124, &CTransferSlider::CreateDrawable,
                                                   &CTransferSlider::CreateDrawableRaw);

// Screen coordinates, so the result does not depend on which drawable is under the cursor. If the
// call fails, p keeps its zeros and the result is 0.
int CursorX()
{
    POINT p{};
    GetCursorPos(&p);
    return static_cast<int>(p.x);
}

}  // namespace

CTransferSlider::CTransferSlider(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CSlider(name, parent, id)
{
}

CTransferSlider::~CTransferSlider()
{
    // The handlers capture this, and the signals are inherited and so outlive this part of the
    // object; they must not reach it afterwards.
    m_valueConnection.disconnect();
    m_dragConnection.disconnect();
}

NVelLib::CDrawable* CTransferSlider::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                    NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CTransferSlider>(name, parent, file);
}

NVelLib::CDrawable* CTransferSlider::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    auto* d = new CTransferSlider(name, parent, ID_NONE);
    d->CreateElementDrawables();
    d->Initialized(true);
    return d;
}

const std::string& CTransferSlider::ClassName() const
{
    static const std::string name = "CTransferSlider";
    return name;
}

// Empty on purpose of the override: the base class's reaction to the mouse leaving does not run.
void CTransferSlider::OnLeave(NVelLib::CMouseEvent*)
{
}

// Divisions drop the fraction towards zero. Centred with a left maximum of 50, position 75 gives
// 25 * 50 / 100 = 12, returned as -12. Linear from 10 to 110, position 50 gives 10 + 100 * 50 /
// 200 = 35.
int CTransferSlider::GetValue() const
{
    const std::uint32_t p = static_cast<std::uint32_t>(std::clamp(CurVal(), 0, RANGE));
    const std::uint64_t L = m_leftMax;
    const std::uint64_t R = m_rightMax;
    if (centred) {
        if (p < CENTRE)
            return -static_cast<int>((CENTRE - p) * L / 100);
        if (p == CENTRE)
            return 0;
        return static_cast<int>((p - CENTRE) * R / 100);
    }
    // 64 bits: (R - L) * p does not wrap.
    return static_cast<int>(static_cast<std::int64_t>(L) +
                            (static_cast<std::int64_t>(R) - static_cast<std::int64_t>(L)) * p / RANGE);
}

void CTransferSlider::SetRange(std::uint32_t leftMax, std::uint32_t rightMax)
{
    m_leftMax = leftMax;
    m_rightMax = rightMax;
    int position = CENTRE;
    if (!centred) {
        // The position of amount 0; an empty range (R = L) keeps the start.
        const std::int64_t span = std::int64_t(rightMax) - std::int64_t(leftMax);
        // Solves the linear formula for amount 0. From 50 down to 0 this is 50 * -200 / -50 = 200,
        // the right end. From 50 up to 150 it is -100, which the clamp below turns into the lowest
        // position.
        position = leftMax == 0 || span == 0 ? 0
                                             : static_cast<int>(std::clamp<std::int64_t>(
                                                   std::int64_t(leftMax) * -RANGE / span, INT32_MIN, INT32_MAX));
    }
    SetValueQuietly(std::clamp(position, Min(), Max()));
    RecalcDragbutton();
    const std::weak_ptr<void> alive = AliveToken();
    value.emit(0);
    if (alive.expired())
        return;
    UpdateLabels();
}

void CTransferSlider::StartDrag()
{
    if (DragButton() != nullptr)
        DragButton()->SetCapture();
    // The first move is measured from here, so the knob does not jump when the drag begins.
    m_lastX = CursorX();
    m_dragging = true;
}

bool CTransferSlider::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    if (!IsVisible())
        return false;
    const std::weak_ptr<void> alive = AliveToken();
    if (m_dragging && event->Type() == NVelLib::CEvent::EV_MOUSEUP) {
        if (DragButton() != nullptr)
            DragButton()->ReleaseCapture();
        // Cleared before the signal, so listeners already find the drag over.
        m_dragging = false;
        sig_drag_end.emit(CurVal());
        return true;
    }
    if (event->Type() != NVelLib::CEvent::EV_MOUSEMOVE || !m_dragging)
        return CSlider::EventFilter(target, event);
    const int x = CursorX();
    const int d = m_lastX - x;
    // Updated before the skip test, so a swallowed jump is not added to the next move.
    m_lastX = x;
    // The distance is old x minus new x: a jump of 30 pixels to the right is matched by a
    // skipDistance of -30. A match leaves skip set; the first move of another length clears it and
    // is applied.
    if (skip && d == skipDistance)
        return true;
    skip = false;
    // Moving from x 400 to 407 gives d = -7, so position 100 becomes 107.
    SetValueQuietly(std::clamp(CurVal() - d, Min(), Max()));
    RecalcDragbutton();
    sig_value.emit(CurVal());
    (void)alive;
    return true;
}

void CTransferSlider::ConnectHandlers()
{
    // Dropping the old connections first lets this be called again without each change being
    // reported twice.
    m_valueConnection.disconnect();
    m_dragConnection.disconnect();
    m_valueConnection = sig_value.connect([this](int p) { OnValueChanged(p); });
    m_dragConnection = sig_drag_end.connect([this](int p) { OnDragEnd(p); });
}

void CTransferSlider::OnValueChanged(int)
{
    const std::weak_ptr<void> alive = AliveToken();
    if (!centred) {
        const int v = GetValue();
        releasedValue.emit(v);
        if (!alive.expired())
            value.emit(v);
        return;
    }
    const int p = CurVal();
    // A side whose maximum is 0 cannot be entered: with no left maximum, position 80 goes to the
    // else branch, which puts the knob back to 100 and emits only value, with 0. The exact centre
    // takes the same branch.
    if ((m_rightMax > 0 && p > CENTRE) || (m_leftMax > 0 && p < CENTRE)) {
        const int v = GetValue();
        releasedValue.emit(v);
        if (alive.expired())
            return;
        value.emit(v);
    } else {
        SetValueQuietly(std::clamp(CENTRE, Min(), Max()));
        RecalcDragbutton();
        value.emit(0);
    }
    if (alive.expired())
        return;
    UpdateLabels();
}

// Amounts go out without a sign. Centred, the side tells the direction, and 0 counts as right;
// linear, both signals carry the same number.
void CTransferSlider::OnDragEnd(int)
{
    const std::weak_ptr<void> alive = AliveToken();
    const int v = GetValue();
    if (centred) {
        if (v < 0)
            leftAmount.emit(-v);
        else
            rightAmount.emit(v);
        return;
    }
    leftAmount.emit(std::abs(v));
    if (!alive.expired())
        rightAmount.emit(std::abs(v));
}

void CTransferSlider::UpdateLabels()
{
    if (NVelLib::CButton* knob = DragButton()) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", knobAmount);
        // The text holds only digits and perhaps a minus sign, so widening it char by char gives
        // valid UTF-16. 16 bytes are enough for the longest 32-bit number, 11 characters and the
        // terminator.
        knob->Text(std::u16string(text, text + std::char_traits<char>::length(text)));
    }
    // Prices changed while the parts are hidden reach the boxes at the first call after they are
    // shown again.
    if (!m_partsShown || m_box1 == nullptr || m_box2 == nullptr)
        return;
    const std::u16string first = u"<r>" + FormatNumberIconBold(firstPrice);
    if (m_box1->Text() != first)
        m_box1->Text(first);
    const std::u16string second = u"<r>" + FormatNumberIconBold(secondPrice);
    if (m_box2->Text() != second)
        m_box2->Text(second);
    // Without a warning the colour is taken from the first box, which undoes an earlier warning
    // colour.
    m_box2->Colour(0, warn ? 0xFF780000u : m_box1->Colour(0));
    m_box2->FuncCreateSubDrawables();
}

void CTransferSlider::SetCaptions(const std::u16string& caption1, const std::u16string& caption2)
{
    if (m_caption1 != nullptr)
        m_caption1->Text(caption1);
    if (m_caption2 != nullptr)
        m_caption2->Text(caption2);
}

void CTransferSlider::ShowParts(bool show)
{
    // Remembered as well as applied, because Place gives parts created later the same visibility.
    m_partsShown = show;
    for (NVelLib::CDrawable* part :
         {static_cast<NVelLib::CDrawable*>(m_icon), static_cast<NVelLib::CDrawable*>(m_box1),
          static_cast<NVelLib::CDrawable*>(m_box2), static_cast<NVelLib::CDrawable*>(m_caption1),
          static_cast<NVelLib::CDrawable*>(m_caption2)})
        if (part != nullptr)
            part->Show(show);
}

void CTransferSlider::Place(NVelLib::CDrawable* part, const NVelLib::CDrawable* source)
{
    if (part == nullptr)
        return;
    part->Create();
    part->Show(m_partsShown);
    NVelLib::CPoint at;
    source->Pos(at);
    part->SetPos(at + m_offset);
}

void CTransferSlider::SetupParts(const NVelLib::CPoint& offset, NVelLib::CDrawable* icon, NVelLib::CDrawable* box1,
                                 NVelLib::CDrawable* box2, NVelLib::CDrawable* caption1, NVelLib::CDrawable* caption2)
{
    // Must be set before the copies are made, since Place adds it to each template's position.
    m_offset = offset;
    auto copy = [this](const char* type, NVelLib::CDrawable* source) -> NVelLib::CDrawable* {
        if (source == nullptr || NVelLib::g_pDrawableFab == nullptr)
            return nullptr;
        // The slider's own name in front keeps parts made from the same templates apart between
        // sliders.
        const std::string name = GetName() + "_" + source->GetName();
        NVelLib::CDrawable* part = NVelLib::g_pDrawableFab->CreateTypeCopy(type, name.c_str(), this, source);
        Place(part, source);
        return part;
    };
    // A missing template or a copy of another type leaves the member null, which the methods using
    // these parts test for.
    m_icon = dynamic_cast<NVelLib::CStatic*>(copy("CStatic", icon));
    m_box1 = dynamic_cast<NVelLib::CTextBoxEx*>(copy("CTextBoxEx", box1));
    m_box2 = dynamic_cast<NVelLib::CTextBoxEx*>(copy("CTextBoxEx", box2));
    m_caption1 = dynamic_cast<NVelLib::CTextBox*>(copy("CTextBox", caption1));
    m_caption2 = dynamic_cast<NVelLib::CTextBox*>(copy("CTextBox", caption2));
    // The parts were added after the knob, so it is raised again to keep them from covering it.
    if (DragButton() != nullptr)
        DragButton()->ToFront();
    ConnectHandlers();
}

void CTransferSlider::Copy(NVelLib::CDrawable* target) const
{
    CSlider::Copy(target);
    auto* t = dynamic_cast<CTransferSlider*>(target);
    if (t == nullptr || t == this)
        return;
    // The icon and both boxes are required, the captions may be null. SetupParts also connects the
    // target's handlers.
    if (m_icon != nullptr && m_box1 != nullptr && m_box2 != nullptr)
        t->SetupParts(m_offset, m_icon, m_box1, m_box2, m_caption1, m_caption2);
    t->m_partsShown = m_partsShown;
    t->warn = warn;
    t->centred = centred;
}

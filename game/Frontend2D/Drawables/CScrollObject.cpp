/*
 * Moves child drawables along one axis by adding a clamped offset to base positions stored by
 * child name. Once bases are stored and Setup() has set the range, SetPosition() jumps to an
 * offset, while StartMove() begins a motion that OnDraw() advances from elapsed time. Both paths
 * go through ScrollBy(), which places the children, emits signalScrolled and calls Stop() at an
 * end of the range. Handlers run inside that step and may delete the area, so members are touched
 * afterwards only if its liveness token still holds.
 */
#include "Frontend2D/Drawables/CScrollObject.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Win32Compat.h"

#include <algorithm>
#include <memory>

CScrollObject::CScrollObject(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
}

CScrollObject::~CScrollObject() = default;

// Only CDrawable's properties are read, so a loaded area starts with limit 0 and no base positions
// and moves no child until both are set.
NVelLib::CDrawable* CScrollObject::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                  NVelLib::CVelFile& file)
{
    // A file exception while reading deletes the drawable on its way to the caller.
    std::unique_ptr<CScrollObject> d(new CScrollObject(name, parent, ID_NONE));
    if (!d->LoadProperties(file))
        return nullptr;
    d->Initialized(true);
    return d.release();
}

NVelLib::CDrawable* CScrollObject::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    auto* d = new CScrollObject(name, parent, ID_NONE);
    d->Initialized(true);
    return d;
}

void CScrollObject::OnTimer(NVelLib::CTimerEvent*)
{
}

const std::string& CScrollObject::ClassName() const
{
    static const std::string name = "CScrollObject";
    return name;
}

bool CScrollObject::SaveProperties(NVelLib::CVelFile& file)
{
    // The drawable's own form, the one it loads, so that generated screen files can hold
    // scroll areas.
    return NVelLib::CDrawable::SaveProperties(file);
}

void CScrollObject::OnEnter(NVelLib::CMouseEvent*)
{
}
void CScrollObject::OnLeave(NVelLib::CMouseEvent*)
{
}
void CScrollObject::OnBeginDraw(NVelLib::CDrawEvent*)
{
}
void CScrollObject::OnFinishDraw(NVelLib::CDrawEvent*)
{
}

void CScrollObject::OnDraw(NVelLib::CDrawEvent*)
{
    if (m_lastStep == 0 || m_motion == MOTION_REST)
        return;
    const std::uint32_t now = timeGetTime();
    // The unsigned difference stays right when the millisecond clock wraps past zero.
    const double x = static_cast<double>(now - m_lastStep) * static_cast<double>(m_speed) * 0.001;
    const auto whole = static_cast<std::int64_t>(x);
    // Rounds to the nearest pixel. With speed 20, 16 ms give 0.32 and no step; m_lastStep is then
    // left alone, so at 32 ms the 0.64 gives one pixel. Without that, slow speeds would never
    // move.
    const std::int64_t steps = x - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
    if (steps == 0)
        return;
    const std::weak_ptr<void> alive = AliveToken();
    ScrollBy(static_cast<std::int32_t>(std::min<std::int64_t>(steps, 0x7FFFFFFF)));
    if (alive.expired())
        return;
    // Zero means that Stop() ran during the step, and it must stay zero.
    if (m_lastStep != 0)
        m_lastStep = now;
}

void CScrollObject::Setup(std::int32_t orientation, std::int32_t limit, std::int32_t position, std::uint32_t speed)
{
    m_orientation = orientation;
    m_limit = limit;
    m_position = position;
    m_speed = speed;
    m_motion = MOTION_REST;
}

void CScrollObject::StartMove(std::int32_t direction)
{
    if (direction == MOTION_REST)
        return;
    m_motion = direction;
    // Restarting the clock keeps time spent at rest from counting as movement.
    m_lastStep = timeGetTime();
}

void CScrollObject::Stop()
{
    m_lastStep = 0;
    if (m_motion != MOTION_REST) {
        // Motion is cleared before the signal, so a handler can start a new move and a repeated
        // Stop() emits nothing.
        m_motion = MOTION_REST;
        signalStopped.emit();
    }
}

// At rest ScrollBy() ignores its step and only places the children at m_position, so the 1 has no
// effect. A motion cut short here emits no signalStopped.
void CScrollObject::SetPosition(std::int32_t position)
{
    m_position = position;
    m_motion = MOTION_REST;
    ScrollBy(1);
}

std::int32_t CScrollObject::Clamp(std::int32_t offset) const
{
    if (m_limit > 0)
        return std::clamp(offset, 0, m_limit - 1);
    if (m_limit < 0)
        return std::clamp(offset, m_limit + 1, 0);
    return 0;
}

std::vector<std::pair<NVelLib::CDrawable*, std::weak_ptr<void>>> CScrollObject::TakenChildren() const
{
    std::vector<std::pair<NVelLib::CDrawable*, std::weak_ptr<void>>> out;
    // Copying the list with tokens lets ScrollBy() keep iterating while handlers add or delete
    // children.
    for (NVelLib::CObject* child : Children()) {
        if (!child->IsDrawableObject())
            continue;
        auto* drawable = static_cast<NVelLib::CDrawable*>(child);
        if (!drawable->IsDestroyed())
            out.emplace_back(drawable, drawable->AliveToken());
    }
    return out;
}

void CScrollObject::ScrollBy(std::int32_t step)
{
    std::int32_t vertical = 0;
    std::int32_t horizontal = 0;
    switch (m_motion) {
    case MOTION_UP:
        m_position -= step;
        vertical = m_position;
        break;
    case MOTION_DOWN:
        m_position += step;
        vertical = m_position;
        break;
    case MOTION_LEFT:
        m_position -= step;
        horizontal = m_position;
        break;
    case MOTION_RIGHT:
        m_position += step;
        horizontal = m_position;
        break;
    default:
        if (m_orientation == ORIENT_VERTICAL)
            vertical = m_position;
        else if (m_orientation == ORIENT_HORIZONTAL)
            horizontal = m_position;
        break;
    }
    vertical = Clamp(vertical);
    horizontal = Clamp(horizontal);

    // Moving or showing a child posts events whose handlers may delete children, siblings or
    // this area: every child is checked before it is touched, and this area after each post.
    const std::weak_ptr<void> alive = AliveToken();
    int ownWidth = 0, ownHeight = 0;
    Size(ownWidth, ownHeight);
    for (const auto& [child, token] : TakenChildren()) {
        if (token.expired() || child->IsDestroyed())
            continue;
        // A child without a stored base, such as one added later, stays where it is.
        const auto base = m_basePositions.find(child->GetName());
        if (base == m_basePositions.end())
            continue;
        const NVelLib::CPoint b = base->second;
        const int x = b.x + horizontal;
        const int y = b.y + vertical;
        child->SetPos(x, y);
        if (alive.expired())
            return;
        if (token.expired())
            continue;
        int w = 0, h = 0;
        child->Size(w, h);
        // Touching an edge is not overlap: a child 20 high in an area 100 high shows for y from
        // -19 to 99.
        const bool shown = m_orientation == ORIENT_VERTICAL ? (-h < y && y < ownHeight) : (-w < x && x < ownWidth);
        child->Show(shown);
        if (alive.expired())
            return;
    }
    signalScrolled.emit();
    if (alive.expired())
        return;

    // Strictly inside the range the motion goes on; at or past an end the position is pinned. With
    // limit -100, moving up 10 from -95 gives -105, so the children and m_position end at -99.
    if (m_limit > 0) {
        if (m_position > 0 && m_position < m_limit - 1)
            return;
        if (m_position < 0)
            m_position = 0;
        else if (m_position >= m_limit - 1)
            m_position = m_limit - 1;
    } else if (m_limit < 0) {
        if (m_position > m_limit + 1 && m_position < 0)
            return;
        if (m_position > 0)
            m_position = 0;
        else if (m_position <= m_limit + 1)
            m_position = m_limit + 1;
    } else {
        m_position = 0;
    }
    // Nothing may follow this call, as a signalStopped handler can delete the area.
    Stop();
}

// Call this while the children stand unscrolled, because their current positions become the bases.
// A child with base 50 scrolled by -30 stands at 20; remembered there, the same offset would next
// put it at -10.
void CScrollObject::RememberChildPositions(bool all)
{
    m_basePositions.clear();
    for (const auto& [child, token] : TakenChildren()) {
        if (!all && (child->DrawableFlags() & 0x01) == 0)
            continue;
        NVelLib::CPoint p;
        child->Pos(p);
        m_basePositions[child->GetName()] = p;
    }
}

void CScrollObject::SetChildPositions(const std::vector<NVelLib::CDrawable*>& drawables)
{
    m_basePositions.clear();
    for (NVelLib::CDrawable* d : drawables) {
        if (d == nullptr)
            continue;
        NVelLib::CPoint p;
        d->Pos(p);
        // Names are the keys, so of two drawables with one name the later position wins.
        m_basePositions[d->GetName()] = p;
    }
}

namespace {
// Constructed during static initialization, which hands over both factory functions without any
// call from other code.
const NGameDrawableTypes::CGameDrawableType regScrollObject(121, &CScrollObject::CreateDrawable,
                                                            &CScrollObject::CreateDrawableRaw);
}

/*
 * Draws an hourglass whose two sand pictures are clipped to a fill between 0 and 1, with a looping
 * stream while the sand runs. Callers set a maximum, then a value; Fill turns the shown value into
 * the fraction, and OnDraw cuts both pictures with it. In smooth mode OnDraw first calls Advance,
 * which moves the shown value towards the real one by the clock, so the sand catches up only while
 * it is drawn.
 */
#include "Frontend2D/Drawables/CHourglas.h"

#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"

#include "OrvaneException.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cmath>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(130, &CHourglas::CreateDrawable, &CHourglas::CreateDrawableRaw);

}  // namespace

CHourglas::CHourglas(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CStatic(name, parent, id)
{
}

NVelLib::CDrawable* CHourglas::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CHourglas>(name, parent, file);
}

NVelLib::CDrawable* CHourglas::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CHourglas>(name, parent);
}

const std::string& CHourglas::ClassName() const
{
    static const std::string name = "CHourglas";
    return name;
}

void CHourglas::OnCreate(NVelLib::CCreateEvent*)
{
    // The base's creation is not wanted here: the glass loads its three sand animations.
    static constexpr const char* files[3] = {STREAM, UPPER, LOWER};
    static constexpr NVelLib::CPoint at[3] = {{42, 68}, {22, 25}, {22, 87}};
    // Index 0 is the stream, 1 the upper and 2 the lower sand, here and in OnDraw. A picture that
    // fails to load is reset and creation goes on with the others.
    for (int i = 0; i < 3; ++i) {
        m_sand[i].pos = at[i];
        try {
            m_anims[i].Load(files[i]);
        } catch (const NOrvane::CException&) {
            m_anims[i].Reset();
        }
        m_sand[i].size = m_anims[i].GetSize();
    }
}

// The maximum starts at 0, so a value set before it is clamped to 0. Lowering it cuts both values
// at once, without smoothing: 15 becomes 10 under a maximum of 10.
void CHourglas::SetMaximum(std::uint32_t maximum)
{
    m_max = maximum;
    m_value = std::min(m_value, m_max);
    m_displayed = std::min(m_displayed, m_max);
}

void CHourglas::SetValue(std::uint32_t value)
{
    // The shown value restarts from the old value, with its step timed from 0: the next draw moves
    // it as far as the clock has run since the program started, so a running game's glass shows a
    // new value at its next draw.
    if (m_smooth) {
        m_displayed = m_value;
        m_lastStep = 0;
    }
    m_value = std::min(value, m_max);
}

void CHourglas::SetSmooth(bool smooth)
{
    m_smooth = smooth;
    m_displayed = m_value;
    m_lastStep = 0;
}

void CHourglas::StartSand()
{
    m_running = true;
    m_anims[0].Pause(false);
}

void CHourglas::StopSand()
{
    m_running = false;
    m_anims[0].Pause(true);
}

void CHourglas::Advance()
{
    if (!IsCatchingUp())
        return;
    const std::uint32_t now = timeGetTime();
    // Rounds to whole units: 99 ms give 0, 100 ms give 1, 300 ms give 2. The unsigned difference
    // stays right when the millisecond clock wraps.
    const auto step = static_cast<std::uint32_t>(std::floor(double(now - m_lastStep) * UNITS_PER_SECOND * 0.001 + 0.5));
    // m_lastStep stays as it is here, so short frames add up; otherwise a fast frame rate would
    // never reach a step.
    if (step == 0)
        return;
    m_lastStep = now;
    // The distance is compared before stepping, so the value can't overshoot or wrap below 0.
    if (m_displayed < m_value)
        m_displayed = m_value - m_displayed <= step ? m_value : m_displayed + step;
    else
        m_displayed = m_displayed - m_value <= step ? m_value : m_displayed - step;
}

double CHourglas::Fill() const
{
    if (m_max == 0)
        return 0.0;
    const std::uint32_t v = Displayed();
    const double part = double(v) / double(m_max);
    if (!m_squared)
        return part;
    // Both branches meet at a quarter: with a maximum of 100, 20 gives 0.1, 50 gives 0.25 and 80
    // gives 0.64.
    return v <= m_max / 2 ? part / 2 : part * part;
}

void CHourglas::OnDraw(NVelLib::CDrawEvent* event)
{
    CStatic::OnDraw(event);
    if (m_running && !m_anims[0].IsRunning())
        m_anims[0].Start(true);
    for (int i = 1; i < 3; ++i)
        if (!m_anims[i].IsRunning())
            m_anims[i].Start(true);
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    // Tests the real value, not the shown one, so the stream ends as soon as the maximum is set,
    // even while the sand still catches up.
    if (m_running && m_value < m_max) {
        NVelLib::CPoint p = m_sand[0].pos;
        m_anims[0].DrawAt(data, p);
    }
    const NDrawSupport::CClipScope scope(r);
    r->SetClipMode(NVantorra::R2D_CLIP_ON);
    Advance();
    const double f = Fill();
    const NVelLib::CPoint o = data->m_origin;
    for (int i = 1; i < 3; ++i) {
        const SSand& s = m_sand[i];
        const double share = i == 1 ? f : 1.0 - f;
        // Only the top edge moves. At f = 0.25 a picture 40 high loses 10 rows in the upper glass
        // and 30 in the lower, which shows its bottom 10.
        const NVantorra::ClipRect clip{o.x + s.pos.x + s.size.left,
                                       o.y + s.pos.y + s.size.top + static_cast<int>(s.size.Height() * share),
                                       o.x + s.pos.x + s.size.right, o.y + s.pos.y + s.size.bottom};
        if (clip.bottom - clip.top <= 0)
            continue;
        r->SetClipRect(clip);
        NVelLib::CPoint p = s.pos;
        m_anims[i].DrawAt(data, p);
    }
}

/*
 * Turns a value and its maximum into a pixel width for two animations, the bar and its overlay,
 * and runs the flash as a small state machine advanced by the draw. SetValue computes the width
 * and SetMaximum goes through it again. Flash arms the state, FlashStep moves the alpha level up
 * and down by elapsed time, and StopFlash puts the bar back to opaque white. OnDraw reads the
 * resulting colour when it draws the bar's animation.
 */
#include "Frontend2D/Drawables/CXPBar.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"

#include "OrvaneException.h"
#include "Win32Compat.h"

#include <algorithm>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(109, &CXPBar::CreateDrawable, &CXPBar::CreateDrawableRaw);

}  // namespace

CXPBar::CXPBar(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CStatic(name, parent, id)
{
}

NVelLib::CDrawable* CXPBar::CreateDrawable(const std::string& name, NVelLib::CObject* parent, NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CXPBar>(name, parent, file);
}

NVelLib::CDrawable* CXPBar::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CXPBar>(name, parent);
}

const std::string& CXPBar::ClassName() const
{
    static const std::string name = "CXpBar";
    return name;
}

const std::string& CXPBar::SaveTypeName() const
{
    static const std::string name = "CXPBar";
    return name;
}

void CXPBar::SetValue(std::uint32_t value)
{
    // The cut value is what is stored, so set the maximum first: 80 under a maximum of 50 becomes
    // 50 and stays 50 when the maximum later rises to 100.
    m_value = std::min(value, m_max);
    int w = 0, h = 0;
    Size(w, h);
    // The product is taken in 64 bits because width times value can pass 32 bits: 400 * 20,000,000
    // is 8,000,000,000. With a width of 200, value 50 of 200 gives 50 pixels.
    m_width = m_max == 0 ? 0 : static_cast<std::uint32_t>(std::uint64_t(std::max(w, 0)) * m_value / m_max);
    // The animation's least width (an animation without frames has none).
    if (GetAnimation().FrameCnt() > 0) {
        NVelLib::CRect least;
        GetAnimation().GetMinSize(least);
        if (least.Width() > 0 && least.Width() < NVelLib::CAnimation::NoSize)
            m_width = std::max<std::uint32_t>(m_width, static_cast<std::uint32_t>(least.Width()));
    }
    GetAnimation().SetSize(static_cast<int>(m_width), GetAnimation().GetSize().Height());
    m_overlay.SetSize(static_cast<int>(m_width), m_overlay.GetSize().Height());
}

void CXPBar::SetMaximum(std::uint32_t maximum)
{
    m_max = maximum;
    SetValue(m_value);
}

// Starts at full level and not yet falling, so the first step that moves the level ends the rise
// at once and counts as bounce 1. A count of 0 or 1 thus ends the flash on that step.
void CXPBar::Flash(std::uint32_t halfFlashes)
{
    m_flashing = true;
    m_falling = false;
    m_level = 255;
    m_bounces = 0;
    m_wanted = halfFlashes;
    m_lastStep = timeGetTime();
    m_floor = 0;
}

void CXPBar::StopFlash()
{
    m_flashing = false;
    m_level = 0;
    m_bounces = 0;
    m_flashColour = 0xFFFFFFFFu;
    m_wanted = 0;
    m_lastStep = 0;
}

bool CXPBar::SetOverlayAnimation(const std::string& name)
{
    try {
        if (!m_overlay.Load(name))
            return false;
    } catch (const NOrvane::CException&) {
        return false;
    }
    int w = 0, h = 0;
    Size(w, h);
    m_overlay.SetSize(w, h);
    m_overlay.Start(true);
    return true;
}

void CXPBar::FlashStep()
{
    if (!m_flashing)
        return;
    // The unsigned difference stays right when the millisecond timer wraps. Scaling by 255 -
    // m_floor makes each swing last about one period however shallow it is: 16 ms of 1000 with
    // floor 0 moves the level by 4.
    const std::uint32_t now = timeGetTime();
    // The period is at least 1 ms (owners set it; 0 would divide by zero).
    const std::uint32_t d = static_cast<std::uint32_t>(std::uint64_t(now - m_lastStep) * (255u - m_floor) /
                                                       std::max<std::uint32_t>(period, 1));
    // m_lastStep is left alone here so that short frames add up: 3 ms gives 765 / 1000 = 0, and
    // the time counts towards the next call.
    if (d == 0)
        return;
    m_lastStep = now;
    int level = m_level;
    if (!m_falling) {
        level += static_cast<int>(std::min<std::uint32_t>(d, 0xFFFF));
        if (level > 255) {
            level = 255;
            m_falling = true;
            ++m_bounces;
        }
    } else {
        level -= static_cast<int>(std::min<std::uint32_t>(d, 0xFFFF));
        if (level < m_floor) {
            // The floor rises with the bounces done. With m_wanted = 4 the first dip goes to 0 and
            // the level resumes from 1 * 200 / 4 = 50; the second dip ends at bounce 4 and stops
            // the flash.
            m_floor = static_cast<std::uint8_t>(
                m_wanted == 0 ? 0 : std::min<std::uint64_t>(255, std::uint64_t(m_bounces) * 200 / m_wanted));
            ++m_bounces;
            m_falling = false;
            level = m_floor;
        }
    }
    m_level = static_cast<std::int16_t>(level);
    // Returns before the colour is rebuilt, since StopFlash has set the level to 0 and an alpha of
    // 0 would hide the bar.
    if (m_bounces >= m_wanted) {
        StopFlash();
        return;
    }
    m_flashColour = (static_cast<std::uint32_t>(m_level) << 24) | 0x00FFFFFFu;
}

void CXPBar::OnDraw(NVelLib::CDrawEvent* event)
{
    NVelLib::CRenderData* data = event->RenderData();
    if (data && data->m_pRenderer2D)
        data->SetConstantColor(0xFFFFFFFFu);
    if (m_flashing)
        FlashStep();
    if (data && data->m_pRenderer2D) {
        data->m_pRenderer2D->SetColorOp(7);
        data->SetConstantColor(0xFFFFFFFFu);
    }
    CDrawable::OnDraw(event);
    if (AutoPlay() && !GetAnimation().IsRunning())
        GetAnimation().Start(true);
    if (!data || !data->m_pRenderer2D)
        return;
    NVelLib::CPoint origin;
    // Tested again because FlashStep may just have ended the flash; the overlay is then left out
    // of this frame.
    if (m_flashing) {
        data->SetConstantColor(0xFFFFFFFFu);
        m_overlay.DrawAt(data, origin);
    }
    data->SetConstantColor(m_flashColour);
    GetAnimation().DrawAt(data, origin);
    data->m_pRenderer2D->SetColorOp(7);
    data->SetConstantColor(0xFFFFFFFFu);
}

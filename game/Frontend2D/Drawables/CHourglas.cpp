#include "Frontend2D/Drawables/CHourglas.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"


#include <algorithm>
#include <memory>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(130, &CHourglas::CreateDrawable, &CHourglas::CreateDrawableRaw);

}  // namespace

CHourglas::CHourglas(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CDrawable(name, parent, id) {}

NVelLib::CDrawable* CHourglas::CreateDrawable(const std::string& name, NVelLib::CObject* parent, NVelLib::CVelFile& file)
{
    std::unique_ptr<CHourglas> d(new CHourglas(name, parent, ID_NONE));
    if (!d->LoadProperties(file))
        return nullptr;
    d->Initialized(true);
    return d.release();
}

NVelLib::CDrawable* CHourglas::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    auto* d = new CHourglas(name, parent, ID_NONE);
    d->Initialized(true);
    return d;
}

const std::string& CHourglas::ClassName() const
{
    static const std::string name = "CHourglas";
    return name;
}

void CHourglas::SetMax(std::uint32_t max)
{
    m_max = max;
    m_value = std::min(m_value, m_max);
    m_shown = std::min(m_shown, m_value);
}

void CHourglas::SetValue(std::uint32_t value)
{
    value = std::min(value, m_max);
    if (value < m_shown || !m_smooth)
        m_shown = value;
    m_value = value;
    m_step = std::max<std::uint32_t>(1, (m_value - m_shown + STEPS_TO_CATCH_UP - 1) / STEPS_TO_CATCH_UP);
}

void CHourglas::SetSmooth(bool smooth)
{
    m_smooth = smooth;
    if (!smooth)
        m_shown = m_value;
}

void CHourglas::Advance()
{
    if (m_shown < m_value)
        m_shown = std::min(m_value, m_shown + m_step);
}

std::int32_t CHourglas::FilledHeight() const
{
    int w = 0, h = 0;
    Size(w, h);
    if (m_max == 0 || h <= 0)
        return 0;
    const double part = static_cast<double>(m_shown) / m_max;
    return static_cast<std::int32_t>(h * (m_linear ? part : part * part));
}

void CHourglas::OnDraw(NVelLib::CDrawEvent* event)
{
    // The sand pictures come with the glass's own issue; the least form only keeps the pacing.
    Advance();
    CDrawable::OnDraw(event);
}

/*
 * Changes texts, tool tips and value bars of the interface only as far as needed, with null parts
 * ignored throughout. SetUpBar prepares a bar's look and range once; SetBarValue then turns each
 * value into a filled width.
 */
#include "Frontend2D/InterfaceParts.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"

#include "Src/CDrawable.h"

#include <algorithm>

namespace NInterfaceParts {

void SetText(NVelLib::CDrawable* part, const std::u16string& text)
{
    if (part != nullptr && NDialogTextParts::Text(part) != text)
        NDialogTextParts::SetText(part, text);
}

std::u16string Text(const NVelLib::CDrawable* part)
{
    return part != nullptr ? NDialogTextParts::Text(part) : std::u16string();
}

void CToolTips::Set(NVelLib::CDrawable* part, const std::u16string& text)
{
    if (part == nullptr)
        return;
    // Tips are keyed by address, so a drawable that goes away should be forgotten before another
    // can take its address.
    const auto it = m_tips.find(part);
    if (it != m_tips.end() && it->second == text)
        return;
    m_tips[part] = text;
    part->SetTTip(text);
}

std::u16string CToolTips::Of(const NVelLib::CDrawable* part) const
{
    const auto it = m_tips.find(part);
    return it != m_tips.end() ? it->second : std::u16string();
}

void SetUpBar(CProgressBarEx* bar, const std::string& picture, std::uint32_t colour, std::int32_t steps)
{
    if (bar == nullptr)
        return;
    if (picture.empty() || !bar->SetPicture(picture)) {
        bar->colourBar = true;
        bar->colour = colour;
    }
    bar->rangeValue = steps;
    bar->rangeStart = 0;
    SetBarValue(bar, 0);
}

void SetBarValue(CProgressBarEx* bar, std::int32_t value)
{
    if (bar == nullptr)
        return;
    // At least 1, so the division below never meets zero. With rangeValue 101, width 200 and value
    // 50, the filled width is 200 * 50 / 100 = 100.
    const std::int32_t last = std::max(bar->rangeValue - 1, 1);
    const std::int32_t v = std::clamp(value, 0, last);
    int w = 0;
    int h = 0;
    bar->Size(w, h);
    bar->width = std::uint32_t(std::int64_t(w) * v / last);
}

}  // namespace NInterfaceParts

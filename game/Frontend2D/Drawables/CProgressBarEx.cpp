/*
 * Draws one of three bar forms and keeps the animation state for it. SetPicture, SetPart and
 * SetPartOrColour choose the form; OnDraw tests colourBar first, then m_partMode, then the
 * picture. There is no timer: the pulse and the smooth change of width advance inside OnDraw, so
 * their state does not change while the bar is not drawn. Owners write width directly, and
 * m_displayed follows it when smoothing is on.
 */
#include "Frontend2D/Drawables/CProgressBarEx.h"

#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"
#include "Support/CPartMapper.h"

#include "Win32Compat.h"

#include <algorithm>
#include <exception>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(122, &CProgressBarEx::CreateDrawable,
                                                   &CProgressBarEx::CreateDrawableRaw);

}  // namespace

CProgressBarEx::CProgressBarEx(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CStatic(name, parent, id)
{
}

NVelLib::CDrawable* CProgressBarEx::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                   NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CProgressBarEx>(name, parent, file);
}

NVelLib::CDrawable* CProgressBarEx::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CProgressBarEx>(name, parent);
}

const std::string& CProgressBarEx::ClassName() const
{
    static const std::string name = "CProgressBarEx";
    return name;
}

bool CProgressBarEx::SetPicture(const std::string& file)
{
    // Loaded into a local holder first, so a failed load cannot replace the picture in use.
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0> picture;
    if (!picture.Load(NVelLib::g_pEngineResMgr, file.c_str()))
        return false;
    m_picture = picture;
    m_shown = true;
    m_name = file;
    // The height goes in before the width, here and in SetPart.
    m_pictureRect = NVelLib::CRect(0, 0, m_picture->Height(), m_picture->Width());
    colourBar = false;
    return true;
}

void CProgressBarEx::SetPart(const std::string& partName)
{
    if (m_shown || NVelLib::g_pPartMapper == nullptr)
        return;
    int index = 0;
    NVelLib::CResPtr<NVelLib::RT_TEXTUREPAGE, NVelLib::CTexturePage> page =
        NVelLib::g_pPartMapper->MapPartToTex(partName.c_str(), &index);
    if (!page)
        return;
    NVelLib::CRect part;
    page->GetPart(index, part);
    m_page = page;
    m_partIndex = index;
    m_pictureRect = NVelLib::CRect(0, 0, part.Height(), part.Width());
    m_partMode = true;
    m_shown = true;
    m_name = partName;
    colourBar = false;
}

void CProgressBarEx::SetPartOrColour(const std::string& partName, std::uint32_t barColour)
{
    try {
        SetPart(partName);
    } catch (const std::exception&) {
    }
    // The flag, not the exception, decides: it is also still false when there is no part mapper or
    // the page came back empty. A colour bar needs no resource, so there is something to draw in
    // these cases too.
    if (!m_partMode) {
        colourBar = true;
        colour = barColour;
    }
}

void CProgressBarEx::SetPulse(bool on)
{
    m_pulse = on;
    if (!on) {
        // Bit 0 of the state is the direction, bits 1 to 6 count the turns, and bit 7 is carried
        // along unchanged. Switching off keeps bit 7 alone and puts the colour back to opaque
        // white, the value it had before the first pulse.
        m_pulseState &= 0x80;
        m_pulseLevel = 255;
        m_pulseColour = 0xFFFFFFFFu;
    }
}

void CProgressBarEx::SetSmooth(bool on)
{
    m_smooth = on;
    // The shown width jumps to the target whether smoothing goes on or off, so no earlier movement
    // is resumed. Zero in m_lastStep means that no step has been timed yet; OnDraw then starts
    // counting at the first frame that has a distance to cover.
    m_displayed = width;
    m_lastStep = 0;
}

void CProgressBarEx::Copy(NVelLib::CDrawable* target) const
{
    CStatic::Copy(target);
    auto* t = dynamic_cast<CProgressBarEx*>(target);
    if (t == nullptr || t == this)
        return;
    // SetPart returns at once on a bar that already shows something, so the flag has to be cleared
    // before it is called.
    t->m_shown = false;
    if (m_partMode)
        t->SetPart(m_name);
    else if (!colourBar && !m_name.empty())
        t->SetPicture(m_name);
    // These follow the setters because SetPart and SetPicture overwrite colourBar and
    // m_pictureRect; copied earlier, the source's values would be lost.
    t->m_picture = m_picture;
    t->m_page = m_page;
    t->rangeValue = rangeValue;
    t->rangeStart = rangeStart;
    t->offset = offset;
    t->m_pictureRect = m_pictureRect;
    t->width = width;
    t->colourBar = colourBar;
    t->colour = colour;
    t->m_smooth = m_smooth;
    t->m_displayed = m_displayed;
}

// The level climbs by half the frame time to 255, falls back to 0 and turns at both ends. A frame
// time of 16 gives a step of 8: from 250 the level would reach 258, is held at 255, and the
// direction bit is set, so the next call counts down.
void CProgressBarEx::PulseStep()
{
    const int step = static_cast<int>(NDrawSupport::FrameTime(*this) / 2);
    int level = m_pulseLevel;
    const std::uint8_t count = static_cast<std::uint8_t>((m_pulseState >> 1) & 0x3F);
    if ((m_pulseState & 1) == 0) {
        level += step;
        if (level > 255) {
            level = 255;
            // The count is masked to six bits, so 63 goes back to 0 instead of spilling into bit
            // 7.
            m_pulseState = static_cast<std::uint8_t>((m_pulseState & 0x80) | ((count + 1) & 0x3F) << 1 | 1);
        }
    } else {
        level -= step;
        if (level < 0) {
            level = 0;
            m_pulseState = static_cast<std::uint8_t>((m_pulseState & 0x80) | ((count + 1) & 0x3F) << 1);
        }
    }
    m_pulseLevel = static_cast<std::int16_t>(level);
    const std::uint32_t l = static_cast<std::uint32_t>(level);
    // Alpha follows the level, red stays full, and green and blue sink as it rises: level 0 gives
    // 0x00FFFFFF, level 255 gives 0xFFFF8000.
    m_pulseColour = (l << 24) | 0x00FF0000u | ((255 - l / 2) << 8) | (255 - l);
}

void CProgressBarEx::OnDraw(NVelLib::CDrawEvent* event)
{
    if (!m_shown && !colourBar)
        return;
    CStatic::OnDraw(event);
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    if (m_pulse)
        PulseStep();
    r->SetColorOp(7);
    if (m_smooth && m_displayed != width) {
        const std::uint32_t now = timeGetTime();
        if (m_lastStep == 0)
            m_lastStep = now;
        // Half a pixel per millisecond: 16 ms give 8 pixels, 1 ms gives 0. On 0 the time stamp
        // stays as it is, so very short frames add up instead of stopping the bar. The product is
        // taken in 64 bits because a long gap times 500 can exceed 32.
        const std::uint32_t step = static_cast<std::uint32_t>(std::uint64_t(now - m_lastStep) * 500 / 1000);
        if (step > 0) {
            m_lastStep = now;
            // The remaining distance is compared with the step, so the unsigned width neither
            // overshoots nor drops below zero: from 95 to 100 with a step of 8 it lands on 100.
            if (m_displayed < width)
                m_displayed = width - m_displayed <= step ? width : m_displayed + step;
            else
                m_displayed = m_displayed - width <= step ? width : m_displayed - step;
        }
    }
    const int w = static_cast<int>(m_smooth ? m_displayed : width);
    const int x0 = data->m_origin.x + offset.x;
    const int y0 = data->m_origin.y + offset.y;
    int dw = 0, H = 0;
    Size(dw, H);
    if (colourBar) {
        r->SetColor(colour | 0xFF000000u);
        r->FillRect(x0, y0, w, H);
        // Three nested one-pixel frames make the bevel. Black at alpha 150, 75 and 50 shades the
        // bottom and right edges, white at 125, 100 and 75 lights the top and left ones, so both
        // fade towards the inside.
        for (int b = 0; b < 3; ++b) {
            r->SetColorOp(7);
            r->SetColor(static_cast<std::uint32_t>(150 / (b + 1)) << 24);
            r->FillRect(x0, y0 + H - b - 1, w, 1);
            r->FillRect(x0 + w - b - 1, y0 + b, 1, H - 2 * b);
            r->SetColorOp(7);
            r->SetColor((static_cast<std::uint32_t>((5 - b) * 25) << 24) | 0x00FFFFFFu);
            r->FillRect(x0, y0 + b, w - b, 1);
            r->FillRect(x0 + b, y0 + b + 1, 1, H - 2 * b - 2);
        }
        r->SetColorOp(7);
        r->SetColor(0xFFFFFFFFu);
        return;
    }
    // The pulse works through the constant colour, which is shared render state; the old value is
    // kept and put back at the end so that later drawing is not tinted.
    const std::uint32_t oldColour = static_cast<std::uint32_t>(data->SetConstantColor(m_pulseColour));
    const int pw = m_pictureRect.Width();
    const int ph = m_pictureRect.Height();
    if (m_partMode) {
        if (m_page) {
            const NDrawSupport::CClipScope scope(r);
            r->SetClipMode(NVantorra::R2D_CLIP_ON);
            NVantorra::ClipRect area{x0, y0, x0 + pw, y0 + ph};
            if (clip.Width() > 0 && clip.Height() > 0) {
                area.left = std::max(area.left, clip.left);
                area.top = std::max(area.top, clip.top);
                area.right = std::min(area.right, clip.right);
                area.bottom = std::min(area.bottom, clip.bottom);
            }
            r->SetClipRect(area);
            // The part's right edge is put at the filled width. With w 30 and a part 100 wide it
            // starts at x0 - 70, and the clip area from x0 onwards leaves its last 30 columns
            // visible.
            m_page->DrawPart(m_partIndex, r, x0 + w - pw, y0, -1, -1, NVelLib::CTexturePage::DRAW_PLAIN);
        }
    } else if (m_picture) {
        r->SelectTexture(m_picture.Get());
        if (w > 3)
            r->BlitScaled(x0, y0, w - 3, ph, 0, 0, w - 3, ph);
        // With w 50 and a picture 100 wide, columns 0 to 46 come from the start of the picture and
        // the last three from columns 97 to 99. Below 3 pixels only the cap is drawn, shortened
        // from its left: w 2 takes columns 98 and 99.
        if (w > 0) {
            const int c = std::min(w, 3);
            r->BlitScaled(x0 + w - c, y0, c, ph, pw - c, 0, c, ph);
        }
    }
    data->SetConstantColor(oldColour);
}

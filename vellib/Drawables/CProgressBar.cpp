/*
 * Loads, saves, copies and draws a horizontal fill over a background, each from a named animation
 * resource. The value itself isn't stored: it is turned into a pixel width in m_fill, and OnDraw
 * clips the bar animation to that width. The scale is m_fillRect, which loading sets to the
 * widget's size, so a loaded bar should get its value only afterwards.
 */
#include "Drawables/CProgressBar.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include <algorithm>
#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VELProgressBar";
}

CProgressBar::CProgressBar(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

CProgressBar::~CProgressBar() = default;

const std::string& CProgressBar::ClassName() const
{
    return ClassNames::CProgressBar;
}

// An empty name goes out as RESNAME_NONE, the name LoadProperties skips, so a bar without a
// resource comes back without one.
void CProgressBar::CreateCurrentProp(tagProgressData& data) const
{
    data.size = tagProgressData::Size;
    data.range = CPoint(m_min, m_max);
    data.background = m_names[0].empty() ? RESNAME_NONE : m_names[0];
    data.bar = m_names[1].empty() ? RESNAME_NONE : m_names[1];
}

bool CProgressBar::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    CWidgetRecord r(tagProgressData::Size);
    if (!r.Read(file, GetName(), kSource, 90))
        return false;
    m_min = r.I32(8);
    m_max = r.I32(12);
    m_names[0] = r.Text(16);
    m_names[1] = r.Text(272);
    int w = 0, h = 0;
    Size(w, h);
    for (int i = 0; i < 2; ++i) {
        if (m_names[i] == RESNAME_NONE)
            continue;
        m_anims[i].Load(m_names[i]);
        (i == 0 ? m_backLoaded : m_barLoaded) = true;
    }
    for (CAnimation& a : m_anims)
        a.SetSize(w, h);
    // The fill rectangle covers the whole widget, so its width stands for m_max: at 150 pixels and
    // a range of 0 to 300, value 100 becomes a fill of 50.
    m_fillRect = CRect(0, 0, h, w);
    return true;
}

bool CProgressBar::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    tagProgressData data;
    CreateCurrentProp(data);
    CWidgetRecord r(tagProgressData::Size);
    r.I32(8, data.range.x);
    r.I32(12, data.range.y);
    r.Text(16, data.background);
    r.Text(272, data.bar);
    return r.Write(file, GetName(), kSource, 120);
}

// Carries over the range and the resource names; the target's animations, fill rectangle and fill
// are left alone here.
void CProgressBar::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CProgressBar*>(target);
    if (!t || t == this)
        return;
    t->m_min = m_min;
    t->m_max = m_max;
    t->m_names = m_names;
}

CDrawable* CProgressBar::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    std::unique_ptr<CProgressBar> b(new CProgressBar(name, parent, ID_NONE));
    if (!b->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 150, 0u, name);
        return nullptr;
    }
    b->Initialized(true);
    return b.release();
}

CDrawable* CProgressBar::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* b = new CProgressBar(name, parent, ID_NONE);
    b->Initialized(true);
    return b;
}

void CProgressBar::OnDraw(CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    if (!m_backLoaded && !m_barLoaded)
        return;
    CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    r->SetColorOp(7);
    CPoint origin;
    if (m_backLoaded) {
        if (!m_anims[0].IsRunning())
            m_anims[0].Start(true);
        m_anims[0].DrawAt(data, origin);
    }
    // A fill of 0, or the -1 held before the first value, leaves just the background.
    if (m_fill <= 0)
        return;
    r->SetClipMode(1);
    // The clip rectangle in force is kept and put back at the end, so later drawing isn't cut to
    // the bar.
    const NVantorra::ClipRect kept = r->GetClipRect();
    const int x = data->m_origin.x, y = data->m_origin.y;
    NVantorra::ClipRect c;
    c.left = std::max(x + m_fillRect.left, kept.left);
    c.top = std::max(y + m_fillRect.top, kept.top);
    c.right = x + m_fillRect.left + m_fill;
    c.bottom = y + m_fillRect.bottom;
    // A right or bottom edge of 0 or less counts as no limit. With the origin at x 100, a fill of
    // 45 and a kept right edge of 130, the bar ends at 130 rather than 145.
    if (kept.right > 0)
        c.right = std::min(c.right, kept.right);
    if (kept.bottom > 0)
        c.bottom = std::min(c.bottom, kept.bottom);
    if (c.right <= c.left || c.bottom <= c.top)
        c = NVantorra::ClipRect{0, 0, 1, 1};
    r->SetClipRect(c);
    if (m_barLoaded) {
        if (!m_anims[1].IsRunning())
            m_anims[1].Start(true);
        m_anims[1].DrawAt(data, origin);
    }
    r->SetClipMode(0);
    r->SetClipRect(kept);
}

void CProgressBar::OnShow(CShowEvent*)
{
    if (!m_anims[0].IsRunning())
        m_anims[0].Start(true);
    // Without a fill the bar animation isn't started here; OnDraw starts it once there is one.
    if (m_fill > 0 && !m_anims[1].IsRunning())
        m_anims[1].Start(true);
}

void CProgressBar::OnHide(CShowEvent*)
{
    for (CAnimation& a : m_anims)
        if (a.IsRunning())
            a.Stop();
}

}  // namespace NVelLib

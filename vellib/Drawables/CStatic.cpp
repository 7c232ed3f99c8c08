/*
 * Shows one animation, loaded by resource name and sized to the widget. The name is kept in
 * m_animationRecord beside the animation itself, so that SaveProperties can write it back. With
 * m_autoPlay set, showing or drawing starts the animation and hiding stops it.
 */
#include "Drawables/CStatic.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VelStatic";
}

CStatic::CStatic(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

CStatic::~CStatic() = default;

const std::string& CStatic::ClassName() const
{
    return ClassNames::CStatic;
}

bool CStatic::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    CWidgetRecord r(RecordSize);
    r.Text(4, RESNAME_NONE, 264);
    // The static's own read errors reach the factory's caller.
    file.Read(r.Data(), RecordSize);
    // The name sits at offset 4 in a field of 264; SaveProperties must use the same layout.
    const std::string name = r.Text(4, 264);
    m_animationRecord = name;
    // RESNAME_NONE stands for no animation: loading then succeeds with nothing to play.
    if (name != RESNAME_NONE) {
        try {
            Animation(name);
        } catch (NVantorra::IBaseException* e) {
            if (g_pLogger)
                g_pLogger->Add(CLogger::ERROR, kSource, 95, "%s", std::string(e->Text()));
            // The exception arrives by pointer and is released only after its text has been copied
            // for the log.
            e->Release();
            return false;
        }
    }
    return true;
}

bool CStatic::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    CWidgetRecord r(RecordSize);
    r.Text(4, m_animationRecord, 264);
    return r.Write(file, GetName(), kSource, 120);
}

void CStatic::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    if (auto* t = dynamic_cast<CStatic*>(target); t && t != this) {
        t->m_animation.Copy(m_animation);
        t->m_animationRecord = m_animationRecord;
    }
}

CDrawable* CStatic::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    // Read errors thrown by LoadProperties pass through to the caller, and the unique_ptr still
    // frees the static.
    std::unique_ptr<CStatic> s(new CStatic(name, parent, ID_NONE));
    if (!s->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 140, 0u, name);
        return nullptr;
    }
    s->Initialized(true);
    return s.release();
}

CDrawable* CStatic::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* s = new CStatic(name, parent, ID_NONE);
    s->Initialized(true);
    return s;
}

void CStatic::Animation(const std::string& name)
{
    // Stored before loading, so the name is kept even if Load throws.
    m_animationRecord = name;
    m_animation.Load(name);
    int w = 0, h = 0;
    Size(w, h);
    m_animation.SetSize(w, h);
}

std::string CStatic::Animation() const
{
    return RESNAME_NONE;
}

void CStatic::OnDraw(CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    // Checked on drawing as well as in OnShow, so an animation that stopped or was loaded while
    // visible starts again.
    if (m_autoPlay && !m_animation.IsRunning())
        m_animation.Start(true);
    CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    data->m_pRenderer2D->SetColor(0xffffffffu);
    CPoint origin;
    m_animation.DrawAt(data, origin);
}

void CStatic::OnShow(CShowEvent*)
{
    if (m_autoPlay && !m_animation.IsRunning())
        m_animation.Start(true);
}

void CStatic::OnHide(CShowEvent*)
{
    // An animation started by other means, with m_autoPlay off, keeps running while hidden.
    if (m_autoPlay && m_animation.IsRunning())
        m_animation.Stop();
}

void CStatic::OnResize(CResizeEvent* event)
{
    m_animation.SetSize(event->X(), event->Y());
}

}  // namespace NVelLib

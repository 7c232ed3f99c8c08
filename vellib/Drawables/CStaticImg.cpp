/*
 * Shows part of one named texture and manages the widget's reference to it. Names reach the engine
 * by two paths, the property record and a run-time load, and both go through the same helper,
 * which replaces the reference already held. A flag byte records whether there is a picture to
 * show and whether to clip, and drawing needs both the image flag and a texture pointer. The name
 * in the record and the name last loaded are kept apart, so showing another picture at run time
 * does not change the name a save writes.
 */
#include "Drawables/CStaticImg.h"

#include "Drawables/CWidgetRecord.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CVantorraClient.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VELStaticImg";
constexpr int kTextureKind = 5;
}  // namespace

CStaticImg::CStaticImg(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

CStaticImg::~CStaticImg()
{
    Drop();
}

const std::string& CStaticImg::ClassName() const
{
    return ClassNames::CStaticImg;
}

void CStaticImg::Drop()
{
    // Clearing the pointer after the release lets this run again, as it does when a failed load is
    // followed by the destructor, without giving the same reference back twice.
    if (m_texture)
        m_texture->Release();
    m_texture = nullptr;
}

bool CStaticImg::Hold(const std::string& name)
{
    // Stays null when there is no resource manager or the load throws. Both cases then follow the
    // same path below: the old texture is dropped and false is returned.
    NVantorra::IResource* res = nullptr;
    try {
        if (g_pEngineResMgr)
            res = g_pEngineResMgr->Load(name.c_str(), kTextureKind, nullptr, 0);
    } catch (NVantorra::IBaseException* e) {
        // The engine throws its exceptions by pointer and they are reference counted, so the
        // handler has to release the object.
        e->Release();
        res = nullptr;
    }
    // The old texture goes only after the new one has been requested, and it goes even if that
    // request failed. A failed call therefore leaves no texture, not the earlier picture.
    Drop();
    m_texture = dynamic_cast<NVantorra::IResrcTexture*>(res);
    // Something was loaded but it is not a texture. The cast gave null, so this reference has no
    // other holder and is returned here.
    if (!m_texture && res)
        res->Release();
    return m_texture != nullptr;
}

bool CStaticImg::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    CWidgetRecord r(RecordSize);
    if (!r.Read(file, GetName(), kSource, 80))
        return false;
    // CRect takes top, left, bottom, right, and the four record fields lie in that same order; the
    // save below must match it.
    m_source = CRect(r.I32(260), r.I32(264), r.I32(268), r.I32(272));
    m_imageName = r.Text(4);
    // A picture that cannot be loaded does not fail the widget: it loads without an image and
    // keeps its name. An empty name is never sent to the engine.
    if (!m_imageName.empty() && !Hold(m_imageName))
        m_flags &= ~IF_IMAGE;
    if (m_texture)
        m_flags |= IF_IMAGE;
    m_loadedName = m_imageName;
    return true;
}

bool CStaticImg::SaveProperties(CVelFile& file)
{
    if (!CDrawable::SaveProperties(file))
        return false;
    CWidgetRecord r(RecordSize);
    // Writes the recorded name, which LoadGfx leaves alone, and not the name of the picture loaded
    // last.
    r.Text(4, m_imageName);
    r.I32(260, m_source.top);
    r.I32(264, m_source.left);
    r.I32(268, m_source.bottom);
    r.I32(272, m_source.right);
    return r.Write(file, GetName(), kSource, 130);
}

void CStaticImg::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CStaticImg*>(target);
    if (!t || t == this)
        return;
    t->m_source = m_source;
    t->m_imageName = m_imageName;
    // Takes over just the image and clip bits; any other bit of the target stays. With target
    // flags 0x01 and source flags 0x02 the result is 0x02.
    t->m_flags = static_cast<std::uint8_t>((t->m_flags & ~(IF_IMAGE | IF_CLIP)) | (m_flags & (IF_IMAGE | IF_CLIP)));
    // A source without a picture gives a copy without one: the engine is not asked for a file
    // of no name.
    if (m_loadedName.empty()) {
        t->Drop();
        t->m_loadedName.clear();
        t->m_flags &= static_cast<std::uint8_t>(~IF_IMAGE);
        return;
    }
    // The target loads the texture by name instead of taking the pointer, so each widget has its
    // own reference to release in Drop. If the load fails, LoadGfx clears the image bit copied
    // above.
    t->LoadGfx(m_loadedName);
}

CDrawable* CStaticImg::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    // The smart pointer deletes the half-built widget if the load fails; on success release()
    // hands ownership to the caller.
    std::unique_ptr<CStaticImg> s(new CStaticImg(name, parent, ID_NONE));
    if (!s->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 160, 0u, name);
        return nullptr;
    }
    s->Initialized(true);
    return s.release();
}

CDrawable* CStaticImg::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    auto* s = new CStaticImg(name, parent, ID_NONE);
    s->Initialized(true);
    return s;
}

bool CStaticImg::LoadGfx(const std::string& name)
{
    if (!Hold(name)) {
        m_flags &= ~IF_IMAGE;
        return false;
    }
    m_loadedName = name;
    // Resets the source to the whole texture, height before width because of CRect's order: a
    // texture 256 wide and 128 high gives bottom 128 and right 256.
    m_source = CRect(0, 0, m_texture->Height(), m_texture->Width());
    m_flags |= IF_IMAGE;
    return true;
}

void CStaticImg::OnDraw(CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    const int x = data->m_origin.x, y = data->m_origin.y;
    NVantorra::ClipRect savedRect{};
    int savedMode = 0;
    const bool clip = (m_flags & IF_CLIP) != 0;
    if (clip) {
        CVantorraClient* client = Context().Get();
        // Without a client the display counts as 0 by 0. Right and bottom are then at most 0 while
        // left and top are at least 0, so the clip area is empty.
        const int dw = client ? client->DisplayXSize() : 0, dh = client ? client->DisplayYSize() : 0;
        const CRect& own = Rect();
        NVantorra::ClipRect c;
        c.left = std::max(x + own.left, 0);
        c.top = std::max(y + own.top, 0);
        c.right = std::min(x + own.right, dw);
        c.bottom = std::min(y + own.bottom, dh);
        // The renderer is shared with whatever draws next, so its clip rectangle and mode are read
        // before they are changed and put back at the end.
        savedRect = r->GetClipRect();
        savedMode = r->GetClipMode();
        r->SetClipRect(c);
        r->SetClipMode(1);
    }
    if ((m_flags & IF_IMAGE) && m_texture) {
        r->SetColor(0xffffffffu);
        r->SelectTexture(m_texture);
        // The source rectangle is the part of the texture shown, at its own size.
        const int w = std::abs(m_source.right - m_source.left), h = std::abs(m_source.bottom - m_source.top);
        r->BlitScaled(x, y, w, h, m_source.left, m_source.top, w, h);
    }
    if (clip) {
        r->SetClipRect(savedRect);
        r->SetClipMode(savedMode);
    }
}

}  // namespace NVelLib

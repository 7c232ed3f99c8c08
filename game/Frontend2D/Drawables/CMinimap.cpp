#include "Frontend2D/Drawables/CMinimap.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(108, &CMinimap::CreateDrawable, &CMinimap::CreateDrawableRaw);

}  // namespace

CMinimap::CMinimap(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CDrawable(name, parent, id)
{
}

CMinimap::~CMinimap() = default;

NVelLib::CDrawable* CMinimap::CreateDrawable(const std::string& name, NVelLib::CObject* parent, NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CMinimap>(name, parent, file);
}

NVelLib::CDrawable* CMinimap::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CMinimap>(name, parent);
}

const std::string& CMinimap::ClassName() const
{
    static const std::string name = "CMinimap";
    return name;
}

void CMinimap::SetMapSize(std::uint16_t width, std::uint16_t height)
{
    m_worldWidth = width;
    m_worldHeight = height;
}

bool CMinimap::SetMapImage(const std::string& file)
{
    m_picture.Reset();
    return m_picture.Load(NVelLib::g_pEngineResMgr, file.c_str()) && m_picture.Get() != nullptr;
}

NVelLib::CPoint CMinimap::ToMap(std::int32_t x, std::int32_t y) const
{
    int w = 0, h = 0;
    Size(w, h);
    // Without a world size nothing can be placed: the marker stands at the map's corner.
    if (m_worldWidth == 0 || m_worldHeight == 0)
        return NVelLib::CPoint(0, 0);
    return NVelLib::CPoint(static_cast<std::int32_t>(static_cast<std::int64_t>(x) * w / m_worldWidth),
                           static_cast<std::int32_t>(static_cast<std::int64_t>(y) * h / m_worldHeight));
}

void CMinimap::SetMarker(std::uint32_t key, std::int32_t x, std::int32_t y, std::uint16_t kindAndFlags,
                         std::int32_t size)
{
    if (m_markers.count(key) != 0)
        return;
    m_markers[key] = SMarker{ToMap(x, y), kindAndFlags, size};
}

void CMinimap::OnDraw(NVelLib::CDrawEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    CDrawable::OnDraw(event);
    if (alive.expired())
        return;
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    const int x0 = data->m_origin.x, y0 = data->m_origin.y;
    int w = 0, h = 0;
    Size(w, h);
    r->SetColorOp(7);
    r->SetColor(0xFFFFFFFFu);
    if (NVantorra::IResrcTexture* map = m_picture.Get()) {
        r->SelectTexture(map);
        r->BlitScaled(x0, y0, w, h, 0, 0, map->Width(), map->Height());
    }
    for (const auto& [key, m] : m_markers) {
        const int kind = m.kindAndFlags & 0xFF;
        int side = 0;
        std::uint32_t colour = 0;
        if (kind == 1) {
            side = m.size > 0 ? m.size : 3;
            colour = 0xFFFFFF00u;
        } else if (kind == 3) {
            side = 9;
            colour = 0xFFFFFFFFu;
        } else if (kind == 4) {
            side = 7;
            colour = 0xFFD2D2D2u;
        } else {
            continue;
        }
        const int x = x0 + m.position.x - side / 2, y = y0 + m.position.y - side / 2;
        // A dark edge keeps the marker visible on the light land.
        r->SetColor(0xFF1A1A1Au);
        r->FillRect(x - 1, y - 1, side + 2, side + 2);
        r->SetColor(colour);
        r->FillRect(x, y, side, side);
    }
    r->SetColorOp(7);
    r->SetColor(0xFFFFFFFFu);
}

/*
 * Keeps the overview map's entries in map pixels and paints them over the map picture. World
 * positions are converted once, when an entry is added or moved, so the world size and the map
 * picture must be set first; a later change of either leaves stored entries where they are. Towns
 * and markers sit in maps by key, points in a vector whose order is also their drawing order.
 * Every entry packs its kind in the low byte and its flags in the high byte of one word, which
 * OnDraw decodes.
 */
#include "Frontend2D/Drawables/CMinimap.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

#include <algorithm>
#include <cmath>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(108, &CMinimap::CreateDrawable, &CMinimap::CreateDrawableRaw);

std::int32_t Scale(std::int32_t v, std::int32_t span, std::uint16_t world)
{
    // A world of size 0 has no map pixels: everything stands at 0.
    if (world == 0)
        return 0;
    // The product is formed in 64 bits so that large world coordinates cannot overflow it. With v
    // 300, span 200 and world 1000 the result is 60; division truncates towards zero, so -1 also
    // gives 0.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(v) * span / world);
}

// Keeps a handle whose bits 16 to 20 equal 1 and folds every other into EMPTY_TOWN: 0x10005 stays,
// 0x20005 becomes 0x1FFFF. All the folded handles therefore share a single marker entry.
std::uint32_t TownKey(std::uint32_t handle)
{
    return ((handle >> 16) & 0x1f) == 1 ? handle : CMinimap::EMPTY_TOWN;
}

}  // namespace

CMinimap::CMinimap(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CDrawable(name, parent, id)
{
    m_diamond.TryMap("imagesSD\\Tm2_Minimap_Raute.aim");
    m_smallDiamond.TryMap("imagesSD\\Tm2_Minimap_Raute_klein.aim");
    m_smallDiamondHl.TryMap("imagesSD\\Tm2_Minimap_Raute_klein_hl.aim");
    m_cross.TryMap("imagesSD\\Tm2_Minimap_Kreuz.aim");
    m_diamondHl.TryMap("imagesSD\\Tm2_Minimap_Raute_Hl.aim");
    m_office.TryMap("imagesSD\\Tm2_Symbol_Lagerhaus_AH.aim");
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

void CMinimap::SetMapImage(NVantorra::IResrcTexture* texture)
{
    // The new reference is taken before m_picture lets go of the old one, so setting the texture
    // already held cannot free it in between.
    if (texture)
        texture->AddRef();
    m_picture = NSeaMap::PicturePtr(texture);
    int w = 0, h = 0;
    Size(w, h);
    // The rectangle takes top, left, bottom, right, hence height before width. Conversions scale
    // to this drawable size, not to the texture's.
    m_area = NVelLib::CRect(0, 0, h, w);
}

bool CMinimap::SetMapImage(const std::string& file)
{
    // The local pointer keeps the loaded picture alive until the other overload has taken its own
    // reference. After a failed load it is null, which also clears any earlier picture.
    NSeaMap::PicturePtr picture;
    NSeaMap::LoadEnginePicture(picture, file.c_str());
    SetMapImage(picture.Get());
    return HasMapImage();
}

NVelLib::CPoint CMinimap::ToMap(std::int32_t x, std::int32_t y) const
{
    return NVelLib::CPoint(Scale(x, m_area.right - m_area.left, m_worldWidth),
                           Scale(y, m_area.bottom - m_area.top, m_worldHeight));
}

// Rebuilds the quad from its top-left corner, m_quad[0], which must already be in map pixels. A
// view 250 wide in a world of 1000 on a map of 200 gives 50 pixels at scale 1. Nothing is clipped
// to the map area. SetViewSize and SetMapSize do not call this, so their values show after the
// next SetViewRect or SetScale.
void CMinimap::UpdateQuad()
{
    const std::int64_t w = m_area.right - m_area.left, h = m_area.bottom - m_area.top;
    const std::int32_t left = m_quad[0].x, top = m_quad[0].y;
    std::int32_t qw = 0, qh = 0;
    if (m_worldWidth != 0)
        qw = static_cast<std::int32_t>(
            std::trunc(m_scale * static_cast<float>(w * m_viewSize.Width()) / static_cast<float>(m_worldWidth)));
    if (m_worldHeight != 0)
        qh = static_cast<std::int32_t>(
            std::trunc(static_cast<float>(h * m_viewSize.Height()) * m_scale / static_cast<float>(m_worldHeight)));
    m_quad[0] = NVelLib::CPoint(left, top);
    m_quad[1] = NVelLib::CPoint(left + qw, top);
    m_quad[2] = NVelLib::CPoint(left + qw, top + qh);
    m_quad[3] = NVelLib::CPoint(left, top + qh);
    // The fifth point repeats the first so that the polyline in OnDraw closes.
    m_quad[4] = m_quad[0];
}

void CMinimap::SetViewRect(std::int32_t x, std::int32_t y)
{
    m_quad[0] = ToMap(x, y);
    UpdateQuad();
}

void CMinimap::SetScale(float scale)
{
    m_scale = scale;
    UpdateQuad();
}

// Linear search. The points are held by unique_ptr, so the returned pointer survives sorting and
// growth of the vector, until that point is removed.
CMinimap::SPoint* CMinimap::FindPoint(std::uint32_t key) const
{
    for (const auto& p : m_points)
        if (p->key == key)
            return p.get();
    return nullptr;
}

void CMinimap::AddConvoyPoint(std::uint32_t key, std::int32_t x, std::int32_t y, std::uint16_t kindAndFlags)
{
    // A known key is left entirely as it is, position and flags included; use MovePoint and the
    // setters to change it.
    if (FindPoint(key))
        return;
    auto p = std::make_unique<SPoint>();
    p->kindAndFlags = kindAndFlags;
    p->key = key;
    m_points.push_back(std::move(p));
    // Kinds 1, 3, 2 end up as 3, 2, 1, and since OnDraw paints in this order the lowest kind lies
    // on top. Equal kinds keep their order. Ship points already in the list are sorted along.
    std::stable_sort(m_points.begin(), m_points.end(),
                     [](const auto& a, const auto& b) { return (a->kindAndFlags & 0xFF) > (b->kindAndFlags & 0xFF); });
    MovePoint(key, x, y);
}

void CMinimap::AddShipPoint(std::uint32_t key, std::int32_t x, std::int32_t y, std::uint16_t kindAndFlags,
                            float tiltSine)
{
    if (FindPoint(key))
        return;
    auto p = std::make_unique<SPoint>();
    p->kindAndFlags = kindAndFlags;
    p->key = key;
    m_points.push_back(std::move(p));
    // Must follow the push_back, because the move looks the point up by key.
    MovePointTilted(key, x, y, tiltSine);
}

void CMinimap::MovePoint(std::uint32_t key, std::int32_t x, std::int32_t y)
{
    if (SPoint* p = FindPoint(key)) {
        const NVelLib::CPoint at = ToMap(x, y);
        // Shifts by half of the 4 by 4 square OnDraw fills, so map pixel 60 is stored as 58 and
        // covers 58 to 61.
        p->position = NVelLib::CPoint(at.x - 2, at.y - 2);
    }
}

void CMinimap::MovePointTilted(std::uint32_t key, std::int32_t x, std::int32_t y, float tiltSine)
{
    const auto tilted = static_cast<std::int32_t>(std::trunc(tiltSine * static_cast<float>(y)));
    MovePoint(key, x, tilted);
}

std::uint32_t CMinimap::GetPointFlags(std::uint32_t key) const
{
    const SPoint* p = FindPoint(key);
    return p ? p->kindAndFlags : 0u;
}

void CMinimap::SetPointFlags(std::uint32_t key, std::uint8_t flags)
{
    // Replaces the whole high byte and keeps the kind: 0x2003 with flags 0x10 becomes 0x1003,
    // which is FLAG_HIGHLIGHT on kind 3.
    if (SPoint* p = FindPoint(key))
        p->kindAndFlags = static_cast<std::uint16_t>((flags << 8) | (p->kindAndFlags & 0xFF));
}

void CMinimap::SetPointKind(std::uint32_t key, std::uint8_t kind)
{
    if (SPoint* p = FindPoint(key))
        p->kindAndFlags = static_cast<std::uint16_t>((p->kindAndFlags & 0xFF00) | kind);
}

void CMinimap::RemovePoint(std::uint32_t key)
{
    m_points.erase(std::remove_if(m_points.begin(), m_points.end(), [&](const auto& p) { return p->key == key; }),
                   m_points.end());
}

void CMinimap::SetTownMarker(std::uint32_t town, std::int32_t x, std::int32_t y, std::uint16_t kindAndFlags)
{
    const std::uint32_t key = TownKey(town);
    if (m_towns.count(key) != 0)
        return;
    const NVelLib::CPoint at = ToMap(x, y);
    STownMarker& m = m_towns[key];
    // Stored as the top-left corner, which both OnDraw and TownAt rely on.
    m.position = NVelLib::CPoint(at.x - m_diamond.width / 2, at.y - m_diamond.height / 2);
    m.kindAndFlags = kindAndFlags;
}

bool CMinimap::HasTownMarker(std::uint32_t town) const
{
    return m_towns.count(TownKey(town)) != 0;
}

std::uint16_t CMinimap::GetTownMarkerFlags(std::uint32_t town) const
{
    const auto it = m_towns.find(TownKey(town));
    return it == m_towns.end() ? 0 : it->second.kindAndFlags;
}

void CMinimap::SetTownMarkerFlags(std::uint32_t town, std::uint8_t flags)
{
    const auto it = m_towns.find(TownKey(town));
    if (it != m_towns.end())
        it->second.kindAndFlags = static_cast<std::uint16_t>((flags << 8) | (it->second.kindAndFlags & 0xFF));
}

void CMinimap::SetTownMarkerKind(std::uint32_t town, std::uint8_t kind)
{
    // The map's operator[] adds an entry for a town that has none, whereas SetTownMarkerFlags
    // ignores such a town.
    STownMarker& m = m_towns[TownKey(town)];
    m.kindAndFlags = static_cast<std::uint16_t>((m.kindAndFlags & 0xFF00) | kind);
}

void CMinimap::RemoveTownMarker(std::uint32_t town)
{
    m_towns.erase(TownKey(town));
}

std::uint32_t CMinimap::TownAt(std::int32_t x, std::int32_t y) const
{
    // The comparison is made in map pixels, so all world points falling on one pixel give the same
    // answer.
    const NVelLib::CPoint at = ToMap(x, y);
    for (const auto& [key, m] : m_towns)
        if (m.kindAndFlags != 0 && at.x >= m.position.x && at.x <= m.position.x + m_diamond.width &&
            at.y >= m.position.y && at.y <= m.position.y + m_diamond.height)
            return key;
    return EMPTY_TOWN;
}

void CMinimap::SetMarker(std::uint32_t key, std::int32_t x, std::int32_t y, std::uint16_t kindAndFlags,
                         std::int32_t size)
{
    if (m_markers.count(key) != 0)
        return;
    m_markers[key] = SMarker{ToMap(x, y), kindAndFlags, size};
}

// The pointer leads into the map's node, so callers can change the word in place; adding markers
// keeps it valid, ClearMarkers does not.
std::uint16_t* CMinimap::MarkerFlags(std::uint32_t key)
{
    const auto it = m_markers.find(key);
    return it == m_markers.end() ? nullptr : &it->second.kindAndFlags;
}

std::uint32_t CMinimap::MarkerAt(std::uint8_t kind, std::int32_t x, std::int32_t y) const
{
    const NVelLib::CPoint at = ToMap(x, y);
    // The small diamond's size is the reach for every kind, whatever picture or square OnDraw uses
    // for it.
    const int hw = m_smallDiamond.width / 2, hh = m_smallDiamond.height / 2;
    for (const auto& [key, m] : m_markers)
        if ((m.kindAndFlags & 0xFF) == kind && std::abs(m.position.x - at.x) <= hw &&
            std::abs(m.position.y - at.y) <= hh)
            return key;
    return 0;
}

void CMinimap::SetRoute(const std::vector<NVelLib::CPoint>& points, std::uint32_t colour)
{
    m_route.clear();
    for (const NVelLib::CPoint& p : points)
        m_route.push_back(ToMap(p.x, p.y));
    m_routeColour = colour;
}

// Starts the timer when idle and steps it otherwise, so a call has a side effect; OnDraw calls it
// once and shares the value among all entries. The clamp keeps it within one byte, as it is
// shifted into the alpha bits.
std::uint32_t CMinimap::PulseValue()
{
    if (m_pulse.Direction() != CTimedValue::DIR_IDLE)
        m_pulse.Step();
    else
        m_pulse.Start(255, 0, 500, true, 0);
    return static_cast<std::uint32_t>(std::clamp(m_pulse.Value(), 0, 255));
}

// Paints from bottom to top: map, route, towns, markers, points, view quad. Entries drawn later
// cover earlier ones.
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
    const std::uint32_t pulse = PulseValue();
    // Pictures are passed plain map pixels, while the direct renderer calls below add x0 and y0
    // themselves.
    const auto picture = [&](const NSeaMap::SPagePart& part, int x, int y, std::uint32_t colour) {
        data->SetConstantColor(colour);
        part.Draw(data, x, y);
    };
    r->SetColorOp(7);
    data->SetConstantColor(0xFFFFFFFFu);
    if (NVantorra::IResrcTexture* map = m_picture.Get()) {
        r->SelectTexture(map);
        r->Blit(x0, y0, 0, 0, map->Width(), map->Height());
    }

    // The route, closed back to its start in red when it has three points or more.
    if (!m_route.empty()) {
        const auto line = [&](const NVelLib::CPoint& a, const NVelLib::CPoint& b) {
            const NVantorra::LinePoint pts[2] = {{x0 + a.x, y0 + a.y}, {x0 + b.x, y0 + b.y}};
            r->DrawPolyline(pts, 2);
        };
        data->SetConstantColor(m_routeColour);
        r->SetColorOp(7);
        for (std::size_t i = 1; i < m_route.size(); ++i)
            line(m_route[i - 1], m_route[i]);
        // With two points the closing line would only retrace the single segment.
        if (m_route.size() >= 3) {
            data->SetConstantColor(0x64FF0000u);
            line(m_route.back(), m_route.front());
        }
        r->SetColorOp(7);
        data->SetConstantColor(0xFFFFFFFFu);
    }

    for (const auto& [key, m] : m_towns) {
        std::uint32_t a = 255;
        // The highlight goes under the diamond and pulses even without the blink flag; a pulse of
        // 128 gives 0x80FFFF00.
        if (m.kindAndFlags & FLAG_HIGHLIGHT)
            picture(m_diamondHl, m.position.x, m.position.y, (pulse << 24) | 0xFFFF00u);
        if (m.kindAndFlags & FLAG_BLINK)
            a = pulse;
        const std::uint32_t white = (a << 24) | 0xFFFFFFu, blue = (a << 24) | 0x0000FFu;
        // Kinds 2 and 3 swap the colours of diamond and cross. A kind outside 1 to 5 shows no
        // diamond, though its highlight is still drawn.
        switch (m.kindAndFlags & 0xFF) {
        case 1:
            picture(m_diamond, m.position.x, m.position.y, white);
            break;
        case 2:
            picture(m_diamond, m.position.x, m.position.y, blue);
            picture(m_cross, m.position.x, m.position.y, white);
            break;
        case 3:
            picture(m_diamond, m.position.x, m.position.y, white);
            picture(m_cross, m.position.x, m.position.y, blue);
            break;
        case 4:
            picture(m_diamond, m.position.x, m.position.y, blue);
            break;
        case 5:
            picture(m_diamond, m.position.x, m.position.y, (a << 24) | 0xFF0000u);
            break;
        default:
            break;
        }
    }

    for (const auto& entry : m_markers) {
        const auto& m = entry.second;
        r->SetColorOp(7);
        const auto centred = [&](const NSeaMap::SPagePart& part, std::uint32_t colour) {
            // Markers store the map pixel itself, so the picture is centred here, unlike the
            // towns' stored corner.
            picture(part, m.position.x - part.width / 2, m.position.y - part.height / 2, colour);
        };
        switch (m.kindAndFlags & 0xFF) {
        case 1: {
            // Size 0 means 3: with s / 2 equal to 1, the square runs from one pixel before the
            // position to one after it.
            const int s = m.size != 0 ? m.size : 3;
            r->SetColor(0xFFFFFF00u);
            r->FillRect(x0 + m.position.x - s / 2, y0 + m.position.y - s / 2, s, s);
            break;
        }
        case 2:
            // Kind 2 is the only marker kind whose highlight flag is read, and no marker reacts to
            // the blink flag.
            if (m.kindAndFlags & FLAG_HIGHLIGHT)
                centred(m_smallDiamondHl, (pulse << 24) | 0xFFFF00u);
            centred(m_smallDiamond, 0xFF000000u);
            break;
        case 3:
            centred(m_office, 0xFFFFFFFFu);
            break;
        case 4:
            centred(m_diamond, 0xFFD2D2D2u);
            break;
        default:
            break;
        }
    }

    for (const auto& p : m_points) {
        const int x = x0 + p->position.x, y = y0 + p->position.y;
        if (p->kindAndFlags & FLAG_HIGHLIGHT) {
            r->SetColor((pulse << 24) | 0xFFFF00u);
            // One pixel larger on each side than the square painted over it, which leaves a
            // pulsing border.
            r->FillRect(x - 1, y - 1, 6, 6);
        }
        // Kinds outside 1 to 4 keep colour 0, and the square is still filled with it.
        std::uint32_t colour = 0;
        switch (p->kindAndFlags & 0xFF) {
        case 1:
            colour = 0xFF0000FFu;
            break;
        case 2:
            colour = m_alarm ? 0xFFFF0000u : 0xFF000000u;
            break;
        case 3:
            colour = m_alarm ? 0xFFFF0000u : 0xFFFFFFFFu;
            break;
        case 4:
            colour = 0xFF7D7D7Du;
            break;
        default:
            break;
        }
        // Set again for each point, since a blinking point before it leaves another colour
        // operation behind.
        r->SetColorOp(7);
        r->SetColor(colour);
        r->FillRect(x, y, 4, 4);
        if (p->kindAndFlags & FLAG_BLINK) {
            r->SetColorOp(3);
            r->SetColor(0xFF00FFFFu);
            r->FillRect(x, y, 4, 4);
        }
    }

    if (m_showView) {
        r->SetColorOp(2);
        data->SetConstantColor(0xFF6464C8u);
        NVantorra::LinePoint pts[5];
        for (int i = 0; i < 5; ++i)
            pts[i] = NVantorra::LinePoint{x0 + m_quad[i].x, y0 + m_quad[i].y};
        r->DrawPolyline(pts, 5);
    }
    // The quad changes both settings, so they are put back to the values drawing began with.
    r->SetColorOp(7);
    data->SetConstantColor(0xFFFFFFFFu);
}

// The small overview map (drawable type 108): a map picture with town markers (diamonds, crossed
// for some kinds), other markers (squares, small diamonds, the office symbol), moving points
// (convoys and ships), a route line and the quad of the main view's visible area. The owner fills
// it with world positions, which become map pixels x * W / world width and y * H / world height
// (W, H the map area; truncating, 0 while the world size is 0), and asks it what lies under a
// point; it takes mouse events without reacting. Flag 0x1000 highlights an entry with the pulse,
// 0x2000 makes it blink.
#pragma once

#include "Frontend2D/CTimedValue.h"
#include "Frontend2D/Drawables/SeaMapParts.h"

#include "Src/CDrawable.h"
#include "Src/CPoint.h"
#include "Src/CRect.h"

#include "Vantorra.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMinimap : public NVelLib::CDrawable {
public:
    static constexpr std::uint16_t FLAG_HIGHLIGHT = 0x1000;
    static constexpr std::uint16_t FLAG_BLINK = 0x2000;
    static constexpr std::uint32_t EMPTY_TOWN = 0x1FFFF;

    struct SMarker {
        NVelLib::CPoint position;  // map pixels
        std::uint16_t kindAndFlags = 0;
        std::int32_t size = 0;
    };
    struct STownMarker {
        NVelLib::CPoint position;  // the diamond's top-left corner
        std::uint16_t kindAndFlags = 0;
        std::uint32_t words[2] = {};
    };
    struct SPoint {
        NVelLib::CPoint position;
        std::uint16_t kindAndFlags = 0;
        std::uint32_t key = 0;
        std::uint32_t word = 0;
    };

    CMinimap(const std::string& name, NVelLib::CObject* parent, int id);
    ~CMinimap() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // The size of the world the map shows (set before any entry).
    void SetMapSize(std::uint16_t width, std::uint16_t height);
    // Holds a new reference to the texture (null: none); the map area becomes the drawable's.
    void SetMapImage(NVantorra::IResrcTexture* texture);
    // The same with a picture of the archives; false (and no picture) when it cannot be read.
    bool SetMapImage(const std::string& file);
    bool HasMapImage() const { return m_picture.Get() != nullptr; }
    const NVelLib::CRect& MapArea() const { return m_area; }

    // The view quad for a main view whose top-left world corner is (x, y).
    void SetViewRect(std::int32_t x, std::int32_t y);
    void SetScale(float scale);
    // The main view's visible area in world units.
    void SetViewSize(const NVelLib::CRect& size) { m_viewSize = size; }
    void ShowView(bool show) { m_showView = show; }
    const NVelLib::CPoint (&ViewQuad() const)[5] { return m_quad; }
    void SetAlarm(bool alarm) { m_alarm = alarm; }

    // Points: a key is listed once. Convoy points are sorted by kind byte, greatest first.
    void AddConvoyPoint(std::uint32_t key, std::int32_t x, std::int32_t y, std::uint16_t kindAndFlags);
    // A ship point's y is first multiplied by the tilt sine of the view that shows the ship (the
    // view camera's, as the battle's 3D view draws it).
    void AddShipPoint(std::uint32_t key, std::int32_t x, std::int32_t y, std::uint16_t kindAndFlags, float tiltSine);
    void MovePoint(std::uint32_t key, std::int32_t x, std::int32_t y);
    void MovePointTilted(std::uint32_t key, std::int32_t x, std::int32_t y, float tiltSine);
    std::uint32_t GetPointFlags(std::uint32_t key) const;
    void SetPointFlags(std::uint32_t key, std::uint8_t flags);
    void SetPointKind(std::uint32_t key, std::uint8_t kind);
    void RemovePoint(std::uint32_t key);
    void ClearPoints() { m_points.clear(); }
    const std::vector<std::unique_ptr<SPoint>>& Points() const { return m_points; }

    // Town markers: the diamond centred on the town's map pixel; only for a town not marked yet.
    void SetTownMarker(std::uint32_t town, std::int32_t x, std::int32_t y, std::uint16_t kindAndFlags);
    bool HasTownMarker(std::uint32_t town) const;
    std::uint16_t GetTownMarkerFlags(std::uint32_t town) const;
    void SetTownMarkerFlags(std::uint32_t town, std::uint8_t flags);
    void SetTownMarkerKind(std::uint32_t town, std::uint8_t kind);
    void RemoveTownMarker(std::uint32_t town);
    // The first marked town (in handle order, kind and flags not 0) whose diamond holds the map
    // pixel of the world point, edges included; the empty town handle when none does.
    std::uint32_t TownAt(std::int32_t x, std::int32_t y) const;
    const std::map<std::uint32_t, STownMarker>& TownMarkers() const { return m_towns; }

    // Markers: at the map pixel, not centred; only for a new key.
    void SetMarker(std::uint32_t key, std::int32_t x, std::int32_t y, std::uint16_t kindAndFlags, std::int32_t size);
    bool HasMarker(std::uint32_t key) const { return m_markers.count(key) != 0; }
    // The marker's kind-and-flags word (null for an unknown key).
    std::uint16_t* MarkerFlags(std::uint32_t key);
    void ClearMarkers() { m_markers.clear(); }
    // The first marker of the kind, in key order, within half the small diamond's size of the
    // world point's map pixel; 0 when none.
    std::uint32_t MarkerAt(std::uint8_t kind, std::int32_t x, std::int32_t y) const;
    const std::map<std::uint32_t, SMarker>& Markers() const { return m_markers; }

    void SetRoute(const std::vector<NVelLib::CPoint>& points, std::uint32_t colour);
    void ClearRoute() { m_route.clear(); }
    const std::vector<NVelLib::CPoint>& Route() const { return m_route; }

    void OnMouseMove(NVelLib::CMouseEvent*) override {}
    void OnMouseDown(NVelLib::CMouseEvent*) override {}
    void OnMouseUp(NVelLib::CMouseEvent*) override {}
    void OnDraw(NVelLib::CDrawEvent* event) override;

    NVelLib::CPoint ToMap(std::int32_t x, std::int32_t y) const;

private:
    SPoint* FindPoint(std::uint32_t key) const;
    void UpdateQuad();
    std::uint32_t PulseValue();

    std::uint16_t m_worldWidth = 0;
    std::uint16_t m_worldHeight = 0;
    NSeaMap::PicturePtr m_picture;
    NVelLib::CRect m_area;
    NVelLib::CPoint m_quad[5];
    bool m_showView = false;
    float m_scale = 1.0f;
    std::map<std::uint32_t, STownMarker> m_towns;
    std::vector<std::unique_ptr<SPoint>> m_points;
    std::map<std::uint32_t, SMarker> m_markers;
    std::vector<NVelLib::CPoint> m_route;
    std::uint32_t m_routeColour = 0;
    NVelLib::CRect m_viewSize;
    NSeaMap::SPagePart m_diamond, m_smallDiamond, m_smallDiamondHl, m_cross, m_diamondHl, m_office;
    CTimedValue m_pulse;
    bool m_alarm = false;
};

// The small overview map: a map picture stretched over the drawable and markers at world
// positions turned into map pixels (x * map width / world width, y likewise, truncating). The
// new-game page shows its start towns on it. Marker kinds: 1 a filled square of the marker's
// size, 3 the chosen place (a white square), 4 another place (a grey square); others are kept
// but not drawn.
#pragma once

#include "Src/CDrawable.h"
#include "Src/CPoint.h"

#include "Vantorra.h"

#include <cstdint>
#include <map>
#include <string>

class CMinimap : public NVelLib::CDrawable {
public:
    struct SMarker {
        NVelLib::CPoint position;  // map pixels
        std::uint16_t kindAndFlags = 0;
        std::int32_t size = 0;
    };

    CMinimap(const std::string& name, NVelLib::CObject* parent, int id);
    ~CMinimap() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // The size of the world the map shows (set before any marker).
    void SetMapSize(std::uint16_t width, std::uint16_t height);
    // The map picture of the data archives; false (and no picture) when it cannot be read.
    bool SetMapImage(const std::string& file);
    void ClearMarkers() { m_markers.clear(); }
    // Only for a new key.
    void SetMarker(std::uint32_t key, std::int32_t x, std::int32_t y, std::uint16_t kindAndFlags, std::int32_t size);
    const std::map<std::uint32_t, SMarker>& Markers() const { return m_markers; }
    bool HasMapImage() const { return m_picture.Get() != nullptr; }

    void OnMouseMove(NVelLib::CMouseEvent*) override {}
    void OnMouseDown(NVelLib::CMouseEvent*) override {}
    void OnMouseUp(NVelLib::CMouseEvent*) override {}
    void OnDraw(NVelLib::CDrawEvent* event) override;

private:
    NVelLib::CPoint ToMap(std::int32_t x, std::int32_t y) const;

    std::uint16_t m_worldWidth = 0;
    std::uint16_t m_worldHeight = 0;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0> m_picture;
    std::map<std::uint32_t, SMarker> m_markers;
};

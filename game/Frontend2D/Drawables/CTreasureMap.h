// A map letter shown as an old chart (drawable type 112): a 330 x 330 window of the world map,
// toned sepia, over a wave texture and framed with torn edges. A treasure map (letter type 6)
// shows only the pieces found of its 3 x 3 grid of 110-pixel cells, each edged where it borders
// a missing piece or the rim, and the cross on the treasure once its piece is found; a position
// map (type 7) shows the whole window around its position with the cross on it. The chart is
// built once per letter from the world map's 256 x 256 tiles; tiles that are missing stay blank.
#pragma once

#include "Frontend2D/Drawables/SeaMapParts.h"

#include "Src/CDrawable.h"
#include "Src/CPoint.h"

#include <cstdint>
#include <string>
#include <vector>

class CTreasureMap : public NVelLib::CDrawable {
public:
    static constexpr std::uint32_t NO_LETTER = 0xFFFFF;
    static constexpr std::int32_t MAP_WIDTH = 4864, MAP_HEIGHT = 3840;
    static constexpr int CHART = 330, CELL = 110, TILE = 256, IMAGE = 768;
    static constexpr const char* TILE_NAME = "images\\karte\\images\\map%i_%i.aim";

    struct SWindow {
        std::int32_t left = 0, top = 0;
        // Where the cross stands inside the window (position maps).
        NVelLib::CPoint cross;
    };

    CTreasureMap(const std::string& name, NVelLib::CObject* parent, int id);
    ~CTreasureMap() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // Stores the letter (a handle of another type: none) and builds its chart.
    void SetLetter(std::uint32_t letter);
    std::uint32_t Letter() const { return m_letter; }
    NVelLib::CPoint ChartOffset() const { return m_offset; }
    NVantorra::IResrcTexture* Chart() const { return m_chart.Get(); }

    // The chart window of a treasure map (type 6, the treasure's piece) or a position map (7).
    static SWindow TreasureWindow(std::int32_t x, std::int32_t y, std::uint8_t piece);
    static SWindow PositionWindow(std::int32_t x, std::int32_t y);
    static constexpr std::uint8_t EDGE_TOP = 1, EDGE_BOTTOM = 2, EDGE_LEFT = 4, EDGE_RIGHT = 8;
    // The sides of a found piece that get an edge: those on the chart's rim or facing a piece not
    // found yet.
    static std::uint8_t PieceEdges(int piece, std::uint16_t found);
    // One pixel of a tile (0xAARRGGBB) in sepia.
    static std::uint32_t Sepia(std::uint32_t argb);

    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnDestroy(NVelLib::CDestroyEvent*) override {}
    void OnResize(NVelLib::CResizeEvent*) override {}
    void OnDraw(NVelLib::CDrawEvent* event) override;

private:
    void LoadTextures();
    void BuildChart(std::int32_t left, std::int32_t top);
    void DrawEdges(NVelLib::CRenderData* data) const;
    void DrawPieceEdges(NVelLib::CRenderData* data, int piece, std::uint16_t found) const;
    void DrawPicture(NVelLib::CRenderData* data, NVantorra::IResrcTexture* t, int x, int y) const;
    void DrawWaves(NVelLib::CRenderData* data, int column, int row) const;

    std::uint32_t m_letter = NO_LETTER;
    NSeaMap::PicturePtr m_cross, m_waves, m_top, m_bottom, m_left, m_right;
    NSeaMap::TexturePtr m_chart;
    NVelLib::CPoint m_offset;
    NVelLib::CPoint m_crossAt;
};

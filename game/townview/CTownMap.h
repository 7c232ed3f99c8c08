// The small map of the shown town in the interface bar's map panel (drawable type 118): the
// town's ground tinted over a water picture, each placed object as a coloured footprint, the
// view's markers and, in a town battle, its soldiers, the cells a building may take while one is
// placed, and a pulsing frame round the part of the town the view shows. A map pixel row is a
// row of the town grid; a cell covers two pixels of its row, odd rows one pixel further right.
// The town view repaints it (Setup on a new town, the object and marker layers once a second).
#pragma once

#include "Src/CDrawable.h"
#include "Src/CPoint.h"

#include "Vantorra.h"

#include <cstdint>
#include <string>
#include <vector>

class CLightningView;

class CTownMap : public NVelLib::CDrawable {
public:
    static constexpr int LAYER_SIZE = 256;
    static constexpr int MAP_ROWS = 226;
    using Texture = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0>;

    CTownMap(const std::string& name, NVelLib::CObject* parent, int id);
    ~CTownMap() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // The map the interface shows (the last one made that still lives), null without one.
    static CTownMap* Current();

    // The view the map shows; the town view when none is given.
    void SetView(CLightningView* view) { m_view = view; }
    CLightningView* View() const;

    void Reset();
    void Setup();
    void BuildShading();
    void RepaintObjects();
    void RepaintMarkers();
    // One byte a town cell, row by row (1 the cell may be built on); null removes the overlay.
    void SetOverlay(const std::uint8_t* cells);
    bool IsActive() const { return m_active; }
    // type: 0 press, 1 release, 2 and 3 other presses and releases, 5 a double click, any other
    // a move. The point is in screen pixels. A press or a drag on the map moves the view there; in
    // a land battle types 2, 3 and 5 give the view's order for the cell under the point.
    void OnMapMouse(NVelLib::CPoint point, int type);

    // The ARGB colour of a placed object's footprint.
    static std::uint32_t ObjectColour(std::uint32_t code, std::uint32_t ownerKind, bool townBattle);

    void OnBeginDraw(NVelLib::CDrawEvent* event) override;
    // The frame's grey level: 30 a step every 35 ms of the clock, turning at black and white.
    void Pulse();
    void OnDraw(NVelLib::CDrawEvent* event) override;

    NVantorra::IResrcTexture* ShadingLayer() const { return m_shading.Get(); }
    NVantorra::IResrcTexture* ObjectLayer() const { return m_objects.Get(); }
    NVantorra::IResrcTexture* MarkerLayer() const { return m_markers.Get(); }
    NVantorra::IResrcTexture* OverlayLayer() const { return m_overlay.Get(); }
    std::uint8_t Brightness() const { return m_brightness; }
    std::int8_t BrightnessStep() const { return m_step; }
    void SetBrightness(std::uint8_t value, std::int8_t step)
    {
        m_brightness = value;
        m_step = step;
    }
    // The frame round the visible part: (x1, y1) to (x2, y2) for a map at (px, py) of w x h.
    void ViewFrame(int px, int py, int w, int h, NVelLib::CPoint& topLeft, NVelLib::CPoint& bottomRight) const;

private:
    bool TownBattle() const;
    // "X Y": where the window shows the point of the marker layer.
    std::string ShownAt(int x, int y);
    static void Make(Texture& texture, const char* name, int width, int height);
    static void Write(Texture& texture, const std::vector<std::uint32_t>& pixels);

    Texture m_shading, m_objects, m_markers;
    std::int32_t m_overlayWidth = 0, m_overlayHeight = 0;
    std::int32_t m_mapWidth = 0, m_mapHeight = 0;
    std::int32_t m_reservedCell = -1;
    bool m_active = false;
    Texture m_overlay;
    std::uint32_t m_nextPulse = 0;
    std::uint8_t m_brightness = 0;
    std::int8_t m_step = 30;
    CLightningView* m_view = nullptr;
    std::string m_markersSaid;
    NVelLib::CPoint m_frameSaidFrom{-100000, -100000}, m_frameSaidTo{-100000, -100000};
};

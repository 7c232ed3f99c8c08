// The sea map's picture: a drawable that owns the engine extension's sea-map renderer (feature 0),
// creates it with the folder of the map images and its own size, and has it draw the map at the
// scroll position each frame. Markers, scrolling and clicks belong to the sea-map screen.
#pragma once

#include "Src/CDrawable.h"

#include <string>

namespace NVantorra {
class ISeaMapRenderer;
}

class CSeekarte : public NVelLib::CDrawable {
public:
    // The scroll position never goes left of this column.
    static constexpr int MIN_SCROLL_X = 5;

    CSeekarte(const std::string& name, NVelLib::CObject* parent, int id);
    ~CSeekarte() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // Takes effect only before the drawable is created.
    void SetMapDir(const std::string& folder) { m_mapDir = folder; }
    const std::string& MapDir() const { return m_mapDir; }
    // The map pixel shown at the drawable's top-left corner; x below 5 is stored as 5.
    void SetSizeParams(int x, int y);
    NVelLib::CPoint GetSizeParams() const { return NVelLib::CPoint(m_scrollX, m_scrollY); }
    bool HasRenderer() const { return m_renderer != nullptr; }

protected:
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnDestroy(NVelLib::CDestroyEvent* event) override;
    void OnResize(NVelLib::CResizeEvent* event) override;

private:
    void ReleaseRenderer();

    std::string m_mapDir;
    NVantorra::ISeaMapRenderer* m_renderer = nullptr;
    int m_scrollX = MIN_SCROLL_X;
    int m_scrollY = 0;
};

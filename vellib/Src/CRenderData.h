// The draw context handed to every draw call: the engine's renderers, the client's clipper,
// the origin of the drawable being drawn and the depth of the next drawing.
#pragma once

#include "Src/CPoint.h"

#include "Vantorra.h"

namespace NVelLib {

class CClipper;

class CRenderData {
public:
    CRenderData(NVantorra::IRenderer2D* renderer2D, NVantorra::IRenderer3D* renderer3D, CClipper* clipper,
                const CPoint& origin);
    CRenderData(NVantorra::IRenderer2D* renderer2D, NVantorra::IRenderer3D* renderer3D, CClipper* clipper, int x,
                int y);
    CRenderData(const CRenderData&) = default;
    CRenderData& operator=(const CRenderData&) = default;
    virtual ~CRenderData();

    // Hands the colour to the renderer and answers the renderer's previous colour.
    unsigned long SetConstantColor(unsigned long color);
    // The next depth, 0.0001 further; past 1.0 it stays and a warning is logged.
    void PrepareNextDraw();
    void ResetZBufferValue() { m_z = 0.0f; }

    NVantorra::IRenderer2D* m_pRenderer2D;
    NVantorra::IRenderer3D* m_pRenderer3D;
    CPoint m_origin;
    float m_z = 0.0f;
    CClipper* m_pClipper;
};

}  // namespace NVelLib

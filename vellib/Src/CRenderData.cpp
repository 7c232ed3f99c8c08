/*
 * Passes the constant colour and an advancing depth to the 2D renderer, and does without a
 * renderer or logger that is null.
 */
#include "Src/CRenderData.h"

#include "Src/CLogger.h"

namespace NVelLib {

CRenderData::CRenderData(NVantorra::IRenderer2D* renderer2D, NVantorra::IRenderer3D* renderer3D, CClipper* clipper,
                         const CPoint& origin)
    : m_pRenderer2D(renderer2D), m_pRenderer3D(renderer3D), m_origin(origin), m_pClipper(clipper)
{
}

CRenderData::CRenderData(NVantorra::IRenderer2D* renderer2D, NVantorra::IRenderer3D* renderer3D, CClipper* clipper,
                         int x, int y)
    : CRenderData(renderer2D, renderer3D, clipper, CPoint(x, y))
{
}

CRenderData::~CRenderData() = default;

unsigned long CRenderData::SetConstantColor(unsigned long color)
{
    if (!m_pRenderer2D)
        return 0;
    return m_pRenderer2D->SetConstantColor(static_cast<std::uint32_t>(color));
}

void CRenderData::PrepareNextDraw()
{
    // The step is tested before it is stored, so it never carries m_z past 1.0. From 0 about
    // 10,000 steps fit; after that the draws share the last depth until ResetZBufferValue.
    const float next = m_z + 0.0001f;
    if (next > 1.0f) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::WARNING, ".\\Src\\VelRenderData", 50, "Warning! Maximum z-buffer value reached!\n");
        return;
    }
    m_z = next;
    if (m_pRenderer2D)
        m_pRenderer2D->SetZ(m_z);
}

}  // namespace NVelLib

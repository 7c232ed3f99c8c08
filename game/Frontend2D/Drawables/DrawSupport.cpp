#include "Frontend2D/Drawables/DrawSupport.h"

#include "Src/CFrameClock.h"
#include "Src/CVantorraClient.h"

namespace NDrawSupport {

std::uint32_t FrameTime(const NVelLib::CObject& object)
{
    NVelLib::CVantorraClient* client = object.Context().Get();
    if (client == nullptr || client->FrameClock() == nullptr)
        return 0;
    return client->FrameClock()->LastFrameTime();
}

void Line(NVelLib::CRenderData* data, std::uint32_t colour, int x0, int y0, int x1, int y1)
{
    data->SetConstantColor(colour);
    const NVantorra::LinePoint points[2] = {{x0, y0}, {x1, y1}};
    data->m_pRenderer2D->DrawPolyline(points, 2);
}

}  // namespace NDrawSupport

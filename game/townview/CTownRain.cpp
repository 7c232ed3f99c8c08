/*
 * Moves the rain's intensity between 0 and 1, then draws a veil and random streaks whose strength
 * follows it. An idle rain draws nothing.
 */
#include "townview/CTownRain.h"

#include <cstdlib>

void CTownRain::Draw(NVantorra::IRenderer2D* renderer, float frameTime, int width, int height)
{
    // A fifth of full intensity per second: 0.5 s adds 0.1.
    const float step = frameTime * 0.2f;
    switch (m_state) {
    case FADING_IN:
        m_intensity += step;
        if (m_intensity > 1) {
            m_intensity = 1;
            m_state = FULL;
        }
        break;
    case FULL:
        m_intensity = 1;
        break;
    case FADING_OUT:
        m_intensity -= step;
        if (m_intensity < 0) {
            m_intensity = 0;
            m_state = IDLE;
            return;
        }
        break;
    default:
        return;
    }
    // The fade has already advanced here, so it runs on without a renderer.
    if (renderer == nullptr)
        return;
    // The alpha byte goes from 0 to 100, so full rain gives 0x64505050.
    renderer->SetColor(0x505050u | static_cast<std::uint32_t>(static_cast<int>(m_intensity * 100)) << 24);
    renderer->FillRect(0, 0, width, height);
    // Streaks start only when the product reaches 41: intensity 0.5 gives 30 of them, 1 gives 100.
    const int n = static_cast<int>(m_intensity * 140) - 40;
    // A display without width or height has no room for streaks.
    if (n <= 0 || width <= 0 || height <= 0)
        return;
    renderer->SelectTriangleTexture(nullptr);
    static const std::uint16_t indices[3] = {0, 1, 2};
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(std::rand() % width);
        const float y = static_cast<float>(std::rand() % height);
        const int l = std::rand() & 31;
        const NVantorra::Vertex2D v[3] = {
            {x, y, 0, 0, 0xff101e20u},
            {x + 1, y, 0, 0, 0xff101e20u},
            {x + static_cast<float>(l + 70) * 0.3f, y - 70 - static_cast<float>(l), 0, 0, 0x00000000u}};
        renderer->DrawIndexedTriangles(v, indices, 3, 1);
    }
}

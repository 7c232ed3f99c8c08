// The 2D renderer's backdrop: a clear of the picture that waits until something is drawn over it,
// then is laid only where nothing covers it.
#include "VantorraEngine.h"
#include "VantorraPixels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace NVantorra::NEngine {

bool CRenderer2D::WaitClear(int x0, int y0, int x1, int y1, std::uint32_t colour)
{
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER || m_target != nullptr || !m_groundRun.CoversRows() ||
        !m_waitingGround.empty() || m_waterWaits || m_backdrop.valid || x0 >= x1 || y0 >= y1)
        return false;
    SizeFramebuffer();
    StartBackdrop(x0, y0, x1, y1, colour);
    return true;
}

void CRenderer2D::StartBackdrop(int x0, int y0, int x1, int y1, std::uint32_t colour)
{
    m_backdrop.valid = true;
    m_backdrop.width = m_fbW, m_backdrop.height = m_fbH;
    m_backdrop.x0 = x0, m_backdrop.y0 = y0, m_backdrop.x1 = x1, m_backdrop.y1 = y1;
    m_backdrop.colour = colour;
    m_backdrop.fills.clear();
}

void CRenderer2D::LayBackdrop(const std::vector<std::uint8_t>* covered)
{
    // Drawing into a texture, the backdrop waits for the picture to come back.
    if (!m_backdrop.valid || m_target != nullptr)
        return;
    m_backdrop.valid = false;
    const SBackdrop& b = m_backdrop;
    if (b.width != m_fbW || b.height != m_fbH ||
        m_fb.size() != static_cast<std::size_t>(m_fbW) * static_cast<std::size_t>(m_fbH))
        return;
    if (covered != nullptr && covered->size() != static_cast<std::size_t>(m_fbH))
        covered = nullptr;
    const bool clears = b.x0 < b.x1 && b.y0 < b.y1;
    int top = clears ? b.y0 : m_fbH, bottom = clears ? b.y1 : 0;
    std::size_t pixels =
        clears ? static_cast<std::size_t>(b.x1 - b.x0) * static_cast<std::size_t>(b.y1 - b.y0) : std::size_t{0};
    for (const SBackdrop::SFill& f : b.fills) {
        top = std::min(top, f.y0), bottom = std::max(bottom, f.y1);
        pixels += static_cast<std::size_t>(f.x1 - f.x0) * static_cast<std::size_t>(f.y1 - f.y0);
    }
    const auto isCovered = [&](int y) { return covered != nullptr && (*covered)[static_cast<std::size_t>(y)] != 0; };
    for (int y = top; y < bottom; ++y)
        m_backdropRowsPassed += isCovered(y) ? 1 : 0;
    // Row by row the clear and then each rectangle in its order: the rows apart are apart.
    const auto rows = [&](int, int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            if (isCovered(y))
                continue;
            std::uint32_t* out = m_fb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_fbW);
            if (clears && y >= b.y0 && y < b.y1)
                std::fill(out + b.x0, out + b.x1, b.colour);
            for (const SBackdrop::SFill& f : b.fills)
                if (y >= f.y0 && y < f.y1)
                    FillRow(out, f.x0, f.x1, f.argb, f.additive);
        }
    };
    if (static_cast<double>(pixels) >= kBandedPixels && m_bands->Bands(bottom - top) > 1)
        m_bands->Run(top, bottom, rows);
    else
        rows(0, top, bottom);
}

}  // namespace NVantorra::NEngine

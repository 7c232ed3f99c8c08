// Small pieces the game's drawables share while drawing: the frame time of the client a
// drawable belongs to, one two-point line, a scope that keeps the renderer's clip state, and
// pictures read through the engine's image reader.
#pragma once

#include "Src/CObject.h"
#include "Src/CRenderData.h"

#include "Vantorra.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NDrawSupport {

// The duration of the last frame by the drawable's client's frame clock (at most 1000 ms), 0
// without a client.
std::uint32_t FrameTime(const NVelLib::CObject& object);

// One segment in the colour (the render data's constant colour stays the colour).
void Line(NVelLib::CRenderData* data, std::uint32_t colour, int x0, int y0, int x1, int y1);

// Keeps the clip mode and rectangle and restores them at the end of the scope.
class CClipScope {
public:
    explicit CClipScope(NVantorra::IRenderer2D* renderer)
        : m_r(renderer), m_mode(renderer->GetClipMode()), m_rect(renderer->GetClipRect())
    {
    }
    ~CClipScope()
    {
        m_r->SetClipMode(m_mode);
        m_r->SetClipRect(m_rect);
    }
    CClipScope(const CClipScope&) = delete;
    CClipScope& operator=(const CClipScope&) = delete;
    const NVantorra::ClipRect& Saved() const { return m_rect; }

private:
    NVantorra::IRenderer2D* m_r;
    int m_mode;
    NVantorra::ClipRect m_rect;
};

// A picture the engine's image reader decoded: 32-bit pixels 0xAARRGGBB, rows top down.
struct SPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The type a picture file is named to the image reader by: "?.bmp" for a name holding ".bmp",
// else none (the reader tells the format from the bytes).
const char* PictureType(const std::string& file);

// Bytes in memory decoded with the type; false (code: the engine's error) when the reader
// refuses them or no engine is bound.
bool DecodePicture(const void* data, std::size_t size, const char* type, SPicture& out, int& code);
// A file of the data archives (the engine resource manager's container, mapped whole),
// decoded with its type; false when it is missing (code 0) or refused.
bool ReadArchivePicture(const std::string& file, SPicture& out, int& code);
// A file on disc by its path, decoded with its type; false when it cannot be read (code
// NVantorra::ERR_NOT_FOUND) or is refused.
bool ReadDiscPicture(const std::string& path, SPicture& out, int& code);

}  // namespace NDrawSupport

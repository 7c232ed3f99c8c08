// The 2D renderer of both backends: the recording backend logs every call with its arguments
// and the state it draws with; the framebuffer backend draws into a 32-bit picture.
// This file holds its state: the picture and its batch, the clip, the colours, the blend and the
// textures chosen, and the filled rectangles. Its other jobs have files of their own:
// VantorraRenderer2DSprites.cpp (sprites and stretched pictures), VantorraRenderer2DTriangles.cpp,
// VantorraRenderer2DPolyline.cpp, VantorraRenderer2DText.cpp, VantorraRenderer2DGround.cpp (ground
// quads and their runs), VantorraKeptGround.cpp (the ground kept from frame to frame) and
// VantorraRenderer2DBackdrop.cpp.
#include "VantorraCallLog.h"
#include "VantorraEngine.h"
#include "VantorraPixels.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace NVantorra::NEngine {

// Keeps the drawing state that later calls read, logs calls through Record, and on the framebuffer
// backend writes pixels into m_fb. Setters store a value and log it; FillRect and PutPixel combine
// those values when they run. Ground, water and a backdrop may still be waiting to be laid, so the
// order matters: what waits goes down before m_fb is handed out or drawn on directly, unless the
// new drawing can join the backdrop. While DrawInto has a target, m_fb, m_fbW and m_fbH are that
// texture's, and the picture is parked in m_screen.
CRenderer2D::CRenderer2D(std::uint32_t backend, CDevice& device)
    : m_backend(backend), m_device(device),
      m_bands(std::make_unique<CBandPool>(backend == VANTORRA_BACKEND_FRAMEBUFFER ? CBandPool::ThreadsWanted() : 1))
{
    // Right and bottom are excluded, as in PutPixel and ClipBounds, so this covers the whole
    // device picture.
    m_clip = ClipRect{0, 0, device.Width(), device.Height()};
}

// The order counts: dst is the pixel already there, src the one laid over it.
std::uint32_t CRenderer2D::Mix(std::uint32_t dst, std::uint32_t src) const
{
    return IsAdditiveBlend(m_blend) ? Add(dst, src) : Blend(dst, src);
}

void CRenderer2D::RecordLine(std::string line, bool withState)
{
    if (withState) {
        line += " | z=" + Num(m_z) + " op=" + std::to_string(m_colorOp) + " cc=" + Hex(m_constant) +
                " clip=" + std::to_string(m_clipMode) + ":" + std::to_string(m_clip.left) + "," +
                std::to_string(m_clip.top) + "," + std::to_string(m_clip.right) + "," + std::to_string(m_clip.bottom);
        // Only a blend other than the normal one adds this field, so its absence in a line means
        // normal.
        if (m_blend != R2D_BLEND_NORMAL)
            line += " blend=" + std::to_string(m_blend);
    }
    m_log.push_back(std::move(line));
}

std::vector<std::string> CRenderer2D::CallLog() const
{
    return m_log;
}

void CRenderer2D::ClearCallLog()
{
    m_log.clear();
}

// What waits was prepared for the size the picture has now. Sizing first could drop the backdrop
// and leave the ground layers with a width or height that LayGroundRun refuses.
void CRenderer2D::EnsureFramebuffer()
{
    LayWaitingGround();
    SizeFramebuffer();
}

void CRenderer2D::SizeFramebuffer()
{
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return;
    // While a texture is drawn into, m_fbW and m_fbH are its size; without the test for a target
    // its texels would be replaced by a blank picture of the device's size.
    if (m_target == nullptr && (m_fbW != m_device.Width() || m_fbH != m_device.Height())) {
        // A picture made anew holds nothing drawn before, and nothing that waited.
        m_backdrop.valid = false;
        m_fbW = m_device.Width();
        m_fbH = m_device.Height();
        // Every pixel becomes opaque black, even when the count stays the same, as from 640x480 to
        // 480x640.
        m_fb.assign(static_cast<std::size_t>(m_fbW) * m_fbH, 0xFF000000u);
    }
}

// Swaps buffers instead of copying pixels. Going from one texture straight to another passes
// through the picture: the first gets its texels back, the picture returns to m_fb, and then it is
// parked again for the second.
void CRenderer2D::DrawInto(CTexture* target)
{
    if (target == m_target)
        return;
    Record([&] { return std::string("DrawInto ") + (target ? target->Name() : "picture"); }, false);
    // The backdrop that waits is the picture's: it waits on while a texture is drawn into.
    LayWaitingOverBackdrop();
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER) {
        m_target = target;
        return;
    }
    if (m_target != nullptr) {
        // The texels must go back to their texture before m_fb is overwritten with the parked
        // picture.
        std::swap(m_fb, m_target->DrawnTexels());
        m_fb = std::move(m_screen);
        m_fbW = m_screenW;
        m_fbH = m_screenH;
        m_target = nullptr;
    }
    if (target != nullptr) {
        // m_target is null here, so the picture can still take the device's size before it is
        // parked.
        SizeFramebuffer();
        m_screen = std::move(m_fb);
        m_screenW = m_fbW;
        m_screenH = m_fbH;
        m_fb.clear();
        std::swap(m_fb, target->DrawnTexels());
        m_fbW = target->Width();
        m_fbH = target->Height();
        m_target = target;
    }
}

// Lays what waits first, so the caller sees finished pixels; RawPixels leaves it waiting. On the
// recording backend the result is null and width and height are left untouched.
std::uint32_t* CRenderer2D::Pixels(int& width, int& height)
{
    LayWaitingGround();
    return RawPixels(width, height);
}

const std::uint32_t* CRenderer2D::Framebuffer(int* width, int* height)
{
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return nullptr;
    EnsureFramebuffer();
    if (width)
        *width = m_fbW;
    if (height)
        *height = m_fbH;
    return m_fb.data();
}

// Writes straight into m_fb without laying what waits, so a layer still waiting would later land
// on top of the pixel.
void CRenderer2D::PutPixel(int x, int y, std::uint32_t argb)
{
    if (x < 0 || y < 0 || x >= m_fbW || y >= m_fbH)
        return;
    if (m_clipMode == R2D_CLIP_ON && (x < m_clip.left || x >= m_clip.right || y < m_clip.top || y >= m_clip.bottom))
        return;
    if (m_colorOp == R2D_COLOROP_MODULATE)
        argb = Modulate(argb, m_constant);
    std::uint32_t& d = m_fb[static_cast<std::size_t>(y) * m_fbW + x];
    d = Mix(d, argb);
}

// Only narrows the caller's bounds and may leave them crossed: columns 0..640 with a clip of
// 700..800 become 700..640. Callers must test for x0 >= x1 and y0 >= y1.
void CRenderer2D::ClipBounds(int& x0, int& y0, int& x1, int& y1) const
{
    if (m_clipMode != R2D_CLIP_ON)
        return;
    x0 = std::max(x0, m_clip.left);
    y0 = std::max(y0, m_clip.top);
    x1 = std::min(x1, m_clip.right);
    y1 = std::min(y1, m_clip.bottom);
}

void CRenderer2D::BeginBatch()
{
    m_inBatch = true;
    // It draws nothing: the backdrop that waits may wait on.
    LayWaitingOverBackdrop();
    SizeFramebuffer();
    Record([&] { return std::string("BeginBatch"); }, false);
}

void CRenderer2D::EndBatch()
{
    m_inBatch = false;
    Record([&] { return std::string("EndBatch"); }, false);
}

void CRenderer2D::SetClipMode(int mode)
{
    m_clipMode = mode;
    Record([&] { return std::string("SetClipMode " + std::to_string(mode)); }, false);
}

void CRenderer2D::SetClipRect(const ClipRect& rect)
{
    m_clip = rect;
    Record(
        [&] {
            return std::string("SetClipRect " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                               std::to_string(rect.right) + " " + std::to_string(rect.bottom));
        },
        false);
}

// Returns the former colour so that a caller can restore it.
std::uint32_t CRenderer2D::SetConstantColor(std::uint32_t colour)
{
    const std::uint32_t old = m_constant;
    m_constant = colour;
    Record([&] { return std::string("SetConstantColor " + Hex(colour)); }, false);
    return old;
}

void CRenderer2D::SetColorOp(int op)
{
    m_colorOp = op;
    Record([&] { return std::string("SetColorOp " + std::to_string(op)); }, false);
}

void CRenderer2D::SetColor(std::uint32_t colour)
{
    m_colour = colour;
    Record([&] { return std::string("SetColor " + Hex(colour)); }, false);
}

void CRenderer2D::SetZ(float z)
{
    m_z = z;
    Record([&] { return std::string("SetZ " + Num(z)); }, false);
}

void CRenderer2D::SelectTexture(IResrcTexture* texture)
{
    m_texture = texture;
    Record(
        [&] {
            std::string call = "SelectTexture ";
            if (texture) {
                call += texture->Name();
                call += ' ';
                call += std::to_string(texture->Width());
                call += 'x';
                call += std::to_string(texture->Height());
            } else {
                call += '-';
            }
            return call;
        },
        false);
}

void CRenderer2D::SelectTriangleTexture(IResrcTexture* texture)
{
    m_triTexture = texture;
    Record([&] { return std::string(std::string("SelectTriangleTexture ") + (texture ? texture->Name() : "-")); },
           false);
}

int CRenderer2D::SetBlendMode(int mode)
{
    const int old = m_blend;
    m_blend = mode;
    Record([&] { return "SetBlendMode " + std::to_string(mode); }, false);
    return old;
}

std::uint64_t NextTexelsSerial()
{
    // One counter for the whole process, atomic so that threads never draw the same number. The
    // first serial is 1. DrawGroundQuads compares serials to tell whether a texture's texels have
    // changed.
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

std::uint32_t* CRenderer2D::RawPixels(int& width, int& height)
{
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return nullptr;
    SizeFramebuffer();
    width = m_fbW;
    height = m_fbH;
    return m_fb.data();
}

void CRenderer2D::FillRect(int x, int y, int w, int h)
{
    Record(
        [&] {
            return std::string("FillRect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                               " " + std::to_string(h) + " colour=" + Hex(m_colour));
        },
        true);
    // The call is logged before this test, so empty rectangles appear in the log too.
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER || w <= 0 || h <= 0)
        return;
    // Over a backdrop that waits alone the rectangle joins it; while the ground laid last covered
    // rows opaquely it starts one (the ground that comes next may cover most of it).
    const bool joins = m_waitingGround.empty() && !m_waterWaits && m_target == nullptr &&
                       (m_backdrop.valid || m_groundRun.CoversRows());
    // A rectangle that joins must not have the waiting backdrop laid beneath it, so only the size
    // is brought up to date.
    if (joins)
        SizeFramebuffer();
    else
        EnsureFramebuffer();
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The end is taken from the unclipped x, so x = -5 with w = 20 fills columns 0..14. The sum is
    // 64-bit because x + w may pass the range of int before it is limited to the picture.
    int x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + w, m_fbW));
    int y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + h, m_fbH));
    ClipBounds(x0, y0, x1, y1);
    if (x0 >= x1 || y0 >= y1)
        return;
    // Colour and blend are settled now, since a rectangle that waits may be laid after the state
    // has changed.
    const std::uint32_t argb = m_colorOp == R2D_COLOROP_MODULATE ? Modulate(m_colour, m_constant) : m_colour;
    const bool additive = IsAdditiveBlend(m_blend);
    if (joins) {
        // Tested again because SizeFramebuffer may just have dropped the backdrop. The empty clear
        // area makes LayBackdrop draw the rectangles alone.
        if (!m_backdrop.valid)
            StartBackdrop(0, 0, 0, 0, 0);
        // The bounds must already be clipped to the picture: LayBackdrop fills from them without
        // checking again.
        m_backdrop.fills.push_back(SBackdrop::SFill{x0, y0, x1, y1, argb, additive});
        return;
    }
    for (int py = y0; py < y1; ++py)
        FillRow(m_fb.data() + static_cast<std::size_t>(py) * m_fbW, x0, x1, argb, additive);
}

}  // namespace NVantorra::NEngine

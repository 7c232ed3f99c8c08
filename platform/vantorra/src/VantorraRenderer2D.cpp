// The 2D renderer of both backends: the recording backend logs every call with its arguments
// and the state it draws with; the framebuffer backend draws into a 32-bit picture.
#include "VantorraEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace NVantorra::NEngine {

namespace {

std::string Hex(std::uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}

std::string Num(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

std::u16string Widen(const char* text)
{
    std::u16string out;
    for (const char* p = text ? text : ""; *p; ++p)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return out;
}

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

std::uint32_t Blend(std::uint32_t dst, std::uint32_t src)
{
    const std::uint32_t a = src >> 24;
    if (a == 255)
        return src;
    if (a == 0)
        return dst;
    auto mix = [a](std::uint32_t d, std::uint32_t s) { return (s * a + d * (255 - a)) / 255; };
    const std::uint32_t r = mix((dst >> 16) & 0xFF, (src >> 16) & 0xFF);
    const std::uint32_t g = mix((dst >> 8) & 0xFF, (src >> 8) & 0xFF);
    const std::uint32_t b = mix(dst & 0xFF, src & 0xFF);
    const std::uint32_t da = std::max(dst >> 24, a);
    return (da << 24) | (r << 16) | (g << 8) | b;
}

// The pixel added to the picture, weighted by its alpha; every channel stops at 255.
std::uint32_t Add(std::uint32_t dst, std::uint32_t src)
{
    const std::uint32_t a = src >> 24;
    if (a == 0)
        return dst;
    auto add = [a](std::uint32_t d, std::uint32_t s) { return std::min<std::uint32_t>(255, d + s * a / 255); };
    const std::uint32_t r = add((dst >> 16) & 0xFF, (src >> 16) & 0xFF);
    const std::uint32_t g = add((dst >> 8) & 0xFF, (src >> 8) & 0xFF);
    const std::uint32_t b = add(dst & 0xFF, src & 0xFF);
    return (dst & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

std::uint32_t Modulate(std::uint32_t p, std::uint32_t c)
{
    auto m = [](std::uint32_t x, std::uint32_t y) { return x * y / 255; };
    return (m(p >> 24, c >> 24) << 24) | (m((p >> 16) & 0xFF, (c >> 16) & 0xFF) << 16) |
           (m((p >> 8) & 0xFF, (c >> 8) & 0xFF) << 8) | m(p & 0xFF, c & 0xFF);
}

// Four corners on the two x and the two y of their bounds, each texel coordinate following one
// axis alone (u with x, v with y): the upright, unturned quads the library draws.
bool UprightQuad(const Vertex2D* v, int count)
{
    if (count != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (v[i].x == v[j].x && v[i].u != v[j].u)
                return false;
            if (v[i].y == v[j].y && v[i].v != v[j].v)
                return false;
        }
    int xs = 0, ys = 0;
    for (int i = 0; i < 4; ++i) {
        xs += v[i].x == v[0].x ? 1 : 0;
        ys += v[i].y == v[0].y ? 1 : 0;
    }
    return xs == 2 && ys == 2;
}

struct PlotContext {
    CRenderer2D* renderer;
    std::uint32_t colour;
    void (*put)(CRenderer2D*, int, int, std::uint32_t);
};

}  // namespace

CRenderer2D::CRenderer2D(std::uint32_t backend, CDevice& device) : m_backend(backend), m_device(device)
{
    m_clip = ClipRect{0, 0, device.Width(), device.Height()};
}

std::uint32_t CRenderer2D::Mix(std::uint32_t dst, std::uint32_t src) const
{
    return m_blend == R2D_BLEND_ADDITIVE || m_blend == R2D_BLEND_GLOW ? Add(dst, src) : Blend(dst, src);
}

void CRenderer2D::RecordLine(std::string line, bool withState)
{
    if (withState) {
        line += " | z=" + Num(m_z) + " op=" + std::to_string(m_colorOp) + " cc=" + Hex(m_constant) +
                " clip=" + std::to_string(m_clipMode) + ":" + std::to_string(m_clip.left) + "," +
                std::to_string(m_clip.top) + "," + std::to_string(m_clip.right) + "," + std::to_string(m_clip.bottom);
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

void CRenderer2D::EnsureFramebuffer()
{
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return;
    if (m_fbW != m_device.Width() || m_fbH != m_device.Height()) {
        m_fbW = m_device.Width();
        m_fbH = m_device.Height();
        m_fb.assign(static_cast<std::size_t>(m_fbW) * m_fbH, 0xFF000000u);
    }
}

std::uint32_t* CRenderer2D::Pixels(int& width, int& height)
{
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return nullptr;
    EnsureFramebuffer();
    width = m_fbW;
    height = m_fbH;
    return m_fb.data();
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
    EnsureFramebuffer();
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
    Record([&] { return std::string(call); }, false);
}

void CRenderer2D::SelectTriangleTexture(IResrcTexture* texture)
{
    m_triTexture = texture;
    Record([&] { return std::string(std::string("SelectTriangleTexture ") + (texture ? texture->Name() : "-")); },
           false);
}

void CRenderer2D::StretchFrom(const IResrcTexture* tex, int dx, int dy, int dw, int dh, double sx, double sy, double sw,
                              double sh)
{
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER || !tex || dw <= 0 || dh <= 0)
        return;
    EnsureFramebuffer();
    const int tw = tex->Width();
    const int th = tex->Height();
    const std::uint32_t* px = tex->Pixels();
    int cx0 = 0, cy0 = 0, cx1 = m_fbW, cy1 = m_fbH;
    ClipBounds(cx0, cy0, cx1, cy1);
    const int x0 = std::max(dx, cx0);
    const int y0 = std::max(dy, cy0);
    const int x1 = std::min(dx + dw, cx1);
    const int y1 = std::min(dy + dh, cy1);
    if (x0 >= x1 || y0 >= y1)
        return;
    // The texel column of every target column, computed once per call.
    m_columns.resize(static_cast<std::size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        const int tx = static_cast<int>(std::floor(sx + (x - dx + 0.5) * sw / dw));
        m_columns[static_cast<std::size_t>(x - x0)] = (tx < 0 || tx >= tw) ? -1 : tx;
    }
    // Pictures take the constant colour as a tint (and its alpha as a fade) under the modulating
    // operations (4 and the town smoke's 16) and under the library's default operation 7.
    const bool modulate =
        (m_colorOp == R2D_COLOROP_MODULATE || m_colorOp == 7 || m_colorOp == 16) && m_constant != 0xFFFFFFFFu;
    for (int y = y0; y < y1; ++y) {
        const int ty = static_cast<int>(std::floor(sy + (y - dy + 0.5) * sh / dh));
        if (ty < 0 || ty >= th)
            continue;
        const std::uint32_t* row = px + static_cast<std::size_t>(ty) * tw;
        std::uint32_t* out = m_fb.data() + static_cast<std::size_t>(y) * m_fbW;
        for (int x = x0; x < x1; ++x) {
            const int tx = m_columns[static_cast<std::size_t>(x - x0)];
            if (tx < 0)
                continue;
            std::uint32_t argb = row[tx];
            if (modulate)
                argb = Modulate(argb, m_constant);
            out[x] = Mix(out[x], argb);
        }
    }
}

void CRenderer2D::Blit(int dx, int dy, int sx, int sy, int sw, int sh)
{
    Record(
        [&] {
            return std::string("Blit " + std::to_string(dx) + " " + std::to_string(dy) + " " + std::to_string(sx) +
                               " " + std::to_string(sy) + " " + std::to_string(sw) + " " + std::to_string(sh) +
                               " tex=" + (m_texture ? m_texture->Name() : "-"));
        },
        true);
    StretchFrom(m_texture, dx, dy, sw, sh, sx, sy, sw, sh);
}

void CRenderer2D::BlitScaled(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    Record(
        [&] {
            return std::string("BlitScaled " + std::to_string(dx) + " " + std::to_string(dy) + " " +
                               std::to_string(dw) + " " + std::to_string(dh) + " " + std::to_string(sx) + " " +
                               std::to_string(sy) + " " + std::to_string(sw) + " " + std::to_string(sh) +
                               " tex=" + (m_texture ? m_texture->Name() : "-"));
        },
        true);
    StretchFrom(m_texture, dx, dy, dw, dh, sx, sy, sw, sh);
}

int CRenderer2D::SetBlendMode(int mode)
{
    const int old = m_blend;
    m_blend = mode;
    Record([&] { return "SetBlendMode " + std::to_string(mode); }, false);
    return old;
}

void CRenderer2D::DrawGroundQuads(IResrcTexture* stage0, IResrcTexture* stage1, const GroundVertex* vertices,
                                  const std::uint16_t* indices, int vertexCount, int quadCount)
{
    if (!vertices || !indices || vertexCount <= 0 || quadCount <= 0)
        return;
    Record(
        [&] {
            std::string call = "DrawGroundQuads " + std::to_string(vertexCount) + " " + std::to_string(quadCount) +
                               " stage0=" + (stage0 ? stage0->Name() : "-") +
                               " stage1=" + (stage1 ? stage1->Name() : "-");
            for (int i = 0; i < vertexCount; ++i) {
                const GroundVertex& v = vertices[i];
                call += " (" + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "," + Num(v.u0) + "," + Num(v.v0) + "," +
                        Num(v.u1) + "," + Num(v.v1) + "," + Hex(v.colour) + ")";
            }
            return call;
        },
        true);
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER || !stage0 || !stage1 || !stage0->Pixels() || !stage1->Pixels() ||
        !m_device.m_renderer3D)
        return;
    EnsureFramebuffer();
    float* depth = m_device.m_renderer3D->DepthBuffer(m_fbW, m_fbH);
    for (int q = 0; q < quadCount; ++q) {
        const std::uint16_t* i = indices + 4 * static_cast<std::size_t>(q);
        if (i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount || i[3] >= vertexCount)
            continue;
        GroundTriangle(stage0, stage1, vertices[i[0]], vertices[i[1]], vertices[i[2]], depth);
        GroundTriangle(stage0, stage1, vertices[i[0]], vertices[i[2]], vertices[i[3]], depth);
    }
}

void CRenderer2D::GroundTriangle(const IResrcTexture* stage0, const IResrcTexture* stage1, const GroundVertex& a,
                                 const GroundVertex& b, const GroundVertex& c, float* depth)
{
    const GroundVertex* v[3] = {&a, &b, &c};
    for (const GroundVertex* p : v)
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z) || !std::isfinite(p->u0) ||
            !std::isfinite(p->v0) || !std::isfinite(p->u1) || !std::isfinite(p->v1))
            return;
    auto edge = [](const GroundVertex& from, const GroundVertex& to, double px, double py) {
        return (static_cast<double>(to.x) - from.x) * (py - from.y) -
               (static_cast<double>(to.y) - from.y) * (px - from.x);
    };
    double area = edge(a, b, c.x, c.y);
    if (area == 0.0)
        return;
    if (area < 0.0) {
        std::swap(v[1], v[2]);
        area = -area;
    }
    // The same fill rule as the untextured triangles: the two halves of a quad meet without a
    // seam and without a pixel drawn twice.
    bool owns[3];
    for (int k = 0; k < 3; ++k) {
        const GroundVertex& from = *v[(k + 1) % 3];
        const GroundVertex& to = *v[(k + 2) % 3];
        const double dx = static_cast<double>(to.x) - from.x, dy = static_cast<double>(to.y) - from.y;
        owns[k] = dy < 0.0 || (dy == 0.0 && dx > 0.0);
    }
    double minX = v[0]->x, maxX = minX, minY = v[0]->y, maxY = minY;
    for (const GroundVertex* p : v) {
        minX = std::min(minX, static_cast<double>(p->x)), maxX = std::max(maxX, static_cast<double>(p->x));
        minY = std::min(minY, static_cast<double>(p->y)), maxY = std::max(maxY, static_cast<double>(p->y));
    }
    int cx0 = 0, cy0 = 0, cx1 = m_fbW, cy1 = m_fbH;
    ClipBounds(cx0, cy0, cx1, cy1);
    const int x0 = static_cast<int>(std::max<double>(cx0, std::floor(minX)));
    const int y0 = static_cast<int>(std::max<double>(cy0, std::floor(minY)));
    const int x1 = static_cast<int>(std::min<double>(cx1, std::ceil(maxX)));
    const int y1 = static_cast<int>(std::min<double>(cy1, std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1)
        return;
    const int w0 = stage0->Width(), h0 = stage0->Height(), w1 = stage1->Width(), h1 = stage1->Height();
    if (w0 <= 0 || h0 <= 0 || w1 <= 0 || h1 <= 0)
        return;
    const std::uint32_t* p0 = stage0->Pixels();
    const std::uint32_t* p1 = stage1->Pixels();
    const bool white = v[0]->colour == 0xFFFFFFFFu && v[1]->colour == 0xFFFFFFFFu && v[2]->colour == 0xFFFFFFFFu;
    auto interpolate = [&](const double* w, auto member) {
        return (w[0] * (*v[0]).*member + w[1] * (*v[1]).*member + w[2] * (*v[2]).*member) / area;
    };
    for (int y = y0; y < y1; ++y) {
        const double py = y + 0.5;
        float* zrow = depth + static_cast<std::size_t>(y) * m_fbW;
        std::uint32_t* out = m_fb.data() + static_cast<std::size_t>(y) * m_fbW;
        for (int x = x0; x < x1; ++x) {
            const double px = x + 0.5;
            double w[3];
            bool inside = true;
            for (int k = 0; k < 3 && inside; ++k) {
                w[k] = edge(*v[(k + 1) % 3], *v[(k + 2) % 3], px, py);
                inside = w[k] > 0.0 || (w[k] == 0.0 && owns[k]);
            }
            if (!inside)
                continue;
            const float z = static_cast<float>(interpolate(w, &GroundVertex::z));
            if (z > zrow[x])
                continue;
            const double u0 = interpolate(w, &GroundVertex::u0), t0 = interpolate(w, &GroundVertex::v0);
            const double u1 = interpolate(w, &GroundVertex::u1), t1 = interpolate(w, &GroundVertex::v1);
            const int tx0 = std::clamp(static_cast<int>(std::floor(u0 * w0)), 0, w0 - 1);
            const int ty0 = std::clamp(static_cast<int>(std::floor(t0 * h0)), 0, h0 - 1);
            // Far outside the range the repeat keeps to the texture (fmod stays finite here).
            const double r1 = std::fmod(std::floor(u1 * w1), static_cast<double>(w1));
            const double s1 = std::fmod(std::floor(t1 * h1), static_cast<double>(h1));
            const int tx1 = static_cast<int>(r1 < 0 ? r1 + w1 : r1) % w1;
            const int ty1 = static_cast<int>(s1 < 0 ? s1 + h1 : s1) % h1;
            const std::uint32_t a = p0[static_cast<std::size_t>(ty0) * w0 + tx0];
            const std::uint32_t d = p1[static_cast<std::size_t>(ty1) * w1 + tx1];
            auto twice = [](std::uint32_t x, std::uint32_t y) { return std::min<std::uint32_t>(255, x * y * 2 / 255); };
            std::uint32_t argb = (a & 0xFF000000u) | twice((a >> 16) & 0xFF, (d >> 16) & 0xFF) << 16 |
                                 twice((a >> 8) & 0xFF, (d >> 8) & 0xFF) << 8 | twice(a & 0xFF, d & 0xFF);
            if (!white) {
                std::uint32_t c = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const double mixed =
                        (w[0] * ((v[0]->colour >> shift) & 0xFF) + w[1] * ((v[1]->colour >> shift) & 0xFF) +
                         w[2] * ((v[2]->colour >> shift) & 0xFF)) /
                        area;
                    c |= static_cast<std::uint32_t>(std::clamp(std::lround(mixed), 0L, 255L)) << shift;
                }
                argb = Modulate(argb, c);
            }
            if ((argb >> 24) == 0)
                continue;
            out[x] = Mix(out[x], argb);
            zrow[x] = z;
        }
    }
}

void CRenderer2D::SetTextMode(int mode)
{
    m_textMode = mode;
    Record([&] { return "SetTextMode " + std::to_string(mode); }, false);
}

void CRenderer2D::FillRect(int x, int y, int w, int h)
{
    Record(
        [&] {
            return std::string("FillRect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                               " " + std::to_string(h) + " colour=" + Hex(m_colour));
        },
        true);
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER || w <= 0 || h <= 0)
        return;
    EnsureFramebuffer();
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, m_fbW), y1 = std::min(y + h, m_fbH);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px)
            PutPixel(px, py, m_colour);
}

void CRenderer2D::DrawIndexedTriangles(const Vertex2D* vertices, const std::uint16_t* indices, int vertexCount,
                                       int triangleCount)
{
    if (!vertices || !indices || vertexCount <= 0 || triangleCount <= 0)
        return;
    std::string call = "DrawIndexedTriangles " + std::to_string(vertexCount) + " " + std::to_string(triangleCount);
    for (int i = 0; i < vertexCount; ++i)
        call += " (" + Num(vertices[i].x) + "," + Num(vertices[i].y) + "," + Num(vertices[i].u) + "," +
                Num(vertices[i].v) + "," + Hex(vertices[i].colour) + ")";
    call += std::string(" tex=") + (m_triTexture ? m_triTexture->Name() : "-");
    Record([&] { return std::string(call); }, true);
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return;
    if (!m_triTexture) {
        // Without a texture each triangle is filled with its vertices' colours.
        EnsureFramebuffer();
        for (int t = 0; t < triangleCount; ++t) {
            const std::uint16_t* i = indices + 3 * t;
            if (i[0] < vertexCount && i[1] < vertexCount && i[2] < vertexCount)
                FillTriangle(vertices[i[0]], vertices[i[1]], vertices[i[2]]);
        }
        return;
    }
    // The library's quads stand upright with their texels along the axes: they are drawn as the
    // stretched rectangle of texels they span. Any other triangle is filled texel by texel.
    if (!UprightQuad(vertices, vertexCount)) {
        EnsureFramebuffer();
        for (int t = 0; t < triangleCount; ++t) {
            const std::uint16_t* i = indices + 3 * t;
            if (i[0] < vertexCount && i[1] < vertexCount && i[2] < vertexCount)
                FillTriangle(vertices[i[0]], vertices[i[1]], vertices[i[2]], m_triTexture);
        }
        return;
    }
    float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
    float minU = vertices[0].u, maxU = minU, minV = vertices[0].v, maxV = minV;
    for (int i = 1; i < vertexCount; ++i) {
        minX = std::min(minX, vertices[i].x), maxX = std::max(maxX, vertices[i].x);
        minY = std::min(minY, vertices[i].y), maxY = std::max(maxY, vertices[i].y);
        minU = std::min(minU, vertices[i].u), maxU = std::max(maxU, vertices[i].u);
        minV = std::min(minV, vertices[i].v), maxV = std::max(maxV, vertices[i].v);
    }
    const double tw = m_triTexture->Width();
    const double th = m_triTexture->Height();
    StretchFrom(m_triTexture, static_cast<int>(minX), static_cast<int>(minY), static_cast<int>(maxX - minX),
                static_cast<int>(maxY - minY), minU * tw, minV * th, (maxU - minU) * tw, (maxV - minV) * th);
}

void CRenderer2D::FillTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, const IResrcTexture* texture)
{
    const std::uint32_t* texels = texture ? texture->Pixels() : nullptr;
    const int tw = texture ? texture->Width() : 0, th = texture ? texture->Height() : 0;
    if (texture && (!texels || tw <= 0 || th <= 0))
        return;
    const Vertex2D* v[3] = {&a, &b, &c};
    for (const Vertex2D* p : v)
        if (!std::isfinite(p->x) || !std::isfinite(p->y))
            return;
    // Twice the signed area; the vertices are taken in the order that makes it positive.
    auto edge = [](const Vertex2D& from, const Vertex2D& to, double px, double py) {
        return (static_cast<double>(to.x) - from.x) * (py - from.y) -
               (static_cast<double>(to.y) - from.y) * (px - from.x);
    };
    double area = edge(a, b, c.x, c.y);
    if (area == 0.0)
        return;
    if (area < 0.0) {
        std::swap(v[1], v[2]);
        area = -area;
    }
    // A pixel whose centre lies on an edge belongs to the triangle only for a top or a left edge,
    // so triangles sharing an edge cover each of its pixels once.
    bool owns[3];
    for (int k = 0; k < 3; ++k) {
        const Vertex2D& from = *v[(k + 1) % 3];
        const Vertex2D& to = *v[(k + 2) % 3];
        const double dx = static_cast<double>(to.x) - from.x, dy = static_cast<double>(to.y) - from.y;
        owns[k] = dy < 0.0 || (dy == 0.0 && dx > 0.0);
    }
    double minX = v[0]->x, maxX = minX, minY = v[0]->y, maxY = minY;
    for (const Vertex2D* p : v) {
        minX = std::min(minX, static_cast<double>(p->x)), maxX = std::max(maxX, static_cast<double>(p->x));
        minY = std::min(minY, static_cast<double>(p->y)), maxY = std::max(maxY, static_cast<double>(p->y));
    }
    int cx0 = 0, cy0 = 0, cx1 = m_fbW, cy1 = m_fbH;
    ClipBounds(cx0, cy0, cx1, cy1);
    const int x0 = static_cast<int>(std::max<double>(cx0, std::floor(minX)));
    const int y0 = static_cast<int>(std::max<double>(cy0, std::floor(minY)));
    const int x1 = static_cast<int>(std::min<double>(cx1, std::ceil(maxX)));
    const int y1 = static_cast<int>(std::min<double>(cy1, std::ceil(maxY)));
    const std::uint32_t c0 = v[0]->colour, c1 = v[1]->colour, c2 = v[2]->colour;
    const bool flat = c0 == c1 && c1 == c2;
    for (int y = y0; y < y1; ++y) {
        const double py = y + 0.5;
        for (int x = x0; x < x1; ++x) {
            const double px = x + 0.5;
            double w[3];
            bool inside = true;
            for (int k = 0; k < 3 && inside; ++k) {
                w[k] = edge(*v[(k + 1) % 3], *v[(k + 2) % 3], px, py);
                inside = w[k] > 0.0 || (w[k] == 0.0 && owns[k]);
            }
            if (!inside)
                continue;
            std::uint32_t argb = c0;
            if (!flat) {
                // Each channel runs between the vertices' values (Gouraud shading).
                argb = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const double mixed = (w[0] * ((c0 >> shift) & 0xFF) + w[1] * ((c1 >> shift) & 0xFF) +
                                          w[2] * ((c2 >> shift) & 0xFF)) /
                                         area;
                    argb |= static_cast<std::uint32_t>(std::clamp(std::lround(mixed), 0L, 255L)) << shift;
                }
            }
            if (texels) {
                const double u = (w[0] * v[0]->u + w[1] * v[1]->u + w[2] * v[2]->u) / area;
                const double t = (w[0] * v[0]->v + w[1] * v[1]->v + w[2] * v[2]->v) / area;
                const int tx = std::clamp(static_cast<int>(std::floor(u * tw)), 0, tw - 1);
                const int ty = std::clamp(static_cast<int>(std::floor(t * th)), 0, th - 1);
                const std::uint32_t texel = texels[static_cast<std::size_t>(ty) * tw + tx];
                argb = flat && c0 == 0xFFFFFFFFu ? texel : Modulate(texel, argb);
                if ((argb >> 24) == 0)
                    continue;
            }
            PutPixel(x, y, argb);
        }
    }
}

void CRenderer2D::SelectFont(IResrcFont* font)
{
    m_font = font;
    Record([&] { return std::string(std::string("SelectFont ") + (font ? font->Name() : "-")); }, false);
}

void CRenderer2D::SetTextAlign(int align)
{
    m_align = align;
    Record([&] { return std::string("SetTextAlign " + std::to_string(align)); }, false);
}

void CRenderer2D::GetTextPos(int& x, int& y) const
{
    x = m_textX;
    y = m_textY;
}

void CRenderer2D::SetTextPos(int x, int y)
{
    m_textX = x;
    m_textY = y;
    Record([&] { return std::string("SetTextPos " + std::to_string(x) + " " + std::to_string(y)); }, false);
}

void CRenderer2D::DrawText(const std::u16string& text, int x, int y, bool draw, FontRect* measured, const char* call)
{
    FontRect r;
    if (m_font)
        r = m_font->Measure(text.c_str(), text.size());
    if (measured)
        *measured = r;
    Record(
        [&] {
            return std::string(std::string(call) + " \"" + Narrow(text) + "\" at " + std::to_string(x) + " " +
                               std::to_string(y) + (draw ? " draw" : " measure") + " -> " +
                               std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
                               " font=" + (m_font ? m_font->Name() : "-") + " colour=" + Hex(m_colour));
        },
        draw);
    if (!draw || m_backend != VANTORRA_BACKEND_FRAMEBUFFER || !m_font)
        return;
    EnsureFramebuffer();
    const auto* font = dynamic_cast<const CFontBase*>(m_font);
    if (!font)
        return;
    // A text wholly outside the picture (or the clip) puts no pixel: it is not rendered. The
    // margin of a line height on every side takes in glyphs that reach past their advance.
    const int margin = m_font->CharHeight();
    const int bx0 = x - margin, by0 = y - m_font->Ascent() - margin;
    const int bx1 = x + (r.right - r.left) + margin, by1 = y - m_font->Ascent() + m_font->CharHeight() + margin;
    int cx0 = 0, cy0 = 0, cx1 = m_fbW, cy1 = m_fbH;
    ClipBounds(cx0, cy0, cx1, cy1);
    if (bx1 <= cx0 || by1 <= cy0 || bx0 >= cx1 || by0 >= cy1)
        return;
    PlotContext ctx{this, m_colour, [](CRenderer2D* r, int px, int py, std::uint32_t c) { r->PutPixel(px, py, c); }};
    // The text position is where the base line starts.
    font->Render(
        text.c_str(), text.size(), x, y - m_font->Ascent(),
        [](void* p, int px, int py, std::uint8_t cov) {
            auto* c = static_cast<PlotContext*>(p);
            const std::uint32_t a = ((c->colour >> 24) * cov) / 255;
            c->put(c->renderer, px, py, (a << 24) | (c->colour & 0xFFFFFF));
        },
        &ctx);
}

void CRenderer2D::TextOut(const char* text, bool draw, FontRect* measured)
{
    DrawText(Widen(text), m_textX, m_textY, draw, measured, "TextOut");
}

void CRenderer2D::TextOut(const char16_t* text, bool draw, FontRect* measured)
{
    DrawText(text ? std::u16string(text) : std::u16string(), m_textX, m_textY, draw, measured, "TextOutW");
}

void CRenderer2D::PolyText(const char* text, const TEXTPOLY3D* poly)
{
    DrawText(Widen(text), poly ? static_cast<int>(poly->x[0]) : 0, poly ? static_cast<int>(poly->y[0]) : 0, true,
             nullptr, "PolyText");
}

void CRenderer2D::PolyText(const char16_t* text, const TEXTPOLY3D* poly)
{
    DrawText(text ? std::u16string(text) : std::u16string(), poly ? static_cast<int>(poly->x[0]) : 0,
             poly ? static_cast<int>(poly->y[0]) : 0, true, nullptr, "PolyTextW");
}

void CRenderer2D::DrawPolyline(const LinePoint* points, int count)
{
    if (!points || count < 2)
        return;
    std::string call = "DrawPolyline " + std::to_string(count);
    for (int i = 0; i < count; ++i)
        call += " (" + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + ")";
    Record([&] { return std::string(call); }, true);
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER)
        return;
    EnsureFramebuffer();
    // The constant colour is the line's own colour: it is blended, never modulated by itself.
    const int op = m_colorOp;
    m_colorOp = R2D_COLOROP_NONE;
    for (int i = 0; i + 1 < count; ++i) {
        // Bresenham over the whole segment; the far end pixel is drawn too.
        long long x0 = points[i].x, y0 = points[i].y;
        const long long x1 = points[i + 1].x, y1 = points[i + 1].y;
        const long long dx = x1 > x0 ? x1 - x0 : x0 - x1;
        const long long dy = y1 > y0 ? y0 - y1 : y1 - y0;
        const int sx = x0 < x1 ? 1 : -1;
        const int sy = y0 < y1 ? 1 : -1;
        long long err = dx + dy;
        // Segments far outside the picture are not walked pixel by pixel beyond a bound.
        const long long limit = 4 * static_cast<long long>(m_fbW + m_fbH) + 16;
        for (long long steps = 0; steps <= dx - dy && steps < (1LL << 26); ++steps) {
            if (x0 >= -limit && x0 <= limit && y0 >= -limit && y0 <= limit)
                PutPixel(static_cast<int>(x0), static_cast<int>(y0), m_constant);
            if (x0 == x1 && y0 == y1)
                break;
            const long long e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    m_colorOp = op;
}

}  // namespace NVantorra::NEngine

namespace NVantorra::NEngine {

void CRenderer2D::DrawSpriteDepth(int x, int y, float depth, int w, int h, float depthStep, int sx, int sy, int sw,
                                  int sh)
{
    Record(
        [&] {
            return std::string("DrawSpriteDepth " + std::to_string(x) + " " + std::to_string(y) + " " + Num(depth) +
                               " " + std::to_string(w) + " " + std::to_string(h) + " " + Num(depthStep) + " " +
                               std::to_string(sx) + " " + std::to_string(sy) + " " + std::to_string(sw) + " " +
                               std::to_string(sh) + " tex=" + (m_texture ? m_texture->Name() : "-"));
        },
        true);
    if (m_backend != VANTORRA_BACKEND_FRAMEBUFFER || !m_texture || w <= 0 || h <= 0 || !m_device.m_renderer3D)
        return;
    EnsureFramebuffer();
    float* zbuf = m_device.m_renderer3D->DepthBuffer(m_fbW, m_fbH);
    const IResrcTexture* tex = m_texture;
    const int tw = tex->Width();
    const int th = tex->Height();
    const std::uint32_t* px = tex->Pixels();
    if (!px)
        return;
    int cx0 = 0, cy0 = 0, cx1 = m_fbW, cy1 = m_fbH;
    ClipBounds(cx0, cy0, cx1, cy1);
    const int x0 = std::max(x, cx0);
    const int y0 = std::max(y, cy0);
    const int x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + w, cx1));
    const int y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + h, cy1));
    if (x0 >= x1 || y0 >= y1)
        return;
    m_columns.resize(static_cast<std::size_t>(x1 - x0));
    for (int cx = x0; cx < x1; ++cx) {
        const int tx = static_cast<int>(std::floor(sx + (cx - x + 0.5) * static_cast<double>(sw) / w));
        m_columns[static_cast<std::size_t>(cx - x0)] = (tx < 0 || tx >= tw) ? -1 : tx;
    }
    const bool modulate =
        (m_colorOp == R2D_COLOROP_MODULATE || m_colorOp == 7 || m_colorOp == 16) && m_constant != 0xFFFFFFFFu;
    for (int cy = y0; cy < y1; ++cy) {
        const int ty = static_cast<int>(std::floor(sy + (cy - y + 0.5) * static_cast<double>(sh) / h));
        if (ty < 0 || ty >= th)
            continue;
        const float z = depth + depthStep * static_cast<float>(cy - y) / static_cast<float>(h);
        const std::uint32_t* row = px + static_cast<std::size_t>(ty) * tw;
        std::uint32_t* out = m_fb.data() + static_cast<std::size_t>(cy) * m_fbW;
        float* zrow = zbuf + static_cast<std::size_t>(cy) * m_fbW;
        for (int cx = x0; cx < x1; ++cx) {
            const int tx = m_columns[static_cast<std::size_t>(cx - x0)];
            if (tx < 0)
                continue;
            std::uint32_t argb = row[tx];
            if ((argb >> 24) == 0 || z > zrow[cx])
                continue;
            if (modulate)
                argb = Modulate(argb, m_constant);
            out[cx] = Mix(out[cx], argb);
            zrow[cx] = z;
        }
    }
}

}  // namespace NVantorra::NEngine

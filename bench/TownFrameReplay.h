// One frame's 2D draws as the engine receives them, and their replay through plain SDL2 on a
// software renderer of the display's size. `CRecorder2D` stands in for the 2D renderer for one
// frame: it passes every call on to the engine's renderer and keeps each draw with the state it
// was drawn under (picture, blend, colours, clip). `CSdlReplay` makes the SDL textures once from
// the same pictures and then draws the list again and again.
//
// Draws SDL2 has no plain form for are replayed as their nearest plain form:
// - depth sprites as a textured rectangle copy (`SDL_RenderCopy`), without the depth test;
// - ground quads (two stages, depth tested) as `SDL_RenderGeometry` of stage 0 under the
//   corners' colours, two triangles a quad, without the detail stage and the depth test;
// - texts as a fill of the rectangle the engine measured for them (SDL2 alone draws no text);
// - the additive blend as `SDL_BLENDMODE_ADD`, every other blend as `SDL_BLENDMODE_BLEND`.
#pragma once

#include "Src/VelLibEngine.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace NBenchReplay {

// Draw calls are captured as a flat list in SFrameDraws and later issued again through SDL.
// CRecorder2D mirrors the state setters it needs, snapshots that state into an SDraw at each draw
// and forwards the call. CSdlReplay keeps a reference to the same list and builds its textures
// from the recorded pictures in its constructor, so recording must be finished before it is
// created, and the list must outlive it. Frame() can then run repeatedly, since it changes nothing
// in the list.
enum class EDraw : std::uint8_t { Blit, Scaled, DepthSprite, Fill, Polyline, Triangles, GroundQuads, Text };

// One draw with its state copied in, so later setter calls can't alter it. Pictures use dst and
// src, fills and texts dst alone, and lines and geometry the range given by first and count.
struct SDraw {
    EDraw kind = EDraw::Fill;
    // Not owned. It also serves as the key to the SDL texture, and its pixels are read when
    // CSdlReplay is constructed, so the picture must live until then.
    NVantorra::IResrcTexture* texture = nullptr;
    int blend = NVantorra::R2D_BLEND_NORMAL;
    std::uint32_t colour = 0xFFFFFFFFu;  // the constant colour of pictures and lines, the fill colour of fills
    bool clipped = false;
    NVantorra::ClipRect clip;
    SDL_Rect dst{}, src{};
    std::size_t first = 0, count = 0;  // points or geometry corners and indices of the draw
};

// The frame's draws: the list, and the points and corners they refer to.
struct SFrameDraws {
    // Draws refer to points and corners by position, not by pointer, because these vectors may
    // move their storage while the recording grows.
    std::vector<SDraw> draws;
    std::vector<SDL_Point> points;
    std::vector<SDL_Vertex> corners;
    std::vector<int> indices;
    std::size_t Count(EDraw kind) const
    {
        std::size_t n = 0;
        for (const SDraw& d : draws)
            n += d.kind == kind ? 1 : 0;
        return n;
    }
    // The ground quads of all ground calls (two triangles of three corners each).
    std::size_t GroundQuads() const
    {
        std::size_t n = 0;
        // Each recorded quad adds six corners, so a call with a count of 60 stands for 10 quads.
        // Quads the recorder skipped are not included.
        for (const SDraw& d : draws)
            n += d.kind == EDraw::GroundQuads ? d.count / 6 : 0;
        return n;
    }
};

inline SDL_Color ColourOf(std::uint32_t argb)
{
    // The casts keep the low byte of each shift: 0x80FF4000 becomes red 255, green 64, blue 0,
    // alpha 128.
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     static_cast<Uint8>(argb >> 24)};
}

// The mirrored state starts at white, normal blend and no texture, whatever the real renderer
// holds at that moment. State set before the recorder takes over is therefore not known to it,
// apart from the clip, which is read from the real renderer at each draw.
class CRecorder2D final : public NVantorra::IRenderer2D {
public:
    CRecorder2D(NVantorra::IRenderer2D& real, SFrameDraws& out) : m_real(real), m_out(out) {}
    CRecorder2D(const CRecorder2D&) = delete;
    CRecorder2D& operator=(const CRecorder2D&) = delete;
    ~CRecorder2D() = default;

    void BeginBatch() override { m_real.BeginBatch(); }
    void EndBatch() override { m_real.EndBatch(); }
    int GetClipMode() const override { return m_real.GetClipMode(); }
    void SetClipMode(int mode) override { m_real.SetClipMode(mode); }
    NVantorra::ClipRect GetClipRect() const override { return m_real.GetClipRect(); }
    void SetClipRect(const NVantorra::ClipRect& rect) override { m_real.SetClipRect(rect); }
    std::uint32_t SetConstantColor(std::uint32_t colour) override
    {
        // Remembered for the draws to come; the caller still gets the real renderer's return
        // value. SetBlendMode works the same way.
        m_constant = colour;
        return m_real.SetConstantColor(colour);
    }
    void SetColorOp(int op) override { m_real.SetColorOp(op); }
    void SetColor(std::uint32_t colour) override
    {
        m_colour = colour;
        m_real.SetColor(colour);
    }
    void SetZ(float z) override { m_real.SetZ(z); }
    void SelectTexture(NVantorra::IResrcTexture* texture) override
    {
        // Pictures and triangles have separate texture selections, so choosing one must not change
        // what the other draws with.
        m_texture = texture;
        m_real.SelectTexture(texture);
    }
    void SelectTriangleTexture(NVantorra::IResrcTexture* texture) override
    {
        m_triangleTexture = texture;
        m_real.SelectTriangleTexture(texture);
    }
    void Blit(int dx, int dy, int sx, int sy, int sw, int sh) override
    {
        // A plain blit doesn't scale, so the source size is also the target size.
        Picture(EDraw::Blit, SDL_Rect{dx, dy, sw, sh}, SDL_Rect{sx, sy, sw, sh});
        m_real.Blit(dx, dy, sx, sy, sw, sh);
    }
    void BlitScaled(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) override
    {
        Picture(EDraw::Scaled, SDL_Rect{dx, dy, dw, dh}, SDL_Rect{sx, sy, sw, sh});
        m_real.BlitScaled(dx, dy, dw, dh, sx, sy, sw, sh);
    }
    void FillRect(int x, int y, int w, int h) override
    {
        // Fills take the colour of SetColor, while pictures, lines, triangles and texts take the
        // constant colour.
        SDraw d = State(EDraw::Fill, nullptr, m_colour);
        d.dst = SDL_Rect{x, y, w, h};
        m_out.draws.push_back(d);
        m_real.FillRect(x, y, w, h);
    }
    void DrawIndexedTriangles(const NVantorra::Vertex2D* vertices, const std::uint16_t* indices, int vertexCount,
                              int triangleCount) override
    {
        SDraw d = State(EDraw::Triangles, m_triangleTexture, m_constant);
        const SDL_FPoint size = TextureSize(m_triangleTexture);
        d.first = m_out.corners.size();
        // The indices are resolved here and each corner is stored in full, so the replay needs no
        // index list. Texture coordinates are divided by the picture's size, as SDL expects 0 to
        // 1: u 32 on a picture 128 wide becomes 0.25.
        for (int i = 0; i < triangleCount * 3; ++i) {
            if (indices[i] >= vertexCount)
                continue;
            const NVantorra::Vertex2D& v = vertices[indices[i]];
            m_out.corners.push_back(SDL_Vertex{{v.x, v.y}, ColourOf(v.colour), {v.u / size.x, v.v / size.y}});
        }
        d.count = m_out.corners.size() - d.first;
        m_out.draws.push_back(d);
        m_real.DrawIndexedTriangles(vertices, indices, vertexCount, triangleCount);
    }
    void SelectFont(NVantorra::IResrcFont* font) override { m_real.SelectFont(font); }
    int GetTextAlign() const override { return m_real.GetTextAlign(); }
    void SetTextAlign(int align) override { m_real.SetTextAlign(align); }
    void GetTextPos(int& x, int& y) const override { m_real.GetTextPos(x, y); }
    void SetTextPos(int x, int y) override { m_real.SetTextPos(x, y); }
    void TextOut(const char* text, bool draw, NVantorra::FontRect* measured) override { Text(text, draw, measured); }
    void TextOut(const char16_t* text, bool draw, NVantorra::FontRect* measured) override
    {
        Text(text, draw, measured);
    }
    void PolyText(const char* text, const NVantorra::TEXTPOLY3D* poly) override
    {
        PolyTextRect(poly);
        m_real.PolyText(text, poly);
    }
    void PolyText(const char16_t* text, const NVantorra::TEXTPOLY3D* poly) override
    {
        PolyTextRect(poly);
        m_real.PolyText(text, poly);
    }
    void DrawPolyline(const NVantorra::LinePoint* points, int count) override
    {
        SDraw d = State(EDraw::Polyline, nullptr, m_constant);
        d.first = m_out.points.size();
        for (int i = 0; i < count; ++i)
            m_out.points.push_back(SDL_Point{points[i].x, points[i].y});
        // The count is taken from how far the shared list grew, and together with first it marks
        // this draw's own stretch.
        d.count = m_out.points.size() - d.first;
        m_out.draws.push_back(d);
        m_real.DrawPolyline(points, count);
    }
    void DrawSpriteDepth(int x, int y, float depth, int w, int h, float depthStep, int sx, int sy, int sw,
                         int sh) override
    {
        Picture(EDraw::DepthSprite, SDL_Rect{x, y, w, h}, SDL_Rect{sx, sy, sw, sh});
        m_real.DrawSpriteDepth(x, y, depth, w, h, depthStep, sx, sy, sw, sh);
    }
    void SetTextMode(int mode) override { m_real.SetTextMode(mode); }
    int SetBlendMode(int mode) override
    {
        m_blend = mode;
        return m_real.SetBlendMode(mode);
    }
    int GetBlendMode() const override { return m_real.GetBlendMode(); }
    void DrawGroundQuads(NVantorra::IResrcTexture* stage0, NVantorra::IResrcTexture* stage1,
                         const NVantorra::GroundVertex* vertices, const std::uint16_t* indices, int vertexCount,
                         int quadCount) override
    {
        // A call lacking either texture is not recorded but is still forwarded.
        if (stage0 != nullptr && stage1 != nullptr) {
            // White leaves the texture unchanged; the tint comes from the corners' own colours.
            SDraw d = State(EDraw::GroundQuads, stage0, 0xFFFFFFFFu);
            d.first = m_out.corners.size();
            for (int q = 0; q < quadCount; ++q) {
                const std::uint16_t* quad = indices + std::ptrdiff_t(q) * 4;
                // A quad with an index out of range is dropped whole, which keeps the corner count
                // a multiple of six for the triangles and for SFrameDraws::GroundQuads.
                if (quad[0] >= vertexCount || quad[1] >= vertexCount || quad[2] >= vertexCount ||
                    quad[3] >= vertexCount)
                    continue;
                // Two triangles share the diagonal from corner 0 to corner 2. Unlike the indexed
                // triangles, the stage 0 coordinates are taken without dividing by the picture's
                // size.
                for (const int corner : {0, 1, 2, 0, 2, 3}) {
                    const NVantorra::GroundVertex& v = vertices[quad[corner]];
                    m_out.corners.push_back(SDL_Vertex{{v.x, v.y}, ColourOf(v.colour), {v.u0, v.v0}});
                }
            }
            d.count = m_out.corners.size() - d.first;
            m_out.draws.push_back(d);
        }
        m_real.DrawGroundQuads(stage0, stage1, vertices, indices, vertexCount, quadCount);
    }

private:
    static SDL_FPoint TextureSize(const NVantorra::IResrcTexture* texture)
    {
        // A missing or empty picture counts as 1 x 1, which avoids a division by zero and leaves
        // the coordinates as they are.
        if (texture == nullptr || texture->Width() <= 0 || texture->Height() <= 0)
            return SDL_FPoint{1.0f, 1.0f};
        return SDL_FPoint{static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    }
    SDraw State(EDraw kind, NVantorra::IResrcTexture* texture, std::uint32_t colour) const
    {
        SDraw d;
        d.kind = kind;
        d.texture = texture;
        d.blend = m_blend;
        d.colour = colour;
        // The clip is asked from the real renderer, so the recorder needs no copy of it that could
        // drift apart.
        d.clipped = m_real.GetClipMode() == NVantorra::R2D_CLIP_ON;
        d.clip = m_real.GetClipRect();
        return d;
    }
    void Picture(EDraw kind, const SDL_Rect& dst, const SDL_Rect& src)
    {
        SDraw d = State(kind, m_texture, m_constant);
        d.dst = dst;
        d.src = src;
        m_out.draws.push_back(d);
    }
    template <class Char>
    void Text(const Char* text, bool draw, NVantorra::FontRect* measured)
    {
        NVantorra::FontRect rect;
        int x = 0, y = 0;
        // The position is read before the text goes out, so the record holds the spot the call
        // started from.
        m_real.GetTextPos(x, y);
        // Measured into a local rectangle because the recording needs the size even when the
        // caller passes no place for it.
        m_real.TextOut(text, draw, &rect);
        if (measured != nullptr)
            *measured = rect;
        // Calls that merely measure add no draw. The rectangle is relative to the text position:
        // position (100, 50) with left 0, top 2, right 40, bottom 14 gives a fill at (100, 52) of
        // 40 x 12.
        if (draw) {
            SDraw d = State(EDraw::Text, nullptr, m_constant);
            d.dst = SDL_Rect{x + rect.left, y + rect.top, rect.right - rect.left, rect.bottom - rect.top};
            m_out.draws.push_back(d);
        }
    }
    void PolyTextRect(const NVantorra::TEXTPOLY3D* poly)
    {
        if (poly == nullptr)
            return;
        SDraw d = State(EDraw::Text, nullptr, m_constant);
        // Corners 0 and 2 are taken as opposite ends: (10, 20) and (70, 36) give 60 x 16.
        // Fractions are cut off, and a tilted text is reduced to this upright box.
        d.dst = SDL_Rect{static_cast<int>(poly->x[0]), static_cast<int>(poly->y[0]),
                         static_cast<int>(poly->x[2] - poly->x[0]), static_cast<int>(poly->y[2] - poly->y[0])};
        m_out.draws.push_back(d);
    }

    NVantorra::IRenderer2D& m_real;
    SFrameDraws& m_out;
    NVantorra::IResrcTexture* m_texture = nullptr;
    NVantorra::IResrcTexture* m_triangleTexture = nullptr;
    std::uint32_t m_constant = 0xFFFFFFFFu, m_colour = 0xFFFFFFFFu;
    int m_blend = NVantorra::R2D_BLEND_NORMAL;
};

// The replay: a software renderer on a surface of the display's size, a texture for each picture
// the frame drew, made before any timing.
class CSdlReplay {
public:
    CSdlReplay(const SFrameDraws& frame, int width, int height) : m_frame(frame)
    {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        m_renderer = m_surface != nullptr ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        // Without a renderer no textures are made, and Ready() reports false.
        if (m_renderer == nullptr)
            return;
        // Draws sharing a picture share one texture. A failed texture is stored as null too, so it
        // is tried once and not again for each draw.
        for (const SDraw& d : frame.draws)
            if (d.texture != nullptr && m_textures.find(d.texture) == m_textures.end())
                m_textures[d.texture] = MakeTexture(*d.texture);
    }
    ~CSdlReplay()
    {
        // Textures go first, because destroying the renderer frees those it still has and would
        // leave these pointers dangling. The surface goes last, as the renderer draws into it.
        for (auto& [picture, texture] : m_textures)
            if (texture != nullptr)
                SDL_DestroyTexture(texture);
        if (m_renderer != nullptr)
            SDL_DestroyRenderer(m_renderer);
        if (m_surface != nullptr)
            SDL_FreeSurface(m_surface);
    }
    CSdlReplay(const CSdlReplay&) = delete;
    CSdlReplay& operator=(const CSdlReplay&) = delete;

    bool Ready() const { return m_renderer != nullptr; }
    // The SDL calls of one frame (state settings and draws).
    std::uint64_t Calls() const { return m_calls; }

    // One frame: the picture cleared, every draw (without `ground` the ground quads left out), the
    // renderer's queue carried out.
    void Frame(bool ground = true)
    {
        // Restarted for each frame, so Calls() tells of the latest one and doesn't add up.
        m_calls = 0;
        // SDL clears with the current draw colour, so black has to be set before the clear.
        Call(SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255));
        Call(SDL_RenderSetClipRect(m_renderer, nullptr));
        Call(SDL_RenderClear(m_renderer));
        for (const SDraw& d : m_frame.draws)
            if (ground || d.kind != EDraw::GroundQuads)
                Draw(d);
        // SDL may queue draws until they are needed; flushing makes the work happen inside this
        // call, where a timer around Frame() can see it.
        Call(SDL_RenderFlush(m_renderer));
    }

private:
    SDL_Texture* MakeTexture(NVantorra::IResrcTexture& picture)
    {
        const std::uint32_t* pixels = picture.Pixels();
        if (pixels == nullptr || picture.Width() <= 0 || picture.Height() <= 0)
            return nullptr;
        SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                 picture.Width(), picture.Height());
        // The row length is four bytes a pixel with no padding, so the picture's rows must lie
        // directly one after another.
        if (texture != nullptr)
            SDL_UpdateTexture(texture, nullptr, pixels, picture.Width() * 4);
        return texture;
    }
    // The SDL call runs while the argument is evaluated; its result is dropped, so a failing call
    // is counted like any other.
    void Call(int /*result*/) { ++m_calls; }
    static SDL_BlendMode BlendOf(int blend)
    {
        return blend == NVantorra::R2D_BLEND_ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    }
    void Clip(const SDraw& d)
    {
        if (!d.clipped) {
            Call(SDL_RenderSetClipRect(m_renderer, nullptr));
            return;
        }
        // The recorded clip holds edges while SDL wants a size: left 10 and right 110 become a
        // width of 100.
        const SDL_Rect clip{d.clip.left, d.clip.top, d.clip.right - d.clip.left, d.clip.bottom - d.clip.top};
        Call(SDL_RenderSetClipRect(m_renderer, &clip));
    }
    void DrawColour(const SDraw& d)
    {
        const SDL_Color c = ColourOf(d.colour);
        Call(SDL_SetRenderDrawBlendMode(m_renderer, BlendOf(d.blend)));
        Call(SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a));
    }
    SDL_Texture* Texture(const SDraw& d)
    {
        // A draw without a picture, or one whose texture could not be made, gets null and leaves
        // the texture state alone.
        const auto found = m_textures.find(d.texture);
        SDL_Texture* texture = found != m_textures.end() ? found->second : nullptr;
        if (texture == nullptr)
            return nullptr;
        const SDL_Color c = ColourOf(d.colour);
        // Blend and tint belong to the SDL texture and stay on it, so they are set anew for each
        // draw that shares it.
        Call(SDL_SetTextureBlendMode(texture, BlendOf(d.blend)));
        Call(SDL_SetTextureColorMod(texture, c.r, c.g, c.b));
        Call(SDL_SetTextureAlphaMod(texture, c.a));
        return texture;
    }
    void Draw(const SDraw& d)
    {
        // The clip is set for each draw, as the one left by the draw before would otherwise still
        // apply.
        Clip(d);
        switch (d.kind) {
        case EDraw::Blit:
        case EDraw::Scaled:
        case EDraw::DepthSprite:
            // A picture with no texture is skipped, leaving its clip call as the sole one counted.
            if (SDL_Texture* texture = Texture(d))
                Call(SDL_RenderCopy(m_renderer, texture, &d.src, &d.dst));
            break;
        case EDraw::Fill:
        case EDraw::Text:
            DrawColour(d);
            Call(SDL_RenderFillRect(m_renderer, &d.dst));
            break;
        case EDraw::Polyline:
            DrawColour(d);
            // SDL joins neighbouring points, so four points give three lines.
            Call(SDL_RenderDrawLines(m_renderer, m_frame.points.data() + d.first, static_cast<int>(d.count)));
            break;
        case EDraw::Triangles:
        case EDraw::GroundQuads:
            // With no index list, each three corners in a row form a triangle, which is why the
            // recorder stored them unrolled. SDL accepts a null texture here and draws the
            // corners' colours alone.
            Call(SDL_RenderGeometry(m_renderer, Texture(d), m_frame.corners.data() + d.first, static_cast<int>(d.count),
                                    nullptr, 0));
            break;
        }
    }

    const SFrameDraws& m_frame;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    // Owns the SDL textures, while the pictures used as keys belong to the engine side and are not
    // released here.
    std::map<const NVantorra::IResrcTexture*, SDL_Texture*> m_textures;
    std::uint64_t m_calls = 0;
};

}  // namespace NBenchReplay

// Inside the engine stand-in: the objects behind the seven interfaces.
#pragma once

#include "Vantorra.h"
#include "VantorraBands.h"
#include "VantorraKeptGround.h"
#include "VantorraRaster.h"
#include "VantorraShadow.h"
#include "VantorraWorlds.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace NVantorra::NEngine {

class CGenericException final : public IGenericException {
public:
    CGenericException(int code, const char* source, int line);
    void AddSourceLocation(const char* file, int line) override;
    void Release() override { delete this; }
    int Code() const override { return m_code; }
    const char* Text() const override { return m_text.c_str(); }
    // Adds a line that names what the error is about.
    void Append(const std::string& text) { m_text += "\n" + text; }

private:
    int m_code;
    std::string m_text;
};

[[noreturn]] void Throw(int code, const char* source, int line);

class CErrorFactory final : public IErrorFactory {
public:
    IGenericException* Create(int code, const char* source, int line) override;
};

// Common reference counting.
template <class Base>
class CResourceBase : public Base {
public:
    CResourceBase(int kind, std::string name) : m_kind(kind), m_name(std::move(name)) {}
    void AddRef() override { ++m_refs; }
    void Release() override
    {
        if (--m_refs == 0)
            delete this;
    }
    int Kind() const override { return m_kind; }
    const char* Name() const override { return m_name.c_str(); }

private:
    std::atomic<int> m_refs{1};
    int m_kind;
    std::string m_name;
};

// A number no texture's texels had before: given to each texture when made and again each time
// its texels are opened for writing and closed.
std::uint64_t NextTexelsSerial();

class CTexture final : public CResourceBase<IResrcTexture> {
public:
    CTexture(int kind, std::string name, int w, int h, std::vector<std::uint32_t> pixels)
        : CResourceBase(kind, std::move(name)), m_w(w), m_h(h), m_pixels(std::move(pixels))
    {
    }
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    const std::uint32_t* Pixels() const override { return m_pixels.data(); }
    std::uint32_t Ping() override { return ++m_pings; }
    std::uint32_t* Lock() override
    {
        m_serial = NextTexelsSerial();
        return m_pixels.data();
    }
    void Unlock() override { m_serial = NextTexelsSerial(); }
    // The texels themselves, for a device drawing into the texture (the serial moves on).
    std::vector<std::uint32_t>& DrawnTexels()
    {
        m_serial = NextTexelsSerial();
        return m_pixels;
    }
    // Two equal serials of the same texture mean texels that stayed the same in between.
    std::uint64_t TexelsSerial() const { return m_serial; }

private:
    int m_w;
    int m_h;
    std::vector<std::uint32_t> m_pixels;
    std::uint32_t m_pings = 0;
    std::uint64_t m_serial = NextTexelsSerial();
};

class CDataBlock final : public CResourceBase<IResrcData> {
public:
    CDataBlock(std::string name, std::vector<std::uint8_t> bytes)
        : CResourceBase(RESRC_DATA, std::move(name)), m_bytes(std::move(bytes))
    {
    }
    const std::uint8_t* Data() const override { return m_bytes.data(); }
    std::uint32_t Size() const override { return static_cast<std::uint32_t>(m_bytes.size()); }

private:
    std::vector<std::uint8_t> m_bytes;
};

class CCursor final : public CResourceBase<IResrcCursor> {
public:
    CCursor(std::string name, void* icon) : CResourceBase(RESRC_CURSOR, std::move(name)), m_icon(icon) {}
    void* Icon() const override { return m_icon; }

private:
    void* m_icon;
};

// Fonts draw into a framebuffer through this.
class CFontBase : public CResourceBase<IResrcFont> {
public:
    using CResourceBase::CResourceBase;
    // Calls plot(x, y, coverage 0-255) for every covered pixel of the text drawn with its top
    // left at (x, y).
    virtual void Render(const char16_t* text, std::size_t length, int x, int y,
                        void (*plot)(void* ctx, int x, int y, std::uint8_t coverage), void* ctx) const = 0;
};

std::unique_ptr<CFontBase> LoadBitmapFont(const std::string& name, const std::vector<std::uint8_t>& png);
std::unique_ptr<CFontBase> LoadTrueTypeFont(const std::string& name, std::vector<std::uint8_t> bytes, int size);
// A video of the container (any file the media library's player decodes), or null.
IResrcVideo* LoadVideo(const std::string& name, arc_container container);
// 0xAARRGGBB pixels; false for a file that is not a PNG image.
bool DecodePng(const std::vector<std::uint8_t>& bytes, int& w, int& h, std::vector<std::uint32_t>& pixels);

class CResourceManager final : public IResourceManager {
public:
    void SetContainer(arc_container container) override;
    arc_container Container() const override;
    IResource* Load(const char* name, int kind, const void* param, int reserved) override;

private:
    bool ReadFile(const char* name, std::vector<std::uint8_t>& bytes) const;
    mutable std::mutex m_mutex;
    arc_container m_container = 0;
};

class CCursorDevice final : public ICursorDevice {
public:
    CCursorDevice() = default;
    CCursorDevice(const CCursorDevice&) = delete;
    CCursorDevice& operator=(const CCursorDevice&) = delete;
    ~CCursorDevice()
    {
        if (m_image)
            m_image->Release();
    }
    void Show(bool show) override;
    bool IsShown() const override;
    void SetImage(IResrcCursor* cursor) override;
    void UpdatePosition(void* window) override;
    std::uint32_t Updates() const { return m_updates; }

private:
    mutable std::mutex m_mutex;
    bool m_shown = false;
    IResrcCursor* m_image = nullptr;
    std::atomic<std::uint32_t> m_updates{0};
};

class CRenderer3D;

class CDevice final : public IDevice {
public:
    CDevice();
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;
    ~CDevice();
    bool SetPresentationParameters(const std::uint32_t* params) override;
    void GetPresentationParameters(std::uint32_t* params) const override;
    ICursorDevice* CursorDevice() override { return &m_cursor; }
    bool Present(void* window) override;
    bool SaveScreenshot(const char* path) override;
    bool CaptureFrame(std::uint32_t* pixels, std::size_t capacity, int* width, int* height) override;
    void Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil) override;
    IImage* DecodeImage(const void* data, std::size_t size, const char* type) override;
    IImage* ReadImageFile(const char* path, const char* type) override;
    Viewport GetViewport() const override;
    void SetViewport(const Viewport& viewport) override;
    // The renderer draws the water's waves and its mirror image: the device offers both
    // operations the water's highest level asks for.
    std::uint32_t TextureOpCaps() const override { return TEXOPCAPS_DOTPRODUCT3 | TEXOPCAPS_BUMPENVMAP; }
    IResrcTexture* GetRenderTarget() const override { return m_target; }
    bool SetRenderTarget(IResrcTexture* target) override;
    // The renderer that keeps the depth buffer and records the calls (set by the engine).
    CRenderer3D* m_renderer3D = nullptr;
    // The picture Present shows (the framebuffer backend's renderer); null for none.
    const std::uint32_t* (*m_picture)(int* width, int* height) = nullptr;
    int Width() const { return static_cast<int>(m_params[0]); }
    int Height() const { return static_cast<int>(m_params[1]); }

private:
    std::uint32_t m_params[14] = {};
    CCursorDevice m_cursor;
    bool m_viewportSet = false;
    Viewport m_viewport;
    CTexture* m_target = nullptr;  // counted
};

class CRenderer2D final : public IRenderer2D {
public:
    CRenderer2D(std::uint32_t backend, CDevice& device);
    void BeginBatch() override;
    void EndBatch() override;
    int GetClipMode() const override { return m_clipMode; }
    void SetClipMode(int mode) override;
    ClipRect GetClipRect() const override { return m_clip; }
    void SetClipRect(const ClipRect& rect) override;
    std::uint32_t SetConstantColor(std::uint32_t colour) override;
    void SetColorOp(int op) override;
    void SetColor(std::uint32_t colour) override;
    void SetZ(float z) override;
    void SelectTexture(IResrcTexture* texture) override;
    void SelectTriangleTexture(IResrcTexture* texture) override;
    void Blit(int dx, int dy, int sx, int sy, int sw, int sh) override;
    void BlitScaled(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) override;
    void FillRect(int x, int y, int w, int h) override;
    void DrawIndexedTriangles(const Vertex2D* vertices, const std::uint16_t* indices, int vertexCount,
                              int triangleCount) override;
    void SelectFont(IResrcFont* font) override;
    int GetTextAlign() const override { return m_align; }
    void SetTextAlign(int align) override;
    void GetTextPos(int& x, int& y) const override;
    void SetTextPos(int x, int y) override;
    void TextOut(const char* text, bool draw, FontRect* measured) override;
    void TextOut(const char16_t* text, bool draw, FontRect* measured) override;
    void PolyText(const char* text, const TEXTPOLY3D* poly) override;
    void PolyText(const char16_t* text, const TEXTPOLY3D* poly) override;
    void DrawPolyline(const LinePoint* points, int count) override;
    void DrawSpriteDepth(int x, int y, float depth, int w, int h, float depthStep, int sx, int sy, int sw,
                         int sh) override;
    void SetTextMode(int mode) override;
    int TextMode() const { return m_textMode; }
    int ColorOp() const { return m_colorOp; }
    int SetBlendMode(int mode) override;
    int GetBlendMode() const override { return m_blend; }
    void DrawGroundQuads(IResrcTexture* stage0, IResrcTexture* stage1, const GroundVertex* vertices,
                         const std::uint16_t* indices, int vertexCount, int quadCount) override;

    std::vector<std::string> CallLog() const;
    void ClearCallLog();
    void SetCountOnly(bool countOnly) { m_countOnly = countOnly; }
    std::uint64_t CallCount() const { return m_callCount; }
    const std::uint32_t* Framebuffer(int* width, int* height);
    // Draws into the texture's texels from now on (null: into the picture again); the picture
    // is kept aside meanwhile.
    void DrawInto(CTexture* target);
    // The framebuffer backend's writable picture (made to the device's size); null otherwise.
    std::uint32_t* Pixels(int& width, int& height);
    // The worker threads that draw the picture band by band (one thread for the recording backend).
    CBandPool& Bands() { return *m_bands; }
    // The calls of ground quads laid from a kept layer rather than filled.
    std::uint64_t KeptGroundLays() const { return m_keptGroundLays; }
    // Lays the kept ground layers that wait to be laid together, before anything else is drawn
    // or the picture or its depths are looked at.
    void LayWaitingGround()
    {
        LayWaitingOverBackdrop();
        if (m_backdrop.valid)
            LayBackdrop(nullptr);
    }
    // The same, leaving the backdrop that waits when nothing waits over it (what is drawn next
    // writes only depths, or decides itself where the backdrop goes first).
    void LayWaitingOverBackdrop()
    {
        if (!m_waitingGround.empty() || m_waterWaits)
            LayWaiting(false);
    }
    // A clear of the picture waits, with the rectangles filled right after it, while the ground
    // laid last covered rows opaquely: the ground that comes next may cover most of them (so do
    // rectangles filled while nothing else waits). True when the clear of [x0, x1) x [y0, y1)
    // waits; false when it is the caller's to fill.
    bool WaitClear(int x0, int y0, int x1, int y1, std::uint32_t colour);
    // Lays the backdrop that waits (into the picture only), except in the rows marked in
    // `covered` (null: every row).
    void LayBackdrop(const std::vector<std::uint8_t>* covered);
    // The rows of the picture the backdrop's clear and fills passed over so far, as the ground
    // covered them.
    std::uint64_t BackdropRowsPassed() const { return m_backdropRowsPassed; }
    // The same, leaving the water that waits (only the depths are cleared next).
    void LayWaitingGroundOnly()
    {
        if (!m_waitingGround.empty())
            LayWaiting(true);
    }
    // The water drawn last waits to be drawn where no ground covers it (set by the 3D renderer).
    void SetWaterWaits(bool waits) { m_waterWaits = waits; }
    // The ground laid last covered rows of the picture opaquely.
    bool GroundCoveredRows() const { return m_groundRun.CoversRows(); }
    // The picture drawn into is the display's (not a texture's).
    bool DrawsIntoPicture() const { return m_target == nullptr; }
    // The picture made to the device's size, with nothing that waits drawn.
    std::uint32_t* RawPixels(int& width, int& height);
    // Records a call of another interface of the engine in the same log, in call order.
    void RecordCall(const std::string& text)
    {
        Record([&] { return text; }, false);
    }

private:
    // Counts every call; the recording backend also logs its text unless switched to counting.
    template <class Text>
    void Record(Text&& text, bool withState)
    {
        ++m_callCount;
        if (m_backend == VANTORRA_BACKEND_RECORDING && !m_countOnly)
            RecordLine(text(), withState);
    }
    void RecordLine(std::string line, bool withState);
    void EnsureFramebuffer();
    void PutPixel(int x, int y, std::uint32_t argb);
    // Narrows the rectangle [x0, x1) x [y0, y1) to the clip rectangle when clipping is on.
    void ClipBounds(int& x0, int& y0, int& x1, int& y1) const;
    void DrawText(const std::u16string& text, int x, int y, bool draw, FontRect* measured, const char* call);
    // Fills one triangle with its vertices' colours, clipped, modulated and blended as a pixel is;
    // with a texture each pixel takes the texel at its interpolated (u, v) (the nearest, held at
    // the edges) times the vertices' colour.
    void FillTriangle(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, const IResrcTexture* texture = nullptr);
    // The pixel over the picture's pixel by the blend setting.
    std::uint32_t Mix(std::uint32_t dst, std::uint32_t src) const;
    // Draws the texels [sx, sx + sw) x [sy, sy + sh) stretched over [dx, dx + dw) x [dy, dy + dh)
    // (each pixel the texel at its centre), tinted and put by the state, clipped; with a depth
    // buffer the top row lies at `depth`, the depth growing by `depthStep` down to the bottom
    // edge, and the pixels are tested against the buffer and write their depth.
    void StretchFrom(const IResrcTexture* tex, int dx, int dy, int dw, int dh, double sx, double sy, double sw,
                     double sh, float* depthBuffer = nullptr, float depth = 0.0f, float depthStep = 0.0f);
    // The entry of the ground calls seen with these inputs, made (and `first` set) when there is
    // none; the oldest entry goes when there are too many.
    CKeptGround& SeenGround(CKeptGround::SInputs inputs, bool& first);
    // Lays a kept ground layer over the picture and its depths, band by band.
    void LayGround(const CKeptGround& kept);
    // The picture made to the device's size (the ground layers waiting are not laid).
    void SizeFramebuffer();

    std::uint32_t m_backend;
    CDevice& m_device;
    int m_clipMode = R2D_CLIP_OFF;
    ClipRect m_clip;
    std::uint32_t m_constant = 0xFFFFFFFFu;
    int m_colorOp = R2D_COLOROP_MODULATE;
    std::uint32_t m_colour = 0xFFFFFFFFu;
    float m_z = 0.0f;
    IResrcTexture* m_texture = nullptr;
    IResrcTexture* m_triTexture = nullptr;
    IResrcFont* m_font = nullptr;
    int m_align = 0;
    int m_textMode = 0;
    int m_blend = R2D_BLEND_NORMAL;
    int m_textX = 0;
    int m_textY = 0;
    bool m_inBatch = false;
    std::vector<std::string> m_log;
    bool m_countOnly = false;
    std::uint64_t m_callCount = 0;
    std::vector<int> m_columns;
    // The texels of a run of ground pixels, two rows of the picture for each band, kept between calls.
    std::vector<std::uint32_t> m_bandScratch;
    // The ground calls of the last frames, the most recent last; a call seen a second time with
    // the same inputs is kept, a third one laid from what was kept.
    std::vector<std::unique_ptr<CKeptGround>> m_keptGround;
    std::uint64_t m_groundCalls = 0;
    std::uint64_t m_keptGroundLays = 0;
    // Kept layers called one right after the other, laid together when something else comes.
    std::vector<const CKeptGround*> m_waitingGround;
    CGroundRun m_groundRun;
    bool m_waterWaits = false;
    // The clear and the rectangles filled after it that wait to be laid (see WaitClear).
    struct SBackdrop {
        bool valid = false;
        int width = 0, height = 0;  // the picture's size at the clear
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the clear's region (none when empty)
        std::uint32_t colour = 0;
        struct SFill {
            int x0, y0, x1, y1;
            std::uint32_t argb;
            bool additive;
        };
        std::vector<SFill> fills;  // in their order, clipped
    };
    SBackdrop m_backdrop;
    // A backdrop waits from now on: the clear of [x0, x1) x [y0, y1) (none when empty).
    void StartBackdrop(int x0, int y0, int x1, int y1, std::uint32_t colour);
    std::uint64_t m_backdropRowsPassed = 0;
    void LayWaiting(bool keepWater);
    void LayGroundRun();
    int m_fbW = 0;
    int m_fbH = 0;
    std::vector<std::uint32_t> m_fb;
    // While a render target is drawn into: it (its texels are in m_fb), and the picture aside.
    CTexture* m_target = nullptr;
    int m_screenW = 0;
    int m_screenH = 0;
    std::vector<std::uint32_t> m_screen;
    // Last: its workers end before the picture they draw into goes.
    std::unique_ptr<CBandPool> m_bands;
};

// A box between two corners, one colour, drawn flat-shaded.
struct SBox {
    bool present = false;
    float lo[3] = {};
    float hi[3] = {};
    std::uint32_t colour = 0xFFFFFFFFu;
};

// A camera: where it stands, the point it looks at, its vertical field of view in degrees.
struct SCamera {
    float eye[3] = {0.0f, 0.0f, -10.0f};
    float target[3] = {};
    float fov = 60.0f;
};

// A box placed in the world: its eight corners (corner i takes the high end on the axes of its
// set bits: bit 0 x, bit 1 y, bit 2 z) through its node's world matrix, one colour.
struct SPlacedBox {
    float corner[8][3] = {};
    std::uint32_t colour = 0xFFFFFFFFu;
};

class CNode;
class CObjectFactory;
class CShadow;
class CRenderer3D;

namespace NRaster {
class CTriangle;
struct SFilled;
}  // namespace NRaster

// The engine's one water surface (see IWaterSurface); drawn by the 3D renderer with each scene.
class CWaterSurface final : public IWaterSurface {
public:
    explicit CWaterSurface(CRenderer3D& renderer) : m_renderer(renderer) {}
    bool Init(float size, int columns, int rows, const char* file, int flag) override;
    void Animate() override;
    bool SetImpulse(float x, float z, float strength) override;
    void SetColour(std::uint32_t colour) override;
    void SetMirrorTexture(IResrcTexture* texture) override;
    void SetMirrored(bool on) override;
    bool Mirrored() const { return m_ready && m_mirrored; }
    void Release() override;
    bool IsReady() const override { return m_ready; }
    void Place(float x, float z, float cellSize) override;
    int LiveImpulses() const override { return static_cast<int>(m_impulses.size()); }
    // The surface's height at (x, z) now.
    float HeightAt(float x, float z) const;
    // Everything the picture of the surface follows from (two equal keys draw the same).
    std::vector<float> StateKey() const;
    // The surface's triangles on the picture through the camera set last, in the order drawn.
    void Triangles(std::vector<NRaster::SFilled>& triangles) const;

    CResourceManager* m_resMgr = nullptr;

private:
    struct SImpulse {
        float x, z, strength;
        std::uint32_t age;
    };
    CRenderer3D& m_renderer;
    bool m_ready = false;
    bool m_mirrored = false;
    float m_size = 0;
    float m_centreX = 0, m_centreZ = 0;
    int m_columns = 0, m_rows = 0, m_split = 2;
    std::uint32_t m_colour = 0xC0285A8Cu;
    float m_amplitude = 0.15f, m_wavelength = 6.0f, m_speed = 1.0f;
    std::uint32_t m_steps = 0;
    std::vector<SImpulse> m_impulses;
};

// The engine's one particle system (see IParticleSystem).
class CParticleSystem final : public IParticleSystem {
public:
    CParticleSystem(CRenderer3D& renderer, CRenderer2D& renderer2D);
    ~CParticleSystem();
    CParticleSystem(const CParticleSystem&) = delete;
    CParticleSystem& operator=(const CParticleSystem&) = delete;
    int LoadEffect(const char* file) override;
    void ReleaseEffect(int effect) override;
    int NewEmitter(int effect, float x, float y, float z, float scale) override;
    bool HasEmitter(int effect, int emitter) const override;
    void RemoveEmitter(int emitter) override;
    void Burst(int effect, float x, float y, float z, int count) override;
    void Start() override;
    void Step() override;
    void Draw() override;
    void Stop() override;
    int LiveParticles() const override { return static_cast<int>(m_particles.size()); }

    CResourceManager* m_resMgr = nullptr;
    // The most particles alive at once; more are not made.
    static constexpr std::size_t MAX_PARTICLES = 4000;

    // One kind of particle of an effect, as its description gives it.
    struct SKind {
        float rate = 10.0f;  // particles a second of an emitter
        std::uint32_t life = 1000;  // ms
        float velocity[3] = {0.0f, 1.0f, 0.0f};  // world units a second
        float spread = 0.2f;  // random part of the velocity, each axis
        float sizeFrom = 0.5f, sizeTo = 0.5f;  // world units
        std::uint32_t colourFrom = 0xFFFFFFFFu, colourTo = 0x00FFFFFFu;
        bool additive = false;
    };
    // Reads an effect description (text, see docs); false for a bad one.
    static bool ParseEffect(const std::string& text, std::vector<SKind>& kinds);

private:
    struct SEmitter {
        int effect;
        float at[3];
        float scale;
        std::vector<float> due;  // particles owed per kind
    };
    struct SParticle {
        const SKind* kind;
        float at[3];
        float velocity[3];
        float scale;
        std::uint32_t age;
    };
    void Spawn(const SKind& kind, const float* at, float scale);
    float Random();

    CRenderer3D& m_renderer;
    CRenderer2D& m_renderer2D;
    bool m_running = false;
    std::map<int, std::vector<SKind>> m_effects;
    std::map<int, SEmitter> m_emitters;
    std::vector<SParticle> m_particles;
    int m_lastEffect = 0, m_lastEmitter = 0;
    std::uint32_t m_seed = 0x2545F491u;
    CTexture* m_sprite = nullptr;
    // The sprites as drawn last: what they were drawn from (where, how large, their colours,
    // the picture's size and clip, and the picture and depths under them) and what they left.
    struct SDrawn {
        bool valid = false;
        std::vector<float> key;
        int bounds[4] = {};
        std::vector<std::uint32_t> pixelsBefore, pixelsAfter;
        std::vector<float> depthBefore, depthAfter;
    };
    SDrawn m_drawn;
};

class CRenderer3D final : public IRenderer3D {
public:
    CRenderer3D(CDevice& device, CRenderer2D& renderer2D, CObjectFactory& objects);
    int FrameCount() const override { return 0; }
    bool SetProjection(IEngineObject* camera, float nearPlane) override;
    void RenderScene(IEngineObject* camera) override;
    void SetMatrices(const float* projection, const float* view, float nearPlane) override;
    void DrawNode(ITransformationNode* node) override;
    void BeginMirror() override;
    void EndMirror() override;
    void DrawWater(bool mirror) override;
    void SetLevelOfDetail(float level) override;
    float LevelOfDetail() const override { return m_lod; }
    bool CheckRenderTargetFormat(std::int32_t format) const override
    {
        return format == FORMAT_X8R8G8B8 || format == FORMAT_A8R8G8B8;
    }
    // Forgets what was kept of the last scene and water drawn: the picture drawn into changed.
    void PictureChanged()
    {
        m_lastScene.valid = false;
        m_lastWater.valid = false;
        m_keptWater.valid = false;
    }

    // Records a call in the engine's one log.
    void Record(const std::string& text) { m_renderer2D.RecordCall(text); }
    // The device's Clear: fills the viewport's part of the picture and of the depth buffer.
    void ClearViewport(const Viewport& viewport, std::uint32_t flags, std::uint32_t colour, float depth);
    // The depth buffer for a picture of the size (made at 1.0 when the size changes).
    float* DepthBuffer(int width, int height)
    {
        m_renderer2D.LayWaitingGround();
        EnsureDepth(width, height);
        float* depth = Depth();
        DepthWritten();  // the caller may write
        return depth;
    }
    // A world point on the picture through the camera set last: x, y in pixels, the depth, and
    // the distance before the camera; false when it lies before the near plane.
    bool ToScreen(const float* world, float* out) const;
    // Fills a triangle of picture points (x, y, depth) with the corners' colours, depth-tested
    // and writing depth, blended by alpha when blend is set; kept to the viewport.
    void FillTriangle(const float* a, const float* b, const float* c, std::uint32_t ca, std::uint32_t cb,
                      std::uint32_t cc, bool blend, std::uint32_t* pixels, int width, int height, const Viewport& vp);
    // Fills triangles in their order into the picture of the 2D renderer, band by band on its
    // worker threads when they cover enough: the same picture and depths as one thread.
    void FillTriangles(const NRaster::SFilled* triangles, std::size_t count);
    // What a draw into a picture of the size through the viewport is kept to.
    static NRaster::SClip ClipOf(const Viewport& vp, int width, int height);
    // The projection's vertical scale (pixels per world unit at distance 1 is this times half
    // the viewport's height).
    float YScale() const { return m_projection[5]; }
    CWaterSurface& Water() { return m_water; }
    // The water's triangles through the camera set last, set up once for each state of the
    // water, the camera, the viewport and the picture's size.
    const std::vector<NRaster::SFilled>& WaterTriangles();
    Viewport CurrentViewport() const { return m_device.GetViewport(); }
    CRenderer2D& Renderer2D() { return m_renderer2D; }

    // The depth buffer for a picture of the size, of which the caller reads and writes rows
    // [y0, y1) only: the depths owed are written out there alone.
    float* DepthRows(int width, int height, int y0, int y1)
    {
        m_renderer2D.LayWaitingGround();
        EnsureDepth(width, height);
        if (m_owed.valid)
            PayDepth(std::clamp(y0, 0, height), std::clamp(y1, 0, height));
        DepthWritten();
        return m_depth.data();
    }
    // The depths of a picture of the size, when all of them are owed at one value (a clear of
    // all of them, nothing written since): that value.
    std::optional<float> OwedDepth(int width, int height)
    {
        EnsureDepth(width, height);
        if (OwedWhole() && !m_owed.over)
            return m_owed.value;
        return std::nullopt;
    }
    // The depths owed from now on are those of `depths` (the whole buffer): a draw over depths
    // owed at one value wrote them.
    void OweDepths(std::shared_ptr<const std::vector<float>> depths)
    {
        m_owed.over = depths->data();
        m_owed.stride = static_cast<std::size_t>(m_depthW);
        m_owed.region = NRaster::SRegion{0, 0, m_depthW, m_depthH};
        m_owed.hold = std::move(depths);
        DepthWritten();
    }

private:
    void EnsureDepth(int width, int height);
    // The depth buffer written out (see SDepthOwed).
    float* Depth()
    {
        // The backdrop that waits writes no depth: it may wait on.
        m_renderer2D.LayWaitingOverBackdrop();
        if (m_owed.valid)
            PayDepth(0, m_depthH);
        return m_depth.data();
    }

public:
    // The water waits to be drawn: drawn where nothing covers it once the ground comes, or
    // anywhere when something else comes first.
    bool WaterWaits() const { return m_waitingWater.valid; }
    // The depths were all cleared since the waiting water: its own depths are gone.
    bool WaitingWaterUnderClear() const { return m_waitingWater.valid && m_waitingWater.depthCleared; }
    // Draws the water that waits, except in the rows marked in `covered` (those only when its
    // depths were cleared since; null: every row).
    void DrawWaitingWater(const std::vector<std::uint8_t>* covered);

private:
    // Writes out the owed depths of the rows [y0, y1) not written out yet.
    void PayDepth(int y0, int y1);
    // Every row's depths are owed.
    bool OwedWhole() const { return m_owed.valid && m_owedRows == m_depthH; }
    // Draws the mirror image the nodes drawn into it since BeginMirror ask for, unless it holds
    // that already; false while it is blank or of another size than the picture.
    bool MirrorReady(int width, int height);

    // The bounds of the triangles filled since the last ResetTouched (columns x0..x1, rows
    // y0..y1, ends excluded; nothing when x0 >= x1).
    void ResetTouched() { m_touched[0] = m_touched[1] = m_touched[2] = m_touched[3] = 0; }
    void Touch(const NRaster::CTriangle& triangle);
    void DrawBox(const SPlacedBox& box, std::uint32_t* pixels, int width, int height, const Viewport& vp);
    // A box that casts a shadow and the shadow it casts.
    struct SCaster {
        SPlacedBox box;
        const CShadow* shadow;
    };
    // Darkens the picture where the casters' shadows fall on their planes (no depth read or
    // written: the casters are drawn over them).
    void DrawShadows(const std::vector<SCaster>& casters, std::uint32_t* pixels, int width, int height,
                     const Viewport& vp);

    // The last scene drawn: what it was drawn from (the boxes, the camera's matrices, the
    // viewport, the picture's size and the depths of the viewport before) and what it wrote
    // there (the pixels it wrote, 0 elsewhere, and the depths after). A scene drawn again from
    // the same writes the same: the kept writes are laid over the picture instead of
    // rasterising the boxes again.
    struct SSceneFrame {
        bool valid = false;
        std::vector<SPlacedBox> boxes;
        float view[16] = {};
        float projection[16] = {};
        float nearPlane = 0.0f;
        float lod = 0.0f;
        Viewport viewport;
        int width = 0, height = 0;
        // What the boxes' triangles reach (the only part of the picture they read or write).
        int bounds[4] = {};
        // The pixels written, as runs along the rows: run i puts overlay[at..] at columns x0..x1.
        struct SRun {
            int y, x0, x1;
            std::size_t at;
        };
        std::vector<SRun> runs;
        std::vector<std::uint32_t> overlay;
        std::vector<float> depthBefore, depthAfter;
        // The depths before were one cleared value over all that was reached.
        bool depthBeforeCleared = false;
        float depthBeforeValue = 0.0f;
    };
    bool SameSceneFrame(const std::vector<SPlacedBox>& boxes, const Viewport& vp, int width, int height) const;
    CWaterSurface m_water{*this};
    SSceneFrame m_lastScene;
    std::vector<std::uint32_t> m_scratch;
    int m_touched[4] = {};
    // The water as drawn last over the kept scene: what it was drawn from (its state, the
    // picture and depths under it) and the picture and depths it left.
    struct SWaterFrame {
        bool valid = false;
        std::vector<float> key;
        int bounds[4] = {};  // what its triangles reach
        std::vector<std::uint32_t> pixelsBefore, pixelsAfter;
        std::vector<float> depthBefore, depthAfter;
    };
    SWaterFrame m_lastWater;
    // The water's triangles and what they were set up from.
    std::vector<NRaster::SFilled> m_waterTriangles;
    std::vector<std::uint32_t> m_waterTrianglesKey;
    bool m_waterTrianglesValid = false;
    // What DrawWater did last: what it was drawn from (the triangles' key, the mirror image's
    // version when laid under the water, the picture and depths over the part it reaches) and
    // what it left there. Drawn again from the same it leaves the same, which is laid in.
    struct SKeptWater {
        bool valid = false;
        std::vector<std::uint32_t> key;
        std::vector<std::uint32_t> pixelsBefore, pixelsAfter;
        std::vector<float> depthBefore;
        // The depths after, in a buffer of the picture's size (only the part reached is kept):
        // over depths owed at one value the water writes its own straight into it.
        std::vector<float> depthAfter;
        // The depths before were one cleared value over all that was reached.
        bool depthBeforeCleared = false;
        float depthBeforeValue = 0.0f;
    };
    SKeptWater m_keptWater;
    // The key DrawWater drew from last, kept or not.
    std::vector<std::uint32_t> m_lastWaterKey;
    // The mirror image: its pixels (0 where nothing was drawn) and depths, the picture's size;
    // blank (nothing drawn since BeginMirror) until a node is drawn into it. The nodes drawn into
    // it are noted (their boxes as reflected, with the camera and viewport of the call) and drawn
    // when the water lays the image under it; the image is drawn again only when the notes
    // differ from those it was drawn from, which bumps its version.
    struct SMirrorDraw {
        std::vector<SPlacedBox> boxes;
        float view[16] = {};
        float projection[16] = {};
        float nearPlane = 0.0f;
        Viewport viewport;
    };
    bool m_mirroring = false;
    bool m_mirrorBlank = true;
    int m_mirrorW = 0, m_mirrorH = 0;
    std::vector<SMirrorDraw> m_mirrorWanted, m_mirrorDrawn;
    bool m_mirrorDrawnValid = false;
    std::uint32_t m_mirrorVersion = 0;
    std::vector<std::uint32_t> m_mirror;
    std::vector<float> m_mirrorDepth;
    // What the image drawn last reached (all else of it is blank).
    NRaster::SRegion m_mirrorReach{0, 0, 0, 0};

    CDevice& m_device;
    CRenderer2D& m_renderer2D;
    CObjectFactory& m_objects;
    // View and projection, row-vector convention (p' = p * M).
    float m_view[16] = {};
    float m_projection[16] = {};
    float m_near = 0.1f;
    float m_lod = 0.0f;
    std::vector<float> m_depth;
    // The part of the depth buffer the last clear filled with one value, while nothing has
    // written depths since.
    struct SClearedDepth {
        bool valid = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float value = 0.0f;
    };
    SClearedDepth m_cleared;
    void DepthWritten() { m_cleared.valid = false; }
    // Depths not yet written into the buffer: the whole buffer at one value (a clear of all of
    // it), with, when `over` is set, the depths of a part kept by a draw over it. Written out
    // when the buffer is next read or written; a clear of the whole buffer drops them.
    struct SDepthOwed {
        bool valid = false;
        float value = 1.0f;
        // The part's first depth; the next row's is `stride` on.
        const float* over = nullptr;
        std::size_t stride = 0;
        NRaster::SRegion region{0, 0, 0, 0};
        // What holds the part's depths, when the owed depths do.
        std::shared_ptr<const std::vector<float>> hold;
    };
    SDepthOwed m_owed;
    // Water drawn over depths all owed at one value while the ground laid last covered rows of
    // the picture: what it is drawn from, kept until it is drawn.
    struct SWaitingWater {
        bool valid = false;
        std::vector<NRaster::SFilled> triangles;
        bool withMirror = false;
        NRaster::SRegion reach{0, 0, 0, 0};
        int width = 0, height = 0;
        float under = 1.0f;  // the value the depths were owed at
        bool depthCleared = false;  // all the depths were cleared since
    };
    SWaitingWater m_waitingWater;
    std::vector<float> m_waterDepths;  // the waiting water's depths, when they are cleared since
    // While depths are owed: the rows still owed (1) and how many they are.
    std::vector<std::uint8_t> m_rowOwed;
    int m_owedRows = 0;
    int m_depthW = 0;
    int m_depthH = 0;
};

class CNode final : public ITransformationNode {
public:
    CNode(int type, std::string name);
    bool IsOfType(int type) const override { return type == m_type; }
    int Type() const override { return m_type; }
    const char* Name() const override { return m_name.c_str(); }
    ITransformationNode* Parent() const override { return m_parent; }
    ITransformationNode* FirstChild() const override { return m_children.empty() ? nullptr : m_children.front(); }
    ITransformationNode* NextSibling() const override;
    void SetVisible(bool visible) override { m_visible = visible; }
    bool IsVisible() const override { return m_visible; }
    void SetName(const char* name) override { m_name = name ? name : ""; }
    const float* LocalMatrix() const override { return m_local; }
    // Worked out at each call from the chain of parents.
    const float* WorldMatrix() const override;
    void SetLocalMatrix(const float* matrix) override;

    CNode* m_parent = nullptr;
    std::vector<CNode*> m_children;
    // Geometry's shape (none: nothing is drawn) and a camera's placement.
    SBox m_box;
    SCamera m_camera;
    // The key track: translations at times (ms from the track's start, ascending), linear
    // between keys and held after the last; a looping track starts again after its last key.
    struct SKey {
        std::uint32_t ms = 0;
        float at[3] = {};
    };
    std::vector<SKey> m_keys;
    bool m_loop = false;
    // A mesh's shadow settings (0 and 1 both set: it casts the shadows above it).
    int m_shadow[3] = {0, 0, 0};
    std::uint32_t m_trackTime = 0;
    // Moves the track on and sets the translation; true when the node has a moving track.
    bool Advance(std::uint32_t ms);
    bool Moves() const { return m_keys.size() > 1; }

private:
    int m_type;
    std::string m_name;
    bool m_visible = true;
    float m_local[16];
    mutable float m_world[16];
};

class CObjectFactory;

// A planar shadow (see IShadow): its root and light are nodes of the factory, forgotten when
// they are destroyed.
class CShadow final : public IShadow {
public:
    CShadow(CObjectFactory& owner, std::string name, CNode* root)
        : m_owner(owner), m_name(std::move(name)), m_root(root)
    {
    }
    const char* Name() const override { return m_name.c_str(); }
    void SetLight(IEngineObject* light) override;
    void SetPlane(const float* plane) override;
    void Release() override;
    // The direction toward the light (of length 1) and the plane, when the shadow casts.
    bool Casting(float* towardLight, float* plane) const;

    CObjectFactory& m_owner;
    std::string m_name;
    CNode* m_root;
    CNode* m_light = nullptr;
    float m_plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_vectors[2][4] = {};
};

class CObjectFactory final : public IObjectFactory, public IShadowSystem {
public:
    CObjectFactory();
    IEngineObject* Create(int type) override;
    ITransformationNode* WorldRoot() override { return m_root; }
    ITransformationNode* Find(const char* name, int type, ITransformationNode* below) override;
    void LoadScene(const char* file, ITransformationNode* node) override;
    void DestroyNode(ITransformationNode* node) override;
    void ResetWorld() override;
    void Attach(ITransformationNode* node, ITransformationNode* parent) override;
    void PrepareScene() override;
    void EnableLight(int index, int on) override;
    void ResetLight(int index) override;
    bool IsLightOn(int index) const override;
    void SelectScene(const char* name) override;
    const char* SelectedScene() const override;
    void AdvanceTracks(ITransformationNode* below, std::uint32_t ms) override;
    ITransformationNode* Clone(ITransformationNode* node, ITransformationNode* parent, const char* name) override;

    IShadow* CreateShadow(const char* name, ITransformationNode* root, const float* first,
                          const float* second) override;
    bool SetMeshSetting(IEngineObject* mesh, int setting, int value) override;
    int LiveShadows() const override { return static_cast<int>(m_shadows.size()); }
    const std::vector<std::unique_ptr<CShadow>>& Shadows() const { return m_shadows; }
    // The factory's node that is the object, or null.
    CNode* Held(const IEngineObject* object) const;
    void DropShadow(CShadow* shadow);
    // The shadow that casts the mesh (a live shadow above it with a light and a plane; the
    // first of them), or null.
    const CShadow* ShadowOf(const CNode& mesh) const;

    CResourceManager* m_resMgr = nullptr;
    // Where the factory's calls are recorded.
    CRenderer2D* m_recorder = nullptr;

private:
    CNode* Own(int type, const std::string& name);
    void Detach(CNode* node);
    void DestroyTree(CNode* node);
    std::map<CNode*, std::unique_ptr<CNode>> m_nodes;
    CNode* m_root = nullptr;
    CNode* m_selected = nullptr;
    std::vector<std::unique_ptr<CShadow>> m_shadows;
    std::array<bool, 8> m_lights{};
};

// The running engine's parts (null while it is not started), for objects that outlive a call.
CRenderer2D* RunningRenderer2D();
CResourceManager* RunningResources();
// The running engine's water surface and particle system, or null while it is not started.
IWaterSurface* RunningWater();
IParticleSystem* RunningParticles();
// A new sea-map renderer, or null while the engine is not started.
ISeaMapRenderer* NewSeaMapRenderer();

// The engine's world manager (see IWorldManager) over the object factory's scene graph.
class CWorlds final : public IWorldManager {
public:
    explicit CWorlds(IObjectFactory& objects) : m_objects(objects) {}
    ITransformationNode* Target() override { return m_objects.WorldRoot(); }
    void LoadWorld(ITransformationNode* target, const char* name) override;
    void Activate() override;
    void DestroyWorld() override;
    ITransformationNode* LoadedWorld() const override;
    void Report(IBaseException* exception) override;
    const char* LastReport() const override { return m_lastReport.c_str(); }

private:
    IObjectFactory& m_objects;
    // The loaded world's node name (empty: none); the node is looked up, since a reset of the
    // world takes it along.
    std::string m_worldNode;
    std::string m_lastReport;
};

}  // namespace NVantorra::NEngine

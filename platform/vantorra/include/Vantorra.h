// The 3D engine "Vantorra": the stand-in module the 2D library and the game load at run time.
// Its two exports fill seven interface pointers; everything else goes through them.
//
// Backends: a headless recording backend (every renderer call is logged with its arguments and
// the renderer state; textures keep their size and pixels) and a software framebuffer backend
// that draws into a 32-bit RGBA picture for a window to present.
//
// Files are read through the archive container the resource manager is given (the data
// folder's container); the formats are ours and described in docs/ARCHITECTURE.md.
#pragma once

#include "OrvaneArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NVantorra {

// Values of the start export. start1 is the interface version; start2 picks the backend (the
// first start decides; later starts keep it).
constexpr std::uint32_t VANTORRA_INTERFACE_VERSION = 0x00010000u;
constexpr std::uint32_t VANTORRA_BACKEND_DEFAULT = 0;  // TM2_VANTORRA_BACKEND=framebuffer, else recording
constexpr std::uint32_t VANTORRA_BACKEND_RECORDING = 1;
constexpr std::uint32_t VANTORRA_BACKEND_FRAMEBUFFER = 2;

// Resource kinds of the resource manager.
constexpr int RESRC_TEXTURE = 5;
constexpr int RESRC_TRITEXTURE = 6;
constexpr int RESRC_BITMAPFONT = 7;
constexpr int RESRC_DATA = 8;
constexpr int RESRC_CURSOR = 12;
constexpr int RESRC_TRUETYPEFONT = 14;
// A blank texture of a given size (TextureParam), filled by its owner through Lock; kind 2 is
// the same.
constexpr int RESRC_NEWTEXTURE = 2;
constexpr int RESRC_BLANKTEXTURE = 3;
// A video (IResrcVideo) played on a texture of its own; the parameter is kept for callers.
constexpr int RESRC_VIDEO = 251;
// A texture the device can draw into (IDevice::SetRenderTarget), made by its name with a
// TextureParam: 1 to 4096 pixels each way, format FORMAT_X8R8G8B8 or FORMAT_A8R8G8B8 (any other
// gives null); it starts opaque black.
constexpr int RESRC_RENDERTARGET = 17;

// Texture formats a render target may have.
constexpr std::int32_t FORMAT_A8R8G8B8 = 21;
constexpr std::int32_t FORMAT_X8R8G8B8 = 22;

// Object types of the object factory.
constexpr int OBJ_GEOMETRY = 11;
constexpr int OBJ_CAMERA = 13;
constexpr int OBJ_TRANSFORMATION = 32;

// Flags of the device's Clear.
constexpr std::uint32_t CLEAR_TARGET = 1;
constexpr std::uint32_t CLEAR_ZBUFFER = 2;

// The part of the picture the 3D renderer draws into, in pixels, and its depth range.
struct Viewport {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

// Error codes.
constexpr int ERR_GENERIC = 1;
constexpr int ERR_NOT_FOUND = 2;
constexpr int ERR_BAD_FORMAT = 3;
constexpr int ERR_TYPE_MISMATCH = 12;

class IBaseException {
public:
    virtual ~IBaseException() = default;
    // Adds a source location to the exception's trace.
    virtual void AddSourceLocation(const char* file, int line) = 0;
    // Frees the exception object.
    virtual void Release() = 0;
    virtual int Code() const = 0;
    virtual const char* Text() const = 0;
};

class IGenericException : public IBaseException {};

class IErrorFactory {
public:
    virtual IGenericException* Create(int code, const char* source, int line) = 0;

protected:
    ~IErrorFactory() = default;
};

// Reference-counted resources.
class IResource {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual int Kind() const = 0;
    virtual const char* Name() const = 0;

protected:
    virtual ~IResource() = default;
};

// A picture: 32-bit pixels 0xAARRGGBB, rows top to bottom.
class IResrcTexture : public IResource {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual const std::uint32_t* Pixels() const = 0;
    // Keeps the texture resident; answers the number of pings so far.
    virtual std::uint32_t Ping() = 0;
    // Width x height writable pixels (0xAARRGGBB) until Unlock.
    virtual std::uint32_t* Lock() = 0;
    virtual void Unlock() = 0;
};

// A video file played on a texture: frames follow the play position (timeGetTime).
class IResrcVideo : public IResource {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int FrameCount() const = 0;
    // Length in ms.
    virtual std::uint32_t Length() const = 0;
    // Plays from the beginning.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Pause(bool pause) = 0;
    // Play position in ms.
    virtual std::uint32_t Position() const = 0;
    virtual void Seek(std::int64_t ms) = 0;
    // The frame the play position stands in (0 to FrameCount - 1).
    virtual int CurrentFrame() const = 0;
    // True until a frame has been decoded: there is nothing to show yet.
    virtual bool NothingToShow() = 0;
    // The texture holding the frame due now (decoded on the call).
    virtual IResrcTexture* CurrentTexture() = 0;
};

class IResrcData : public IResource {
public:
    virtual const std::uint8_t* Data() const = 0;
    virtual std::uint32_t Size() const = 0;
};

struct FontRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

class IResrcFont : public IResource {
public:
    virtual int CharHeight() const = 0;
    virtual int CharWidth() const = 0;
    virtual int Ascent() const = 0;
    // Negative: below the base line.
    virtual int Descent() const = 0;
    // Width of the text in pixels; rect = {0, 0, width, height}.
    virtual FontRect Measure(const char16_t* text, std::size_t length) const = 0;
};
using IResrcBitmapFont = IResrcFont;
using IResrcTrueTypeFont = IResrcFont;

class IResrcCursor : public IResource {
public:
    virtual void* Icon() const = 0;
};

// Parameter of a blank texture (kind 3): 1 to 4096 pixels each way; format and levels are kept.
struct TextureParam {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t format = 21;
    std::int32_t levels = 1;
};

// Parameter of a TrueType font load (kind 14).
struct TrueTypeParam {
    std::uint32_t style = 0;
    std::int32_t size = 0;
    std::int16_t flag = 0;
    const char* source = nullptr;
    std::uint32_t extra = 0;
};

// Parameter of a cursor load (kind 12).
struct CursorParam {
    std::uint32_t hotX = 0;
    std::uint32_t hotY = 0;
    void* icon = nullptr;
};

class IResourceManager {
public:
    // All file access goes through this container.
    virtual void SetContainer(arc_container container) = 0;
    virtual arc_container Container() const = 0;
    // A counted resource (one reference for the caller) or null. param: kind 7 the source
    // file name (const char*), kind 14 a TrueTypeParam, kind 12 a CursorParam; else unused.
    virtual IResource* Load(const char* name, int kind, const void* param, int reserved) = 0;

protected:
    ~IResourceManager() = default;
};

// A counted handle to an engine resource of a kind.
template <class T, int Kind, int Flags>
class CResrcButtler {
public:
    CResrcButtler() = default;
    explicit CResrcButtler(T* resource) : m_p(resource) {}  // takes the caller's reference
    CResrcButtler(const CResrcButtler& o) : m_p(o.m_p)
    {
        if (m_p)
            m_p->AddRef();
    }
    CResrcButtler& operator=(const CResrcButtler& o)
    {
        if (o.m_p)
            o.m_p->AddRef();
        Reset();
        m_p = o.m_p;
        return *this;
    }
    ~CResrcButtler() { Reset(); }

    bool Load(IResourceManager* mgr, const char* name, const void* param = nullptr)
    {
        Reset();
        if (mgr)
            m_p = static_cast<T*>(mgr->Load(name, Kind, param, 0));
        return m_p != nullptr;
    }
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

class ICursorDevice {
public:
    virtual void Show(bool show) = 0;
    virtual bool IsShown() const = 0;
    virtual void SetImage(IResrcCursor* cursor) = 0;
    // Follows the mouse in the window; safe from any thread.
    virtual void UpdatePosition(void* window) = 0;

protected:
    ~ICursorDevice() = default;
};

// A picture the image reader decoded: 32-bit pixels 0xAARRGGBB, rows top to bottom, writable
// until Release frees it.
class IImage {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual std::uint32_t* Pixels() = 0;
    virtual void Release() = 0;

protected:
    ~IImage() = default;
};

// Texture operations a device can blend with (its texture-operation capabilities).
inline constexpr std::uint32_t TEXOPCAPS_BUMPENVMAP = 0x00200000;
inline constexpr std::uint32_t TEXOPCAPS_DOTPRODUCT3 = 0x00800000;

class IDevice {
public:
    // The image reader: PNG pictures of any colour type and Windows bitmaps (uncompressed, 8 bits
    // a pixel with a palette, 24 or 32 bits), up to 4096 x 4096, decoded to 32-bit pixels (a
    // bitmap is opaque unless its 32-bit pixels carry an alpha). The type names the format by a
    // file name's extension ("?.bmp", ".png"); null or empty tells it from the bytes. Bytes that
    // are no picture of the type throw IGenericException* with ERR_BAD_FORMAT.
    virtual IImage* DecodeImage(const void* data, std::size_t size, const char* type) = 0;
    // The same with the bytes of a file on disc, read by its path: a file that cannot be read
    // throws ERR_NOT_FOUND.
    virtual IImage* ReadImageFile(const char* path, const char* type) = 0;
    // 14 values: [0] width, [1] height, [7] windowed.
    virtual bool SetPresentationParameters(const std::uint32_t* params) = 0;
    virtual void GetPresentationParameters(std::uint32_t* params) const = 0;
    virtual ICursorDevice* CursorDevice() = 0;
    // Shows the finished frame in the window (the framebuffer backend's picture, scaled to the
    // window's client area); true when there was a picture to show.
    virtual bool Present(void* window) = 0;
    // Writes the picture of the last frame as a PNG file; false without a picture or when the
    // file cannot be written.
    virtual bool SaveScreenshot(const char* path) = 0;
    // The picture of the last frame: its size, and its width x height pixels (0xAARRGGBB, rows
    // top down) copied into pixels when capacity (in pixels) holds them all. False without a
    // picture or when the buffer is missing or too small; the size is set whenever there is one.
    virtual bool CaptureFrame(std::uint32_t* pixels, std::size_t capacity, int* width, int* height) = 0;
    // Clears the viewport's part of the picture (CLEAR_TARGET, to the colour 0xAARRGGBB) and of
    // the depth buffer (CLEAR_ZBUFFER, to the depth); the stencil value is kept for callers.
    virtual void Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil) = 0;
    // The whole picture with depths 0 to 1 until one is set; drawing and clearing keep to the
    // part of a viewport that lies on the picture.
    virtual Viewport GetViewport() const = 0;
    virtual void SetViewport(const Viewport& viewport) = 0;
    // The texture operations the device blends with, as TEXOPCAPS_ bits.
    virtual std::uint32_t TextureOpCaps() const = 0;
    // Where the renderers draw: a render target (RESRC_RENDERTARGET), or the picture (null).
    // While a target is set, drawing, clearing and the whole viewport are the target's; the
    // picture stays as it was until the target is taken back. False (nothing changed) for a
    // texture that is no render target.
    virtual IResrcTexture* GetRenderTarget() const = 0;
    virtual bool SetRenderTarget(IResrcTexture* target) = 0;

protected:
    ~IDevice() = default;
};

// Colour operations of the 2D renderer.
enum R2D_COLOROPS : int {
    R2D_COLOROP_NONE = 0,
    R2D_COLOROP_MODULATE = 4,
    R2D_COLOROP_MAX = 14,
};

// Clip modes of the 2D renderer.
enum R2D_CLIPOPS : int {
    R2D_CLIP_OFF = 0,
    R2D_CLIP_ON = 1,
};

struct Vertex2D {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    std::uint32_t colour = 0xFFFFFFFFu;
};

// Blend settings of the 2D renderer: how a drawn pixel meets the picture. Normal and the settings
// 7, 8 and 16 put the pixel over the picture by its alpha; additive and the settings 2 and 12 add
// the pixel, weighted by its alpha, to what is there. Other values blend as normal and are kept.
enum R2D_BLENDMODES : int {
    R2D_BLEND_NORMAL = 0,
    R2D_BLEND_ADDITIVE = 1,
    R2D_BLEND_BODY = 8,
    R2D_BLEND_GLOW = 12,
    R2D_BLEND_OVERLAY = 16,
};

// A corner of a ground quad: screen position, depth, the texel positions of the two stages
// (0 to 1 across the texture; stage 1 repeats past 1) and the corner's colour.
struct GroundVertex {
    float x = 0;
    float y = 0;
    float z = 0;
    float u0 = 0;
    float v0 = 0;
    float u1 = 0;
    float v1 = 0;
    std::uint32_t colour = 0xFFFFFFFFu;
};

struct TEXTPOLY3D {
    float x[4] = {};
    float y[4] = {};
};

struct ClipRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct LinePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

class IRenderer2D {
public:
    virtual void BeginBatch() = 0;
    virtual void EndBatch() = 0;
    virtual int GetClipMode() const = 0;
    virtual void SetClipMode(int mode) = 0;
    virtual ClipRect GetClipRect() const = 0;
    virtual void SetClipRect(const ClipRect& rect) = 0;
    // Answers the previous constant colour.
    virtual std::uint32_t SetConstantColor(std::uint32_t colour) = 0;
    virtual void SetColorOp(int op) = 0;
    virtual void SetColor(std::uint32_t colour) = 0;
    virtual void SetZ(float z) = 0;
    virtual void SelectTexture(IResrcTexture* texture) = 0;
    virtual void SelectTriangleTexture(IResrcTexture* texture) = 0;
    virtual void Blit(int dx, int dy, int sx, int sy, int sw, int sh) = 0;
    virtual void BlitScaled(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) = 0;
    // Fills the rectangle in the current colour (blended by its alpha, clipped).
    virtual void FillRect(int x, int y, int w, int h) = 0;
    virtual void DrawIndexedTriangles(const Vertex2D* vertices, const std::uint16_t* indices, int vertexCount,
                                      int triangleCount) = 0;
    virtual void SelectFont(IResrcFont* font) = 0;
    virtual int GetTextAlign() const = 0;
    virtual void SetTextAlign(int align) = 0;
    virtual void GetTextPos(int& x, int& y) const = 0;
    virtual void SetTextPos(int x, int y) = 0;
    // Draws (when draw is true) with the base line starting at the text position, and answers
    // the measured rectangle.
    virtual void TextOut(const char* text, bool draw, FontRect* measured) = 0;
    virtual void TextOut(const char16_t* text, bool draw, FontRect* measured) = 0;
    virtual void PolyText(const char* text, const TEXTPOLY3D* poly) = 0;
    virtual void PolyText(const char16_t* text, const TEXTPOLY3D* poly) = 0;
    // Draws the connected segments through the points, one pixel wide, in the constant colour
    // (blended by its alpha, clipped); both end pixels of every segment are drawn.
    virtual void DrawPolyline(const LinePoint* points, int count) = 0;
    // Draws the selected texture's source rectangle into (x, y, w, h) like BlitScaled, tested
    // against the device's depth buffer: the top row lies at `depth` and the depth grows by
    // `depthStep` from the top edge to the bottom edge. A pixel is drawn where its depth is not
    // behind what the buffer holds; every pixel with any coverage writes its depth.
    virtual void DrawSpriteDepth(int x, int y, float depth, int w, int h, float depthStep, int sx, int sy, int sw,
                                 int sh) = 0;
    // The text mode of the following text calls (0 the texture-page texts, 2 the sea map's
    // labels); kept and recorded, both draw alike here.
    virtual void SetTextMode(int mode) = 0;
    // The blend setting of every following draw (R2D_BLENDMODES); answers the previous one.
    virtual int SetBlendMode(int mode) = 0;
    virtual int GetBlendMode() const = 0;
    // Draws quads of four corners each (four indices a quad, corners in order around the quad)
    // with two texture stages: the colour is stage 0's texel times stage 1's texel times two (the
    // detail lightens and darkens the picture), times the corners' colour; the alpha is stage 0's
    // times the corners'. Stage 0 is held at its edges, stage 1 repeats. Pixels are tested
    // against the device's depth buffer as depth sprites are and write their depth; a quad with
    // a missing stage or an index past the corners is skipped.
    virtual void DrawGroundQuads(IResrcTexture* stage0, IResrcTexture* stage1, const GroundVertex* vertices,
                                 const std::uint16_t* indices, int vertexCount, int quadCount) = 0;

protected:
    ~IRenderer2D() = default;
};

class IEngineObject;
class ITransformationNode;

// The 3D renderer: draws the visible geometry of the world through a camera object into the
// device's viewport, depth-tested against the device's depth buffer.
class IRenderer3D {
public:
    virtual int FrameCount() const = 0;
    // Takes the projection the camera computes for the near-plane distance, for the aspect of the
    // current viewport; false (nothing changed) when the object is not a camera.
    virtual bool SetProjection(IEngineObject* camera, float nearPlane) = 0;
    // Draws the world's visible geometry as seen from the camera with the projection set last.
    virtual void RenderScene(IEngineObject* camera) = 0;
    // A camera of the caller's own: its projection and view matrices (16 values each, row-major,
    // row vectors) and the distance of its near plane (negative for an orthographic camera that
    // sees behind its eye). DrawNode and DrawWater draw through them.
    virtual void SetMatrices(const float* projection, const float* view, float nearPlane) = 0;
    // Draws the visible geometry below the node (the node's own too) through the matrices set
    // last, depth-tested against the device's depth buffer. Between BeginMirror and EndMirror it
    // draws into the mirror image instead: reflected in the plane y = 0 and darkened, with a
    // depth buffer of its own.
    virtual void DrawNode(ITransformationNode* node) = 0;
    // Clears the mirror image (the picture's size, nothing in it) for the draws that follow.
    virtual void BeginMirror() = 0;
    virtual void EndMirror() = 0;
    // Draws the water surface through the matrices set last; with mirror set, the mirror image
    // drawn last is laid under it first, so that the water shows it.
    virtual void DrawWater(bool mirror) = 0;
    // The level of detail of the models drawn from now on, 0 the most (the default) to 1 the
    // least; below it lie fewer shades: the light's contrast over a model's faces falls with it.
    virtual void SetLevelOfDetail(float level) = 0;
    virtual float LevelOfDetail() const = 0;
    // Whether the device draws into render targets of the texture format.
    virtual bool CheckRenderTargetFormat(std::int32_t format) const = 0;

protected:
    ~IRenderer3D() = default;
};

// Engine objects and the in-memory scene graph.
class IEngineObject {
public:
    virtual bool IsOfType(int type) const = 0;
    virtual int Type() const = 0;
    virtual const char* Name() const = 0;

protected:
    ~IEngineObject() = default;
};

class ITransformationNode : public IEngineObject {
public:
    virtual ITransformationNode* Parent() const = 0;
    virtual ITransformationNode* FirstChild() const = 0;
    virtual ITransformationNode* NextSibling() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetName(const char* name) = 0;
    // 4x4 matrices, row-major, row vectors (p' = p * M); identity at creation. The world matrix
    // is the local one times the parent's world matrix.
    virtual const float* LocalMatrix() const = 0;
    virtual const float* WorldMatrix() const = 0;
    // Replaces the local matrix (16 values); the world matrices of the node and of all below it
    // follow. A key track of the node sets it anew at its next advance.
    virtual void SetLocalMatrix(const float* matrix) = 0;

protected:
    ~ITransformationNode() = default;
};

class IObjectFactory {
public:
    // A new object of the type (owned by the factory, attached below the world root for
    // scene types), or null for an unknown type.
    virtual IEngineObject* Create(int type) = 0;
    virtual ITransformationNode* WorldRoot() = 0;
    virtual ITransformationNode* Find(const char* name, int type, ITransformationNode* below) = 0;
    // Loads a scene file (text, see docs) below the node; throws IGenericException* on failure.
    virtual void LoadScene(const char* file, ITransformationNode* node) = 0;
    virtual void DestroyNode(ITransformationNode* node) = 0;
    virtual void ResetWorld() = 0;
    virtual void Attach(ITransformationNode* node, ITransformationNode* parent) = 0;
    // Readies the world for drawing after a scene was loaded or set up.
    virtual void PrepareScene() = 0;
    // The scene's lights, 0-7, all off at the start: on = 1 switches one on, 0 off (another
    // index does nothing). ResetLight gives the light its first settings again; whether it is on
    // stays as it was.
    virtual void EnableLight(int index, int on) = 0;
    virtual void ResetLight(int index) = 0;
    virtual bool IsLightOn(int index) const = 0;
    // The scenes are the nodes right below the world root, each named by its scene. Selects the
    // scene of that name for the calls that follow; throws IGenericException* with ERR_NOT_FOUND
    // (the selection left as it was) when the root holds no node of that name.
    virtual void SelectScene(const char* name) = 0;
    // The name of the selected scene; empty while none is selected or once it is destroyed.
    virtual const char* SelectedScene() const = 0;
    // Moves the key tracks of the node and of every node below it on by ms milliseconds: each
    // tracked node's translation follows its track (see the scene files).
    virtual void AdvanceTracks(ITransformationNode* below, std::uint32_t ms) = 0;
    // A copy of the node and of everything below it (shapes, cameras, matrices, tracks, what is
    // shown) under the parent, the copy named by name; null for a node or parent the factory
    // does not hold, or a parent inside the node.
    virtual ITransformationNode* Clone(ITransformationNode* node, ITransformationNode* parent, const char* name) = 0;

protected:
    ~IObjectFactory() = default;
};

// The water surface of the scenes (feature 2 of the game's engine extension): a grid of cells
// at height 0, centred on the origin, whose waves and ripples move with each animation step.
// The 3D renderer draws it with every scene, depth-tested, tinted by the description's colour.
class IWaterSurface {
public:
    // Sets the surface up: cells of size x size world units, columns x rows of them, waves and
    // tint from the description file (text, see docs); flag 1 draws the finer grid. False (and
    // nothing drawn) for a bad size, grid or file.
    virtual bool Init(float size, int columns, int rows, const char* file, int flag) = 0;
    // One 40 ms step of the waves and ripples.
    virtual void Animate() = 0;
    // A ripple starting at (x, z) with the strength (world units of height); the surface keeps
    // at most MAX_IMPULSES at once, a further one is dropped (false).
    static constexpr int MAX_IMPULSES = 32;
    virtual bool SetImpulse(float x, float z, float strength) = 0;
    // The tint 0xAARRGGBB (alpha: how much of the picture under the water shows).
    virtual void SetColour(std::uint32_t colour) = 0;
    // The mirror image laid into the water; kept for callers, null for none.
    virtual void SetMirrorTexture(IResrcTexture* texture) = 0;
    // Whether the water a scene draws (IRenderer3D::RenderScene) shows the mirror image drawn
    // last under itself, where the water lies; Init and Release turn it off.
    virtual void SetMirrored(bool on) = 0;
    // Ends the surface: nothing is drawn until the next Init.
    virtual void Release() = 0;
    virtual bool IsReady() const = 0;
    // Moves the grid's centre to (x, z) and gives its cells the side (world units, above 0;
    // anything else keeps the cells); Init puts the centre back at the origin.
    virtual void Place(float x, float z, float cellSize) = 0;
    virtual int LiveImpulses() const = 0;

protected:
    ~IWaterSurface() = default;
};

// The particles (features 8 and 11 of the game's engine extension): effects read from
// description files, emitters placed in the world, stepped in 40 ms steps and drawn as depth
// sprites through the camera set last on the 3D renderer.
class IParticleSystem {
public:
    // The effect's number (from 1), 0 for a file that does not load.
    virtual int LoadEffect(const char* file) = 0;
    virtual void ReleaseEffect(int effect) = 0;
    // The emitter's number (from 1) at the world point; scale sizes its particles; 0 for an
    // effect not loaded.
    virtual int NewEmitter(int effect, float x, float y, float z, float scale) = 0;
    virtual bool HasEmitter(int effect, int emitter) const = 0;
    // The emitter stops; its particles live on to their end.
    virtual void RemoveEmitter(int emitter) = 0;
    // A burst of count particles of the effect at the point at once.
    virtual void Burst(int effect, float x, float y, float z, int count) = 0;
    virtual void Start() = 0;
    // One 40 ms step: emitters give their particles, particles move, fade and end.
    virtual void Step() = 0;
    // Draws the living particles, farthest first.
    virtual void Draw() = 0;
    // Ends the system: every particle, emitter and effect is given up.
    virtual void Stop() = 0;
    virtual int LiveParticles() const = 0;

protected:
    ~IParticleSystem() = default;
};

// The sea-map renderer (feature 0 of the game's engine extension): draws the sea map's picture,
// kept as tiles in a folder of the container, into a view of a fixed size. The folder holds
// "tiles.txt" ("size <map width> <map height> <tile side>") and the tiles
// "tile_<column>_<row>.png" (column and row from 0, each tile side x side pixels, the last ones
// cut to the map). Tiles are read on their first draw and kept. One object per user; Release
// frees it.
class ISeaMapRenderer {
public:
    // Reads the folder's tile list for a view of width x height pixels; detail is kept for the
    // caller (100 is the full picture). False (the renderer then draws nothing) when the folder
    // has no valid list.
    virtual bool Create(const char* folder, int width, int height, int detail) = 0;
    // Draws the map so that map pixel (scrollX, scrollY) lies at (x, y) of the picture, clipped
    // to the view's width x height there; outside the map the view stays as it was.
    virtual void Draw(int scrollX, int scrollY, int x, int y) = 0;
    // Frees the object and the tiles it read.
    virtual void Release() = 0;

protected:
    ~ISeaMapRenderer() = default;
};

// The seventh interface: the library never uses it; tests and the window frame inspect the
// backend through it.
class IEngineSpare {
public:
    virtual std::uint32_t Backend() const = 0;
    // Recording backend: the calls so far, one text each.
    virtual std::vector<std::string> CallLog() const = 0;
    virtual void ClearCallLog() = 0;
    // Framebuffer backend: the picture (0xAARRGGBB), width x height; null for recording.
    virtual const std::uint32_t* Framebuffer(int* width, int* height) const = 0;
    // Recording backend: true keeps only the number of renderer calls, no texts (for
    // measurements of the library's own work).
    virtual void SetCountOnly(bool countOnly) = 0;
    // Renderer calls since the engine started, in both backends.
    virtual std::uint64_t CallCount() const = 0;
    // Framebuffer backend: the depth buffer of the picture, width x height; null for recording.
    virtual const float* DepthBuffer(int* width, int* height) const = 0;
    // The threads the software renderer draws with (1 for recording).
    virtual int RasterThreads() const = 0;
    // Framebuffer backend: the calls of ground quads laid from the layer kept from an earlier
    // call with the same inputs rather than filled again.
    virtual std::uint64_t KeptGroundLays() const = 0;

protected:
    ~IEngineSpare() = default;
};

}  // namespace NVantorra

// The exports, looked up by name.
extern "C" {
using EnterVantorraFn = int (*)(std::uint32_t start1, std::uint32_t start2, int flag1, int flag2,
                                NVantorra::IErrorFactory** errorFactory, NVantorra::IDevice** device,
                                NVantorra::IRenderer2D** renderer2D, NVantorra::IRenderer3D** renderer3D,
                                NVantorra::IResourceManager** resMgr, NVantorra::IObjectFactory** objectFactory,
                                NVantorra::IEngineSpare** spare, int flag3);
using ExitVantorraFn = void (*)();
// How often each export ran in this process (for tests).
using VantorraCallCountFn = int (*)();
// "VantorraCreateSeaMapRenderer": a new sea-map renderer of the running engine, or null when the
// engine is not started.
using VantorraCreateSeaMapRendererFn = NVantorra::ISeaMapRenderer* (*)();
// "VantorraWater" and "VantorraParticles": the running engine's water surface and particle
// system (one each, given up when the engine stops), or null when the engine is not started.
using VantorraWaterFn = NVantorra::IWaterSurface* (*)();
using VantorraParticlesFn = NVantorra::IParticleSystem* (*)();
}

// A texture page: one engine texture holding many small pictures (parts), each a named
// rectangle of the texture. Read from an SH_TEXPG data file.
#pragma once

#include "Support/CManagedRes.h"

#include "Src/CRect.h"

#include "OrvaneException.h"
#include "Vantorra.h"

#include <cstdint>
#include <string>
#include <vector>

namespace NVelLib {

// "TextureIndex out of bounds", details "resource-filename", "texturepage-filename" and
// "texturepage-index".
class CTPExceptionTexIdxOOB : public NOrvane::CException {
public:
    CTPExceptionTexIdxOOB(const char* resourceName, const char* textureName, int index);
};

// "Texturepage not loaded", detail "resource-filename".
class CTPExceptionTexNotLoaded : public NOrvane::CException {
public:
    explicit CTPExceptionTexNotLoaded(const char* resourceName);
};

class CTexturePage : public CManagedRes {
public:
    // Sizes of the file's records.
    static constexpr std::uint32_t PageRecordSize = 284;
    static constexpr std::uint32_t PartRecordSize = 284;
    static constexpr std::size_t NameFieldSize = 256;
    // Flags bit 0: the texture is drawn through textured triangles (engine kind 6).
    static constexpr std::uint32_t FlagTriangles = 1;

    CTexturePage();
    ~CTexturePage() override;

    // Reads the page file; data is not used. False for a missing or damaged file, or one that
    // lists no parts.
    bool LoadRes(const char* fileName, const void* data) override;
    bool SaveRes(const char* name) override;
    void Unload() override;

    // Frees the part rectangles; the names and the texture stay.
    void Reset();

    // Draw modes of DrawPart.
    enum : int { DRAW_PLAIN = 0, DRAW_TILE = 1, DRAW_STRETCH = 2 };
    // Draws part index into (x, y, width, height) of the renderer's screen: plain at its own
    // size (width and height unused), tiled, or stretched (-1: the part's own width/height).
    void DrawPart(int index, NVantorra::IRenderer2D* r, int x, int y, int width, int height, int mode) const;

    const char* PartFileName(int index) const;
    void GetPart(int index, CRect& out) const;

    int PartCount() const { return m_iPartCount; }
    bool IsTriangleTexture() const { return m_bKind6; }
    const std::string& TextureFileName() const { return m_sTextureFileName; }
    NVantorra::IResrcTexture* Texture() const { return m_bKind6 ? m_triTexture.Get() : m_texture.Get(); }

private:
    void CheckIndex(int index) const;

    bool m_bKind6 = false;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0> m_texture;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TRITEXTURE, 0> m_triTexture;
    std::string m_sTextureFileName;
    std::int32_t m_iPartCount = 0;
    std::vector<CRect> m_vecRects;
    std::vector<std::string> m_vecNames;
};

// Texture draws so far: every DrawPart adds one, and the game one for each of its own.
extern std::int32_t g_siTexDraw;

}  // namespace NVelLib

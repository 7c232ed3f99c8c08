// A font: the resource of type 0, described by a small font file (the SH_FONT record written
// field by field) and made by the engine as a bitmap font (kind 7) or a TrueType font (kind 14).
// Widgets and the game measure and draw narrow and UTF-16 text with it.
#pragma once

#include "Src/CPoint.h"
#include "Src/CRect.h"
#include "Support/CManagedRes.h"

#include "Vantorra.h"

#include <cstdint>
#include <string>

namespace NVelLib {

class CRenderData;

inline constexpr std::int32_t FNT_TYPE_BITMAP = 0;
inline constexpr std::int32_t FNT_TYPE_TRUETYPE = 1;
inline constexpr std::int32_t FNT_TYPE_INVALID = -1;

class CFont : public CManagedRes {
public:
    static constexpr std::uint32_t RecordSize = 632;
    // Size, ascent and descent lie within a picture's reach, at most this many pixels either way;
    // a file with one beyond is a damaged font.
    static constexpr std::int32_t MaxPixels = 4096;

    CFont();
    ~CFont() override;

    // Reads the font file; false only when it cannot be opened. A damaged file or a font the
    // engine cannot make leaves a font of type -1 that measures 0 and draws nothing (a warning
    // goes to the library log).
    bool LoadRes(const char* name, const void* data) override;
    bool SaveRes(const char*) override { return false; }
    void Unload() override {}
    const std::string& ClassName() const;

    // Writes a version-14 font file for a TrueType font; ascent size*3/4, descent -(size/4).
    static bool CreateTruetype(const char* sourceName, const char* resourceName, int style, int size,
                               const char* fileName);

    void Reset() { m_type = FNT_TYPE_INVALID; }
    std::int32_t Type() const { return m_type; }
    // Why the font read last could not be made ("" when it was made).
    const std::string& Fault() const { return m_fault; }
    int CharHeight() const;
    int CharWidth(char c) const;
    int GetBaselineHeight() const { return m_ascent; }
    int Descent() const { return m_descent; }

    void GetStrSize(NVantorra::IRenderer2D* r, const char* text, CRect& out) const;
    void GetStrSize(NVantorra::IRenderer2D* r, const char16_t* text, CRect& out) const;
    int GetStrLen(NVantorra::IRenderer2D* r, const char* text) const;
    int GetStrLen(NVantorra::IRenderer2D* r, const char16_t* text) const;
    int GetStrHeight(NVantorra::IRenderer2D* r, const char* text) const;
    int GetStrHeight(NVantorra::IRenderer2D* r, const char16_t* text) const;

    void DrawTextA(CRenderData* rd, const char* text, const CPoint& pos, unsigned long colour, bool belowPoint) const;
    void DrawTextA(CRenderData* rd, const char16_t* text, const CPoint& pos, unsigned long colour,
                   bool belowPoint) const;
    void DrawPolyText(CRenderData* rd, const char* text, NVantorra::TEXTPOLY3D* poly, unsigned long colour) const;
    void DrawPolyText(CRenderData* rd, const char16_t* text, NVantorra::TEXTPOLY3D* poly, unsigned long colour) const;

private:
    template <class C>
    void Measure(NVantorra::IRenderer2D* r, const C* text, CRect& out) const;
    template <class C>
    int Extent(NVantorra::IRenderer2D* r, const C* text, bool height) const;
    // Colour, colour operation 7 and the font selected; false for a font of type -1.
    bool Prepare(CRenderData* rd, unsigned long colour) const;
    NVantorra::IResrcFont* EngineFont() const;

    std::int32_t m_type = FNT_TYPE_INVALID;
    std::string m_fault;
    std::int32_t m_style = 0;
    std::int32_t m_size = 0;
    std::int32_t m_ascent = 0;
    std::int32_t m_descent = 0;
    NVantorra::CResrcButtler<NVantorra::IResrcBitmapFont, NVantorra::RESRC_BITMAPFONT, 0> m_bitmap;
    NVantorra::CResrcButtler<NVantorra::IResrcTrueTypeFont, NVantorra::RESRC_TRUETYPEFONT, 0> m_trueType;
};

}  // namespace NVelLib

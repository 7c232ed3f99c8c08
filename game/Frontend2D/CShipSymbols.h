// The top-down ship symbols of the 17 ship types for the sea map: one sheet per type holding 16
// headings in a 4 x 4 grid of 100 x 100 frames, a white highlight copy of each sheet and a mask
// of its opaque pixels for hit tests. One instance lives while the in-game screen does.
#pragma once

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include "Vantorra.h"

#include <array>
#include <cstdint>
#include <vector>

namespace NVelLib {
class CRenderData;
}

class CShipSymbols {
public:
    static constexpr int TYPES = 17;
    static constexpr int HEADINGS = 16;
    static constexpr int FRAME_SIZE = 100;
    static constexpr int HOT_SPOT = 50;
    // The sheet file of each ship type.
    static const std::array<const char*, TYPES> SHEETS;

    // Loads the 17 sheets through the engine's resource manager; a sheet that cannot be loaded
    // leaves its type without a symbol (nothing drawn, no hit).
    CShipSymbols();
    ~CShipSymbols() = default;
    CShipSymbols(const CShipSymbols&) = delete;
    CShipSymbols& operator=(const CShipSymbols&) = delete;

    // The frame a heading (0-15, 1 west, 5 north, 9 east, 13 south) is drawn from: headings 0-6
    // to frames 9-15 and 7-15 to frames 0-8; other values count modulo 16.
    static int FrameOf(int heading) { return (heading + 9) & (HEADINGS - 1); }
    // Frame f's rectangle in its sheet.
    static NVelLib::CRect FrameRect(int frame);

    // The heading's frame of the type with its top left at point + the render data's origin -
    // the hot spot; the highlight draws the white copy.
    void Draw(int type, int heading, NVelLib::CRenderData* data, const NVelLib::CPoint& point) const;
    void DrawHighlight(int type, int heading, NVelLib::CRenderData* data, const NVelLib::CPoint& point) const;
    // Whether the symbol's pixel at the point (relative to the frame's top left) is opaque.
    bool HitTest(int type, int heading, const NVelLib::CPoint& point) const;
    // (hot spot y, hot spot x, + frame height, + frame width); callers use its size.
    NVelLib::CRect GetFrameRect(int type, int heading) const;

    bool Loaded(int type) const { return Valid(type) && m_sheets[static_cast<std::size_t>(type)].Get() != nullptr; }
    NVantorra::IResrcTexture* Sheet(int type) const;
    NVantorra::IResrcTexture* Highlight(int type) const;

private:
    using Sheet_t = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0>;
    using Highlight_t = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_NEWTEXTURE, 0>;

    static bool Valid(int type) { return type >= 0 && type < TYPES; }
    void Load(int type);
    void DrawFrom(NVantorra::IResrcTexture* texture, int type, int heading, NVelLib::CRenderData* data,
                  const NVelLib::CPoint& point) const;

    std::array<std::vector<std::uint8_t>, TYPES> m_masks;
    std::array<Sheet_t, TYPES> m_sheets;
    std::array<Highlight_t, TYPES> m_highlights;
    std::array<std::array<NVelLib::CPoint, HEADINGS>, TYPES> m_hotSpots;
    std::array<std::array<NVelLib::CRect, HEADINGS>, TYPES> m_frames;
};

// A transparent drawable on which a screen draws straight lines in its own coordinates: solid
// or dashed (dashes and gaps of 5 pixels), one or more pixels wide (the width is a halo of
// fainter copies around the line), in any ARGB colour. It never takes a mouse hit.
#pragma once

#include "Src/CDrawable.h"
#include "Src/CPoint.h"

#include <cstdint>
#include <string>
#include <vector>

class CDrawClient : public NVelLib::CDrawable {
public:
    static constexpr int STYLE_SOLID = 1;
    static constexpr int STYLE_DASHED = 2;

    struct SLine {
        NVelLib::CPoint from;
        NVelLib::CPoint to;
        int style = STYLE_SOLID;
        std::uint8_t width = 1;
        std::uint32_t colour = 0xFF000000u;
    };

    CDrawClient(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // Appends a line; it shows at the next draw. Styles other than solid and dashed draw nothing.
    void AddLine(const NVelLib::CPoint& from, const NVelLib::CPoint& to, int style, std::uint8_t width,
                 std::uint32_t colour);
    void ClearLines() { m_lines.clear(); }
    const std::vector<SLine>& Lines() const { return m_lines; }

    void OnDraw(NVelLib::CDrawEvent* event) override;
    // The hit is never accepted: clicks reach what lies beneath.
    void OnHit(NVelLib::CHitEvent* event) override;

private:
    std::vector<SLine> m_lines;
};

// A background that fills any size from nine pieces of texture pages (the nine-slice frame):
// corners keep their size, edges stretch along their side, the middle both ways. Its record
// (after the drawable's) names the page and part index of each piece.
#pragma once

#include "Src/CDrawable.h"
#include "Src/CRect.h"
#include "Support/CResPtr.h"
#include "Support/CTexturePage.h"

#include <array>
#include <cstdint>
#include <string>

class CStretchBg : public NVelLib::CDrawable {
public:
    static constexpr std::uint32_t RecordSize = 2352;
    static constexpr int PIECES = 9;
    enum EPiece : int {
        TOP_LEFT = 0,
        TOP = 1,
        TOP_RIGHT = 2,
        LEFT = 3,
        MIDDLE = 4,
        RIGHT = 5,
        BOTTOM_LEFT = 6,
        BOTTOM = 7,
        BOTTOM_RIGHT = 8
    };

    CStretchBg(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // The drawable's properties, then the record; every named piece is set (an unknown page is
    // the resource manager's exception, a part index outside its page the page's).
    bool LoadProperties(NVelLib::CVelFile& file) override;
    // The drawable's properties and the same record, so a screen saves back as it was read.
    bool SaveProperties(NVelLib::CVelFile& file) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnResize(NVelLib::CResizeEvent* event) override;

    // A non-empty name with an index of 0 or more sets the piece from that page; anything else
    // clears it.
    void SetPartByName(int piece, const std::string& pageName, int index);
    void SetPart(int piece, const NVelLib::CResPtr<NVelLib::RT_TEXTUREPAGE, NVelLib::CTexturePage>& page, int index);
    void ClearParts();
    void Layout(int width, int height);

    const NVelLib::CRect& PieceRect(int piece) const { return m_rects[static_cast<std::size_t>(piece)]; }
    int PartIndex(int piece) const { return m_index[static_cast<std::size_t>(piece)]; }

private:
    void ClearPiece(int piece);

    std::array<NVelLib::CResPtr<NVelLib::RT_TEXTUREPAGE, NVelLib::CTexturePage>, PIECES> m_pages;
    std::array<std::int32_t, PIECES> m_index{};
    std::array<NVelLib::CRect, PIECES> m_rects{};
    // The record's names, written back by a save.
    std::array<std::string, PIECES> m_names;
};

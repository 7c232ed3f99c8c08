// A column of convoy rows on the sea map (160 x 16 pixels each: kind icon, group number icon and
// name, a frame round the hovered row); a click on a row tells the convoy's handle.
#pragma once

#include "Frontend2D/Drawables/SeaMapParts.h"
#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CDrawable.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMiniSelectionEntry {
public:
    virtual ~CMiniSelectionEntry() = default;
    std::u16string name;
    // 0-6 a kind icon, 7 and above none.
    std::uint8_t kind = 7;
    CObjectHandle convoy{CObjectHandle::EmptyValue(2)};
    // 1-10 a number icon, other values none.
    std::int32_t group = 0;
};

class CSeekarteMiniSelection : public NVelLib::CDrawable {
public:
    static constexpr int ROW_WIDTH = 160;
    static constexpr int ROW_HEIGHT = 16;
    static constexpr const char* FONT = "fonts/Tiepolo_black13x13aaFHk.res";

    CSeekarteMiniSelection(const std::string& name, NVelLib::CObject* parent, int id);

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    // Deletes every entry and shrinks the drawable to 160 x 0.
    void Clear();
    // The owner appends entries and sizes the drawable to 160 x (16 x entries).
    std::vector<std::unique_ptr<CMiniSelectionEntry>>& Entries() { return m_entries; }
    // The row at an absolute point, or -1.
    int RowAt(int x, int y);
    int HoveredRow() const { return m_hovered; }
    int PressedRow() const { return m_pressed; }

    // (1 for a button other than the left one, else 0; the row's convoy handle).
    sigc::signal<void(int, std::uint32_t)> entryChosen;

    std::uint32_t backgroundColour = 0x5A000000u;
    std::uint32_t highlightColour = 0xFFFAF399u;
    std::uint32_t textColour = 0xFFDCDCDCu;

protected:
    void OnMouseMove(NVelLib::CMouseEvent* event) override;
    void OnMouseDown(NVelLib::CMouseEvent* event) override;
    void OnMouseUp(NVelLib::CMouseEvent* event) override;
    void OnEnter(NVelLib::CMouseEvent* event) override;
    void OnLeave(NVelLib::CMouseEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;

private:
    bool IsOver(const NVelLib::CPoint& p);

    int m_pressed = -1;
    int m_hovered = -1;
    bool m_inside = false;
    std::array<NSeaMap::SPagePart, 7> m_kinds;
    std::array<NSeaMap::SPagePart, 10> m_numbers;
    NSeaMap::FontPtr m_font;
    std::vector<std::unique_ptr<CMiniSelectionEntry>> m_entries;
};

// The popup the sea map opens over a spot where several convoys lie: one row per convoy (the
// owner's flag or portrait, a marker for hostile or special convoys, the ship count, a tool tip
// naming the convoy). A release on a row chooses its convoy; any release closes the popup.
#pragma once

#include "Frontend2D/Drawables/SeaMapParts.h"
#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CDrawable.h"
#include "Support/CAnimation.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMultipleChoiceRow {
public:
    virtual ~CMultipleChoiceRow() = default;
    CObjectHandle convoy{CObjectHandle::EmptyValue(2)};
    NSeaMap::TexturePtr picture;
    bool pictureLoaded = false;
    std::u16string toolTip;
};

class CMultipleChoice : public NVelLib::CDrawable {
public:
    static constexpr const char* FONT = "fonts/Tiepolo_bold13x13aaFHk.res";
    static constexpr const char* BACKGROUND = "imagesSD\\Tm2_Seekarte_SchiffInfoBg.aim";
    static constexpr const char* HOSTILE = "imagesSD\\Tm2_Seekarte_SchiffInfo_Boese.aim";
    static constexpr const char* SPECIAL = "imagesSD\\Tm2_Seekarte_SchiffInfo_hell.aim";
    static constexpr const char* HIGHLIGHT = "scripts/Tm2_Ship_hl.anim";

    CMultipleChoice(const std::string& name, NVelLib::CObject* parent, int id);
    ~CMultipleChoice() override;

    static NVelLib::CDrawable* CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                              NVelLib::CVelFile& file);
    static NVelLib::CDrawable* CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent);
    const std::string& ClassName() const override;
    using NVelLib::CDrawable::Initialized;

    void Clear();
    void AddConvoy(CConvoyHandle convoy);
    // Reads a picture file of the archives into the row's texture; false (logged) when it cannot.
    bool LoadRowPicture(CMultipleChoiceRow& row, const std::string& file);

    const std::vector<std::unique_ptr<CMultipleChoiceRow>>& Rows() const { return m_rows; }
    int HoveredRow() const { return m_hovered; }
    NVelLib::CRect RowSize() const { return NVelLib::CRect(0, 0, m_rowH, m_rowW); }
    // hostile / special as the rows show them.
    static bool IsHostile(CConvoyHandle convoy);
    static bool IsSpecial(CConvoyHandle convoy);
    // The centring of a ship count of the given text width in the 14-pixel box.
    static int CountOffset(int textWidth);

    sigc::signal<void(std::uint32_t)> chosen;
    sigc::signal<void()> closed;

protected:
    void OnMouseMove(NVelLib::CMouseEvent* event) override;
    void OnMouseUp(NVelLib::CMouseEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnCreate(NVelLib::CCreateEvent* event) override;
    void OnDestroy(NVelLib::CDestroyEvent* event) override;
    void OnToolTip(NVelLib::CToolTipEvent* event) override;

private:
    bool ValidRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }
    void RefreshTip();

    std::vector<std::unique_ptr<CMultipleChoiceRow>> m_rows;
    NSeaMap::FontPtr m_font;
    NSeaMap::SPagePart m_background;
    NSeaMap::SPagePart m_hostile;
    NSeaMap::SPagePart m_special;
    int m_rowW = 0;
    int m_rowH = 0;
    int m_hovered = -1;
    NVelLib::CAnimation m_highlight;
};

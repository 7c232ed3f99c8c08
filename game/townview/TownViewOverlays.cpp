// The town view's overlays: the buildings' and harbour ships' progress bars, the markers and
// highlights, the offer markers and office warnings, the house labels, the remark box, the
// ground's marks and the warning and mission symbols.
#include "townview/CLightningView.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/TextFormat.h"
#include "OrvaneException.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"
#include "Support/CFont.h"
#include "Support/CResPtr.h"
#include "services/CGameOptions.h"
#include "townview/CViewCamera.h"

#include <algorithm>
#include <cmath>

// Codes outside 30 to 86 are dropped silently. The percentage is cut, not rounded, so 2 of 3 gives
// 66, and it may pass 100 here because DrawBar does the limiting. The product is formed in 64 bits
// so that value * 100 cannot overflow an int.
void CLightningView::AddProgressBar(int typeCode, int column, int row, int value, int maximum)
{
    if (typeCode < 30 || typeCode > 86)
        return;
    // A maximum of 0 shows an empty bar.
    const int percent = maximum == 0 ? 0 : static_cast<int>(std::int64_t{value} * 100 / maximum);
    m_progressBars.push_back(SProgressBar{typeCode, column, row, percent});
}

namespace {

// The height above its cell at which a building's bar stands.
int BarHeight(int typeCode)
{
    static const std::pair<int, int> heights[] = {{60, 190}, {71, 135}, {72, 180}, {73, 180}, {74, 126}, {75, 188},
                                                  {76, 200}, {77, 184}, {78, 178}, {79, 180}, {80, 122}, {81, 139},
                                                  {82, 130}, {83, 130}, {85, 136}, {86, 136}};
    for (const auto& [code, height] : heights)
        if (code == typeCode)
            return height;
    return 150;
}

}  // namespace

void CLightningView::DrawProgressBars()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr)
        return;
    for (const SProgressBar& bar : m_progressBars) {
        float tx = 0, ty = 0;
        TileToWorld(bar.column, bar.row, tx, ty);
        // The 50 comes off after scaling because the bar is 100 screen pixels wide at every zoom.
        // A cell 400 map pixels into the view at m_inverseZoom 0.5 gives 200 - 50 = 150, so the
        // bar is centred on 200. The height in the next line is scaled, to keep the bar at the
        // same spot of the building.
        const int x = static_cast<int>((tx - m_visLeft) * m_inverseZoom) - 50;
        const int y = static_cast<int>((ty - m_visTop) * m_inverseZoom - BarHeight(bar.typeCode) * m_inverseZoom);
        DrawBar(r, x, y, bar.percent);
    }
}

// The fills overlap and depend on their order: black frame, dark track, bright part. One pixel
// stands for one percent, and the clamp keeps 130 percent from running over the frame.
void CLightningView::DrawBar(NVantorra::IRenderer2D* r, int x, int y, int percent)
{
    r->SetColor(0xff000000u);
    r->FillRect(x - 1, y - 1, 102, 6);
    r->SetColor(0xff283c78u);
    r->FillRect(x, y, 100, 4);
    r->SetColor(0xff648cffu);
    r->FillRect(x, y, std::clamp(percent, 0, 100), 4);
}

// On false x and y stay unwritten, so test the result first. With left 300 and width 80 the bar
// starts at 300 + 40 - 50 = 290.
bool CLightningView::HarbourShipBarPos(const SHarbourShip& ship, int& x, int& y) const
{
    int left = 0, top = 0, width = 0, height = 0;
    if (!HarbourShipRect(ship, left, top, width, height))
        return false;
    // Centred over the model, clear of its pennant.
    x = left + width / 2 - 50;
    y = top - 12;
    return true;
}

void CLightningView::DrawHarbourShipBars()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr)
        return;
    for (const SHarbourShip& ship : HarbourShips()) {
        int x = 0, y = 0;
        // HarbourShipBarPos must come first, as it fills x and y for the bounds tests, which also
        // count the one pixel frame of DrawBar.
        if (HarbourShipBarPos(ship, x, y) && x + 101 >= 0 && y + 5 >= 0 && x - 1 < m_displayWidth &&
            y - 1 < m_displayHeight)
            DrawBar(r, x, y, ship.condition);
    }
}

void CLightningView::ResetMarkers()
{
    m_markers.fill(SMarker{});
}

// An id of -1 marks a free slot, and with none left the marker is silently dropped. Duplicates are
// not checked: SetMarker and RemoveMarker act on the first match, so an id should be added once.
void CLightningView::AddMarker(int id)
{
    for (SMarker& m : m_markers)
        if (m.id == -1) {
            m = SMarker{id, -1, 0, 0};
            return;
        }
}

void CLightningView::SetMarker(int id, int x, int y, int kind)
{
    for (SMarker& m : m_markers)
        if (m.id == id) {
            m.kind = kind;
            m.x = x;
            m.y = y;
            return;
        }
}

// Places count from 1, the array from 0. Place 0 and places past the end give false before the
// index is formed.
bool CLightningView::OfferMarker(std::uint32_t place) const
{
    return place >= 1 && place <= m_offerMarkers.size() && m_offerMarkers[place - 1];
}

// Place 0 refreshes all markers, another place just its own. The state is read from the town's
// characters anew, and without a town the markers go out.
void CLightningView::RecomputeOfferMarkers(std::uint32_t place)
{
    const CStadt* town = m_base.Town();
    const auto recompute = [&](std::uint32_t p) {
        bool shown = false;
        if (town != nullptr) {
            if (p == CNPC::PLACE_PALACE)
                shown = town->QueryGovernorNPC();
            else if (p == CNPC::PLACE_MARKET)
                shown = town->HasNPCWithState2();
            else
                shown = town->FindNPCWithState3();
        }
        m_offerMarkers[p - 1] = shown;
    };
    for (std::uint32_t p = 1; p <= m_offerMarkers.size(); ++p)
        if (place == 0 || place == p)
            recompute(p);
}

void CLightningView::OnOfferChanged(CStadtHandle town, std::uint32_t place)
{
    // A church character has no marker; another town's characters change nothing here.
    if (place < 1 || place > m_offerMarkers.size() || m_base.Town() == nullptr || town != m_base.m_town)
        return;
    RecomputeOfferMarkers(place);
}

void CLightningView::DrawOfferMarkers()
{
    CStadt* town = m_base.Town();
    if (town == nullptr || !(m_offerMarkers[0] || m_offerMarkers[1] || m_offerMarkers[2]))
        return;
    town->DrawSymbols(OfferMarker(CNPC::PLACE_PALACE), OfferMarker(CNPC::PLACE_TAVERN), OfferMarker(CNPC::PLACE_MARKET),
                      [this](int column, int row, int height) { DrawMissionSymbol(column, row, height); });
}

void CLightningView::DrawOfficeWarnings()
{
    // The office reports this frame's levels afresh; a building back at full work shows none.
    std::erase_if(m_tileAnims, [](const STileAnim& a) { return !a.large; });
    const CKontor* office = FindKontor(GetPlayerHandle(), m_base.m_town);
    if (office == nullptr)
        return;
    // This must stand between the erase and the loop, which draws the small entries that the
    // office's report leaves in m_tileAnims. Their frame field carries the working level in
    // percent. Large entries belong to DrawTileAnims.
    office->UpdateBuildingStates();
    for (const STileAnim& a : m_tileAnims)
        if (!a.large)
            DrawWarningSymbol(a.column, a.row, a.frame);
}

void CLightningView::RemoveMarker(int id)
{
    for (SMarker& m : m_markers)
        if (m.id == id) {
            m = SMarker{};
            return;
        }
}

// Matches the anchor cell alone, while NodeAt finds an object by the cells it covers. The result
// is 0 when nothing is anchored there. Earlier highlights stay until ClearHighlights.
std::uint16_t CLightningView::HighlightObject(int column, int row)
{
    m_highlightTimer = 0;
    for (const SPlacedNode& n : m_nodes)
        if (n.column == column && n.row == row) {
            if (CTownObject* o = At(n.slot))
                o->m_highlighted = true;
            return n.slot;
        }
    return 0;
}

void CLightningView::ClearHighlights()
{
    for (const SPlacedNode& n : m_nodes)
        if (CTownObject* o = At(n.slot))
            o->m_highlighted = false;
}

// Null means that the building gets no label. The seat level matters for code 31 alone, where
// levels outside 0 to 2 give null.
const char* CLightningView::HouseLabelKey(int typeCode, int seatLevel)
{
    static const char* const works[16] = {
        "IDTM_GEBAEUDE_BETRIEB_00", "IDTM_GEBAEUDE_BETRIEB_01", "IDTM_GEBAEUDE_BETRIEB_02", "IDTM_GEBAEUDE_BETRIEB_03",
        "IDTM_GEBAEUDE_BETRIEB_04", "IDTM_GEBAEUDE_BETRIEB_05", "IDTM_GEBAEUDE_BETRIEB_06", "IDTM_GEBAEUDE_BETRIEB_07",
        "IDTM_GEBAEUDE_BETRIEB_08", "IDTM_GEBAEUDE_BETRIEB_09", "IDTM_GEBAEUDE_BETRIEB_10", "IDTM_GEBAEUDE_BETRIEB_11",
        "IDTM_GEBAEUDE_BETRIEB_12", "IDTM_GEBAEUDE_BETRIEB_13", "IDTM_GEBAEUDE_BETRIEB_14", "IDTM_GEBAEUDE_BETRIEB_15"};
    switch (typeCode) {
    case 30:
        return "IDTM_GEBAEUDE_KIRCHE";
    case 31: {
        static const char* const seats[3] = {"IDTM_GEBAEUDE_STADTVERWALTUNG", "IDTM_GEBAEUDE_GOUVERNEUR",
                                             "IDTM_GEBAEUDE_VIZE"};
        return seatLevel >= 0 && seatLevel <= 2 ? seats[seatLevel] : nullptr;
    }
    case 33:
        return "IDTM_GEBAEUDE_KNEIPE";
    case 34:
        return "IDTM_GEBAEUDE_WERFT_2";
    case 36:
        return "IDTM_GEBAEUDE_HANDELSDOCK";
    case 40:
        return "IDTM_GEBAEUDE_TURM";
    case 41:
        return "IDTM_GEBAEUDE_MARKT";
    case 46:
        return "IDTM_GEBAEUDE_SPIELERPALAST";
    case 47:
        return "IDTM_GEBAEUDE_BAUMEISTER";
    case 59:
        return "IDTM_GEBAEUDE_SCHULE";
    case 60:
        return "IDTM_GEBAEUDE_LAGERHAUS";
    case 61:
        return "IDTM_GEBAEUDE_SPITAL";
    case 62:
        return "IDTM_GEBAEUDE_BRUNNEN";
    default:
        break;
    }
    if (typeCode >= 63 && typeCode <= 70)
        return "IDTM_GEBAEUDE_WOHNGEBAEUDE";
    // The range must match the 16 entries of works: 71 is index 0, 77 is index 6 and 86 is index
    // 15.
    if (typeCode >= 71 && typeCode <= 86)
        return works[typeCode - 71];
    return nullptr;
}

int CLightningView::HouseLabelHotKey(int typeCode, std::uint32_t owner)
{
    switch (typeCode) {
    case 30:
        return 12;
    case 31:
    case 46:
        return 4;
    case 33:
        return 8;
    case 34:
        return 3;
    case 36:
        return 2;
    case 41:
        return 7;
    case 47:
        return 11;
    case 60:
        // Owner 2 is also the one for which ChooseObject asks for placement variant 1 of code 60.
        return owner == 2 ? 5 : -1;
    default:
        return -1;
    }
}

std::u16string CLightningView::HouseLabelText(const SPlacedNode& node)
{
    CTownObject* o = At(node.slot);
    const char* key = HouseLabelKey(node.typeCode, m_base.m_seatLevel);
    if (o == nullptr || key == nullptr)
        return std::u16string();
    // The shortcut shows only when a key is bound to it.
    const int hotKey = HouseLabelHotKey(node.typeCode, o->Owner());
    if (hotKey >= 0 && g_pHotKeys != nullptr && !g_pHotKeys->KeyName(hotKey).empty())
        return FormatTooltipWithShortcut(key, hotKey);
    return LoadText(key);
}

void CLightningView::DrawHouseLabels()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr || m_hover == nullptr || m_landBattle || m_harbourBattle ||
        g_GameOptions.block.optionalToolTips == 0)
        return;
    // m_hover points into m_nodes; RemoveNode and ClearTown reset it when its node goes, which
    // keeps this reference valid.
    const SPlacedNode& node = *m_hover;
    CTownObject* o = At(node.slot);
    if (o == nullptr || node.typeCode < 30 || node.typeCode > 86)
        return;
    const std::u16string text = HouseLabelText(node);
    if (text.empty())
        return;
    NVelLib::CResPtr<NVelLib::RT_FONT, NVelLib::CFont> font;
    try {
        font = NVelLib::CResPtr<NVelLib::RT_FONT, NVelLib::CFont>("fonts/Tiepolo_black14x14aaFHk.res", nullptr);
    } catch (const NOrvane::CException&) {
        return;
    }
    if (!font)
        return;
    NVelLib::CRect size;
    font->GetStrSize(r, text.c_str(), size);
    const int tw = size.Width(), th = size.Height();
    float tx = 0, ty = 0;
    TileToWorld(node.column, node.row, tx, ty);
    // The box adds 30 pixels on either side of the text, and half its width comes off after
    // scaling, which centres it at every zoom. A text 100 wide starts 80 pixels to the left.
    const int x =
        static_cast<int>((tx + static_cast<float>(m_pixelOffsetX) - m_visLeft) * m_inverseZoom) - (tw + 60) / 2;
    const int y = static_cast<int>(
        (ty + static_cast<float>(m_pixelOffsetY) - m_visTop - static_cast<float>(o->ImageHeight())) * m_inverseZoom);
    r->SetColor(0x64000000u);
    r->FillRect(x, y, tw + 61, th + 1);
    // The constant colour is shared renderer state, so the old value is put back once the outline
    // is drawn.
    const std::uint32_t old = r->SetConstantColor(0xffd0d290u);
    const NVantorra::LinePoint frame[5] = {
        {x - 1, y - 1}, {x + tw + 61, y - 1}, {x + tw + 61, y + th + 1}, {x - 1, y + th + 1}, {x - 1, y - 1}};
    r->DrawPolyline(frame, 5);
    r->SetConstantColor(old);
    NVelLib::CRenderData data(r, nullptr, nullptr, 0, 0);
    // The black copy is a shadow, so it must be drawn before the light text.
    font->DrawTextA(&data, text.c_str(), NVelLib::CPoint(x + 31, y + 1), 0xff000000u, true);
    font->DrawTextA(&data, text.c_str(), NVelLib::CPoint(x + 30, y), 0xffffffe3u, true);
}

// A harbour battle leaves the bubble untouched, while a land battle or a missing creature hides
// it. Otherwise it is placed from the creature's current position, so the call must be repeated as
// creature or view moves.
void CLightningView::PlaceRemarkBox()
{
    if (m_harbourBattle)
        return;
    if (m_remarkCreature == nullptr) {
        m_hooks->HideRemarkBubble();
        return;
    }
    if (m_landBattle) {
        m_hooks->HideRemarkBubble();
        return;
    }
    const float x = (static_cast<float>(m_remarkCreature->PixelX()) - m_visLeft) * m_inverseZoom;
    const float y = (static_cast<float>(m_remarkCreature->PixelY()) - m_visTop - 32) * m_inverseZoom;
    m_hooks->PlaceRemarkBubble(static_cast<int>(x), static_cast<int>(y));
}

void CLightningView::GetObjectViewPos(float worldX, float worldY, float& x, float& y) const
{
    x = (g_ViewCamera.WorldToViewX(worldX) - m_visLeft) * m_inverseZoom;
    y = (g_ViewCamera.WorldToViewY(worldY) - m_visTop) * m_inverseZoom;
}

namespace {

// The brush of a ground mark: a soft round patch of 19 rows by 20 columns, 190 inside.
const std::array<std::array<std::uint8_t, 20>, 19>& GroundMarkBrush()
{
    static const std::array<std::array<std::uint8_t, 20>, 19> brush = [] {
        std::array<std::array<std::uint8_t, 20>, 19> b{};
        b[1] = {0, 0, 0, 0, 0, 0, 0, 0, 10, 30, 40, 10, 20, 0, 0, 0, 0, 0, 0, 0};
        b[9] = {0, 0, 60, 170, 190, 190, 190, 190, 190, 190, 190, 190, 190, 190, 170, 130, 110, 60, 0, 0};
        b[17] = {0, 0, 0, 0, 0, 0, 0, 0, 10, 40, 30, 10, 0, 0, 0, 0, 0, 0, 0, 0};
        // The other rows: a patch that narrows towards rows 1 and 17 and fades at its rim.
        for (int r = 2; r <= 16; ++r) {
            if (r == 9)
                continue;
            const int d = r < 9 ? 9 - r : r - 9;
            // Half the patch's width in this row: row 5 has d = 4 and half = 8 - 16 / 8 = 6, row 2
            // has d = 7 and half = 8 - 6 = 2.
            const int half = 8 - d * d / 8;
            for (int c = 1; c < 19; ++c) {
                // The middle lies between columns 9 and 10, which both have distance 1. With half
                // = 6, columns 6 to 13 get 190, columns 5 and 14 get 110, and columns 4 and 15 get
                // 60.
                const int off = c < 10 ? 10 - c : c - 9;
                if (off <= half - 2)
                    b[std::size_t(r)][std::size_t(c)] = 190;
                else if (off <= half)
                    b[std::size_t(r)][std::size_t(c)] = static_cast<std::uint8_t>(60 + 50 * (half - off));
            }
        }
        return b;
    }();
    return brush;
}

}  // namespace

// PlaceObject and PaintGroundMarks share this list. Code 45 is not in it because its mark depends
// on the variant, which both test themselves.
bool CLightningView::HasGroundMark(int typeCode)
{
    static const int codes[] = {59, 60, 61, 66, 67, 68, 69, 70, 73, 74, 79, 80, 81, 82};
    return std::find(std::begin(codes), std::end(codes), typeCode) != std::end(codes);
}

// The mark goes into the alpha of the street layer and leaves the colour bits alone. It adds to
// what is there, so painting a cell twice strengthens it. An intensity of 128 would apply the
// brush unchanged.
void CLightningView::PaintGroundMark(int column, int row, int intensity)
{
    if (m_streetLayer == nullptr || m_streetLayer->Width() != 256 || m_streetLayer->Height() != 256)
        return;
    // Zero asks for a strength from 32 to 127 that depends on the cell alone, so repaints agree.
    // Column 10, row 5 gives 530 - 285 = 245, 245 & 95 = 85, and 85 + 32 = 117.
    if (intensity == 0)
        intensity = ((column * 53 - row * 57) & 95) + 32;
    int x = 0, y = 0;
    TileToScreen(column, row, x, y);
    // Scales the 4352 by 2373 map to 256 texels each way: map x 2176 becomes 128, and the 10
    // centres the 20 columns. The 17 puts nearly the whole brush above the cell's point.
    const int tx = static_cast<int>(static_cast<unsigned>(x + m_pixelOffsetX) * 256u / 4352u) - 10;
    const int ty = static_cast<int>(static_cast<unsigned>(y + m_pixelOffsetY) * 256u / 2373u) - 17;
    std::uint32_t* px = m_streetLayer->Lock();
    if (px == nullptr)
        return;
    const auto& brush = GroundMarkBrush();
    for (int r = 0; r < 19; ++r)
        for (int c = 0; c < 20; ++c) {
            const int u = tx + c, v = ty + r;
            if (u < 0 || u > 255 || v < 0 || v > 255)
                continue;
            std::uint32_t& texel = px[std::size_t(v) * 256 + std::size_t(u)];
            // With intensity 127 a brush value of 190 adds 127 * 190 >> 7 = 188. The cap of 190
            // stops overlapping marks from building up further.
            const int a = static_cast<int>(texel >> 24) + ((intensity * brush[std::size_t(r)][std::size_t(c)]) >> 7);
            texel = (texel & 0x00ffffffu) | static_cast<std::uint32_t>(std::min(a, 190)) << 24;
        }
    m_streetLayer->Unlock();
}

// Keeps the same rule as PlaceObject, so change both together. As PaintGroundMark adds, a node
// that already has its mark would get a stronger one here.
void CLightningView::PaintGroundMarks()
{
    for (const SPlacedNode& n : m_nodes) {
        if (n.typeCode == 45 && (n.variant == 2 || n.variant == 5))
            PaintGroundMark(n.column, n.row + 2, 127);
        else if (HasGroundMark(n.typeCode))
            PaintGroundMark(n.column, n.row, 0);
    }
}

void CLightningView::DrawSymbol(NVantorra::IResrcTexture* texture, int x, int y, int w, int h, int perRow, int column,
                                int row, std::uint32_t colour)
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr || texture == nullptr)
        return;
    // One unit of m_cycleTimer runs through the 20 frames, and the cell's sum puts neighbours out
    // of step. Column 3, row 4 at 0.5 gives 7 + 10 = 17, with 5 frames a row the frame at 2 * w, 3
    // * h.
    const int f = (column + row + static_cast<int>(std::floor(20 * m_cycleTimer))) % 20;
    const std::uint32_t old = r->SetConstantColor(colour);
    r->SelectTexture(texture);
    r->BlitScaled(static_cast<int>((static_cast<float>(x) - m_visLeft) * m_inverseZoom),
                  static_cast<int>((static_cast<float>(y) - m_visTop) * m_inverseZoom),
                  static_cast<int>(static_cast<float>(w) * m_inverseZoom),
                  static_cast<int>(static_cast<float>(h) * m_inverseZoom), (f % perRow) * w, (f / perRow) * h, w, h);
    r->SetConstantColor(old);
}

// The tint runs from red at 0 to yellow at 100 percent; 50 gives green 127, hence 0xffff7f00.
// Without the clamp a larger green would spill into the red bits.
void CLightningView::DrawWarningSymbol(int column, int row, int percent)
{
    int x = 0, y = 0;
    TileToScreen(column, row, x, y);
    const int green = std::clamp(percent, 0, 100) * 255 / 100;
    DrawSymbol(m_warningSymbol, x - 18, y - 180, 37, 42, 5, column, row,
               0xffff0000u | static_cast<std::uint32_t>(green) << 8);
}

// Gives the symbol's top left corner in map pixels. The height is an index, not a length: 0, 1 and
// 2 lift by 240, 180 and 90, other values not at all. DrawMissionSymbol and PalaceMarkerRect both
// rely on it, which keeps their positions alike.
void CLightningView::MissionSymbolPoint(int column, int row, int height, int& x, int& y)
{
    TileToScreen(column, row, x, y);
    static const int shifts[3] = {240, 180, 90};
    x -= MISSION_SYMBOL_W / 2;
    y -= height >= 0 && height <= 2 ? shifts[height] : 0;
}

void CLightningView::DrawMissionSymbol(int column, int row, int height)
{
    int x = 0, y = 0;
    MissionSymbolPoint(column, row, height, x, y);
    DrawSymbol(m_missionSymbol, x, y, MISSION_SYMBOL_W, MISSION_SYMBOL_H, 4, column, row, 0xffffffffu);
}

// Scales and cuts to int just as DrawSymbol does, so the rectangle fits a palace symbol drawn at
// height 0. On false the outputs stay unwritten.
bool CLightningView::PalaceMarkerRect(int& left, int& top, int& width, int& height) const
{
    const CHouseMap* map = m_base.m_houseMap;
    if (!OfferMarker(CNPC::PLACE_PALACE) || m_base.Town() == nullptr || map == nullptr ||
        map->palaceSite.x >= CHouseMap::W || map->palaceSite.y >= CHouseMap::H)
        return false;
    int x = 0, y = 0;
    MissionSymbolPoint(map->palaceSite.x, map->palaceSite.y, 0, x, y);
    left = static_cast<int>((static_cast<float>(x) - m_visLeft) * m_inverseZoom);
    top = static_cast<int>((static_cast<float>(y) - m_visTop) * m_inverseZoom);
    width = static_cast<int>(static_cast<float>(MISSION_SYMBOL_W) * m_inverseZoom);
    height = static_cast<int>(static_cast<float>(MISSION_SYMBOL_H) * m_inverseZoom);
    return true;
}

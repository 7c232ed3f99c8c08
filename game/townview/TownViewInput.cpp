// The town view's input: scrolling and zoom, picking the house under the mouse, house clicks
// for the town, clicks on water and on empty ground, and the building placement of the build
// menu.
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Towns/CStadt.h"
#include "Src/VelLibEngine.h"
#include "services/CSfxManager.h"

#include "OrvaneLogging.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"
#include "townview/CTownObject.h"
#include "townview/CViewCamera.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The object types the mouse can pick, used by PickAt for its search by picture and for its
// fallback by cell. Trees (5) and the flat types 25 and 26 are not among them.
bool IsPickable(int code)
{
    return code == 30 || code == 31 || code == 33 || code == 34 || code == 36 || (code >= 39 && code <= 47) ||
           (code >= 59 && code <= 68) || (code >= 71 && code <= 86) || (code >= 90 && code <= 99);
}

// Alpha stands in the top byte: white at 0xb4 for a free cell, light red at 0x80 for a blocked
// one. DrawPlacementFootprint tells the cases apart by comparing with FREE_TINT, so the two values
// must stay different.
constexpr std::uint32_t FREE_TINT = 0xb4ffffffu;
constexpr std::uint32_t BLOCKED_TINT = 0x80ff8080u;

}  // namespace

// Moves the centre by display pixels, clamps it and passes the result on to the camera, the
// visible rectangle and the battle's sound. Scroll(0, 0) is how other methods apply a centre or
// zoom they have set themselves.
void CLightningView::Scroll(float dx, float dy)
{
    const float w = static_cast<float>(m_displayWidth), h = static_cast<float>(m_displayHeight), z = m_zoom;
    // For a display of 800 x 600 at zoom 1, hw is 400, tm 280 and bm 98. The centre then stays at
    // x 432 or more and y 280 or more, and at y 280 the top of the display shows map y -20.
    const float hw = w * z / 2, tm = (h / 2 - 20) * z, bm = (h / 2 - 202) * z;
    m_centreX += dx * z;
    m_centreY += dy * z;
    // 32 map units stay free on the left, right and bottom; up to 20 pixels may show above the
    // map, and the lowest 202 pixels lie over its bottom margin.
    if (m_centreX - hw < 32)
        m_centreX = hw + 32;
    else if (m_centreX + hw > MAP_WIDTH - 32)
        m_centreX = MAP_WIDTH - 32 - hw;
    if (m_centreY - tm < 0)
        m_centreY = tm;
    else if (m_centreY + bm > MAP_HEIGHT - 32)
        m_centreY = MAP_HEIGHT - 32 - bm;
    // The camera gets the centre only after the clamping; given earlier, it would disagree with
    // the visible rectangle computed below.
    g_ViewCamera.SetPosition(m_centreX, m_centreY);
    g_ViewCamera.SetZoom(z);
    g_ViewCamera.UpdateView();
    VisibleRect();
    // The battle at the place hears its sounds from where the view looks.
    if (CSeaBattle* scene = m_harbourBattle ? m_base.BattleScene() : nullptr)
        scene->Bullets().Sound().SetListener(m_centreX, g_ViewCamera.ViewToWorldY(m_centreY), z);
}

// Takes a point in world coordinates, while the centre is kept in view coordinates; hence the
// conversion before the clamping.
void CLightningView::ScrollTo(float x, float y)
{
    m_centreX = g_ViewCamera.WorldToViewX(x);
    m_centreY = g_ViewCamera.WorldToViewY(y);
    Scroll(0, 0);
}

// A step is accepted only when the last one has finished, so turning the wheel quickly does not
// queue up levels. The harbour battle allows one level more.
void CLightningView::ZoomOut()
{
    const int maximum = m_harbourBattle ? 3 : 2;
    if (m_zoomLevel == m_targetZoomLevel && m_targetZoomLevel < maximum)
        ++m_targetZoomLevel;
}

void CLightningView::ZoomIn()
{
    if (m_zoomLevel == m_targetZoomLevel && m_targetZoomLevel > 0)
        --m_targetZoomLevel;
}

void CLightningView::OnMouseWheel(int delta)
{
    // Only the low 16 bits count, read with their sign: 65416 (0xFF88) becomes -120 and zooms out.
    // Zero does nothing.
    const auto d = static_cast<std::int16_t>(delta);
    if (d < 0)
        ZoomOut();
    else if (d > 0)
        ZoomIn();
}

// Moves the zoom towards the target level, a bit each frame, and ends the step by making the
// target the current level. Until then ZoomIn and ZoomOut ignore further requests.
void CLightningView::UpdateZoom()
{
    if (m_zoomLevel == m_targetZoomLevel)
        return;
    // Both levels are clamped before they index ZOOM_FACTORS.
    const int current = std::clamp(m_zoomLevel, 0, ZOOM_LEVELS - 1);
    const int target = std::clamp(m_targetZoomLevel, 0, ZOOM_LEVELS - 1);
    const float to = ZOOM_FACTORS[target];
    // A level change takes half a second.
    m_zoom += (to - ZOOM_FACTORS[current]) * m_frameTime * 2;
    // The last step may overshoot, so the factor is set exactly to the target. From factor 1 to
    // 1.5, for instance, a frame of 0.1 s adds 0.5 * 0.1 * 2 = 0.1, and five such frames make the
    // half second.
    if ((target > current && m_zoom >= to) || (target < current && m_zoom <= to)) {
        m_zoom = to;
        m_zoomLevel = target;
    }
    // The visible area fits the map with 64 units to spare.
    const float w = static_cast<float>(m_displayWidth), h = static_cast<float>(m_displayHeight);
    // A wider view would leave Scroll no room for its 32 units on both sides, and its left and
    // right limits would contradict each other. The zero tests avoid dividing by a display size
    // not yet known.
    if (w > 0 && w * m_zoom > MAP_WIDTH - 64)
        m_zoom = (MAP_WIDTH - 64) / w;
    if (h > 0 && h * m_zoom > MAP_HEIGHT - 64)
        m_zoom = std::min(m_zoom, (MAP_HEIGHT - 64) / h);
    // The drawing multiplies by the inverse and the picking by the zoom itself, so both must
    // change together. The scroll then clamps the centre again, as the visible area has changed
    // size.
    m_inverseZoom = 1 / m_zoom;
    Scroll(0, 0);
}

// Returns the texture's pixels from a copy made at the first pick and kept under the texture's
// name. Later picks read the copy, so a change to the texture afterwards is not seen. Null means
// the texture has no pixels to test.
const std::vector<std::uint32_t>* CLightningView::PickPixels(NVantorra::IResrcTexture* texture)
{
    if (texture == nullptr || texture->Pixels() == nullptr || texture->Width() <= 0 || texture->Height() <= 0)
        return nullptr;
    auto [at, added] = m_pickCache.try_emplace(texture->Name() != nullptr ? texture->Name() : "");
    if (added) {
        const std::size_t n = std::size_t(texture->Width()) * std::size_t(texture->Height());
        // Copies width * height pixels, row after row; PickAt indexes them as v * width + u.
        at->second.assign(texture->Pixels(), texture->Pixels() + n);
    }
    return &at->second;
}

// Finds the creature whose picture box holds the map point; where several do, the one whose box
// centre is nearest wins. Null when no box holds it. The test goes by the box, not by the pixels,
// unlike the one for houses.
CCreature* CLightningView::PickCreature(float mapX, float mapY)
{
    CCreature* best = nullptr;
    std::int64_t bestDistance = 100000000;
    const int px = static_cast<int>(mapX), py = static_cast<int>(mapY);
    ForEachCreature([&](CCreature& c) {
        if (!c.IsPickable())
            return;
        const SCreatureFrame* frame = c.CurrentFrame();
        // A soldier whose model has no frame is still the figure over his feet.
        const SCreatureFrame figure{0, 0, 24, 42, -12, -36};
        if (frame == nullptr && dynamic_cast<const CSoldierCreature*>(&c) != nullptr)
            frame = &figure;
        if (frame == nullptr)
            return;
        const int left = c.PixelX() + frame->offsetX + m_pixelOffsetX;
        // A creature above the ground is drawn higher up, so its altitude is subtracted here as
        // well.
        const int top = c.PixelY() - c.m_altitude + frame->offsetY + m_pixelOffsetY;
        const int right = left + frame->width, bottom = top + frame->height;
        if (px < left || px > right || py < top || py > bottom)
            return;
        const std::int64_t dx = (left + right) / 2 - px, dy = (top + bottom) / 2 - py;
        const std::int64_t distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &c;
        }
    });
    return best;
}

// Gives the display position of a citizen's middle. It returns false, leaving x and y untouched,
// for a creature without a pickable frame and for kinds 11 to 13 and 36 to 39. The position may
// lie outside the display; that is not tested.
bool CLightningView::CitizenOnScreen(CCreature& creature, float& x, float& y) const
{
    const std::uint8_t kind = creature.GetTypeCode();
    const SCreatureFrame* frame = creature.IsPickable() ? creature.CurrentFrame() : nullptr;
    if (frame == nullptr || (kind >= 11 && kind <= 13) || (kind >= 36 && kind <= 39))
        return false;
    // The reverse of PickAt's conversion: map units, less the visible corner, divided by the zoom.
    const float scale = m_zoom > 0 ? 1.0f / m_zoom : 1.0f;
    // The middle pixel of the picture on the map, then on the display.
    const int midX = creature.PixelX() + frame->offsetX + frame->width / 2;
    const int midY = creature.PixelY() - creature.m_altitude + frame->offsetY + frame->height / 2;
    x = (float(midX) - m_visLeft) * scale;
    y = (float(midY) - m_visTop) * scale;
    return true;
}

void CLightningView::LogMissedCitizen(float x, float y)
{
    // Where the citizen nearest to the click stands at it: he walks on, and whoever wants to
    // click him (the window tests) tries again there.
    float bestX = -1, bestY = -1, best = 1e12f;
    ForEachCreature([&](CCreature& c) {
        float cx = 0, cy = 0;
        if (!CitizenOnScreen(c, cx, cy))
            return;
        const float d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
        if (d < best) {
            best = d;
            bestX = cx;
            bestY = cy;
        }
    });
    std::string line = "TownView: no citizen at " + std::to_string(int(x)) + " " + std::to_string(int(y));
    // The start value -1 doubles as the sign for none, so a nearest citizen beyond the left edge
    // of the display is also reported as none in the view.
    line += bestX >= 0 ? ", the nearest at " + std::to_string(int(bestX)) + " " + std::to_string(int(bestY)) + "\n"
                       : ", none in the view\n";
    NOrvane::Log().Write(4, line.c_str());
}

// Handles a click on a creature that PickAt did not take for a soldier. Kinds 11 to 13 only make
// their sound; other kinds get a remark and a voice. In the land battle the creature is selected,
// and nothing more follows.
void CLightningView::CreatureClicked(CCreature& creature, float x, float y)
{
    const std::uint8_t kind = creature.GetTypeCode();
    // The soldiers answer to the land battle's orders.
    if (kind >= 36 && kind <= 39)
        return;
    creature.m_selected = 1;
    if (m_landBattle)
        return;
    if (kind >= 11 && kind <= 13) {
        // Kind 12, for example, plays row 94 + 1 = 95.
        GetSfxManager().Play(94 + (kind - 11));
        return;
    }
    SetRemark(&creature, DEFAULT_REMARK);
    m_hooks->ShowCitizenRemark(static_cast<int>(x), static_cast<int>(y));
    const int row = kind == 9 ? 93 : 92;
    GetSfxManager().Play(row);
    NOrvane::Log().Write(
        4, ("TownView: a citizen of kind " + std::to_string(kind) + " speaks, sound row " + std::to_string(row) + "\n")
               .c_str());
}

// Finds what lies under a display point, for the hover (mode 1) or for a click. Houses are
// searched by picture, then by cell; after that creatures and soldiers react, and last the house
// is handled by battle, hover or click. It returns true only when the town was given the click,
// after which the caller must not touch the view.
bool CLightningView::PickAt(float x, float y, int mode)
{
    VisibleRect();
    const bool hover = mode == 1;
    // From display pixels to map units; all tests against pictures and creatures below use these
    // values.
    const float mx = x * m_zoom + m_visLeft, my = y * m_zoom + m_visTop;
    if (hover)
        m_hover = nullptr;
    SPlacedNode* picked = nullptr;
    int best = -10000;
    for (SPlacedNode& n : m_nodes) {
        if (!IsPickable(n.typeCode))
            continue;
        CTownObject* o = At(n.slot);
        if (o == nullptr)
            continue;
        // Yesterday's hover mark of a gate, so to speak, is wiped here and set again further down
        // if it still applies. State 2, a click's flash, runs its course.
        if (hover && n.typeCode == 45)
            if (auto* gate = dynamic_cast<CCodedTownObject*>(o); gate != nullptr && gate->m_flashState != 2)
                gate->m_flashState = 0;
        float tx = 0, ty = 0;
        TileToWorld(n.column, n.row, tx, ty);
        const float left = tx + static_cast<float>(m_pixelOffsetX - 17 * o->FootprintA());
        const float top = ty + static_cast<float>(m_pixelOffsetY - o->ImageHeight());
        if (mx < left || my < top || mx >= left + static_cast<float>(o->ImageWidth()) ||
            my >= top + static_cast<float>(o->ImageHeight()))
            continue;
        NVantorra::IResrcTexture* texture = o->MainTexture().Get();
        const std::vector<std::uint32_t>* pixels = PickPixels(texture);
        if (pixels == nullptr)
            continue;
        // The texel must lie on the texture: an image box larger than its texture picks nothing
        // outside it.
        const int u = static_cast<int>(mx - left), v = static_cast<int>(my - top);
        if (u < 0 || v < 0 || u >= texture->Width() || v >= texture->Height())
            continue;
        // A pixel with alpha 0 is see-through, so the mouse reaches the house behind it.
        if (((*pixels)[std::size_t(v) * std::size_t(texture->Width()) + std::size_t(u)] >> 24) == 0)
            continue;
        const std::vector<SFrameRect>& slices = o->Graphics()->slices;
        if (slices.empty())
            continue;
        // Picks the slice of the picture under the mouse, each 17 units wide. With a footprint A
        // of 2, a point 40 units left of tx gives -40 / 17 = -2 and slice 0; one 20 units to the
        // right gives 1 + 2 = 3. The clamp keeps the index inside the list.
        const int k = std::clamp((static_cast<int>(mx) - static_cast<int>(tx)) / 17 + o->FootprintA(), 0,
                                 static_cast<int>(slices.size()) - 1);
        // The slice's height plus the picture's top, measured from the top of the view, ranks
        // overlapping houses: the larger value lies lower on the display and wins. On a tie the
        // earlier node stays.
        const int depth = slices[std::size_t(k)].height + static_cast<int>(top) - static_cast<int>(m_visTop);
        if (depth > best) {
            best = depth;
            picked = &n;
        }
    }
    // No picture was hit, so a pickable node on the cell under the mouse counts instead.
    if (picked == nullptr) {
        int column = 0, row = 0;
        PixelToTile(x, y, column, row);
        SPlacedNode* n = NodeAt(column, row);
        if (n != nullptr && IsPickable(n->typeCode))
            picked = n;
    }
    if (hover) {
        // The mark under the mouse is found anew; a clicked soldier keeps his for its time.
        ForEachCreature([](CCreature& c) {
            if (auto* soldier = dynamic_cast<CSoldierCreature*>(&c)) {
                if (soldier->m_markerState != 2)
                    soldier->m_markerState = 0;
                soldier->m_hovered = 0;
            }
        });
        if (auto* soldier = dynamic_cast<CSoldierCreature*>(PickCreature(mx, my))) {
            // The flash makes DrawHealthBars show this soldier's bars for a while, so resting the
            // mouse on him keeps them visible.
            soldier->FlashHit();
            if (soldier->m_markerState != 2)
                soldier->m_markerState = 1;
            soldier->m_hovered = 1;
        }
    } else {
        // Without Ctrl a click starts a new selection. This comes before the creature is handled,
        // or the one just clicked would lose its mark again.
        if (!m_ctrlFlag)
            ForEachCreature([](CCreature& c) { c.m_selected = false; });
        CCreature* creature = PickCreature(mx, my);
        SetRemark(nullptr, std::string());
        if (auto* soldier = dynamic_cast<CSoldierCreature*>(creature)) {
            soldier->FlashHit();
            soldier->m_markerState = 2;
            soldier->m_markerTimer = CLICK_MARK_TIME;
            // Only types 36 and 37 can be selected by a click: Ctrl toggles the soldier, a plain
            // click selects him. The others get the mark and the flash alone.
            if (soldier->GetTypeCode() == 36 || soldier->GetTypeCode() == 37)
                soldier->m_selected = m_ctrlFlag ? !soldier->m_selected : true;
        } else if (creature != nullptr) {
            CreatureClicked(*creature, x, y);
        } else if (!m_landBattle) {
            LogMissedCitizen(x, y);
        }
    }
    // Creatures have been handled by now, so a click on a citizen over open ground still returns
    // false.
    if (picked == nullptr) {
        m_hover = nullptr;
        return false;
    }
    // In the land battle no click reaches the town. The node is kept in m_hover, where
    // DispatchOrder looks for a gate.
    if (m_landBattle) {
        if (picked->typeCode == 45)
            for (SPlacedNode& n : m_nodes) {
                // All gates within six columns and six rows of the one picked flash along with it.
                // A gate at column 40 takes in another at 46, but not one at 47.
                if (n.typeCode != 45 || std::abs(n.column - picked->column) > 6 || std::abs(n.row - picked->row) > 6)
                    continue;
                auto* gate = dynamic_cast<CCodedTownObject*>(At(n.slot));
                // A click's flash already running is not started again, nor turned into a hover
                // mark.
                if (gate == nullptr || gate->m_flashState == 2)
                    continue;
                gate->m_flashState = hover ? 1 : 2;
                // A click flashes from full brightness, the 0.3 s a clicked soldier's mark shows.
                gate->m_flashTime = hover ? 0.0f : 0.3f;
            }
        m_hover = picked;
        m_highlightTimer = 0;
        return false;
    }
    const SPlacedNode* house = picked;
    if (picked->originColumn != picked->column && picked->originRow != picked->row)
        if (const SPlacedNode* origin = NodeAt(picked->originColumn, picked->originRow))
            house = origin;
    m_hover = house;
    m_highlightTimer = 0;
    if (hover) {
        // Gates do not light up under the mouse outside the land battle.
        if (house->typeCode == 45)
            m_hover = nullptr;
        return false;
    }
    CStadt* town = m_base.Town();
    if (town == nullptr)
        return false;
    int column = house->column, row = house->row;
    // Odd rows stand half a cell, 17 units, further right, so the same way on the map needs
    // another column step. Variant 0 at column 20 goes from row 30 to (21, 33) and from row 31 to
    // (22, 34), 51 units to the right both times. Variant 3 mirrors this to the left; variants 1
    // and 4 go 17 units right and left.
    const bool odd = (row & 1) != 0;
    if (picked->typeCode == 45) {
        // The cell inside the gate, by the gate's state.
        switch (picked->variant) {
        case 0:
            row += 3;
            column += odd ? 2 : 1;
            break;
        case 1:
            row += 1;
            column += odd ? 1 : 0;
            break;
        case 3:
            row += 3;
            column -= odd ? 1 : 2;
            break;
        case 4:
            row += 1;
            column -= odd ? 0 : 1;
            break;
        // Other variants, the closed states 6 and 7 among them, pass on the gate's own cell.
        default:
            break;
        }
        m_hover = nullptr;
    }
    // The town may open a window that takes the view away: nothing of the view is used after.
    town->OnViewClick(column, row, static_cast<std::uint8_t>(picked->typeCode));
    return true;
}

bool CLightningView::ClickAt(float x, float y)
{
    return PickAt(x, y, 0);
}

// The point (-1, -1) fails the test in Draw, which would otherwise find the hover again in the
// next frame.
void CLightningView::MouseLeft()
{
    m_lastMouse = NVelLib::CPoint(-1, -1);
    m_hover = nullptr;
}

// Takes each mouse event: action 0 and 1 are the left button down and up, 2 and 3 the right one. A
// building placement takes the event for itself and returns early. Otherwise come the buttons, the
// land battle's order, the drag's moving corner and the steering of the ship, in this order.
void CLightningView::OnMouse(NVelLib::CPoint point, int action)
{
    m_lastMouse = point;
    const bool inside =
        point.x >= m_rect.left && point.y >= m_rect.top && point.x < m_rect.right && point.y < m_rect.bottom;
    // Done before the test for the view's area, so letting go outside the view ends the painting
    // too.
    if (action == 1)
        m_paintPlacement = false;
    const bool battle = m_landBattle || m_harbourBattle;
    const float px = static_cast<float>(point.x), py = static_cast<float>(point.y);
    int column = 0, row = 0;
    PixelToTile(px, py, column, row);
    if (m_placing && !battle) {
        if (!inside)
            return;
        // The prototype's own type goes first; the type asked for serves only when the slot holds
        // no object.
        const CTownObject* proto = At(m_placementSlot);
        const int code =
            proto != nullptr ? static_cast<int>(const_cast<CTownObject*>(proto)->TypeCode()) : m_placingType;
        CStadt* town = m_base.Town();
        // The town is asked, and the log written, only when the mouse reaches another cell, not at
        // every small movement. StartBuildPlacement sets the cell to -1 to force a new question.
        if (column != m_placementColumn || row != m_placementRow) {
            m_placementColumn = column;
            m_placementRow = row;
            TileToScreen(column, row, m_placementX, m_placementY);
            m_markedColumn = m_markedRow = -1;
            const bool blocked =
                town == nullptr || !town->IsPlacementFree(static_cast<std::uint8_t>(code), column, row);
            m_placementTint = blocked ? BLOCKED_TINT : FREE_TINT;
            NOrvane::Log().Write(4, ("TownView: placement cell " + std::to_string(column) + " " + std::to_string(row) +
                                     (blocked ? " blocked" : " free") + " at " + std::to_string(point.x) + " " +
                                     std::to_string(point.y) + "\n")
                                        .c_str());
        }
        // Trees and squares are painted by dragging; other buildings go up on release.
        if (action == 0 && (code == 5 || code == 26))
            m_paintPlacement = true;
        // While painting, every event places at the current cell, the press itself included. Other
        // types are placed once, on release.
        if ((m_paintPlacement || action == 1) && town != nullptr)
            town->PlaceBuildingForPlayer(static_cast<std::uint8_t>(code), m_placementColumn, m_placementRow);
        return;
    }
    // Read once per event in the land battle, so the click, the rectangle and its selection all
    // see the same Ctrl state.
    if (m_landBattle)
        m_ctrlFlag = m_ctrlKey;
    const auto flags = [this](std::uint8_t button) {
        // The button takes the low bits, Ctrl adds 8 and Shift 0x10: the left button with both
        // gives 1 + 8 + 16 = 25.
        return static_cast<std::uint8_t>(button | (m_ctrlFlag ? 8 : 0) | (m_shiftKey ? 0x10 : 0));
    };
    const CHouseMap* map = m_base.m_houseMap;
    // Without a house map no cell counts as water, and clicks are treated as clicks on the ground.
    const bool water = map != nullptr && map->GetKindAt(column, row) == CHouseMap::WATER;
    // The signals' receivers and the order callback may take the view away: nothing of it is
    // used after they did.
    const std::shared_ptr<const bool> alive = m_alive;
    switch (action) {
    case 0:
        // A second press without a release between them is ignored, so it neither fires twice nor
        // restarts a drag.
        if (m_leftHeld)
            break;
        m_leftHeld = true;
        if (m_harbourBattle) {
            // The player's ship fires its loaded broadsides.
            if (CSeaBattle* scene = m_base.BattleScene()) {
                scene->FirePlayerShip();
                NOrvane::Log().Write(4, "TownView: the player's ship fires\n");
            }
            break;
        }
        // A house click may take the view away; nothing more follows it.
        if (PickAt(px, py, 0))
            return;
        if (water && !battle) {
            m_sigWaterClick(point, 1);
        } else if (m_landBattle) {
            m_dragActive = true;
            // The corners are kept in map units, so the rectangle stays on its ground when the
            // view scrolls or zooms during the drag.
            m_dragX0 = m_dragX1 = px * m_zoom + m_visLeft;
            m_dragY0 = m_dragY1 = py * m_zoom + m_visTop;
            // The drag goes on where the mouse leaves the view, until the button comes up.
            SetCapture();
        } else {
            m_sigGroundPress(1);
        }
        break;
    case 1:
        m_leftHeld = false;
        if (m_dragActive) {
            m_dragActive = false;
            // Back to display pixels, because the receivers and the test for a mere click work in
            // those.
            const int x0 = static_cast<int>((m_dragX0 - m_visLeft) * m_inverseZoom);
            const int y0 = static_cast<int>((m_dragY0 - m_visTop) * m_inverseZoom);
            const int x1 = static_cast<int>((m_dragX1 - m_visLeft) * m_inverseZoom);
            const int y1 = static_cast<int>((m_dragY1 - m_visTop) * m_inverseZoom);
            const int left = std::min(x0, x1), right = std::max(x0, x1), top = std::min(y0, y1),
                      bottom = std::max(y0, y1);
            // The capture is given back before the signals go out, while the view certainly still
            // exists.
            if (GetCapture() == this)
                ReleaseCapture();
            // The receivers hear of the rectangle first; the selection it makes follows.
            if (right - left < 2 && bottom - top < 2)
                m_sigClick(point, flags(1));
            else
                m_sigRect(top, left, bottom, right, flags(1));
            if (!*alive)
                return;
            // Asked again, since a receiver of the signal may have ended the battle.
            if (m_landBattle)
                SelectSoldiersInRect();
        }
        break;
    case 2:
        m_rightHeld = true;
        // The press already counts on water; the general right click is reported on release
        // instead.
        if (water && !battle)
            m_sigWaterClick(point, 2);
        break;
    case 3:
        m_rightHeld = false;
        if (!m_harbourBattle)
            m_sigClick(point, flags(2));
        break;
    default:
        break;
    }
    // Covers the signals sent in the cases above; the code below reads members again.
    if (!*alive)
        return;
    // The land battle's orders come after the buttons' own handling.
    if (action >= 0 && action <= 5 && m_orderCallback && inside) {
        DispatchOrder(px, py, action);
        if (!*alive)
            return;
    }
    if (m_leftHeld && m_dragActive) {
        // Follows every event while the button is held, and the selection is made from the last
        // corner stored.
        m_dragX1 = px * m_zoom + m_visLeft;
        m_dragY1 = py * m_zoom + m_visTop;
    }
    // The right button held steers the player's ship towards the point under the mouse.
    if (m_rightHeld && m_harbourBattle)
        if (CSeaBattle* scene = m_base.BattleScene()) {
            const float height = static_cast<float>(m_rect.bottom - m_rect.top);
            // Scales the y from the display's height to that of the view's rectangle before it
            // becomes a world coordinate. When both heights are equal it changes nothing.
            const float rows = m_displayHeight > 0 ? py * height / static_cast<float>(m_displayHeight) : py;
            scene->SetPlayerShipTarget(px * m_zoom + m_visLeft, g_ViewCamera.ViewToWorldY(rows * m_zoom + m_visTop));
            // The target is set at each event while the button is held, but logged only for the
            // press.
            if (action == 2)
                NOrvane::Log().Write(4, ("TownView: the player's ship steers towards " + std::to_string(point.x) + " " +
                                         std::to_string(point.y) + "\n")
                                            .c_str());
        }
}

// ---- building placement ------------------------------------------------------------------------

void CLightningView::StartBuildPlacement(int typeCode, int variant, int /*flag*/)
{
    // Slot 0 means that no object fits. The placement is then switched off, and the build map is
    // computed for type -1, as when cancelling.
    const std::uint16_t slot = ChooseObject(typeCode, variant, 2);
    // The ghost of the placement before goes.
    m_hooks->HidePlacementGhost(m_placingType);
    m_placingType = typeCode;
    m_placementVariant = 0;
    m_placementSlot = slot;
    m_placing = slot != 0;
    if (m_placing)
        m_base.ComputeBuildMap(typeCode);
    else
        m_base.ComputeBuildMap(-1);
    // The town object marked before is released, so DrawObjectPass stops tinting it green.
    m_markedColumn = m_markedRow = -1;
    // The cell under the mouse is asked anew at the next move.
    m_placementColumn = m_placementRow = -1;
}

// Leaves the placement mode. The ghost goes first, while its type is still known, then the build
// map is set back with type -1.
void CLightningView::CancelBuildPlacement()
{
    m_hooks->HidePlacementGhost(m_placingType);
    m_placingType = 0;
    m_placementSlot = 0;
    m_placing = false;
    m_base.ComputeBuildMap(-1);
    m_markedColumn = m_markedRow = -1;
}

// The variant of the object being placed, or 0 when there is none. DrawPlacementGhost can change
// the slot for trees and type 26, and the result changes with it.
std::uint32_t CLightningView::GetPlacementState()
{
    CTownObject* proto = At(m_placementSlot);
    return m_placementSlot == 0 || proto == nullptr ? 0 : proto->PlacementVariant();
}

// Makes the selection from the drag's corners in map units; OnMouse calls it after the release. A
// long thin drag still counts, because only one smaller than 3 units both ways is dropped.
void CLightningView::SelectSoldiersInRect()
{
    // A drag smaller than 3 map units selects nothing; else the attackers' soldiers standing in
    // the rectangle are the selection (added to it with Ctrl held).
    if (std::abs(m_dragX1 - m_dragX0) < 3 && std::abs(m_dragY1 - m_dragY0) < 3)
        return;
    const float left = std::min(m_dragX0, m_dragX1), right = std::max(m_dragX0, m_dragX1);
    const float top = std::min(m_dragY0, m_dragY1), bottom = std::max(m_dragY0, m_dragY1);
    const bool add = m_ctrlFlag;
    int selected = 0;
    ForEachCreature([&](CCreature& c) {
        const auto* soldier = dynamic_cast<const CSoldierCreature*>(&c);
        if (soldier == nullptr)
            return;
        const bool own = soldier->GetTypeCode() == 36 || soldier->GetTypeCode() == 37;
        const float x = static_cast<float>(c.PixelX()), y = static_cast<float>(c.PixelY());
        // The point at the soldier's feet decides, not his figure, and the fallen are left out.
        const bool inside = own && soldier->GetHealth() > 0 && x >= left && x <= right && y >= top && y <= bottom;
        if (inside)
            c.m_selected = 1;
        else if (!add)
            c.m_selected = 0;
        // Counts all own soldiers now selected: with Ctrl, three from before and two new ones are
        // logged as 5.
        selected += c.m_selected != 0 && own ? 1 : 0;
    });
    NOrvane::Log().Write(4, ("TownView: " + std::to_string(selected) + " soldiers selected by a rectangle\n").c_str());
}

// Turns a mouse event into a target cell for the land battle's order callback. A gate goes before
// a marked soldier, and he before the bare cell under the mouse.
void CLightningView::DispatchOrder(float px, float py, int action)
{
    // Refreshes m_hover and the soldiers' marks for this very point; without it the order would go
    // by the last frame's state.
    PickAt(px, py, 1);
    CSoldierCreature* marked = nullptr;
    ForEachCreature([&marked](CCreature& c) {
        auto* soldier = dynamic_cast<CSoldierCreature*>(&c);
        // The first soldier in index order with a mark counts, whether it comes from the mouse (1)
        // or from a click (2).
        if (marked == nullptr && soldier != nullptr && soldier->GetTypeCode() >= 36 && soldier->GetTypeCode() <= 39 &&
            soldier->m_markerState != 0)
            marked = soldier;
    });
    int column = 0, row = 0;
    if (m_hover != nullptr && m_hover->typeCode == 45) {
        column = m_hover->column;
        row = m_hover->row;
    } else if (marked != nullptr) {
        // Takes the soldier's own cell, because the mouse may point at his head and so at a cell
        // behind him.
        ScreenToTile(marked->PixelX(), marked->PixelY(), column, row);
    } else {
        PixelToTile(px, py, column, row);
    }
    // The callback gives orders; it leaves the view and its creatures in place.
    m_orderCallback(marked, column, row, action);
}

// Finds a living soldier of either army at a display point, or null. Unlike PickCreature it uses a
// fixed box: feet at (500, 400) cover x 488 to 512 and y 364 to 406.
CSoldierCreature* CLightningView::SoldierAt(NVelLib::CPoint point)
{
    // The soldier whose figure (about 24 x 36 map pixels over its feet) holds the point, the
    // front one where figures overlap.
    const float x = static_cast<float>(point.x) * m_zoom + m_visLeft;
    const float y = static_cast<float>(point.y) * m_zoom + m_visTop;
    CSoldierCreature* found = nullptr;
    ForEachCreature([&](CCreature& c) {
        auto* soldier = dynamic_cast<CSoldierCreature*>(&c);
        if (soldier == nullptr || soldier->GetHealth() <= 0)
            return;
        const float cx = static_cast<float>(c.PixelX()), cy = static_cast<float>(c.PixelY());
        if (x < cx - 12 || x > cx + 12 || y < cy - 36 || y > cy + 6)
            return;
        // The larger y stands lower on the map and so nearer to the viewer.
        if (found == nullptr || c.PixelY() > found->PixelY())
            found = soldier;
    });
    return found;
}

// ---- what the frame draws of the input -----------------------------------------------------------

void CLightningView::DrawPlacementGrid()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    const std::vector<std::uint8_t>& map = m_base.BuildMap();
    // The map is read as one byte per cell, so a shorter one, such as an empty one, is not drawn
    // at all.
    if (r == nullptr || !m_plotTexture || map.size() < std::size_t(COLUMNS) * ROWS)
        return;
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    // The cells at two corners of the display bound the loop. One more on each side covers the
    // cells cut by the edge, and the clamping keeps the indices inside the map.
    PixelToTile(0, 0, c0, r0);
    PixelToTile(static_cast<float>(m_displayWidth), static_cast<float>(m_displayHeight), c1, r1);
    c0 = std::max(c0 - 1, 0);
    r0 = std::max(r0 - 1, 0);
    c1 = std::min(c1 + 1, COLUMNS - 1);
    r1 = std::min(r1 + 1, ROWS - 1);
    r->SetConstantColor(0x80ffffffu);
    r->SelectTexture(m_plotTexture.Get());
    const int tw = m_plotTexture->Width(), th = m_plotTexture->Height();
    for (int c = c0; c <= c1; ++c)
        for (int rw = r0; rw <= r1; ++rw) {
            // The bytes lie column after column: column 2, row 5 is at 2 * ROWS + 5. The plot is
            // drawn only where the byte is 0.
            if (map[std::size_t(c) * ROWS + std::size_t(rw)] != 0)
                continue;
            int x = 0, y = 0;
            TileToScreen(c, rw, x, y);
            // TileToScreen gives the bottom middle of the cell here, so its 34 x 21 picture starts
            // 17 units to the left and 21 above.
            r->BlitScaled(static_cast<int>((static_cast<float>(x - 17) - m_visLeft) * m_inverseZoom),
                          static_cast<int>((static_cast<float>(y - 21) - m_visTop) * m_inverseZoom),
                          static_cast<int>(34 * m_inverseZoom), static_cast<int>(21 * m_inverseZoom), 0, 0, tw, th);
        }
    // Later drawing expects m_currentColour, not the half-transparent white used for the plots.
    r->SetConstantColor(m_currentColour);
}

void CLightningView::DrawPlacementFootprint()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    CTownObject* proto = At(m_placementSlot);
    // A column of -1 means that the mouse has not reached a cell since the placement began.
    if (r == nullptr || proto == nullptr || m_placementColumn < 0)
        return;
    const float a = static_cast<float>(proto->FootprintA()), b = static_cast<float>(proto->FootprintB());
    const float px = static_cast<float>(m_placementX), py = static_cast<float>(m_placementY);
    // The four corners of a diamond, starting at the bottom one. For a = 2, b = 1 and the point
    // (100, 200) they are (100, 200), (66, 178), (83, 167) and (117, 189).
    const float xs[4] = {px, px - a * 17, px - a * 17 + b * 17, px + b * 17};
    const float ys[4] = {py, py - a * 11, py - a * 11 - b * 11, py - b * 11};
    // A free place is shaded in thin black; a blocked one takes the red tint itself.
    const std::uint32_t colour = m_placementTint == FREE_TINT ? 0x50000000u : m_placementTint;
    NVantorra::Vertex2D v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {(xs[i] - m_visLeft) * m_inverseZoom, (ys[i] - m_visTop) * m_inverseZoom, 0, 0, colour};
    // Two triangles share the edge from corner 0 to corner 2. Without a texture only the vertex
    // colour shows.
    static const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    r->SelectTriangleTexture(nullptr);
    r->DrawIndexedTriangles(v, indices, 4, 2);
}

// Shows the object being placed at the mouse's cell. Types 39 and 5 are handed to the hook; the
// others are drawn as tinted pictures here.
void CLightningView::DrawPlacementGhost()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    CTownObject* proto = At(m_placementSlot);
    if (r == nullptr || proto == nullptr || m_placementColumn < 0)
        return;
    const int code = static_cast<int>(proto->TypeCode());
    if (code == 39) {
        m_hooks->MovePlacementGhost(39, m_placementColumn, m_placementRow, 0);
        return;
    }
    if (code == 5) {
        int n = ChooseTreeVariant(m_placementX, m_placementY);
        m_placementVariant = n;
        // When there is no object of that variant, the slot from before stays in use.
        if (const std::uint16_t slot = FindNthOfType(5, n))
            m_placementSlot = slot;
        m_hooks->MovePlacementGhost(5, m_placementColumn, m_placementRow, m_placementVariant);
        return;
    }
    if (code == 26) {
        // The variant, 0 to 7, comes from the position alone, so a cell shows the same one each
        // time: x = 101 and y = 50 give 4 | (151 & 3) = 7.
        int n = ((m_placementX & 1) << 2) | ((m_placementX + m_placementY) & 3);
        m_placementVariant = n;
        if (const std::uint16_t slot = FindNthOfType(26, n))
            m_placementSlot = slot;
        // The slot may have changed just now, so the object is fetched again before its size and
        // texture are used.
        proto = At(m_placementSlot);
        if (proto == nullptr)
            return;
    }
    const float left = static_cast<float>(m_placementX - 17 * proto->FootprintA());
    const float top = static_cast<float>(m_placementY - proto->ImageHeight());
    const float w = static_cast<float>(proto->ImageWidth()), h = static_cast<float>(proto->ImageHeight());
    if (Culled(left, top, w, h) || !proto->MainTexture())
        return;
    // The tint chosen by OnMouse shows on the picture too, and the constant colour goes back
    // afterwards.
    r->SetConstantColor(m_placementTint);
    r->SelectTexture(proto->MainTexture().Get());
    r->BlitScaled(static_cast<int>((left - m_visLeft) * m_inverseZoom),
                  static_cast<int>((top - m_visTop) * m_inverseZoom), static_cast<int>(w * m_inverseZoom),
                  static_cast<int>(h * m_inverseZoom), 0, 0, proto->ImageWidth(), proto->ImageHeight());
    r->SetConstantColor(m_currentColour);
}

void CLightningView::DrawDragRect()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr)
        return;
    const int x0 = static_cast<int>((m_dragX0 - m_visLeft) * m_inverseZoom);
    const int y0 = static_cast<int>((m_dragY0 - m_visTop) * m_inverseZoom);
    const int x1 = static_cast<int>((m_dragX1 - m_visLeft) * m_inverseZoom);
    const int y1 = static_cast<int>((m_dragY1 - m_visTop) * m_inverseZoom);
    // The first corner is repeated as the fifth point to close the outline. The corners may come
    // in any order, so a drag up or to the left needs no sorting.
    const NVantorra::LinePoint box[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    r->SetConstantColor(0xff646464u);
    r->DrawPolyline(box, 5);
    r->SetConstantColor(m_currentColour);
}

void CLightningView::DrawSelectionMarks()
{
    // A ring under each selected or hovered soldier: blue when selected, white under the mouse,
    // light blue when both.
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    NVantorra::IResrcTexture* mark = MapSymbol(0);
    if (r == nullptr || mark == nullptr)
        return;
    // The colour found here is put back after the loop, which changes it for each ring.
    const std::uint32_t old = r->SetConstantColor(0xffffffffu);
    r->SelectTexture(mark);
    ForEachCreature([&](CCreature& c) {
        const auto* soldier = dynamic_cast<const CSoldierCreature*>(&c);
        if (soldier == nullptr || (soldier->m_selected == 0 && soldier->m_hovered == 0))
            return;
        const std::uint32_t colour = soldier->m_selected == 0  ? 0xffffffffu
                                     : soldier->m_hovered == 0 ? 0xff0000ffu
                                                               : 0xff5078ffu;
        // The ring is 35 x 22 units and centred on the feet, hence 18 to the left and 11 up.
        const float x = static_cast<float>(c.PixelX() - 18), y = static_cast<float>(c.PixelY() - 11);
        if (Culled(x, y, 35, 22))
            return;
        r->SetConstantColor(colour);
        r->BlitScaled(static_cast<int>((x - m_visLeft) * m_inverseZoom),
                      static_cast<int>((y - m_visTop) * m_inverseZoom), static_cast<int>(35 * m_inverseZoom),
                      static_cast<int>(22 * m_inverseZoom), 0, 0, 35, 22);
    });
    r->SetConstantColor(old);
}

// Besides drawing, this runs the soldiers' flash and mark timers down, so it must be called once
// per frame. Draw does so only in the land battle.
void CLightningView::DrawHealthBars()
{
    // A soldier shows his bars while his hit flash runs (under the mouse, clicked or hit),
    // fading in its last half second: his health and, for the player's, his stamina. The
    // frame is grey while the mouse is on him. Closed gates show their strength.
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr)
        return;
    const float dt = m_frameTime;
    const auto fill = [r](int x, int y, int w, int h, std::uint32_t rgb, std::uint32_t alpha) {
        if (w <= 0 || h <= 0)
            return;
        r->SetColor((alpha << 24) | (rgb & 0xffffffu));
        r->FillRect(x, y, w, h);
    };
    const auto bar = [&](int x, int y, int height, int value, int maximum, std::uint32_t frame, std::uint32_t missing,
                         std::uint32_t full, std::uint32_t alpha) {
        // Scales the value to the bar's width, in 64 bits so that the product cannot overflow: 30
        // of 120 fills a quarter. The maximum must not be 0, which the callers test first.
        const int f = static_cast<int>(std::int64_t(value) * HEALTH_BAR_WIDTH / maximum);
        fill(x - 17, y - 1, HEALTH_BAR_WIDTH + 2, height + 2, frame, alpha);
        // The missing part starts where the filled one ends, so the two do not overlap while the
        // bar is see-through.
        fill(x - 16 + f, y, HEALTH_BAR_WIDTH - f, height, missing, alpha);
        fill(x - 16, y, f, height, full, alpha);
    };
    ForEachCreature([&](CCreature& c) {
        auto* soldier = dynamic_cast<CSoldierCreature*>(&c);
        if (soldier == nullptr || soldier->m_hitFlash <= 0)
            return;
        soldier->m_hitFlash = std::max(0.0f, soldier->m_hitFlash - dt);
        // Alpha stays at 255 until about half a second is left, then falls: 0.25 s gives 128.
        const auto alpha = static_cast<std::uint32_t>(std::min(255, static_cast<int>(soldier->m_hitFlash * 512)));
        const std::uint32_t frame = soldier->m_markerState == 1 ? 0x808080u : 0x000000u;
        if (soldier->m_markerState == 2) {
            // A click's mark turns into the ordinary hover mark when its time is up; the next
            // hover in PickAt then clears or renews it.
            soldier->m_markerTimer -= dt;
            if (soldier->m_markerTimer < 0) {
                soldier->m_markerTimer = 0;
                soldier->m_markerState = 1;
            }
        }
        const int x = static_cast<int>((static_cast<float>(c.PixelX()) - m_visLeft) * m_inverseZoom);
        const int y = static_cast<int>((static_cast<float>(c.PixelY()) - m_visTop - HEALTH_BAR_RISE) * m_inverseZoom);
        const bool own = soldier->GetTypeCode() == 36 || soldier->GetTypeCode() == 37;
        const int v = soldier->GetHealth();
        // A value outside 1 to the maximum draws no bar at all, which also keeps the filled part
        // inside the frame.
        if (m_barMaximum > 0 && v > 0 && v <= m_barMaximum)
            bar(x, y, 2, v, m_barMaximum, frame, 0x640000u, own ? 0xffdc00u : 0xff8000u, alpha);
        const int u = soldier->m_barValue;
        // The second bar belongs to types 36 and 37 only, and here 0 is still shown. It is light
        // blue above the threshold and red at or below it.
        if (own && m_secondBarMaximum > 0 && u >= 0 && u <= m_secondBarMaximum)
            bar(x, y + 5, 1, u, m_secondBarMaximum, frame, 0x1428b4u, u > m_secondBarThreshold ? 0x6496fau : 0xc80000u,
                alpha);
    });
    for (const SPlacedNode& n : m_nodes) {
        if (n.typeCode != 45 || m_gateBarMaximum <= 0)
            continue;
        const auto* gate = dynamic_cast<const CCodedTownObject*>(At(n.slot));
        const std::uint32_t state = gate != nullptr ? gate->PlacementVariant() : 0;
        const auto g = static_cast<std::int64_t>(gate != nullptr ? gate->m_hitPoints : 0);
        // Only states 6 and 7, those CloseGates sets, show a bar. A node without a gate object
        // counts as state 0 and is passed over.
        if ((state != 6 && state != 7) || g <= 0 || g > m_gateBarMaximum)
            continue;
        float tx = 0, ty = 0;
        TileToWorld(n.column, n.row, tx, ty);
        // The bar is centred 17 units to the right of the cell's point for state 6 and 17 to the
        // left for state 7.
        const int x = static_cast<int>((tx + (state == 6 ? 34.0f : 0.0f) - 17 - m_visLeft) * m_inverseZoom);
        const int y = static_cast<int>((ty - m_visTop - 110) * m_inverseZoom);
        fill(x - 49, y - 1, 98, 6, 0x000000u, 0xff);
        fill(x - 48, y, 96, 4, 0x640000u, 0xff);
        // A gate with 500 of 1000 points fills 48 of the 96 pixels. The width does not change with
        // the zoom; only the position does.
        fill(x - 48, y, static_cast<int>(g * 96 / m_gateBarMaximum), 4, 0xff8000u, 0xff);
    }
}

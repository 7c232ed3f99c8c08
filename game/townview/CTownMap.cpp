/*
 * Keeps the town's small map as layers, a ground picture, the object colours, the markers and an
 * optional overlay, and draws them stretched over the drawable with a pulsing frame round the part
 * the town view shows. Setup makes the textures and has to run before the repaints, which do
 * nothing while their texture is empty. Each repaint reads the town view, builds a whole picture
 * in memory and hands it to Write, so nothing is patched in place. Mouse input goes the other way:
 * a point on the map becomes map units that recentre the view or give an order in a land battle.
 * The town view's hooks find the map through one pointer to the map constructed last.
 */
#include "townview/CTownMap.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/Drawables/SeaMapParts.h"
#include "townview/CCreature.h"
#include "townview/CLightningView.h"
#include "townview/CSoldierCreature.h"
#include "townview/CTownObject.h"
#include "townview/ITownViewHooks.h"

#include "OrvaneLogging.h"
#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibGlobals.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(118, &CTownMap::CreateDrawable, &CTownMap::CreateDrawableRaw);

// A lasting object rather than a literal, because ClassName returns a reference to it.
const std::string kClassName = "CDrawable";
constexpr const char* kWater = "Images/Minimap_Wasser.aim";

// The ground layers' tints, red, green and blue; every landscape style uses the same four.
constexpr std::uint8_t kLayerColours[4][3] = {{227, 178, 108}, {152, 132, 60}, {91, 112, 0}, {64, 112, 10}};

// Not owned. The constructor overwrites it, so with two maps alive the later one receives the
// hooks.
CTownMap* g_current = nullptr;

// Takes one byte out of a colour, with shift 16 for red, 8 for green and 0 for blue: 0xFF5078C8
// with shift 8 gives 0x78.
std::uint32_t Channel(std::uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFFu;
}

// Paints a block of the colour, cut at the left and top edge and ending at the last column
// and row given.
void PaintBlock(std::vector<std::uint32_t>& pixels, int width, int x, int y, int size, int lastColumn, int lastRow,
                std::uint32_t colour)
{
    // The last column and row must lie inside the picture, as nothing else guards the write. A
    // block of size 3 at x = -1 paints columns 0 and 1 only.
    for (int row = std::max(y, 0); row < y + size && row <= lastRow; ++row)
        for (int column = std::max(x, 0); column < x + size && column <= lastColumn; ++column)
            pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] =
                colour;
}

}  // namespace

// The town view's hooks reach the map through these when no neighbour installs its own.
void ITownViewHooks::TownMapRebuild()
{
    if (CTownMap* map = CTownMap::Current())
        map->Setup();
}

// Refills the existing object and marker textures and leaves the ground picture alone, so it is
// cheaper than a rebuild.
void ITownViewHooks::TownMapSecond()
{
    if (CTownMap* map = CTownMap::Current()) {
        map->RepaintObjects();
        map->RepaintMarkers();
    }
}

void ITownViewHooks::TownMapRedraw()
{
    if (CTownMap* map = CTownMap::Current())
        map->RepaintObjects();
}

CTownMap::CTownMap(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CDrawable(name, parent, id)
{
    Reset();
    g_current = this;
}

CTownMap::~CTownMap()
{
    // The pointer is cleared only by the map it points to, so destroying an older map doesn't cut
    // off a newer one.
    if (g_current == this)
        g_current = nullptr;
    Reset();
}

NVelLib::CDrawable* CTownMap::CreateDrawable(const std::string& name, NVelLib::CObject* parent, NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CTownMap>(name, parent, file);
}

NVelLib::CDrawable* CTownMap::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CTownMap>(name, parent);
}

const std::string& CTownMap::ClassName() const
{
    return kClassName;
}

CTownMap* CTownMap::Current()
{
    return g_current;
}

CLightningView* CTownMap::View() const
{
    // A view set on the map goes before the global one. Both can be null, so callers test the
    // result.
    return m_view != nullptr ? m_view : CLightningView::Get();
}

bool CTownMap::TownBattle() const
{
    const CLightningView* view = View();
    return view != nullptr && (view->m_landBattle || view->m_harbourBattle);
}

// Serves both the constructor and the destructor. With the overlay size at zero SetOverlay makes
// no texture until Setup has run, and with the map size at zero OnMapMouse asks for the drawable's
// size itself.
void CTownMap::Reset()
{
    m_shading.Reset();
    m_objects.Reset();
    m_markers.Reset();
    m_overlayWidth = m_overlayHeight = 0;
    m_mapWidth = m_mapHeight = 0;
    m_reservedCell = -1;
    m_active = false;
    m_brightness = 0;
    m_step = 30;
    m_nextPulse = 0;
    m_overlay.Reset();
}

void CTownMap::Make(Texture& texture, const char* name, int width, int height)
{
    // The old texture goes first, so a size of zero or less leaves the holder empty, which is what
    // the callers test for.
    texture.Reset();
    if (width <= 0 || height <= 0)
        return;
    NVantorra::TextureParam param;
    param.width = width;
    param.height = height;
    texture.Load(NVelLib::g_pEngineResMgr, name, &param);
}

void CTownMap::Write(Texture& texture, const std::vector<std::uint32_t>& pixels)
{
    if (!texture)
        return;
    std::uint32_t* out = texture->Lock();
    if (out == nullptr)
        return;
    // The pixels are copied as one run, so the picture's rows must be as long as the texture is
    // wide. The smaller count limits the copy if the two sizes differ.
    const std::size_t n = std::min(pixels.size(), static_cast<std::size_t>(texture->Width()) *
                                                      static_cast<std::size_t>(texture->Height()));
    std::copy_n(pixels.begin(), n, out);
    texture->Unlock();
}

void CTownMap::Setup()
{
    Size(m_mapWidth, m_mapHeight);
    m_overlayWidth = m_overlayHeight = LAYER_SIZE;
    Make(m_objects, "CTownMap::m_pBGTex", LAYER_SIZE, LAYER_SIZE);
    Make(m_markers, "CTownMap::m_pBGTex2", LAYER_SIZE, LAYER_SIZE);
    const CLightningView* view = View();
    const NVantorra::IResrcTexture* ground = view != nullptr ? view->GroundLayer(0) : nullptr;
    // The ground picture takes the size of the view's first ground layer, so that BuildShading can
    // match pixel to pixel without scaling.
    Make(m_shading, "CTownMap::m_pShadingTex", ground != nullptr ? ground->Width() : LAYER_SIZE,
         ground != nullptr ? ground->Height() : LAYER_SIZE);
    // The three fills come after the textures are made, since each returns at once on an empty
    // one.
    BuildShading();
    RepaintObjects();
    RepaintMarkers();
}

void CTownMap::BuildShading()
{
    if (!m_shading)
        return;
    const int w = m_shading->Width(), h = m_shading->Height();
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFF000000u);
    // Visits the pixels both pictures have, aligned at the top left. Each side is indexed with its
    // own row width, so pictures of different sizes don't shear or run past their ends.
    const auto overlap = [&](const NVantorra::IResrcTexture& t, auto&& visit) {
        const std::uint32_t* px = t.Pixels();
        if (px == nullptr)
            return;
        const int tw = t.Width();
        for (int y = 0; y < std::min(h, t.Height()); ++y)
            for (int x = 0; x < std::min(w, tw); ++x)
                visit(picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)],
                      px[static_cast<std::size_t>(y) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(x)]);
    };
    NSeaMap::PicturePtr water;
    // If the water picture can't be loaded, the opaque black start colour stays as the base.
    if (NSeaMap::LoadEnginePicture(water, kWater))
        overlap(*water.Get(), [](std::uint32_t& out, std::uint32_t in) { out = in; });
    water.Reset();
    const CLightningView* view = View();
    // The order matters, as each layer is blended over the result of those before it. A missing
    // layer is skipped and the later ones still count.
    for (int layer = 0; layer < 4 && view != nullptr; ++layer) {
        const NVantorra::IResrcTexture* ground = view->GroundLayer(layer);
        if (ground == nullptr)
            continue;
        const std::uint8_t* c = kLayerColours[layer];
        overlap(*ground, [&](std::uint32_t& out, std::uint32_t in) {
            const std::uint32_t a = in >> 24;
            // The first layer counts only where it is fully opaque; elsewhere the water stays as
            // it is, without a blended edge.
            if (layer == 0 && a != 255)
                return;
            std::uint32_t result = 0xFF000000u;
            for (int i = 0; i < 3; ++i) {
                const int shift = 16 - 8 * i;
                // The tint is doubled, so a middle grey in the ground texture gives about the
                // plain tint and brighter pixels exceed it. With alpha 255, a red of 128 and tint
                // 227, the product shifted down is 113, doubled 226. A red of 200 would give 352,
                // hence the limit of 255 below.
                const std::uint32_t blended =
                    ((Channel(out, shift) * (255 - a)) >> 8) + 2 * ((a * Channel(in, shift) * c[i]) >> 16);
                result |= std::min<std::uint32_t>(255, blended) << shift;
            }
            out = result;
        });
    }
    Write(m_shading, picture);
}

// The top byte of the result is alpha. Code 1 has alpha 0, yet its pixels still replace what an
// earlier object painted there.
std::uint32_t CTownMap::ObjectColour(std::uint32_t code, std::uint32_t ownerKind, bool townBattle)
{
    // A battle has its own short palette, in which the owner plays no part.
    if (townBattle) {
        if (code == 5)
            return 0x801C5D19u;
        return code == 37 || code == 45 ? 0xFF282828u : 0x80282828u;
    }
    switch (code) {
    case 0:
        return 0xFF5078C8u;
    case 1:
        return 0x00505050u;
    case 2:
        return 0xFFA0A0A0u;
    case 3:
    case 5:
        return 0x801C5D19u;
    case 4:
        return 0xFFA078C8u;
    case 6:
        return 0xFFC8C8C8u;
    case 7:
        return 0xFFA0783Cu;
    case 8:
        return 0xFF646E78u;
    case 9:
        return 0xFF50C828u;
    case 10:
        return 0xFFFAE664u;
    case 20:
        return 0x803CA014u;
    case 25:
        return 0x803C3C3Cu;
    case 41:
    case 42:
    case 45:
    case 47:
    case 59:
    case 61:
    case 62:
        return 0xFF282828u;
    case 43:
    case 44:
        return ownerKind == 2 ? 0xFF0000FFu : 0xFFFFFFFFu;
    case 46:
        return 0xFF32A0FFu;
    case 60:
        return ownerKind == 2 ? 0xFF32A0FFu : 0xFFFFFFFFu;
    default:
        break;
    }
    // Tested after the switch, so single codes listed there go first. Codes in none of the ranges,
    // such as 88, end at the green below.
    if (code >= 30 && code <= 39)
        return 0xFF282828u;
    if ((code >= 63 && code <= 86) || (code >= 90 && code <= 99))
        return ownerKind == 2 ? 0xFF0000FFu : 0xFFFFFFFFu;
    return 0xFF5A832Du;
}

void CTownMap::RepaintObjects()
{
    if (!m_objects)
        return;
    const int w = m_objects->Width(), h = m_objects->Height();
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    CLightningView* view = View();
    if (view != nullptr) {
        const bool battle = TownBattle();
        int shiftColumn = 0, shiftRow = 0;
        // In a harbour battle the nodes' tiles are offset from the map's, so the shift is taken
        // off before painting.
        if (view->m_harbourBattle)
            CLightningView::HarbourBattleShift(view->GetTownIndex(), shiftColumn, shiftRow);
        const int rows = std::min(h, CLightningView::ROWS);
        for (const SPlacedNode& node : view->Nodes()) {
            CTownObject* object = view->At(node.slot);
            if (object == nullptr || node.typeCode == 26)
                continue;
            const std::uint32_t colour = ObjectColour(node.typeCode, object->Owner(), battle);
            const int fw = object->FootprintA(), fh = object->FootprintB();
            const int column = node.column - shiftColumn, row = node.row - shiftRow;
            // A tile is two pixels wide and odd rows sit one pixel to the right: column 10, row 7
            // starts at x = 21. Testing the low bit also works for an odd row the shift has made
            // negative.
            const int x0 = 2 * column + ((row & 1) != 0 ? 1 : 0);
            // The footprint grows up the map from the node's tile, a to the right and b to the
            // left. For two by two from x0 = 21, row 7, the pairs of pixels start at 21 in row 7,
            // at 22 and 20 in row 6 and at 21 in row 5.
            for (int a = 0; a < fh; ++a)
                for (int b = 0; b < fw; ++b) {
                    const int x = x0 + a - b, y = row - a - b;
                    // Pixels are checked one by one, so an object partly off the map keeps the
                    // part that is on it.
                    for (int px = x; px <= x + 1; ++px)
                        if (px >= 0 && px < w && y >= 0 && y < rows)
                            picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                    static_cast<std::size_t>(px)] = colour;
                }
        }
    }
    Write(m_objects, picture);
}

void CTownMap::RepaintMarkers()
{
    if (!m_markers)
        return;
    const int w = m_markers->Width(), h = m_markers->Height();
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    const CLightningView* view = View();
    // Multiplies before dividing, as the integer division would otherwise drop nearly everything.
    const auto toMap = [](int x, int y) {
        return NVelLib::CPoint(x * LAYER_SIZE / CLightningView::MAP_WIDTH, y * MAP_ROWS / CLightningView::MAP_HEIGHT);
    };
    // Each marker painted, said in the log where the window shows its middle whenever that changes
    // (for the window tests).
    std::string said;
    if (view != nullptr) {
        for (const CLightningView::SMarker& m : view->Markers()) {
            // An id or kind of -1 marks an entry with nothing to show.
            if (m.id == -1 || m.kind == -1)
                continue;
            const std::uint32_t colour = m.kind == 1 ? 0xFFFFFFFFu : m.kind == 2 ? 0xFF0000FFu : 0xFFFF0000u;
            const NVelLib::CPoint at = toMap(m.x, m.y);
            // The limits of 254 and 224 are lowered to the texture's last column and row when it
            // is smaller, which keeps PaintBlock inside the picture.
            PaintBlock(picture, w, at.x, at.y, 4, std::min(254, w - 1), std::min(224, h - 1), colour);
            said += "TownMap: marker " + std::to_string(m.id) + " kind " + std::to_string(m.kind) + " at " +
                    ShownAt(at.x + 2, at.y + 2) + "\n";
        }
        if (TownBattle())
            for (std::uint32_t i = 0; i <= view->HighestIndex() && i < view->CCreatureList::Capacity(); ++i) {
                // The cast gives null for an empty place as well as for a creature that isn't a
                // soldier, so one test covers both.
                const auto* soldier = dynamic_cast<const CSoldierCreature*>(view->CreatureAt(i));
                if (soldier == nullptr)
                    continue;
                const std::uint8_t kind = soldier->GetTypeCode();
                // Only kinds 36 to 39 with health left are painted: 36 and 37 blue, 38 and 39 red.
                if (kind < 36 || kind > 39 || soldier->GetHealth() == 0)
                    continue;
                int x = 0, y = 0;
                soldier->GetPixelPosition(x, y);
                const NVelLib::CPoint at = toMap(x, y);
                // Starting one pixel up and left centres the block of three on the soldier: a
                // position of 50 covers 49 to 51.
                PaintBlock(picture, w, at.x - 1, at.y - 1, 3, std::min(255, w - 1), std::min(225, h - 1),
                           kind <= 37 ? 0xFF0000FFu : 0xFFFF0000u);
            }
    }
    Write(m_markers, picture);
    // The text holds window positions, so a moved or resized map is also said again at its next
    // repaint.
    if (IsVisible() && said != m_markersSaid)
        NOrvane::Log().Write(4, said.empty() ? "TownMap: no marker\n" : said.c_str());
    m_markersSaid = said;
}

// Turns a pixel of the object or marker layer into a window position. Heights divide by MAP_ROWS,
// not LAYER_SIZE, because OnDraw stretches just that many rows over the drawable.
std::string CTownMap::ShownAt(int x, int y)
{
    NVelLib::CPoint origin;
    AbsPos(origin);
    int w = 0, h = 0;
    Size(w, h);
    return std::to_string(origin.x + x * w / LAYER_SIZE) + " " + std::to_string(origin.y + y * h / MAP_ROWS);
}

// Null takes the overlay away. Otherwise the cells are ROWS times COLUMNS bytes, row by row, and
// are read only during the call. A cell of 1 turns green and other values stay transparent.
void CTownMap::SetOverlay(const std::uint8_t* cells)
{
    m_overlay.Reset();
    if (cells == nullptr)
        return;
    Make(m_overlay, "CTownMap::m_pOverlayTex", m_overlayWidth, m_overlayHeight);
    if (!m_overlay)
        return;
    const int w = m_overlay->Width(), h = m_overlay->Height();
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0u);
    for (int row = 0; row < CLightningView::ROWS && row < h; ++row) {
        // Uses the same stagger as the objects, so the two layers line up: column 3 of row 5
        // covers pixels 7 and 8.
        int x = (row & 1) != 0 ? 1 : 0;
        for (int column = 0; column < CLightningView::COLUMNS; ++column) {
            const std::uint32_t colour =
                cells[static_cast<std::size_t>(row) * CLightningView::COLUMNS + static_cast<std::size_t>(column)] == 1
                    ? 0xFF00C800u
                    : 0u;
            // x moves on even when the pixel is cut off at the right edge, which keeps the columns
            // in step.
            for (int i = 0; i < 2; ++i, ++x)
                if (x < w)
                    picture[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                        colour;
        }
    }
    Write(m_overlay, picture);
}

void CTownMap::OnMapMouse(NVelLib::CPoint point, int type)
{
    // Ends the drag before anything else is looked at, so it works without a view too.
    if (type == 1) {
        m_active = false;
        return;
    }
    CLightningView* view = View();
    NVelLib::CPoint origin;
    AbsPos(origin);
    int w = m_mapWidth, h = m_mapHeight;
    if (w == 0 || h == 0)
        Size(w, h);
    if (w == 0 || h == 0 || view == nullptr)
        return;
    // Scales the point's place in the drawable to map units, so a click a quarter of the way
    // across gives a quarter of MAP_WIDTH.
    const int x = (point.x - origin.x) * CLightningView::MAP_WIDTH / w;
    const int y = (point.y - origin.y) * CLightningView::MAP_HEIGHT / h;
    // Type 0 starts a drag; while it lasts, the other types that get here recentre the view as
    // well.
    if (type == 0 || m_active) {
        view->m_centreX = static_cast<float>(x);
        view->m_centreY = static_cast<float>(y);
        view->Scroll(0, 0);
        m_active = true;
    }
    // The order callback may take the map away: nothing of it is used after.
    if ((type == 2 || type == 3 || type == 5) && view->m_landBattle) {
        int column = 0, row = 0;
        // A point that gives no tile gives no order.
        if (CLightningView::ScreenToTile(x, y, column, row))
            view->OrderAtCell(column, row, type);
    }
}

void CTownMap::OnBeginDraw(NVelLib::CDrawEvent* event)
{
    CDrawable::OnBeginDraw(event);
    if (IsVisible())
        Pulse();
}

void CTownMap::Pulse()
{
    const std::uint32_t now = timeGetTime();
    if (now <= m_nextPulse)
        return;
    // Brightness takes at most one step a call, about every 35 milliseconds. After a long pause
    // the due time jumps to now, so missed steps are dropped instead of being run off in a burst.
    m_nextPulse += 35;
    if (m_nextPulse < now)
        m_nextPulse = now;
    // Added as int, so that passing either end shows before it is stored in a byte. From 0 in
    // steps of 30 it reaches 240, stops at 255, falls to 15, then stops at 0 and turns again.
    const int next = int(m_brightness) + int(m_step);
    if (next > 255) {
        m_brightness = 255;
        m_step = static_cast<std::int8_t>(-m_step);
    } else if (next < 0) {
        m_brightness = 0;
        m_step = static_cast<std::int8_t>(-m_step);
    } else {
        m_brightness = static_cast<std::uint8_t>(next);
    }
}

// Leaves both corners untouched without a view, so OnDraw checks for one first.
void CTownMap::ViewFrame(int px, int py, int w, int h, NVelLib::CPoint& topLeft, NVelLib::CPoint& bottomRight) const
{
    const CLightningView* view = View();
    if (view == nullptr)
        return;
    const float z = view->m_zoom;
    const auto across = [&](float v) { return static_cast<int>(std::trunc(v * float(w) / CLightningView::MAP_WIDTH)); };
    const auto down = [&](float v) { return static_cast<int>(std::trunc(v * float(h) / CLightningView::MAP_HEIGHT)); };
    // The strips cut off at the top and bottom grow with the zoom: at zoom 2 they are 40 and 404
    // map units.
    topLeft = NVelLib::CPoint(px + across(view->m_visLeft), py + down(view->m_visTop + 20 * z));
    // One is taken off so that the corner is the last pixel inside: a view reaching the right end
    // of a map 200 pixels wide ends at px + 199.
    bottomRight = NVelLib::CPoint(px + across(view->m_visRight) - 1, py + down(view->m_visBottom - 202 * z) - 1);
}

void CTownMap::OnDraw(NVelLib::CDrawEvent* event)
{
    if (!IsVisible())
        return;
    NVelLib::CRenderData* data = event->RenderData();
    if (data == nullptr || data->m_pRenderer2D == nullptr)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    const int px = data->m_origin.x, py = data->m_origin.y;
    int w = 0, h = 0;
    Size(w, h);
    r->SetColorOp(7);
    data->SetConstantColor(0xFFFFFFFFu);
    const auto sprite = [&](NVantorra::IResrcTexture* t, int sw, int sh) {
        if (t == nullptr)
            return;
        r->SelectTexture(t);
        r->BlitScaled(px, py, w, h, 0, 0, sw, sh);
    };
    // Drawn from the bottom up, so markers cover objects and the overlay covers both.
    sprite(m_shading.Get(), LAYER_SIZE, LAYER_SIZE);
    sprite(m_objects.Get(), LAYER_SIZE, MAP_ROWS);
    sprite(m_markers.Get(), LAYER_SIZE, MAP_ROWS);
    if (m_overlay)
        sprite(m_overlay.Get(), m_overlayWidth, m_overlayHeight);
    NVelLib::CPoint a, b;
    if (View() == nullptr)
        return;
    ViewFrame(px, py, w, h, a, b);
    // Said in the log when the frame has gone a few pixels since it was said last.
    if (std::abs(a.x - m_frameSaidFrom.x) + std::abs(a.y - m_frameSaidFrom.y) + std::abs(b.x - m_frameSaidTo.x) +
            std::abs(b.y - m_frameSaidTo.y) >=
        4) {
        // The places are kept only when they are said, so slow movement adds up: a frame sliding
        // one pixel a draw sideways counts 2, then 4, and is said on the second draw.
        m_frameSaidFrom = a;
        m_frameSaidTo = b;
        NOrvane::Log().Write(4, ("TownMap: frame " + std::to_string(a.x) + " " + std::to_string(a.y) + " " +
                                 std::to_string(b.x) + " " + std::to_string(b.y) + "\n")
                                    .c_str());
    }
    r->SetColorOp(3);
    // The multiplication copies the brightness into red, green and blue: 30 gives 0xFF1E1E1E.
    data->SetConstantColor(0xFF000000u + m_brightness * 0x010101u);
    // The first corner comes again at the end to close the outline.
    const NVantorra::LinePoint pts[5] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}, {a.x, a.y}};
    r->DrawPolyline(pts, 5);
    // Puts back the colour state set before the layers, so the frame's colour doesn't carry over
    // into later drawing.
    r->SetColorOp(7);
    data->SetConstantColor(0xFFFFFFFFu);
}

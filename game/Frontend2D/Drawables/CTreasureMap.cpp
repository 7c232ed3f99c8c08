/*
 * Draws a sea chart of three by three cells for a treasure map or position letter. SetLetter picks
 * the window of the world map and has BuildChart assemble its tiles, tinted, into one texture;
 * OnDraw then lays waves, chart and torn edges over each other and adds the cross. The letter is
 * kept as a handle and resolved on each draw, so found pieces show up at once, while the window
 * and texture change only with another SetLetter.
 */
#include "Frontend2D/Drawables/CTreasureMap.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Simulation/Events/Letters/CLetterPosMap.h"
#include "Simulation/Events/Letters/CLetterTreasureMap.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(112, &CTreasureMap::CreateDrawable,
                                                   &CTreasureMap::CreateDrawableRaw);

// Towards minus infinity, so that a window reaching left of the map starts in the (missing)
// tile before the first.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b)
{
    // With b = 256, -1 and -256 both give -1 and -257 gives -2; plain division would put -1 into
    // tile 0. b must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

CLetterBase* ResolveLetter(std::uint32_t value)
{
    // The result can be null for a real handle too, so callers test it before use.
    return value == CTreasureMap::NO_LETTER ? nullptr : CLetterHandle(value).Resolve();
}

}  // namespace

CTreasureMap::CTreasureMap(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
}

CTreasureMap::~CTreasureMap() = default;

NVelLib::CDrawable* CTreasureMap::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                 NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CTreasureMap>(name, parent, file);
}

NVelLib::CDrawable* CTreasureMap::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CTreasureMap>(name, parent);
}

const std::string& CTreasureMap::ClassName() const
{
    static const std::string name = "CTreasureMap";
    return name;
}

void CTreasureMap::OnCreate(NVelLib::CCreateEvent* event)
{
    NVelLib::CDrawable::OnCreate(event);
    LoadTextures();
}

void CTreasureMap::LoadTextures()
{
    NSeaMap::LoadEnginePicture(m_cross, "images\\Kreuz0004.aim");
    NSeaMap::LoadEnginePicture(m_waves, "images\\Wellentextur_Schatzkarte110x110.aim");
    NSeaMap::LoadEnginePicture(m_top, "images\\Schatzkarte_Rand_oben.aim");
    NSeaMap::LoadEnginePicture(m_bottom, "images\\Schatzkarte_Rand_unten.aim");
    NSeaMap::LoadEnginePicture(m_left, "images\\Schatzkarte_Rand_links.aim");
    NSeaMap::LoadEnginePicture(m_right, "images\\Schatzkarte_Rand_rechts.aim");
}

// Pieces are numbered row by row from 0 to 8. The window is placed so that the treasure lies in
// the middle of its piece's cell: piece 5 is column 2, row 1, so the cross is at 2 * CELL + CELL /
// 2 across and CELL + CELL / 2 down. The window may reach beyond the map.
CTreasureMap::SWindow CTreasureMap::TreasureWindow(std::int32_t x, std::int32_t y, std::uint8_t piece)
{
    SWindow w;
    w.left = x - (piece % 3) * CELL - CELL / 2;
    w.top = y - (piece / 3) * CELL - CELL / 2;
    w.cross = NVelLib::CPoint(x - w.left, y - w.top);
    return w;
}

CTreasureMap::SWindow CTreasureMap::PositionWindow(std::int32_t x, std::int32_t y)
{
    // Shifts the window's start by whole cells. A start of -1 becomes CELL - 1; one whose end
    // reaches the map size steps back while it is at least CELL, so that loop cannot make it
    // negative. The cross moves the other way by the same distance.
    const auto fit = [](std::int32_t v, std::int32_t size) {
        if (v < 0)
            v += ((-v + CELL - 1) / CELL) * CELL;
        while (v + CHART >= size && v >= CELL)
            v -= CELL;
        return v;
    };
    SWindow w;
    w.left = fit(x - CHART / 2, MAP_WIDTH);
    w.top = fit(y - CHART / 2, MAP_HEIGHT);
    w.cross = NVelLib::CPoint(x - w.left, y - w.top);
    return w;
}

std::uint32_t CTreasureMap::Sepia(std::uint32_t argb)
{
    const std::int32_t b = argb & 0xFF, g = (argb >> 8) & 0xFF, r = (argb >> 16) & 0xFF;
    // Brightness in thousandths, at most 1001 * 255 = 255255. Each channel then adds its own shift
    // and is limited only where it can overrun: blue ends at 231 and needs no upper limit, red
    // starts at 23 and needs no lower one. Black becomes red 23, green 5, blue 0; white becomes
    // 255, 255, 231.
    const std::int32_t y = 115 * b + 587 * g + 299 * r;
    const std::int32_t nb = std::max(0, (y - 23834) / 1000);
    const std::int32_t ng = std::clamp((y + 5235) / 1000, 0, 255);
    const std::int32_t nr = std::min(255, (y + 23420) / 1000);
    return (argb & 0xFF000000u) | (std::uint32_t(nr) << 16) | (std::uint32_t(ng) << 8) | std::uint32_t(nb);
}

void CTreasureMap::SetLetter(std::uint32_t letter)
{
    // Only handles with 15 in bits 16 to 20 are kept; others become NO_LETTER, for which nothing
    // is drawn.
    m_letter = ((letter >> 16) & 0x1F) == 15 ? letter : NO_LETTER;
    CLetterBase* l = ResolveLetter(m_letter);
    if (!l)
        return;
    SWindow w;
    if (l->GetTypeId() == LETTER_TREASURE_MAP) {
        const auto* map = static_cast<const CLetterTreasureMap*>(l);
        // A piece number above 8 lies outside the grid; it gets the window of piece 8, and OnDraw
        // shows no cross for it.
        w = TreasureWindow(map->GetPosition().x, map->GetPosition().y,
                           std::min<std::uint8_t>(map->GetTreasurePiece(), 8));
    } else if (l->GetTypeId() == LETTER_POS_MAP) {
        const auto* map = static_cast<const CLetterPosMap*>(l);
        w = PositionWindow(map->GetPosition().x, map->GetPosition().y);
    } else {
        return;
    }
    m_crossAt = w.cross;
    BuildChart(w.left, w.top);
}

// Tiles are put together in memory first and copied into the texture in one go. IMAGE must hold
// (TILE - 1 + CHART) / TILE + 1 tiles each way, the most a window can touch, or the pixel loop
// would write past the buffer.
void CTreasureMap::BuildChart(std::int32_t left, std::int32_t top)
{
    const std::int32_t firstColumn = FloorDiv(left, TILE), lastColumn = FloorDiv(left + CHART, TILE);
    const std::int32_t firstRow = FloorDiv(top, TILE), lastRow = FloorDiv(top + CHART, TILE);
    // Where the window starts inside the assembled image, from 0 to TILE - 1. A left of 300 starts
    // in tile 1 with offset 44, a left of -10 in tile -1 with offset 246.
    m_offset = NVelLib::CPoint(left - firstColumn * TILE, top - firstRow * TILE);
    std::vector<std::uint32_t> image(std::size_t(IMAGE) * IMAGE, 0u);
    for (std::int32_t column = firstColumn; column <= lastColumn; ++column)
        for (std::int32_t row = firstRow; row <= lastRow; ++row) {
            // There are no tiles before the first; their place in the image stays 0.
            if (column < 0 || row < 0)
                continue;
            char name[64];
            std::snprintf(name, sizeof name, TILE_NAME, column, row);
            NSeaMap::PicturePtr tile;
            // A tile that is missing, unreadable or not 256 x 256 stays blank.
            if (!NSeaMap::LoadEnginePicture(tile, name) || !tile->Pixels() || tile->Width() != TILE ||
                tile->Height() != TILE)
                continue;
            const std::uint32_t* px = tile->Pixels();
            const std::size_t x0 = std::size_t(column - firstColumn) * TILE, y0 = std::size_t(row - firstRow) * TILE;
            for (std::size_t y = 0; y < TILE; ++y)
                for (std::size_t x = 0; x < TILE; ++x)
                    image[(y0 + y) * IMAGE + x0 + x] = Sepia(px[y * TILE + x]);
        }
    // The old chart goes first, so a failure below leaves no chart instead of one that belongs to
    // another letter.
    m_chart.Reset();
    NVantorra::TextureParam param;
    param.width = IMAGE;
    param.height = IMAGE;
    if (!m_chart.Load(NVelLib::g_pEngineResMgr, "SMap", &param))
        return;
    std::uint32_t* px = m_chart->Lock();
    // The copy below takes rows of exactly IMAGE pixels, so another size is refused. A successful
    // lock is released on this path too.
    if (!px || m_chart->Width() != IMAGE || m_chart->Height() != IMAGE) {
        if (px)
            m_chart->Unlock();
        m_chart.Reset();
        return;
    }
    std::memcpy(px, image.data(), image.size() * sizeof(std::uint32_t));
    m_chart->Unlock();
}

// x and y count from the drawable's own corner. A null texture is ignored, so only callers that
// need its size for the position have to test it.
void CTreasureMap::DrawPicture(NVelLib::CRenderData* data, NVantorra::IResrcTexture* t, int x, int y) const
{
    if (!t)
        return;
    data->m_pRenderer2D->SelectTexture(t);
    data->m_pRenderer2D->Blit(data->m_origin.x + x, data->m_origin.y + y, 0, 0, t->Width(), t->Height());
}

void CTreasureMap::DrawWaves(NVelLib::CRenderData* data, int column, int row) const
{
    DrawPicture(data, m_waves.Get(), column * CELL, row * CELL);
}

void CTreasureMap::DrawEdges(NVelLib::CRenderData* data) const
{
    for (int i = 0; i < 3; ++i) {
        DrawPicture(data, m_top.Get(), i * CELL, 0);
        // Placed by its own height so that it ends at the chart's lower border; the right edge
        // does the same with its width.
        if (m_bottom)
            DrawPicture(data, m_bottom.Get(), i * CELL, CHART - m_bottom->Height());
        DrawPicture(data, m_left.Get(), 0, i * CELL);
        if (m_right)
            DrawPicture(data, m_right.Get(), CHART - m_right->Width(), i * CELL);
    }
}

std::uint8_t CTreasureMap::PieceEdges(int piece, std::uint16_t found)
{
    const int column = piece % 3, row = piece / 3;
    // A side is open when its neighbour is outside the grid or not found. With pieces 0, 1 and 4
    // found (0x13), piece 1 has edges at the top and right only: pieces 0 and 4 close its left and
    // bottom.
    const auto open = [&](int c, int r) { return c < 0 || c > 2 || r < 0 || r > 2 || !(found & (1u << (r * 3 + c))); };
    return static_cast<std::uint8_t>(
        (open(column, row - 1) ? EDGE_TOP : 0) | (open(column, row + 1) ? EDGE_BOTTOM : 0) |
        (open(column - 1, row) ? EDGE_LEFT : 0) | (open(column + 1, row) ? EDGE_RIGHT : 0));
}

void CTreasureMap::DrawPieceEdges(NVelLib::CRenderData* data, int piece, std::uint16_t found) const
{
    const int x = (piece % 3) * CELL, y = (piece / 3) * CELL;
    const std::uint8_t edges = PieceEdges(piece, found);
    if (edges & EDGE_TOP)
        DrawPicture(data, m_top.Get(), x, y);
    if ((edges & EDGE_BOTTOM) && m_bottom)
        DrawPicture(data, m_bottom.Get(), x, y + CELL - m_bottom->Height());
    if (edges & EDGE_LEFT)
        DrawPicture(data, m_left.Get(), x, y);
    if ((edges & EDGE_RIGHT) && m_right)
        DrawPicture(data, m_right.Get(), x + CELL - m_right->Width(), y);
}

void CTreasureMap::OnDraw(NVelLib::CDrawEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    NVelLib::CDrawable::OnDraw(event);
    // The base class's drawing may have destroyed this object, so no member is touched before this
    // test.
    if (alive.expired())
        return;
    NVelLib::CRenderData* data = event->RenderData();
    CLetterBase* l = ResolveLetter(m_letter);
    if (!data || !data->m_pRenderer2D || !l)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    // Every return is above this line. One added further down would skip the two calls at the end
    // that set the colour operation to 7 and deselect the texture.
    r->SetColorOp(6);
    NVantorra::IResrcTexture* chart = m_chart.Get();
    const auto chartPart = [&](int x, int y, int w, int h) {
        if (!chart)
            return;
        r->SelectTexture(chart);
        // The source is shifted by m_offset because the texture holds whole tiles and starts
        // before the window.
        r->Blit(data->m_origin.x + x, data->m_origin.y + y, m_offset.x + x, m_offset.y + y, w, h);
    };
    const auto crossAt = [&](int cx, int cy) {
        if (m_cross)
            DrawPicture(data, m_cross.Get(), cx - m_cross->Width() / 2, cy - m_cross->Height() / 2);
    };
    if (l->GetTypeId() == LETTER_TREASURE_MAP) {
        const auto* map = static_cast<const CLetterTreasureMap*>(l);
        // Masked so that stray bits cannot spoil the comparison with the full set.
        const std::uint16_t found = map->GetFoundPieces() & CLetterTreasureMap::ALL_PIECES;
        if (found == CLetterTreasureMap::ALL_PIECES) {
            for (int i = 0; i < 9; ++i)
                DrawWaves(data, i % 3, i / 3);
            chartPart(0, 0, CHART, CHART);
            DrawEdges(data);
        } else {
            for (int i = 0; i < 9; ++i) {
                // Missing pieces are left out entirely, waves included; the found ones get edges
                // only towards gaps and the outside.
                if (!(found & (1u << i)))
                    continue;
                DrawWaves(data, i % 3, i / 3);
                chartPart((i % 3) * CELL, (i / 3) * CELL, CELL, CELL);
                DrawPieceEdges(data, i, found);
            }
        }
        const std::uint8_t piece = map->GetTreasurePiece();
        // The cross appears only once the piece with the treasure is found. The cell's middle is
        // the point at which TreasureWindow put the treasure.
        if (piece <= 8 && (found & (1u << piece)))
            crossAt((piece % 3) * CELL + CELL / 2, (piece / 3) * CELL + CELL / 2);
    } else if (l->GetTypeId() == LETTER_POS_MAP) {
        for (int i = 0; i < 9; ++i)
            DrawWaves(data, i % 3, i / 3);
        chartPart(0, 0, CHART, CHART);
        // Here the edges are drawn after the cross and cover it where they meet; on a treasure map
        // the cross comes last.
        crossAt(m_crossAt.x, m_crossAt.y);
        DrawEdges(data);
    }
    r->SetColorOp(7);
    r->SelectTexture(nullptr);
}

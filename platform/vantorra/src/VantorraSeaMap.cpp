// The sea-map renderer of the engine extension (feature 0): tiles of the map picture copied into
// the framebuffer at the scroll position; the recording backend logs the calls.
#include "VantorraEngine.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <sstream>

namespace NVantorra::NEngine {

namespace {

// Tiles larger than this, or maps of more tiles, are refused.
constexpr int kMaxTileSide = 4096;
constexpr int kMaxTiles = 4096;

// Create reads the map's size and prepares empty tile slots, and Draw then loads tiles as they
// come into view. Create may be called again on the same object, as it first drops the tiles it
// holds.
class CSeaMapRenderer final : public ISeaMapRenderer {
public:
    bool Create(const char* folder, int width, int height, int detail) override;
    void Draw(int scrollX, int scrollY, int x, int y) override;
    void Release() override { delete this; }

private:
    // Being private, it leaves Release as the way for callers to destroy the object.
    ~CSeaMapRenderer() { DropTiles(); }
    void DropTiles();
    IResrcTexture* Tile(int column, int row);
    void CopyTile(const IResrcTexture& tile, int dx, int dy, const ClipRect& view, std::uint32_t* fb, int fbW, int fbH);

    std::string m_folder;
    int m_width = 0;
    int m_height = 0;
    int m_detail = 0;
    int m_mapW = 0;
    int m_mapH = 0;
    // Tile edge in pixels; 0 means that no map is set up, and Draw then copies nothing.
    int m_side = 0;
    int m_columns = 0;
    int m_rows = 0;
    // One slot per tile; a tile that failed to load is marked tried and stays null.
    std::vector<IResrcTexture*> m_tiles;
    std::vector<bool> m_tried;
};

std::string Join(const std::string& folder, const std::string& file)
{
    if (folder.empty())
        return file;
    const char last = folder.back();
    return (last == '/' || last == '\\') ? folder + file : folder + "/" + file;
}

}  // namespace

void CSeaMapRenderer::DropTiles()
{
    for (IResrcTexture* t : m_tiles)
        if (t)
            t->Release();
    m_tiles.clear();
    m_tried.clear();
    m_columns = m_rows = 0;
}

bool CSeaMapRenderer::Create(const char* folder, int width, int height, int detail)
{
    // The old map is dropped before anything can fail, so after a false result the side is 0 and
    // Draw shows nothing rather than the earlier map.
    DropTiles();
    m_folder = folder ? folder : "";
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_detail = detail;
    m_mapW = m_mapH = m_side = 0;
    if (CRenderer2D* r = RunningRenderer2D())
        r->RecordCall("SeaMapRenderer::Create " + m_folder + " " + std::to_string(width) + " " +
                      std::to_string(height) + " " + std::to_string(detail));
    CResourceManager* res = RunningResources();
    if (!res)
        return false;
    auto* list = static_cast<IResrcData*>(res->Load(Join(m_folder, "tiles.txt").c_str(), RESRC_DATA, nullptr, 0));
    if (!list)
        return false;
    // The text is copied into the stream, so the resource can be released before parsing.
    std::istringstream in(std::string(reinterpret_cast<const char*>(list->Data()), list->Size()));
    list->Release();
    std::string word;
    // Read as long long so that a size above the range of int can be seen and refused, and so that
    // rounding up below cannot overflow.
    long long w = 0, h = 0, side = 0;
    // The map's size is an int's; beyond it the tile counts below would overflow.
    if (!(in >> word >> w >> h >> side) || word != "size" || w <= 0 || h <= 0 || w > INT_MAX || h > INT_MAX ||
        side <= 0 || side > kMaxTileSide)
        return false;
    // Rounded up to take in a partial last tile: a width of 1000 with a side of 256 gives 1255 /
    // 256 = 4 columns, the last one covering 232 pixels.
    const long long columns = (w + side - 1) / side, rows = (h + side - 1) / side;
    if (columns * rows > kMaxTiles)
        return false;
    m_mapW = static_cast<int>(w);
    m_mapH = static_cast<int>(h);
    m_side = static_cast<int>(side);
    m_columns = static_cast<int>(columns);
    m_rows = static_cast<int>(rows);
    m_tiles.assign(static_cast<std::size_t>(m_columns * m_rows), nullptr);
    m_tried.assign(m_tiles.size(), false);
    return true;
}

// Loads a tile on first use and keeps it until DropTiles. Slots run row by row: with 4 columns,
// column 2 of row 1 is slot 6. Callers must pass a column and row inside the map, as Draw does by
// limiting its range.
IResrcTexture* CSeaMapRenderer::Tile(int column, int row)
{
    const std::size_t i = static_cast<std::size_t>(row * m_columns + column);
    if (!m_tried[i]) {
        // Marked before the load, so a tile that fails is not requested again at every Draw.
        m_tried[i] = true;
        if (CResourceManager* res = RunningResources()) {
            const std::string name =
                Join(m_folder, "tile_" + std::to_string(column) + "_" + std::to_string(row) + ".png");
            auto* t = static_cast<IResrcTexture*>(res->Load(name.c_str(), RESRC_TEXTURE, nullptr, 0));
            // A tile must cover its part of the map; a smaller picture is not used.
            const int needW = std::min(m_side, m_mapW - column * m_side);
            const int needH = std::min(m_side, m_mapH - row * m_side);
            // Tiles at the right and bottom edge need only the map's remainder: in a map 1000 wide
            // with a side of 256, column 3 needs 232 pixels.
            if (t && (t->Width() < needW || t->Height() < needH)) {
                t->Release();
                t = nullptr;
            }
            m_tiles[i] = t;
        }
    }
    return m_tiles[i];
}

// Copies the overlap of tile, view and framebuffer row by row, overwriting what was there without
// blending. Right and bottom bounds are exclusive. A tile at dx = -10 in a view starting at 0 is
// read from its column 10 onwards.
void CSeaMapRenderer::CopyTile(const IResrcTexture& tile, int dx, int dy, const ClipRect& view, std::uint32_t* fb,
                               int fbW, int fbH)
{
    const int x0 = std::max({dx, view.left, 0});
    const int y0 = std::max({dy, view.top, 0});
    const int x1 = std::min({dx + tile.Width(), view.right, fbW});
    const int y1 = std::min({dy + tile.Height(), view.bottom, fbH});
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::uint32_t* src = tile.Pixels();
    for (int y = y0; y < y1; ++y)
        std::memcpy(fb + static_cast<std::size_t>(y) * fbW + x0,
                    src + static_cast<std::size_t>(y - dy) * tile.Width() + (x0 - dx),
                    static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t));
}

void CSeaMapRenderer::Draw(int scrollX, int scrollY, int x, int y)
{
    CRenderer2D* r = RunningRenderer2D();
    if (!r)
        return;
    // Recorded before the checks below, so the call is logged even when nothing gets drawn.
    r->RecordCall("SeaMapRenderer::Draw " + std::to_string(scrollX) + " " + std::to_string(scrollY) + " " +
                  std::to_string(x) + " " + std::to_string(y));
    int fbW = 0, fbH = 0;
    std::uint32_t* fb = r->Pixels(fbW, fbH);
    if (!fb || m_side <= 0 || m_width <= 0 || m_height <= 0)
        return;
    ClipRect view{x, y, x + m_width, y + m_height};
    if (r->GetClipMode() == R2D_CLIP_ON) {
        const ClipRect c = r->GetClipRect();
        view = {std::max(view.left, c.left), std::max(view.top, c.top), std::min(view.right, c.right),
                std::min(view.bottom, c.bottom)};
    }
    // The map pixels the view shows, limited to the map.
    const long long mx0 = std::max<long long>(scrollX, 0), my0 = std::max<long long>(scrollY, 0);
    // Widened before adding, since a large scroll position plus the view's width could exceed an
    // int.
    const long long mx1 = std::min<long long>(static_cast<long long>(scrollX) + m_width, m_mapW);
    const long long my1 = std::min<long long>(static_cast<long long>(scrollY) + m_height, m_mapH);
    if (mx0 >= mx1 || my0 >= my1)
        return;
    // The end is exclusive, hence the -1: with a side of 256 and mx1 = 512 the last column is 1,
    // not 2. The range comes from the full view, so the clip rectangle limits the pixels copied
    // but not the tiles loaded.
    const int c0 = static_cast<int>(mx0 / m_side), c1 = static_cast<int>((mx1 - 1) / m_side);
    const int r0 = static_cast<int>(my0 / m_side), r1 = static_cast<int>((my1 - 1) / m_side);
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column)
            if (IResrcTexture* t = Tile(column, row)) {
                // The tile's part of the map only: its picture may be larger than the map's rest.
                ClipRect part = view;
                // This is the map's right edge on screen: with x = 0, a map 1000 wide and a scroll
                // of 900, nothing is copied from column 100 on.
                part.right = std::min<long long>(part.right, x + (static_cast<long long>(m_mapW) - scrollX));
                part.bottom = std::min<long long>(part.bottom, y + (static_cast<long long>(m_mapH) - scrollY));
                // A negative scroll moves the map inwards: at -50 its left edge lands at x + 50.
                CopyTile(*t, x + column * m_side - scrollX, y + row * m_side - scrollY, part, fb, fbW, fbH);
            }
}

// Gives null while no 2D renderer is running. Otherwise the caller owns the object and ends it
// with Release; it draws nothing until Create has succeeded.
ISeaMapRenderer* NewSeaMapRenderer()
{
    return RunningRenderer2D() ? new CSeaMapRenderer : nullptr;
}

}  // namespace NVantorra::NEngine

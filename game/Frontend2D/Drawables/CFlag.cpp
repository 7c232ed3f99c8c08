/*
 * Turns a picture into 64 narrow textures and draws them side by side with a moving vertical
 * offset. Setup reads the picture, SampleGrid averages it down to a grid, and MakeColumns runs
 * twice over that grid, first for the colours and then for the blackened shadows. OnDraw keeps no
 * state between frames: offset and shade follow from the column number and the clock. Each failure
 * in Setup goes through Clear, so a flag is either fully built or empty.
 */
#include "Frontend2D/Drawables/CFlag.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "services/CUserFiles.h"

#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

#include "OrvaneException.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(127, &CFlag::CreateDrawable, &CFlag::CreateDrawableRaw);

// The per-channel mean of the rectangle [x0, x1) x [y0, y1), opaque; 0 for an empty one.
std::uint32_t Average(const std::uint32_t* pixels, int width, int x0, int x1, int y0, int y1)
{
    // This also guards the division below; the result 0 has no alpha, so Setup leaves such a cell
    // out of the shadow.
    if (x1 <= x0 || y1 <= y0)
        return 0;
    std::uint64_t r = 0, g = 0, b = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            b += p & 0xFF;
        }
    const std::uint64_t n = static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
    return 0xFF000000u | static_cast<std::uint32_t>((r / n) << 16 | (g / n) << 8 | (b / n));
}

bool MakeColumns(std::array<CFlag::Texture, CFlag::COLUMNS>& out, const std::vector<std::uint32_t>& grid,
                 const char* format, const std::string& file)
{
    NVantorra::TextureParam param;
    param.width = 1;
    param.height = CFlag::ROWS;
    for (int i = 0; i < CFlag::COLUMNS; ++i) {
        char name[600];
        std::snprintf(name, sizeof name, format, file.c_str(), i);
        CFlag::Texture& t = out[static_cast<std::size_t>(i)];
        if (!t.Load(NVelLib::g_pEngineResMgr, name, &param))
            return false;
        std::uint32_t* px = t->Lock();
        if (px == nullptr)
            return false;
        for (int row = 0; row < CFlag::ROWS; ++row)
            px[row] = grid[static_cast<std::size_t>(row) * CFlag::COLUMNS + static_cast<std::size_t>(i)];
        t->Unlock();
    }
    return true;
}

// The square of i shortens the wave toward the free end: column 63 is 3969 / 630 = 6.3 radians
// ahead of column 0, about one full turn. Time runs at 1/300 radian per ms, so the wave repeats
// after about 1885 ms, and subtracting it moves the wave toward higher columns.
double Angle(int i, std::uint32_t t)
{
    return double(i) * double(i) * 30.0 * 0.000052910054 - double(t) * 0.0033333334;
}

}  // namespace

CFlag::CFlag(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CDrawable(name, parent, id)
{
}

CFlag::~CFlag()
{
    Clear();
}

NVelLib::CDrawable* CFlag::CreateDrawable(const std::string& name, NVelLib::CObject* parent, NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CFlag>(name, parent, file);
}

NVelLib::CDrawable* CFlag::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CFlag>(name, parent);
}

const std::string& CFlag::ClassName() const
{
    static const std::string name = "CFlag";
    return name;
}

void CFlag::Clear()
{
    m_columns.reset();
    m_shadows.reset();
    m_picture = NDrawSupport::SPicture();
    m_built = false;
    m_name.clear();
}

std::vector<std::uint32_t> CFlag::SampleGrid(const std::uint32_t* pixels, int W, int H)
{
    std::vector<std::uint32_t> grid(static_cast<std::size_t>(COLUMNS) * ROWS, 0);
    if (pixels == nullptr || W < MIN_WIDTH || H < MIN_HEIGHT)
        return grid;
    const double h = H * 0.03125;
    int c = 63;
    // Rows 31 to 22 fill 64 cells, rows 21 to 11 fill 63 and rows 10 to 0 fill 62, since c drops
    // after rows 22 and 11; the cells left over stay 0 and transparent.
    for (int n = ROWS - 1; n >= 0; --n) {
        const int y0 = static_cast<int>(n * h);
        const int y1 = std::min(static_cast<int>((n + 1) * h), H);
        for (int i = 0; i <= c; ++i) {
            // The clamps give the last cell, i = c, the picture's last pixel column. For W = 126
            // and c = 63, cell 0 averages [0, 2), cell 62 [124, 126) and cell 63 [125, 126).
            const int x0 = std::min(static_cast<int>(std::int64_t(i) * W / c), W - 1);
            const int x1 = std::min(static_cast<int>(std::int64_t(i + 1) * W / c), W);
            grid[static_cast<std::size_t>(n) * COLUMNS + static_cast<std::size_t>(i)] =
                Average(pixels, W, x0, x1, y0, y1);
        }
        if (n % 11 == 0)
            --c;
    }
    return grid;
}

bool CFlag::Setup(const std::string& file)
{
    Clear();
    m_columns = std::make_unique<std::array<Texture, COLUMNS>>();
    m_shadows = std::make_unique<std::array<Texture, COLUMNS>>();
    std::string name = file;
    bool read = false;
    int code = 0;
    if (file == USER_FLAG) {
        // The user's own flag lies outside the archives, in the user's run folder.
        try {
            name = GetUserFiles().FilePath(CUserFiles::RUN) + USER_FLAG_FILE;
            read = NDrawSupport::ReadDiscPicture(name, m_picture, code);
        } catch (const NOrvane::CException&) {
            read = false;
        }
    } else {
        read = NDrawSupport::ReadArchivePicture(name, m_picture, code);
    }
    if (!read || m_picture.width < MIN_WIDTH || m_picture.height < MIN_HEIGHT) {
        Clear();
        return false;
    }
    std::vector<std::uint32_t> grid = SampleGrid(m_picture.pixels.data(), m_picture.width, m_picture.height);
    if (!MakeColumns(*m_columns, grid, "flag_%s__%i", name)) {
        Clear();
        return false;
    }
    // The colour textures are filled by now, so the grid can be reused; cells with no alpha stay
    // clear and give the shadow the flag's outline.
    for (std::uint32_t& cell : grid)
        if ((cell >> 24) != 0)
            cell = 0xFF000000u;
    if (!MakeColumns(*m_shadows, grid, "shadow_flag_%s__%i", name)) {
        Clear();
        return false;
    }
    // For the user's flag this is the path built above, not USER_FLAG.
    m_name = name;
    m_built = true;
    return true;
}

int CFlag::ColumnOffset(int i, std::uint32_t t)
{
    // The swing grows by 3/32 pixel per column: column 0 stands still, and column 63 moves at most
    // 5 pixels either way after truncation.
    return static_cast<int>(std::sin(Angle(i, t)) * i * 0.09375);
}

int CFlag::ColumnShade(int i, std::uint32_t t)
{
    // Runs from 0 to 100, which OnDraw uses as the alpha.
    return static_cast<int>((std::cos(Angle(i, t)) + 1.0) * 50.0);
}

void CFlag::OnDraw(NVelLib::CDrawEvent* event)
{
    NVelLib::CRenderData* data = event->RenderData();
    if (m_built && data && data->m_pRenderer2D) {
        NVantorra::IRenderer2D* r = data->m_pRenderer2D;
        int w = 0, h = 0;
        Size(w, h);
        const int ox = data->m_origin.x;
        const int oy = data->m_origin.y + (h - ROWS) / 2;
        data->SetConstantColor(0xFFFFFFFFu);
        r->SetColorOp(7);
        const std::uint32_t t = timeGetTime();
        for (int i = 0; i < COLUMNS; ++i) {
            const int dy = ColumnOffset(i, t);
            const int shade = ColumnShade(i, t);
            // Heights are 32 for columns 0 to 29, 30 up to column 59 and 28 from 60 on; adding i /
            // 30 to y keeps the columns centred on one line before the wave moves them.
            const int ch = 2 * (16 - i / 30);
            const int x = ox + i;
            const int y = oy + i / 30 + dy;
            data->SetConstantColor(0xFFFFFFFFu);
            r->SelectTexture(Column(i));
            r->BlitScaled(x, y, 1, ch, 0, 0, 1, ROWS);
            // The black shadow goes over the colour column in the same place, its strength set by
            // this alpha.
            data->SetConstantColor(static_cast<std::uint32_t>(shade) << 24);
            r->SelectTexture(Shadow(i));
            r->BlitScaled(x, y, 1, ch, 0, 0, 1, ROWS);
        }
        data->SetConstantColor(0xFFFFFFFFu);
    }
    CDrawable::OnDraw(event);
}

void CFlag::OnDestroy(NVelLib::CDestroyEvent* event)
{
    Clear();
    CDrawable::OnDestroy(event);
}

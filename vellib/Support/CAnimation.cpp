/*
 * Parses an SH_ANIM block into frames of nine parts, lays them out for a requested size and draws
 * the frame the time scale has reached. LoadBlock checks the records once and keeps pointers into
 * the block, so the bytes must stay alive and later methods read them without checking again.
 * While playing, the time scale's parameter signal sets the current frame through OnFrameParam,
 * and a held frame takes precedence over it. SetSize computes the layout of every frame, which
 * DrawAt then only reads.
 */
#include "Support/CAnimation.h"

#include "Src/CRenderData.h"
#include "Support/CArchiveManager.h"
#include "Support/CPartMapper.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace NVelLib {

namespace {

// Built byte by byte, so the address needs no alignment: 20 01 00 00 (hex) gives 0x120, which is
// 288.
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t I32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(U32(p));
}

// Offsets inside a part record.
constexpr std::size_t kName = 4, kNameSize = 300, kEntry = 304, kX = 308, kY = 312, kW = 316, kH = 320, kFlagsH = 324,
                      kFlagsV = 328, kPresent = 332;

bool Present(const std::uint8_t* part)
{
    // Any value other than 1 counts as absent.
    return part[kPresent] == 1;
}

// Sizes and places beyond any picture would make tiling run without end and the sums overflow.
bool InRange(std::int32_t v, std::int32_t low)
{
    return v >= low && v <= CAnimation::NoSize;
}

}  // namespace

const std::string& CAnimation::ClassName() const
{
    static const std::string name = "CAnimation";
    return name;
}

CAnimation::CAnimation(const std::string& name, CObject* parent) : CObject(name, parent)
{
    ConnectTimeScale();
}

CAnimation::~CAnimation()
{
    Reset();
}

void CAnimation::ConnectTimeScale()
{
    m_timeScale.AddParamHandler(sigc::mem_fun(*this, &CAnimation::OnFrameParam));
    m_timeScale.AddFinishHandler(sigc::mem_fun(*this, &CAnimation::OnTimeScaleFinished));
}

// Frame-change handlers go with the data, so they must be connected after a load. The
// frame-finished and animation-finished handlers stay.
void CAnimation::Reset()
{
    m_textures.clear();
    m_frames.clear();
    m_frameChange.clear();
}

const std::uint8_t* CAnimation::Part(std::size_t frame, std::size_t k) const
{
    // Records lie frame by frame and, within a frame, row by row: part 4 of frame 2 is record 2 *
    // 9 + 4 = 22, at byte 22 * 344 = 7568.
    return m_parts + (frame * PartsPerFrame + k) * PartRecordSize;
}

bool CAnimation::Load(const char* name)
{
    Reset();
    m_block.Reset();
    // These point into the block just released, so they must be cleared with it.
    m_data = m_header = m_parts = m_trailer = m_frameTable = nullptr;
    m_dataSize = 0;
    m_frameCount = 0;
    m_name = name ? name : "";
    try {
        if (!name || !m_block.Load(EngineResourceManager(), name))
            return false;
    } catch (NVantorra::IBaseException* e) {
        // The engine's exception ends here: it is released and becomes a plain false.
        e->Release();
        m_block.Reset();
        return false;
    }
    try {
        if (LoadBlock(m_block->Data(), m_block->Size()))
            return true;
    } catch (...) {
        // LoadBlock has already undone its own state; the block is let go before the exception
        // travels on.
        m_block.Reset();
        throw;
    }
    m_block.Reset();
    return false;
}

bool CAnimation::LoadBlock(const std::uint8_t* data, std::size_t size)
{
    Reset();
    m_data = m_header = m_parts = m_trailer = m_frameTable = nullptr;
    m_dataSize = 0;
    m_frameCount = 0;
    // The size test stands first, because the reads after it need the full header.
    if (!data || size < HeaderSize || std::memcmp(data, "SH_ANIM", 7) != 0 || U32(data + 8) != HeaderSize)
        return false;
    const std::uint32_t frames = U32(data + 12);
    if (!InRange(I32(data + 16), 0) || !InRange(I32(data + 20), 0))
        return false;
    const auto* behind =
        static_cast<const std::uint8_t*>(m_timeScale.LoadFromMem(data + HeaderSize, size - HeaderSize));
    if (!behind) {
        m_timeScale.Reset();
        return false;
    }
    // The time scale has no fixed length; what follows it is found from the address its loader
    // returns.
    std::size_t at = static_cast<std::size_t>(behind - data);
    // The block behind the time scale, then every frame's nine part records, must be there.
    if (size - at < BlockSize || U32(data + at) != BlockSize ||
        frames > (size - at - BlockSize) / (PartsPerFrame * PartRecordSize)) {
        m_timeScale.Reset();
        return false;
    }
    // Set early because Part needs it in the loops below; each failing exit from them clears it
    // again.
    m_parts = data + at + BlockSize;
    at += BlockSize + std::size_t(frames) * PartsPerFrame * PartRecordSize;
    // Both lists are built aside and moved into the members only after every check has passed.
    std::vector<SFrame> records(frames);
    std::vector<STextureEntry> textures;
    try {
        for (std::size_t f = 0; f < frames; ++f) {
            for (std::size_t k = 0; k < PartsPerFrame; ++k) {
                const std::uint8_t* p = Part(f, k);
                if (!Present(p))
                    continue;
                // The name field may be full without a closing zero, so the length stops at 300.
                const std::string partName(reinterpret_cast<const char*>(p + kName),
                                           strnlen(reinterpret_cast<const char*>(p + kName), kNameSize));
                STextureEntry entry;
                // Without a part mapper the entry keeps an empty page. It is added all the same,
                // so that the entry numbers in the records still fit, and DrawAt skips it.
                if (g_pPartMapper)
                    entry.page = g_pPartMapper->MapPartToTex(partName.c_str(), &entry.index);
                textures.push_back(std::move(entry));
                records[f][k] = {true, I32(p + kX), I32(p + kY), I32(p + kW), I32(p + kH)};
            }
        }
    } catch (...) {
        m_parts = nullptr;
        m_timeScale.Reset();
        throw;
    }
    // Every present part names a texture entry of this block and has a size of a picture.
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t k = 0; k < PartsPerFrame; ++k) {
            const std::uint8_t* p = Part(f, k);
            if (!Present(p))
                continue;
            const bool sane = InRange(I32(p + kX), -NoSize) && InRange(I32(p + kY), -NoSize) &&
                              InRange(I32(p + kW), 0) && InRange(I32(p + kH), 0);
            // An index may name the entry of a later part, so it can be tested only when all are
            // collected. With 5 present parts, 0 to 4 pass.
            if (!sane || I32(p + kEntry) < 0 || static_cast<std::size_t>(I32(p + kEntry)) >= textures.size()) {
                m_parts = nullptr;
                m_timeScale.Reset();
                return false;
            }
        }
    m_data = data;
    m_dataSize = size;
    m_header = data;
    m_frameCount = frames;
    // The trailer and the frame table are kept only where the block holds them.
    if (size - at >= BlockSize + std::size_t(frames) * 12) {
        // Takes 12 bytes plus 12 for each frame, so 3 frames need 48. With fewer left both
        // pointers stay null and the load still succeeds.
        m_trailer = data + at;
        m_frameTable = data + at + BlockSize;
    }
    m_frames = std::move(records);
    m_textures = std::move(textures);
    // Zeroed so that SetSize does not return early on the size of an earlier block. It also needs
    // the header, parts and frames set above. If it refuses the header's size, the parts keep the
    // places and sizes from their records.
    m_width = m_height = 0;
    SetSize(I32(data + 16), I32(data + 20));
    return true;
}

const CAnimation& CAnimation::Copy(const CAnimation& other)
{
    // Copying onto itself would clear the source first.
    if (&other == this)
        return *this;
    Reset();
    m_block.Reset();
    m_data = m_header = m_parts = m_trailer = m_frameTable = nullptr;
    m_dataSize = 0;
    m_frameCount = 0;
    if (!other.m_header)
        return *this;
    // The pointers below lead into this block, so its holder is copied along with them. If the
    // source was filled by LoadBlock directly, the caller's bytes must outlive this copy too.
    m_block = other.m_block;
    m_data = other.m_data;
    m_dataSize = other.m_dataSize;
    m_header = other.m_header;
    m_parts = other.m_parts;
    m_trailer = other.m_trailer;
    m_frameTable = other.m_frameTable;
    m_frameCount = other.m_frameCount;
    m_frames = other.m_frames;
    m_heldFrame = other.m_heldFrame;
    m_width = other.m_width;
    m_height = other.m_height;
    m_name = other.m_name;
    for (const STextureEntry& e : other.m_textures)
        m_textures.push_back({e.page, e.index});
    m_timeScale.Copy(other.m_timeScale);
    // The copy drops the time scale's frame handlers: this animation follows its own again.
    m_timeScale.AddParamHandler(sigc::mem_fun(*this, &CAnimation::OnFrameParam));
    // The copy shows the source's held frame if there is one, otherwise frame 0, without needing a
    // Start.
    m_currentFrame = 0;
    return *this;
}

void CAnimation::Start(bool forward)
{
    // Nothing is drawn until the time scale reports a frame. Set before its Start, so that a frame
    // reported from within that call is not overwritten.
    m_currentFrame = m_heldFrame = -1;
    m_timeScale.Direction(forward);
    m_timeScale.Start();
}

void CAnimation::Stop()
{
    m_timeScale.Stop();
    // Holding frame 0 keeps the first picture on show until Start or Pause(false) lets go of it.
    m_currentFrame = m_heldFrame = 0;
}

void CAnimation::Pause(bool pause)
{
    m_timeScale.Pause(pause);
    // Pausing while no frame is current holds -1, so nothing is drawn.
    m_heldFrame = pause ? m_currentFrame : -1;
}

int CAnimation::GoTo(int frame)
{
    // A frame out of range changes nothing; the answer is then the current frame, which may be -1.
    if (frame < 0 || frame >= FrameCnt())
        return m_currentFrame;
    m_timeScale.GoTo(static_cast<unsigned long>(frame));
    m_currentFrame = frame;
    // A held frame hides the current one in Frame(), so it has to move along.
    if (m_heldFrame >= 0)
        m_heldFrame = frame;
    return frame;
}

int CAnimation::FrameCnt() const
{
    return m_header ? static_cast<int>(m_frameCount) : 0;
}

sigc::connection CAnimation::AddFrameChangeHandler(const sigc::slot<void(int)>& handler)
{
    return m_frameChange.connect(handler);
}

// Only one frame is watched at a time: a handler for frame 5 drops all those for frame 3, while
// another for frame 3 joins them.
void CAnimation::AddFrameFinishedHandler(int frame, const sigc::slot<void()>& handler)
{
    if (frame != m_watchedFrame) {
        m_frameFinished.clear();
        m_watchedFrame = frame;
    }
    m_frameFinished.connect(handler);
}

sigc::connection CAnimation::AddAnimFinishedHandler(const sigc::slot<void()>& handler)
{
    return m_animFinished.connect(handler);
}

void CAnimation::OnFrameParam(unsigned long param, bool filler)
{
    // A slot may delete the animation: it gets a copy of the frame, and nothing here runs on
    // once the animation is gone.
    const std::weak_ptr<void> alive = AliveToken();
    // Fires on leaving the watched frame: with 3 watched and current, parameter 4 emits while the
    // current frame is still 3, and a repeated 3 does not.
    if (m_watchedFrame >= 0 && static_cast<long>(param) != m_currentFrame && m_currentFrame == m_watchedFrame) {
        m_frameFinished.emit();
        if (alive.expired())
            return;
    }
    // A filler is a gap without a picture: -1 makes DrawAt draw nothing unless a frame is held.
    m_currentFrame = filler ? -1 : static_cast<std::int32_t>(param);
    const std::int32_t frame = m_currentFrame;
    m_frameChange.emit(frame);
}

void CAnimation::OnTimeScaleFinished()
{
    m_animFinished.emit();
}

CRect CAnimation::GetSize() const
{
    if (!m_header)
        return CRect(0, 0, 0, 0);
    // The size stored in the header, not the one last set; the height at 20 is passed before the
    // width at 16, as in MinOrStd.
    return CRect(0, 0, I32(m_header + 20), I32(m_header + 16));
}

// Within a frame the widest row and the tallest column count; across the frames the smallest of
// these wins. A row of 8, 16 and 8 with a stretched middle gives 32, or 16 with onlyFixed. Without
// frames both sides stay at NoSize.
void CAnimation::MinOrStd(CRect& r, bool onlyFixed) const
{
    int minW = NoSize, minH = NoSize;
    for (std::size_t f = 0; m_parts && f < m_frameCount; ++f) {
        int rowW = 0, colH = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            int w = 0, h = 0;
            for (std::size_t j = 0; j < 3; ++j) {
                // One pass serves both directions: for i = 1 the row is parts 3, 4, 5 and the
                // column is parts 1, 4, 7.
                const std::uint8_t* row = Part(f, i * 3 + j);  // row i, column j
                if (Present(row) && (!onlyFixed || (U32(row + kFlagsH) & (FlagTileH | FlagStretchH)) == 0))
                    w += I32(row + kW);
                const std::uint8_t* col = Part(f, j * 3 + i);  // column i, row j
                if (Present(col) && (!onlyFixed || (U32(col + kFlagsV) & (FlagTileV | FlagStretchV)) == 0))
                    h += I32(col + kH);
            }
            rowW = std::max(rowW, w);
            colH = std::max(colH, h);
        }
        minW = std::min(minW, rowW);
        minH = std::min(minH, colH);
    }
    r = CRect(0, 0, minH, minW);
}

void CAnimation::GetMinSize(CRect& r) const
{
    MinOrStd(r, true);
}

void CAnimation::GetStdSize(CRect& r) const
{
    MinOrStd(r, false);
}

bool CAnimation::SetSize(CRect r)
{
    // The absolute values accept a rectangle with swapped edges.
    return SetSize(std::abs(r.right - r.left), std::abs(r.bottom - r.top));
}

bool CAnimation::SetSize(int width, int height)
{
    if (width == m_width && height == m_height)
        return true;
    CRect min;
    GetMinSize(min);
    // A refused size leaves the layout as it was. An empty animation has a minimum of NoSize both
    // ways, so smaller sizes end here.
    if (width < min.right || height < min.bottom)
        return false;
    m_width = width;
    m_height = height;
    if (!m_header)
        return false;
    for (std::size_t f = 0; f < m_frameCount; ++f) {
        SFrame& frame = m_frames[f];
        // These read the previous layout, yet repeated calls do not drift: outer columns keep
        // their record widths and outer rows their record heights in any layout.
        const auto widest = [&](int a, int b, int c) {
            return std::max({0, frame[a].width, frame[b].width, frame[c].width});
        };
        const auto tallest = [&](int a, int b, int c) {
            return std::max({0, frame[a].height, frame[b].height, frame[c].height});
        };
        const int wl = widest(0, 3, 6), wr = widest(2, 5, 8), ht = tallest(0, 1, 2), hb = tallest(6, 7, 8);
        // The middle takes what the outer parts leave: width 100 with 8 on the left and 10 on the
        // right gives 82.
        const int wm = width - wr - wl, hm = height - hb - ht;
        for (std::size_t k = 0; k < PartsPerFrame; ++k) {
            const std::uint8_t* p = Part(f, k);
            SPart& part = frame[k];
            part.present = Present(p);
            if (!part.present) {
                // Zeroed so that an absent part adds nothing to the widest and tallest values.
                part = SPart{};
                continue;
            }
            const std::size_t column = k % 3, row = k / 3;
            const int w = I32(p + kW), h = I32(p + kH);
            part.width = column == 1 ? wm : w;
            // The right column is set against the right edge by its own width: 10 wide in 100
            // starts at 90. The others keep the x of their record.
            part.x = column == 2 ? width - w : I32(p + kX);
            part.height = row == 1 ? hm : h;
            part.y = row == 2 ? height - h : I32(p + kY);
        }
    }
    return true;
}

void CAnimation::DrawAt(CRenderData* rd, int width, int height, CPoint& position)
{
    // If the size is refused, the frame is drawn in the layout it had.
    SetSize(width, height);
    DrawAt(rd, position);
}

void CAnimation::DrawAt(CRenderData* rd, CPoint& position)
{
    if (!rd || !m_header || m_frameCount == 0 || (m_currentFrame < 0 && m_heldFrame < 0))
        return;
    const int shown = Frame();
    // A time-scale parameter past the last frame shows nothing.
    if (shown < 0 || static_cast<std::uint32_t>(shown) >= m_frameCount)
        return;
    const int bx = rd->m_origin.x + position.x, by = rd->m_origin.y + position.y;
    const SFrame& frame = m_frames[static_cast<std::size_t>(shown)];
    for (std::size_t k = 0; k < PartsPerFrame; ++k) {
        if (!frame[k].present)
            continue;
        const std::uint8_t* p = Part(static_cast<std::size_t>(shown), k);
        const std::uint32_t h = U32(p + kFlagsH), v = U32(p + kFlagsV);
        int mode = CTexturePage::DRAW_PLAIN;
        // One mode serves both directions and tiling wins: a part tiled across and stretched down
        // is drawn tiled.
        if ((h & FlagTileH) || (v & FlagTileV))
            mode = CTexturePage::DRAW_TILE;
        else if ((h & FlagStretchH) || (v & FlagStretchV))
            mode = CTexturePage::DRAW_STRETCH;
        // LoadBlock has checked this index against the entries.
        const STextureEntry& entry = m_textures[static_cast<std::size_t>(I32(p + kEntry))];
        if (entry.page)
            entry.page->DrawPart(entry.index, rd->m_pRenderer2D, bx + frame[k].x, by + frame[k].y, frame[k].width,
                                 frame[k].height, mode);
    }
}

void CAnimation::Ping()
{
    // Goes over the entries of all frames, not only the one shown, so a texture used by several
    // parts is pinged several times.
    for (const STextureEntry& e : m_textures)
        if (e.page && e.page->Texture())
            e.page->Texture()->Ping();
}

}  // namespace NVelLib

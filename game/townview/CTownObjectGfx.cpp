/*
 * Parses town-object files from archive memory into a CTownObjectGfx. ReadLet maps the file and
 * ReadLetBytes walks it with a cursor: header, class block, slices, main texture path, then the
 * blocks, which come after the texture because they may share it. A failed cursor stays failed, so
 * a run of reads can be checked once at its end. Single values gather in a local object and reach
 * the caller's graphics after success, while the two lists are swapped in and rolled back on
 * refusal. SkipFrameSetBlock and ReadClassValues repeat parts of this layout and must change
 * together with it.
 */
#include "townview/CTownObjectGfx.h"

#include "OrvaneArchive.h"
#include "Simulation/CArchiveFile.h"
#include "Src/VelLibEngine.h"
#include "Support/CArchiveManager.h"

#include <cstring>

bool CLetCursor::U32(std::uint32_t& v)
{
    // The position never passes the size, so the subtraction cannot wrap; comparing m_pos + 4 or
    // m_pos + n with the size could overflow for a huge n in Skip.
    if (!m_ok || m_size - m_pos < 4) {
        m_ok = false;
        return false;
    }
    v = std::uint32_t(m_data[m_pos]) | std::uint32_t(m_data[m_pos + 1]) << 8 | std::uint32_t(m_data[m_pos + 2]) << 16 |
        std::uint32_t(m_data[m_pos + 3]) << 24;
    m_pos += 4;
    return true;
}

// Consumes four bytes although two are kept: the word 0x00010005 gives 5. On failure v keeps its
// old value.
bool CLetCursor::U16Word(std::uint16_t& v)
{
    std::uint32_t w = 0;
    if (!U32(w))
        return false;
    v = static_cast<std::uint16_t>(w);
    return true;
}

bool CLetCursor::U8Word(std::uint8_t& v)
{
    std::uint32_t w = 0;
    if (!U32(w))
        return false;
    v = static_cast<std::uint8_t>(w);
    return true;
}

bool CLetCursor::Skip(std::size_t n)
{
    if (!m_ok || m_size - m_pos < n) {
        m_ok = false;
        return false;
    }
    m_pos += n;
    return true;
}

bool CLetCursor::Back(std::size_t n)
{
    if (!m_ok || n > m_pos) {
        m_ok = false;
        return false;
    }
    m_pos -= n;
    return true;
}

// Running short returns false without failing the cursor, so the caller has to call Fail or stop
// by itself.
bool CLetCursor::PeekString(std::size_t n, std::string& text) const
{
    if (!m_ok || m_size - m_pos < n)
        return false;
    const char* p = reinterpret_cast<const char*>(m_data + m_pos);
    // The text is copied, so it outlives the mapped file; strnlen keeps the search for the NUL
    // within the n bytes.
    text.assign(p, strnlen(p, n));
    return true;
}

void CFrameSet::Clear()
{
    parameters.clear();
    offsetX = offsetY = 0;
    frames.clear();
    texture.Reset();
}

bool CFrameSet::ReadParameters(CLetCursor& cursor)
{
    std::uint16_t n = 0;
    // The count is checked against the bytes left before resize, so a false count cannot cause a
    // large allocation.
    if (!cursor.U16Word(n) || n > MAX_PARAMETERS || std::size_t(n) * 4 > cursor.Left()) {
        cursor.Fail();
        return false;
    }
    parameters.resize(n);
    for (auto& p : parameters)
        cursor.U32(p);
    return cursor.Ok();
}

// After the parameters come two offset words, the frame count, 16 bytes per frame, the path
// length, and, when that is not zero, the path with four more bytes.
bool CFrameSet::Read(CLetCursor& cursor, TTownTexture shared, std::string& path)
{
    Clear();
    path.clear();
    if (!ReadParameters(cursor))
        return false;
    std::uint16_t ox = 0, oy = 0, count = 0;
    cursor.U16Word(ox);
    cursor.U16Word(oy);
    cursor.U16Word(count);
    // The low 16 bits are taken as signed: 0xfff6 becomes an offset of -10.
    offsetX = static_cast<std::int16_t>(ox);
    offsetY = static_cast<std::int16_t>(oy);
    if (!cursor.Ok() || std::size_t(count) * 16 > cursor.Left()) {
        cursor.Fail();
        return false;
    }
    frames.resize(count);
    for (auto& f : frames) {
        cursor.U16Word(f.x);
        cursor.U16Word(f.y);
        cursor.U16Word(f.width);
        cursor.U16Word(f.height);
    }
    std::uint32_t length = 0;
    if (!cursor.U32(length))
        return false;
    if (length != 0) {
        // Subtracting from the bytes left avoids forming length + 4 in 32 bits, which would wrap
        // for a length near the maximum.
        if (length > cursor.Left() || cursor.Left() - length < 4 || !cursor.PeekString(length, path)) {
            cursor.Fail();
            return false;
        }
        cursor.Skip(std::size_t(length) + 4);
        // The result is ignored: a texture that cannot be loaded leaves the set without one but
        // does not refuse the block.
        LoadObjectTexture(path, texture);
    } else {
        texture = shared;
    }
    return true;
}

// ReadLetBytes appends to listA and listB, so graphics that are to hold one file's sets alone need
// this before another read.
void CTownObjectGfx::Reset()
{
    constructionFogMap.Reset();
    fogMap.Reset();
    mainTexture.Reset();
    id = imageX = imageY = imageWidth = imageHeight = 0;
    footprintA = footprintB = typeCode = 0;
    slices.clear();
    listA.clear();
    listB.clear();
    shadow.reset();
    construction.reset();
}

std::string FogMapPath(const std::string& path)
{
    // "a/b" becomes "a/fogmaps/b", and "b" becomes "fogmaps/b".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return "fogmaps/" + path;
    return path.substr(0, slash + 1) + "fogmaps/" + path.substr(slash + 1);
}

namespace {

bool LeavesArchive(const std::string& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos)
        return true;
    // Compares whole parts between separators of either kind, so "a/../b" is caught while a name
    // such as "a..b" passes. At the last part end equals the size, and start moves beyond it to
    // end the loop.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool LoadObjectTexture(const std::string& path, TTownTexture& slot)
{
    TTownTexture loaded;
    NVantorra::IResourceManager* mgr = NVelLib::g_pEngineResMgr;
    if (mgr != nullptr && !LeavesArchive(path) && mgr->Container() != 0 &&
        arc_Exists(mgr->Container(), path.c_str()) != 0) {
        const std::uint32_t one = 1;
        try {
            loaded.Load(mgr, path.c_str(), &one);
        } catch (NVantorra::IBaseException* e) {
            // The exception arrives as a pointer to a reference-counted object and has to be
            // released here.
            e->Release();
            loaded.Reset();
        }
    }
    // Assigned on failure too, so the slot then ends up empty instead of keeping its previous
    // texture.
    slot = loaded;
    return static_cast<bool>(slot);
}

// Mirrors CFrameSet::Read, starting at the kind word. With 2 parameters, 3 frames and no path it
// passes 4 + 4 + 16 + 4 + 48 + 4 = 80 bytes.
bool SkipFrameSetBlock(CLetCursor& cursor)
{
    std::uint32_t n = 0, count = 0, length = 0;
    if (!cursor.Skip(4) || !cursor.U32(n))
        return false;
    // Keeps the low 16 bits just as U16Word does, so that both ways through a block end at the
    // same position.
    n &= 0xffff;
    if (!cursor.Skip(std::size_t(n) * 4 + 8) || !cursor.U32(count))
        return false;
    count &= 0xffff;
    if (!cursor.Skip(std::size_t(count) * 16) || !cursor.U32(length))
        return false;
    return length == 0 || cursor.Skip(std::size_t(length) + 4);
}

bool ReadClassValues(const char* fileName, std::vector<std::uint32_t>& values)
{
    values.clear();
    CArchiveFile file;
    // The header fields read by ReadLetBytes fill bytes 0 to 35; the count stands at 36 and the
    // values start at 40.
    if (!file.Open(fileName) || file.Seek(36, CArchiveFile::FROM_START) != 36)
        return false;
    std::uint8_t word[4];
    if (file.Read(word, 4) != 4)
        return false;
    const std::uint32_t n = std::uint32_t(word[0]) | std::uint32_t(word[1]) << 8 | std::uint32_t(word[2]) << 16 |
                            std::uint32_t(word[3]) << 24;
    // The product is formed in 64 bits so that a large count cannot wrap past the check.
    if (std::uint64_t(n) * 4 > file.Length() - 40)
        return false;
    std::vector<std::uint8_t> bytes(std::size_t(n) * 4);
    if (n != 0 && file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size())
        return false;
    values.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        values[i] = std::uint32_t(bytes[i * 4]) | std::uint32_t(bytes[i * 4 + 1]) << 8 |
                    std::uint32_t(bytes[i * 4 + 2]) << 16 | std::uint32_t(bytes[i * 4 + 3]) << 24;
    return true;
}

// Checks the count and steps over the values without storing them; an override has to leave the
// cursor behind the block as well, since the slices follow directly.
bool CLetReader::ReadClassBlock(CLetCursor& cursor, CTownObjectGfx& /*gfx*/)
{
    std::uint32_t n = 0;
    if (!cursor.U32(n) || std::uint64_t(n) * 4 > cursor.Left()) {
        cursor.Fail();
        return false;
    }
    return cursor.Skip(std::size_t(n) * 4);
}

// Files a block under group kind - 2 of listA: kind 3 goes to group 1 and kind 65 to group 63, the
// last one allowed. Blocks of the same kind join the same group in file order.
bool CLetReader::ReadGroupBlock(CLetCursor& cursor, CTownObjectGfx& gfx)
{
    std::uint32_t kind = 0;
    if (!cursor.U32(kind))
        return false;
    const std::int32_t k = static_cast<std::int32_t>(kind);
    // Negative kinds and groups past the cap are refused.
    if (k < 3 || std::uint32_t(k - 2) >= CTownObjectGfx::MAX_GROUPS) {
        cursor.Fail();
        return false;
    }
    const std::size_t g = std::size_t(k - 2);
    // Groups skipped by the kinds of the file stay as empty vectors, so a reader of listA must
    // expect them.
    if (g >= gfx.listA.size())
        gfx.listA.resize(g + 1);
    auto set = std::make_unique<CFrameSet>();
    std::string path;
    if (!set->Read(cursor, gfx.mainTexture, path))
        return false;
    gfx.listA[g].push_back(std::move(set));
    return true;
}

bool CLetReader::ReadBlocks(CLetCursor& cursor, CTownObjectGfx& gfx)
{
    std::uint32_t word = 0;
    if (!cursor.U32(word))
        return false;
    const std::int32_t n = static_cast<std::int32_t>(word);
    // A negative count passes this check and the loop then reads no block.
    if (n > CTownObjectGfx::MAX_BLOCKS) {
        cursor.Fail();
        return false;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        std::uint32_t kind = 0;
        if (!cursor.U32(kind))
            return false;
        std::string path;
        if (kind == 0) {
            auto set = std::make_unique<CFrameSet>();
            if (!set->Read(cursor, gfx.mainTexture, path))
                return false;
            // A second shadow or construction block replaces the first.
            gfx.shadow = std::move(set);
        } else if (kind == 1) {
            auto set = std::make_unique<CFrameSet>();
            if (!set->Read(cursor, gfx.mainTexture, path))
                return false;
            // A construction image needs its own path: the construction fog map comes from it.
            if (path.empty()) {
                cursor.Fail();
                return false;
            }
            gfx.construction = std::move(set);
            LoadObjectTexture(FogMapPath(path), gfx.constructionFogMap);
        } else if (kind == 2) {
            if (gfx.listB.size() >= CTownObjectGfx::MAX_GROUPS) {
                cursor.Fail();
                return false;
            }
            auto set = std::make_unique<CFrameSet>();
            if (!set->Read(cursor, gfx.mainTexture, path))
                return false;
            // Unlike listA, each block of this kind opens a group of its own holding one set.
            gfx.listB.emplace_back();
            gfx.listB.back().push_back(std::move(set));
        } else {
            // Hands the kind word back, because ReadGroupBlock reads it itself. To decline a
            // block, a hook returns false with the cursor still good and nothing but that word
            // read; Back(4) then lands on the block's start.
            cursor.Back(4);
            const std::size_t before = cursor.Position();
            if (!ReadGroupBlock(cursor, gfx)) {
                if (!cursor.Ok())
                    return false;
                // A hook that declines has read the kind word: the block is skipped from it.
                if (cursor.Position() < before + 4 || !cursor.Back(4) || !SkipFrameSetBlock(cursor))
                    return false;
            }
        }
    }
    return cursor.Ok();
}

bool CLetReader::ReadLetBytes(const std::uint8_t* data, std::size_t size, CTownObjectGfx& gfx)
{
    if (data == nullptr || size < 40 || data[0] != 0 || data[1] != 'R')
        return false;
    CTownObjectGfx read;
    CLetCursor cursor(data, size);
    cursor.Skip(2);
    // Taken straight from the bytes because the cursor reads whole 32-bit words only.
    read.id = static_cast<std::uint16_t>(data[2] | data[3] << 8);
    cursor.Skip(2);
    std::uint32_t code = 0;
    cursor.U32(code);
    read.typeCode = static_cast<std::uint8_t>(code);
    cursor.Skip(4);
    cursor.U16Word(read.imageX);
    cursor.U16Word(read.imageY);
    cursor.U16Word(read.imageWidth);
    cursor.U16Word(read.imageHeight);
    cursor.U8Word(read.footprintA);
    cursor.U8Word(read.footprintB);
    if (!cursor.Ok() || !ReadClassBlock(cursor, read))
        return false;
    // The image has A + B - 1 slices: a 3 by 2 footprint gives 4 slices and 64 bytes. Two zero
    // sides are refused, as the subtraction would wrap.
    const std::size_t sliceCount = std::size_t(read.footprintA) + read.footprintB;
    if (sliceCount == 0 || (sliceCount - 1) * 16 > cursor.Left())
        return false;
    read.slices.resize(sliceCount - 1);
    for (auto& s : read.slices) {
        cursor.U16Word(s.x);
        cursor.U16Word(s.y);
        cursor.U16Word(s.width);
        cursor.U16Word(s.height);
    }
    std::uint32_t length = 0;
    std::string path;
    if (!cursor.U32(length) || !cursor.PeekString(length, path) || !cursor.Skip(length))
        return false;
    // Has to come before ReadBlocks, where sets without a path of their own take this texture.
    const bool textured = LoadObjectTexture(path, read.mainTexture);
    LoadObjectTexture(FogMapPath(path), read.fogMap);
    // The blocks append to the lists the graphics hold; a refused file takes its additions back.
    std::swap(read.listA, gfx.listA);
    std::swap(read.listB, gfx.listB);
    // The old sizes mark where the additions begin. Returns above this point need no rollback,
    // since the caller's graphics are still untouched.
    const std::size_t groupsB = read.listB.size();
    std::vector<std::size_t> sizesA;
    for (const auto& g : read.listA)
        sizesA.push_back(g.size());
    if (!ReadBlocks(cursor, read)) {
        read.listA.resize(sizesA.size());
        for (std::size_t i = 0; i < sizesA.size(); ++i)
            read.listA[i].resize(sizesA[i]);
        read.listB.resize(groupsB);
        std::swap(read.listA, gfx.listA);
        std::swap(read.listB, gfx.listB);
        return false;
    }
    gfx.listA = std::move(read.listA);
    gfx.listB = std::move(read.listB);
    // A file without a shadow or construction block leaves the caller's earlier one in place.
    if (read.shadow)
        gfx.shadow = std::move(read.shadow);
    if (read.construction) {
        gfx.construction = std::move(read.construction);
        // Goes along with the construction set, because its path is derived from that set's
        // texture.
        gfx.constructionFogMap = read.constructionFogMap;
    }
    gfx.mainTexture = read.mainTexture;
    gfx.fogMap = read.fogMap;
    gfx.slices = std::move(read.slices);
    gfx.id = read.id;
    gfx.imageX = read.imageX;
    gfx.imageY = read.imageY;
    gfx.imageWidth = read.imageWidth;
    gfx.imageHeight = read.imageHeight;
    gfx.footprintA = read.footprintA;
    gfx.footprintB = read.footprintB;
    gfx.typeCode = read.typeCode;
    // False here still means that the graphics were filled; just the main texture is missing.
    return textured;
}

bool CLetReader::ReadLet(const char* fileName, CTownObjectGfx& gfx)
{
    const arc_container container = NVelLib::ArchiveContainer();
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (container == 0 || fileName == nullptr || arc_CreateMemMapped(container, fileName, &data, &size) == 0)
        return false;
    const bool ok = ReadLetBytes(static_cast<const std::uint8_t*>(data), size, gfx);
    // Runs after success and refusal alike; nothing read may point into the mapping once it is
    // released.
    arc_ReleaseMemMapped(container, fileName);
    return ok;
}

/*
 * Turns the bytes of a creature file into a CCreatureTemplate and answers frame lookups by
 * direction and index. ReadCreatureFile maps the file from the archive and hands the bytes to
 * ReadCreatureBytes, which walks them in file order: header, class block, actions, shadow and tint
 * names, frames, main texture name, trailing groups. The class block and the trailing groups go
 * through the reader's virtual hooks, and a hook must leave the cursor just behind its part,
 * because the next part is read from there. The result is built in a local template and reaches
 * the caller's only once the whole layout has been accepted.
 */
#include "townview/CCreatureTemplate.h"

#include "OrvaneArchive.h"
#include "Simulation/CArchiveFile.h"
#include "Src/VelLibEngine.h"
#include "Support/CArchiveManager.h"

namespace {

constexpr std::size_t HEADER_SIZE = 29;

// The direction is tested before set[d] is touched, so an empty set, as a template without a
// shadow has, gives null for any direction. The pointer leads into the vector and is no longer
// valid once the template is cleared or read again.
const SCreatureFrame* FrameIn(const std::vector<std::vector<SCreatureFrame>>& set, std::uint32_t d, std::uint32_t f)
{
    return d < set.size() && f < set[d].size() ? &set[d][f] : nullptr;
}

// Builds the word low byte first, whatever the machine's byte order or the pointer's alignment: 34
// 12 00 00 gives 0x1234. The caller must make sure that four bytes are there.
std::uint32_t Word(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A texture name of n bytes at the cursor (NUL-terminated within them); the cursor passes them.
bool ReadName(CLetCursor& cursor, std::uint32_t n, std::string& name)
{
    if (n > cursor.Left() || !cursor.PeekString(n, name))
        return false;
    return cursor.Skip(n);
}

// A shadow or tint part: the image inside its texture and its top-left corner, kept relative to
// the anchor.
bool ReadPart(CLetCursor& cursor, std::uint32_t ax, std::uint32_t ay, SCreatureFrame& f)
{
    std::uint32_t px = 0, py = 0;
    cursor.U16Word(f.x);
    cursor.U16Word(f.y);
    cursor.U16Word(f.width);
    cursor.U16Word(f.height);
    cursor.U32(px);
    cursor.U32(py);
    // The subtraction may wrap in 32 bits and the cast brings the sign back: a corner at 10 with
    // the anchor at 50 gives -40.
    f.offsetX = static_cast<std::int16_t>(px - ax);
    f.offsetY = static_cast<std::int16_t>(py - ay);
    return cursor.Ok();
}

}  // namespace

void CCreatureTemplate::Clear()
{
    frames.clear();
    shadowFrames.clear();
    tintFrames.clear();
    frameCounts.clear();
    actions.clear();
    mainTexture.Reset();
    shadowTexture.Reset();
    tintTexture.Reset();
    // Zero directions is what IsEmpty tests, so a cleared template counts as one that did not
    // load.
    typeCode = speed = frameTime = directions = 0;
}

const SCreatureFrame* CCreatureTemplate::Frame(std::uint32_t direction, std::uint32_t frame) const
{
    return FrameIn(frames, direction, frame);
}

const SCreatureFrame* CCreatureTemplate::ShadowFrame(std::uint32_t direction, std::uint32_t frame) const
{
    return FrameIn(shadowFrames, direction, frame);
}

const SCreatureFrame* CCreatureTemplate::TintFrame(std::uint32_t direction, std::uint32_t frame) const
{
    return FrameIn(tintFrames, direction, frame);
}

std::uint32_t CreatureTemplatePool::Add()
{
    // The new template's index is the returned count minus one. Since the pool holds pointers, a
    // template got earlier keeps its address when the vector grows.
    if (m_templates.size() < MAX_TEMPLATES)
        m_templates.push_back(std::make_unique<CCreatureTemplate>());
    return Count();
}

bool CCreatureReader::ReadClassBlock(CLetCursor& cursor, CCreatureTemplate& /*creatureTemplate*/)
{
    std::uint32_t n = 0;
    // The bytes left are divided rather than n multiplied, so a huge n cannot overflow the test:
    // with 40 bytes left, at most 10 words pass.
    if (!cursor.U32(n) || n > cursor.Left() / 4)
        return false;
    return cursor.Skip(std::size_t(n) * 4);
}

bool CCreatureReader::ReadTrailingGroup(CLetCursor& cursor)
{
    std::uint32_t k = 0;
    if (!cursor.U32(k))
        return false;
    // Every skipped block takes at least 28 bytes, so a count the file cannot hold stops here.
    if (k > cursor.Left() / 28)
        return false;
    for (std::uint32_t i = 0; i < k; ++i)
        if (!SkipFrameSetBlock(cursor))
            return false;
    return true;
}

// The template is cleared first, so each refusal below leaves it empty. False can also come with a
// filled template, when the layout was accepted but the main texture did not load.
bool ReadCreatureBytes(CCreatureReader& reader, const std::uint8_t* data, std::size_t size, CCreatureTemplate& t)
{
    t.Clear();
    if (data == nullptr || size < HEADER_SIZE || data[0] != 0 || (data[1] != 6 && data[1] != 7))
        return false;
    // Only files with 7 in this byte carry a tint name and tint parts; with 6 their bytes are
    // absent and must not be read.
    const bool tint = data[1] == 7;
    CCreatureTemplate read;
    read.typeCode = Word(data + 4);
    read.speed = Word(data + 16);
    const std::uint32_t n = Word(data + 20);
    const std::uint32_t rate = Word(data + 24);
    const bool subRects = data[28] != 0;
    // The facing selects a direction by masking with N - 1: N must be a power of two.
    if (n == 0 || n > CCreatureTemplate::MAX_DIRECTIONS || (n & (n - 1)) != 0)
        return false;
    // Milliseconds per frame, at least 1: a rate of 25 gives 40, while a rate of 0 or one above
    // 1000 gives 1 instead of a division by zero or a frame time of 0.
    read.frameTime = rate != 0 && 1000 / rate != 0 ? 1000 / rate : 1;
    read.directions = n;
    read.frames.resize(n);
    read.frameCounts.assign(n, 0);
    CLetCursor cursor(data, size);
    cursor.Skip(HEADER_SIZE);
    // The hook gets the local template with its header values set but its frames still unfilled.
    if (!reader.ReadClassBlock(cursor, read) || !cursor.Ok())
        return false;
    std::uint32_t m = 0;
    if (!cursor.U32(m) || m > CCreatureTemplate::MAX_ACTIONS || std::size_t(m) * 12 > cursor.Left())
        return false;
    read.actions.resize(m);
    for (SCreatureAction& a : read.actions) {
        cursor.U32(a.first);
        cursor.U32(a.last);
        cursor.U32(a.number);
    }
    std::uint32_t s1 = 0, s2 = 0;
    std::string shadowName, tintName;
    // A name length of 0 means no shadow texture, and then the frame records hold no shadow part
    // either. The tint below works the same way.
    if (!cursor.U32(s1) || (s1 != 0 && !ReadName(cursor, s1, shadowName)))
        return false;
    if (tint && (!cursor.U32(s2) || (s2 != 0 && !ReadName(cursor, s2, tintName))))
        return false;
    if (s1 != 0)
        read.shadowFrames.resize(n);
    if (s2 != 0)
        read.tintFrames.resize(n);
    // The least bytes one frame takes: 8 for the anchor and 16 for the rectangle, 24 for each part
    // present, 4 for the count of sub-rectangles. With a shadow and sub-rectangles that is 52, so
    // 10 frames need at least 520 bytes before anything is resized for them.
    const std::size_t record = 24 + (s1 != 0 ? 24 : 0) + (s2 != 0 ? 24 : 0) + (subRects ? 4 : 0);
    for (std::uint32_t d = 0; d < n; ++d) {
        std::uint32_t f = 0;
        if (!cursor.U32(f) || f > CCreatureTemplate::MAX_FRAMES || std::size_t(f) * record > cursor.Left())
            return false;
        read.frameCounts[d] = f;
        read.frames[d].resize(f);
        if (s1 != 0)
            read.shadowFrames[d].resize(f);
        if (s2 != 0)
            read.tintFrames[d].resize(f);
        for (std::uint32_t i = 0; i < f; ++i) {
            std::uint32_t ax = 0, ay = 0;
            cursor.U32(ax);
            cursor.U32(ay);
            if (s1 != 0 && !ReadPart(cursor, ax, ay, read.shadowFrames[d][i]))
                return false;
            if (s2 != 0 && !ReadPart(cursor, ax, ay, read.tintFrames[d][i]))
                return false;
            if (subRects) {
                std::uint32_t h = 0;
                if (!cursor.U32(h) || h > cursor.Left() / 16 || !cursor.Skip(std::size_t(h) * 16))
                    return false;
            }
            std::uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            cursor.U32(x0);
            cursor.U32(y0);
            cursor.U32(x1);
            cursor.U32(y1);
            // The size test before the loop counted no sub-rectangles, so those may have used up
            // bytes this rectangle needed.
            if (!cursor.Ok())
                return false;
            SCreatureFrame& fr = read.frames[d][i];
            fr.x = static_cast<std::uint16_t>(x0);
            fr.y = static_cast<std::uint16_t>(y0);
            // The second corner belongs to the image, hence the 1: columns 10 to 41 are 32 wide.
            fr.width = static_cast<std::uint16_t>(x1 - x0 + 1);
            fr.height = static_cast<std::uint16_t>(y1 - y0 + 1);
            fr.offsetX = static_cast<std::int16_t>(x0 - ax);
            fr.offsetY = static_cast<std::int16_t>(y0 - ay);
        }
    }
    std::uint32_t tLength = 0, groups = 0;
    std::string mainName;
    // A group takes at least the 4 bytes of its own count, which bounds how many the file can
    // hold.
    if (!cursor.U32(tLength) || !ReadName(cursor, tLength, mainName) || !cursor.U32(groups) ||
        groups > cursor.Left() / 4)
        return false;
    for (std::uint32_t g = 0; g < groups; ++g)
        if (!reader.ReadTrailingGroup(cursor) || !cursor.Ok())
            return false;
    // The whole file has been read: only now are its textures loaded and the template filled.
    if (s1 != 0)
        LoadObjectTexture(shadowName, read.shadowTexture);
    if (s2 != 0)
        LoadObjectTexture(tintName, read.tintTexture);
    const bool textured = LoadObjectTexture(mainName, read.mainTexture);
    // Templates cannot be copied whole, so the fields go over one by one. A new field needs a line
    // here and in Clear, or its value is lost or outlives the next read.
    t.typeCode = read.typeCode;
    t.speed = read.speed;
    t.frameTime = read.frameTime;
    t.directions = read.directions;
    t.frames = std::move(read.frames);
    t.shadowFrames = std::move(read.shadowFrames);
    t.tintFrames = std::move(read.tintFrames);
    t.frameCounts = std::move(read.frameCounts);
    t.actions = std::move(read.actions);
    t.mainTexture = read.mainTexture;
    t.shadowTexture = read.shadowTexture;
    t.tintTexture = read.tintTexture;
    return textured;
}

bool ReadCreatureFile(CCreatureReader& reader, const char* fileName, CCreatureTemplate& t)
{
    t.Clear();
    const arc_container container = NVelLib::ArchiveContainer();
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (container == 0 || fileName == nullptr || arc_CreateMemMapped(container, fileName, &data, &size) == 0)
        return false;
    const bool ok = ReadCreatureBytes(reader, static_cast<const std::uint8_t*>(data), size, t);
    // The mapping can go now: the frames, actions and names were copied out of it. It is released
    // whether the file was accepted or not.
    arc_ReleaseMemMapped(container, fileName);
    return ok;
}

std::uint32_t ReadTypeCode(CArchiveFile& file)
{
    std::uint8_t bytes[4] = {};
    file.Seek(4, CArchiveFile::FROM_START);
    if (file.Read(bytes, 4) != 4)
        return 0;
    return Word(bytes);
}

/*
 * Reads and writes a fixed 288-byte cursor record by byte offset and draws the animation it names.
 * Loading fills the name and the hot spot, then loads the animation; saving writes back just those
 * two. Both drawing methods go through the animation's DrawAt and differ in the offset they pass
 * and in whether they set renderer colours first.
 */
#include "Support/CCursor.h"

#include "Src/CRenderData.h"
#include "Src/CVelFile.h"

#include <cstring>

namespace NVelLib {

namespace {

constexpr char kTag[8] = {'S', 'H', '_', 'C', 'U', 'R', 'S', 'R'};

// Puts the value together lowest byte first, so neither the host's byte order nor the alignment of
// p matters: FE FF FF FF gives -2.
std::int32_t GetI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void PutU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

}  // namespace

CCursor::CCursor() : m_animation("", nullptr)
{
}

CCursor::~CCursor() = default;

bool CCursor::LoadRes(const char* fileName, const void*)
{
    CVelFile file;
    if (!fileName || !file.Open(fileName, CVersionedFile::FileModeRead))
        return false;
    std::uint8_t record[RecordSize] = {};
    file.Read(record, RecordSize);  // a short file throws to the requester
    file.Close();
    if (std::memcmp(record, kTag, sizeof kTag) != 0)
        return false;
    const char* name = reinterpret_cast<const char*>(record + 12);
    // A name that fills its field has no terminator, so strnlen stops at 256 bytes.
    m_animationName.assign(name, strnlen(name, NameFieldSize));
    const std::int32_t x = GetI32(record + 268), y = GetI32(record + 272);
    if (x < -MaxHotSpot || x > MaxHotSpot || y < -MaxHotSpot || y > MaxHotSpot)
        return false;
    m_hotSpot = CPoint(x, y);
    const bool loaded = m_animation.Load(m_animationName.c_str());
    m_animation.Repeat(true);
    return loaded;
}

bool CCursor::SaveRes(const char* fileName)
{
    CVelFile file;
    if (!fileName || !file.Open(fileName, CVersionedFile::FileModeWrite))
        return false;
    std::uint8_t record[RecordSize] = {};
    std::memcpy(record, kTag, sizeof kTag);
    PutU32(record + 8, RecordSize);
    // At most 255 bytes are copied; the zeroed record supplies the terminator.
    std::memcpy(record + 12, m_animationName.data(), std::min(m_animationName.size(), NameFieldSize - 1));
    PutU32(record + 268, static_cast<std::uint32_t>(m_hotSpot.x));
    PutU32(record + 272, static_cast<std::uint32_t>(m_hotSpot.y));
    const bool written = file.Write(record, RecordSize);
    file.Close();
    return written;
}

void CCursor::Draw(CRenderData* rd)
{
    if (!rd)
        return;
    if (rd->m_pRenderer2D) {
        rd->m_pRenderer2D->SetConstantColor(0xFFFFFFFFu);
        rd->m_pRenderer2D->SetColorOp(6);
    }
    // With a hot spot of (5, 3) the picture starts at (-5, -3), which puts its pixel (5, 3) on the
    // origin.
    CPoint at(-m_hotSpot.x, -m_hotSpot.y);
    m_animation.DrawAt(rd, at);
}

void CCursor::DrawAbs(CRenderData* rd)
{
    CPoint at(0, 0);
    m_animation.DrawAt(rd, at);
}

}  // namespace NVelLib

// The device's image reader: PNG pictures (through the PNG reader of the textures) and Windows
// bitmaps, from bytes in memory or from a file on disc, decoded to 32-bit pixels.
#include "VantorraEngine.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace NVantorra::NEngine {

namespace {

constexpr int MAX_SIDE = 4096;
// A picture file on disc larger than this is refused before it is read: a bitmap of the
// largest side at 32 bits is 64 MiB and a header.
constexpr std::uintmax_t MAX_FILE = 64u * 1024u * 1024u + 4096u;

std::uint32_t Le16(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

std::uint32_t Le32(const std::uint8_t* p)
{
    return Le16(p) | Le16(p + 2) << 16;
}

class CImage final : public IImage {
public:
    CImage(int w, int h, std::vector<std::uint32_t> pixels) : m_w(w), m_h(h), m_pixels(std::move(pixels)) {}
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    std::uint32_t* Pixels() override { return m_pixels.data(); }
    void Release() override { delete this; }

private:
    int m_w;
    int m_h;
    std::vector<std::uint32_t> m_pixels;
};

enum class EFormat { DETECT, PNG, BMP, UNKNOWN };

// The format a type names by its extension: the text after its last '.', or the whole text.
EFormat FormatOf(const char* type)
{
    if (type == nullptr || *type == '\0')
        return EFormat::DETECT;
    std::string ext = type;
    const std::size_t dot = ext.rfind('.');
    if (dot != std::string::npos)
        ext.erase(0, dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "png")
        return EFormat::PNG;
    if (ext == "bmp")
        return EFormat::BMP;
    return EFormat::UNKNOWN;
}

std::string TypeText(const char* type)
{
    return type ? std::string(type) : std::string("-");
}

}  // namespace

bool DecodeBmp(const std::uint8_t* b, std::size_t size, int& w, int& h, std::vector<std::uint32_t>& pixels)
{
    // File header (14 bytes) and at least the 40-byte information header.
    if (b == nullptr || size < 54 || b[0] != 'B' || b[1] != 'M')
        return false;
    const std::uint32_t dataOffset = Le32(b + 10);
    const std::uint32_t infoSize = Le32(b + 14);
    if (infoSize < 40 || infoSize > size - 14)
        return false;
    const auto width = static_cast<std::int32_t>(Le32(b + 18));
    const auto height = static_cast<std::int32_t>(Le32(b + 22));
    const std::uint32_t planes = Le16(b + 26);
    const std::uint32_t bits = Le16(b + 28);
    const std::uint32_t compression = Le32(b + 30);
    const std::uint32_t coloursUsed = Le32(b + 46);
    // A negative height stores the rows top down.
    const bool topDown = height < 0;
    const std::int64_t rows = topDown ? -static_cast<std::int64_t>(height) : height;
    if (planes != 1 || compression != 0 || (bits != 8 && bits != 24 && bits != 32))
        return false;
    if (width < 1 || width > MAX_SIDE || rows < 1 || rows > MAX_SIDE)
        return false;
    std::vector<std::uint32_t> palette;
    if (bits == 8) {
        const std::uint32_t count = coloursUsed == 0 ? 256 : coloursUsed;
        const std::size_t start = 14 + std::size_t(infoSize);
        if (count > 256 || start + std::size_t(count) * 4 > size)
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* q = b + start + std::size_t(i) * 4;
            palette.push_back(0xFF000000u | std::uint32_t(q[2]) << 16 | std::uint32_t(q[1]) << 8 | q[0]);
        }
    }
    const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
    if (dataOffset > size || stride * std::size_t(rows) > size - dataOffset)
        return false;
    std::vector<std::uint32_t> out(std::size_t(width) * std::size_t(rows));
    bool anyAlpha = false;
    for (std::int64_t y = 0; y < rows; ++y) {
        const std::uint8_t* row = b + dataOffset + stride * std::size_t(topDown ? y : rows - 1 - y);
        std::uint32_t* dst = out.data() + std::size_t(y) * std::size_t(width);
        for (std::int32_t x = 0; x < width; ++x) {
            if (bits == 8) {
                const std::uint8_t index = row[x];
                if (index >= palette.size())
                    return false;
                dst[x] = palette[index];
            } else if (bits == 24) {
                const std::uint8_t* q = row + std::size_t(x) * 3;
                dst[x] = 0xFF000000u | std::uint32_t(q[2]) << 16 | std::uint32_t(q[1]) << 8 | q[0];
            } else {
                const std::uint8_t* q = row + std::size_t(x) * 4;
                dst[x] = std::uint32_t(q[3]) << 24 | std::uint32_t(q[2]) << 16 | std::uint32_t(q[1]) << 8 | q[0];
                anyAlpha = anyAlpha || q[3] != 0;
            }
        }
    }
    // 32-bit bitmaps mostly leave the fourth byte 0: without any alpha the picture is opaque.
    if (bits == 32 && !anyAlpha)
        for (std::uint32_t& p : out)
            p |= 0xFF000000u;
    w = width;
    h = static_cast<int>(rows);
    pixels = std::move(out);
    return true;
}

IImage* CDevice::DecodeImage(const void* data, std::size_t size, const char* type)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    EFormat format = FormatOf(type);
    if (format == EFormat::DETECT && bytes != nullptr) {
        if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0)
            format = EFormat::PNG;
        else if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
            format = EFormat::BMP;
    }
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> pixels;
    bool ok = false;
    if (bytes != nullptr && format == EFormat::PNG)
        ok = DecodePng(std::vector<std::uint8_t>(bytes, bytes + size), w, h, pixels);
    else if (bytes != nullptr && format == EFormat::BMP)
        ok = DecodeBmp(bytes, size, w, h, pixels);
    if (m_renderer3D)
        m_renderer3D->Record("DecodeImage " + TypeText(type) + " " + std::to_string(size) +
                             (ok ? " -> " + std::to_string(w) + "x" + std::to_string(h) : std::string(" -> refused")));
    if (!ok)
        Throw(ERR_BAD_FORMAT, "DecodeImage", __LINE__);
    return new CImage(w, h, std::move(pixels));
}

IImage* CDevice::ReadImageFile(const char* path, const char* type)
{
    std::vector<std::uint8_t> bytes;
    bool read = false;
    if (path != nullptr) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const std::streamoff length = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (length >= 0 && static_cast<std::uintmax_t>(length) <= MAX_FILE) {
            bytes.resize(static_cast<std::size_t>(length));
            in.seekg(0);
            read = bytes.empty() || static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), length));
        }
    }
    if (!read) {
        if (m_renderer3D)
            m_renderer3D->Record("ReadImageFile " + std::string(path ? path : "-") + " -> not found");
        Throw(ERR_NOT_FOUND, "ReadImageFile", __LINE__);
    }
    return DecodeImage(bytes.data(), bytes.size(), type);
}

}  // namespace NVantorra::NEngine

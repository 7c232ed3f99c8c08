// The device's image reader: PNG pictures (through the PNG reader of the textures) and Windows
// bitmaps, from bytes in memory or from a file on disc, decoded to 32-bit pixels.
#include "VantorraEngine.h"

#include "WindowsBitmap.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace NVantorra::NEngine {

namespace {

// A picture file on disc larger than this is refused before it is read: a bitmap of the
// largest side at 32 bits is 64 MiB and a header.
constexpr std::uintmax_t MAX_FILE = 64u * 1024u * 1024u + 4096u;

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
    else if (bytes != nullptr && format == EFormat::BMP) {
        NWin32::Picture picture;
        ok = NWin32::ReadBitmap(bytes, size, NWin32::kPictureBitmap, picture);
        w = picture.width;
        h = picture.height;
        pixels = std::move(picture.pixels);
    }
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

// The engine's image reader on damaged pictures in memory, as the dynamic image and the flag
// hand them over: bitmaps of every depth it reads and PNG pictures, with the input folded onto
// one of them (or the input itself when it starts like a picture), under no type, the bitmap
// type or the PNG type. A picture decodes to width x height pixels within 4096 x 4096 or is
// refused with the format error; nothing else leaves the reader.
#include "FuzzOverlay.h"
#include "VantorraFuzzEngine.h"

#include "datagen/BitmapWriter.h"
#include "datagen/VelDataWriters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Small pictures of four colours and a clear corner, in each form the reader takes.
std::vector<std::vector<std::uint8_t>> Bases()
{
    const int w = 5, h = 3;
    std::vector<std::uint32_t> pixels(std::size_t(w) * h, 0xFF336699u);
    pixels[0] = 0x00000000u;
    pixels[1] = 0xFFFF0000u;
    pixels[7] = 0x80FFFFFFu;
    pixels[14] = 0xFF00FF00u;
    return {Bytes(NVelData::BitmapBytes(w, h, pixels, 8)), Bytes(NVelData::BitmapBytes(w, h, pixels, 24)),
            Bytes(NVelData::BitmapBytes(w, h, pixels, 32)), Bytes(NVelData::PngBytes(w, h, pixels))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static NFuzzEngine::Engine engine("tm2-image-fuzz-");
    static const std::vector<std::vector<std::uint8_t>> bases = Bases();
    if (!engine.device || size == 0)
        return 0;
    const std::vector<std::uint8_t>& base = bases[data[0] % bases.size()];
    const char* magic = base[0] == 'B' ? "BM" : "\x89PNG";
    const std::vector<std::uint8_t> bytes = FuzzOverlay(base, data + 1, size - 1, magic, base[0] == 'B' ? 2 : 4);
    static const char* const types[] = {nullptr, "?.bmp", ".png"};
    const char* type = types[(data[0] / bases.size()) % 3];
    try {
        NVantorra::IImage* image = engine.device->DecodeImage(bytes.data(), bytes.size(), type);
        const int w = image->Width();
        const int h = image->Height();
        if (w < 1 || h < 1 || w > 4096 || h > 4096)
            __builtin_trap();
        // Every pixel is there to read.
        std::uint32_t sum = 0;
        const std::uint32_t* p = image->Pixels();
        for (std::size_t i = 0; i < std::size_t(w) * std::size_t(h); ++i)
            sum += p[i];
        (void)sum;
        image->Release();
    } catch (NVantorra::IBaseException* e) {
        if (e->Code() != NVantorra::ERR_BAD_FORMAT)
            __builtin_trap();
        e->Release();
    }
    return 0;
}

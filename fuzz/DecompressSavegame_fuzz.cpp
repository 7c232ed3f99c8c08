// The savegame unpacker on outside bytes. Odd first bytes unpack the input as it is; even ones
// pack the rest, check that the packing in pieces gives the same bytes and the round trip, then
// damage the packed stream at places the input chooses and unpack it again, so that well-formed
// streams with faults are reached without seeds.
#include "Synchronisation/SavegamePacking.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t MAX_OUTPUT = 1 << 20;

void UnpackBounded(const std::uint8_t* data, std::size_t size)
{
    try {
        const std::uint32_t want = SavegameUnpackedSize(data, size);
        std::vector<std::uint8_t> out(want < MAX_OUTPUT ? want : MAX_OUTPUT);
        DecompressSavegame(data, size, out.data(), out.size());
    } catch (...) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1) {
        UnpackBounded(data + 1, size - 1);
        return 0;
    }
    const std::vector<std::uint8_t> in(data + 1, data + size);
    std::vector<std::uint8_t> packed(in.size() + 4);
    packed.resize(CompressSavegame(in.data(), packed.data(), static_cast<std::uint32_t>(in.size())));
    // Parsed in pieces (as few as two, or one for every position) and joined: the same bytes.
    for (const unsigned pieces : {2u + (size > 1 ? data[1] % 30u : 0u), static_cast<unsigned>(in.size())}) {
        std::vector<std::uint8_t> joined(in.size() + 4);
        joined.resize(
            CompressSavegameInPieces(in.data(), joined.data(), static_cast<std::uint32_t>(in.size()), pieces));
        if (joined != packed)
            std::abort();
    }
    std::vector<std::uint8_t> back(in.size());
    if (DecompressSavegame(packed.data(), packed.size(), back.data(), back.size()) != in.size() || back != in)
        std::abort();
    for (std::size_t i = 1; i + 1 < in.size() && i < 8; i += 2)
        packed[in[i] % packed.size()] ^= in[i + 1];
    UnpackBounded(packed.data(), packed.size());
    return 0;
}

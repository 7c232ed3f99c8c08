// Each block of the savegame on outside bytes, in the place the file gives it: the first byte
// chooses the block of the small world's savegame (SmallSaveWorld.h); with the second byte odd the
// rest of the input stands for the block's bytes, else it damages the block at places it chooses.
// The savegame around it stays whole, so every block's reader is reached with the world the
// blocks before it made. A load that is refused leaves the running game as it was, byte for byte;
// one that is taken saves, loads and saves again to the same bytes.
#include "Simulation/Templates/CMemStream.h"
#include "SmallSaveWorld.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/SavegameFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct SSave {
    std::vector<std::uint8_t> raw;
    // Where each block's bytes begin (its marker included) and end.
    std::vector<std::size_t> begin, end;
};

std::vector<std::uint8_t> Written()
{
    return WriteTwoPass([](CMemStream& s) { g_GameFlow.WriteGame(s); });
}

// The stored form of a savegame: the negated size, then the bytes as they are.
bool Load(const std::vector<std::uint8_t>& raw)
{
    const std::uint32_t h = 0u - static_cast<std::uint32_t>(raw.size());
    std::vector<std::uint8_t> stored = {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
                                        static_cast<std::uint8_t>(h >> 16), static_cast<std::uint8_t>(h >> 24)};
    stored.insert(stored.end(), raw.begin(), raw.end());
    return g_GameFlow.LoadGameFromBytes(stored.data(), stored.size());
}

SSave& Save()
{
    static SSave* save = [] {
        auto* s = new SSave;  // lives until the process ends
        NFuzzSaveWorld::Build();
        // The world as a load makes it: the tables a savegame does not hold come from the data.
        const std::vector<std::uint8_t> built = Written();
        CMemStream first(built.data(), static_cast<std::uint32_t>(built.size()));
        g_GameFlow.ReadGame(first);
        s->raw = Written();
        CMemStream in(s->raw.data(), static_cast<std::uint32_t>(s->raw.size()));
        std::size_t at = 0;
        g_GameFlow.ReadGame(in, [&](const char*, std::uint32_t position) {
            s->begin.push_back(at);
            s->end.push_back(position);
            at = position;
        });
        if (s->begin.size() != NSavegameFile::Blocks().size())
            std::abort();
        if (Written() != s->raw)
            std::abort();  // the loaded world does not save as it was read
        return s;
    }();
    return *save;
}

}  // namespace

// Each input loads the whole savegame up to three times.
extern "C" int TM2FuzzGeneratedInputs()
{
    return 150;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Save();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const SSave& save = Save();
    const std::size_t k = data[0] % save.begin.size();
    const auto first = save.raw.begin() + static_cast<std::ptrdiff_t>(save.begin[k]);
    const auto last = save.raw.begin() + static_cast<std::ptrdiff_t>(save.end[k]);
    std::vector<std::uint8_t> raw(save.raw.begin(), first);
    if (data[1] & 1) {
        raw.insert(raw.end(), data + 2, data + size);
    } else {
        std::vector<std::uint8_t> block(first, last);
        for (std::size_t i = 2; i + 1 < size && i < 34 && !block.empty(); i += 2)
            block[data[i] * 13u % block.size()] ^= data[i + 1];
        if (size > 34)
            block.resize(block.size() - std::min<std::size_t>(block.size(), data[34] % 16));
        raw.insert(raw.end(), block.begin(), block.end());
    }
    raw.insert(raw.end(), last, save.raw.end());
    if (!Load(raw)) {
        if (Written() != save.raw)
            std::abort();  // a refused load changed the running game
        return 0;
    }
    const std::vector<std::uint8_t> once = Written();
    if (!Load(once) || Written() != once)
        std::abort();  // what was taken does not load back as it was saved
    if (!Load(save.raw))
        std::abort();
    return 0;
}

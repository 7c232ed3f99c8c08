// Runs a fuzz target without libFuzzer: the target named first on the command line runs over
// every file of the folders or files named after it, then over a fixed series of generated inputs
// (mutations of those files and plain noise), so the same inputs run in every build.
#include "driver/FuzzTargetTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A small fixed generator; the driver must give the same inputs on every run.
struct Lcg {
    std::uint64_t state;
    std::uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
};

const SFuzzTarget* g_target = nullptr;

void Run(const std::vector<std::uint8_t>& input)
{
    g_target->testOneInput(input.empty() ? nullptr : input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv)
{
    for (std::size_t i = 0; argc >= 2 && i < g_FuzzTargetCount; ++i)
        if (std::strcmp(g_FuzzTargets[i].name, argv[1]) == 0)
            g_target = &g_FuzzTargets[i];
    if (g_target == nullptr) {
        std::fprintf(stderr, "usage: %s <target> [seed folders or files...]; targets:\n", argv[0]);
        for (std::size_t i = 0; i < g_FuzzTargetCount; ++i)
            std::fprintf(stderr, "  %s\n", g_FuzzTargets[i].name);
        return 2;
    }
    // The target sees its own name as the program's, as a libFuzzer program of its own would.
    argv[1] = argv[0];
    ++argv;
    --argc;
    if (g_target->initialize)
        g_target->initialize(&argc, &argv);
    std::vector<std::vector<std::uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(p, ec))
                if (e.is_regular_file())
                    files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files)
                seeds.push_back(ReadFile(f));
        } else if (std::filesystem::is_regular_file(p, ec)) {
            seeds.push_back(ReadFile(p));
        }
    }
    for (const auto& s : seeds)
        Run(s);

    Lcg rng{0x7d2c11u};
    std::size_t runs = seeds.size();
    // A target whose single input is slow may ask for fewer generated inputs than the 2000.
    const int generated = g_target->generatedInputs ? g_target->generatedInputs() : 2000;
    for (int i = 0; i < generated; ++i, ++runs) {
        std::vector<std::uint8_t> input;
        if (!seeds.empty() && (i % 4) != 3) {
            input = seeds[rng.Next() % seeds.size()];
            const int edits = 1 + static_cast<int>(rng.Next() % 8);
            for (int e = 0; e < edits; ++e) {
                const std::uint32_t op = rng.Next() % 4;
                if (op == 0 && !input.empty())
                    input[rng.Next() % input.size()] ^= static_cast<std::uint8_t>(1u << (rng.Next() % 8));
                else if (op == 1 && !input.empty())
                    input[rng.Next() % input.size()] = static_cast<std::uint8_t>(rng.Next());
                else if (op == 2 && !input.empty())
                    input.resize(rng.Next() % input.size());
                else
                    input.insert(input.begin() + (input.empty() ? 0 : rng.Next() % input.size()),
                                 static_cast<std::uint8_t>(rng.Next()));
            }
        } else {
            input.resize(rng.Next() % 256);
            for (auto& b : input)
                b = static_cast<std::uint8_t>(rng.Next());
        }
        Run(input);
    }
    std::printf("%zu inputs run\n", runs);
    return 0;
}

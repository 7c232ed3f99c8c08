// The fencers' animation reader on outside bytes: a file is read whole or refused with no tracks
// left, and a clip that was read holds tracks whose key tables match their counts and strides and
// whose length is a number. The same bytes as a duel's save record either load or throw
// CLoadExeption.
#include "Fencing/CAnimationClip.h"
#include "Fencing/CDuel.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/CMemStream.h"
#include "support/FuzzSeeds.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void U32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}
void F(std::string& out, float f)
{
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    U32(out, v);
}

// Two bones, two keys each, in the plain version; the packed version with an extra channel.
std::string Plain()
{
    std::string out = "ALCB00.2";
    U32(out, 2);
    for (const char* bone : {"hips", "r_hand"}) {
        const std::size_t start = out.size();
        out += bone;
        out.push_back('\0');
        while ((out.size() - start) % 4 != 0)
            out.push_back('\0');
        U32(out, 3);
        U32(out, 2);
        for (float t : {0.0f, 0.5f}) {
            F(out, t);
            for (float v : {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
                F(out, v);
        }
    }
    return out;
}

std::string Packed()
{
    std::string out = "ALCB00.3";
    U32(out, 1);
    out += "|ML0|ExtraData";
    out.push_back('\0');
    U32(out, 6);
    U32(out, 3);
    U32(out, 1);
    out += "SequenzerTrack";
    out.push_back('\0');
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            out.push_back(char(25));
        U32(out, 0x12345670u + std::uint32_t(k));
        F(out, 100.0f + float(k) * 60.0f);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("fencing_animation_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "plain.cla", Plain());
    NTestSupport::WriteFuzzSeed(seeds, "packed.cla", Packed());
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CAnimationClip clip;
    if (!clip.Parse(data, size)) {
        if (!clip.Tracks().empty())
            std::abort();
    } else {
        for (const CAnimationTrack& t : clip.Tracks())
            if (t.keys.size() != std::size_t(t.keyCount) * t.stride)
                std::abort();
        (void)clip.Length();
    }
    CMemStream stream(data, std::uint32_t(size));
    CDuel duel;
    try {
        duel.Read(stream, 1089);
    } catch (const CLoadExeption&) {
    }
    return 0;
}

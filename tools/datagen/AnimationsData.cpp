// Demo data entry for animation files: every section of data/animations.ini becomes one still
// animation with a frame for each of its "part" lines in their order: a page part of
// data/pages.ini stretched over its whole size, or, for a part with a border, its nine slices
// laid out with the corners kept. The library's animation reader must take each file, and each
// part must stand on a page.
#include "datagen/DemoData.h"
#include "datagen/IniText.h"
#include "datagen/PagePart.h"
#include "datagen/VelDataWriters.h"

#include "Support/CAnimation.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& why)
{
    throw std::runtime_error("animations.ini [" + where + "]: " + why);
}

// The frame of a part: the centre stretched, or the nine slices of a part with a border.
std::vector<NVelData::SAnimationPart> Frame(const SPagePart& part, int width, int height)
{
    using NVelLib::CAnimation;
    std::vector<NVelData::SAnimationPart> frame(CAnimation::PartsPerFrame);
    if (part.border <= 0) {
        // The centre is the fifth of a frame's nine parts.
        frame[4] = {part.rect.name, 0, 0, width, height, CAnimation::FlagStretchH, CAnimation::FlagStretchV};
        return frame;
    }
    const int b = part.border;
    const int xs[3] = {0, b, width - b}, ws[3] = {b, width - 2 * b, b};
    const int ys[3] = {0, b, height - b}, hs[3] = {b, height - 2 * b, b};
    for (int k = 0; k < 9; ++k) {
        const int column = k % 3, row = k / 3;
        frame[static_cast<std::size_t>(k)] = {part.rect.name + "#" + std::to_string(k),
                                              xs[column],
                                              ys[row],
                                              ws[column],
                                              hs[row],
                                              column == 1 ? CAnimation::FlagStretchH : 0u,
                                              row == 1 ? CAnimation::FlagStretchV : 0u};
    }
    return frame;
}

void WriteAnimations(const SContext& context)
{
    const auto sections = ParseIniSource(ReadText(context.source / "animations.ini"), "animations.ini");
    const std::map<std::string, SPagePart> parts = ReadPageParts(context);
    for (const SIniSection& anim : sections) {
        const std::string* size = anim.Find("size");
        if (!size || !anim.Find("part"))
            Fail(anim.name, "size and part are needed");
        int width = 0;
        int height = 0;
        std::istringstream(*size) >> width >> height;
        if (width < 1 || height < 1 || width > 2048 || height > 2048)
            Fail(anim.name, "size '" + *size + "' is no animation size");
        std::vector<std::vector<NVelData::SAnimationPart>> frames;
        std::vector<NVelData::SAnimationStep> times;
        for (const auto& [key, part] : anim.keys) {
            if (key != "part")
                continue;
            const auto found = parts.find(part);
            if (found == parts.end())
                Fail(anim.name, "part '" + part + "' stands on no page");
            if (2 * found->second.border >= std::min(width, height))
                Fail(anim.name, "size '" + *size + "' leaves no middle between the borders of '" + part + "'");
            times.push_back({1000, std::uint32_t(frames.size()), false});
            frames.push_back(Frame(found->second, width, height));
        }
        const std::string bytes = NVelData::AnimationBytes(width, height, frames, times, true);
        NVelLib::CAnimation check("check", nullptr);
        if (!check.LoadBlock(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            Fail(anim.name, "the library does not read the animation");
        WriteBytes(context.output / DiscName(anim.name), bytes);
    }
}

const bool regAnimations = RegisterEntry("animations", WriteAnimations);

}  // namespace

}  // namespace NDemoData

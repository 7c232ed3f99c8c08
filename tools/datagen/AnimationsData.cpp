// Demo data entry for animation files: every section of data/animations.ini becomes one still
// animation of one frame, a page part of data/pages.ini stretched over its whole size. The
// library's animation reader must take each file, and each part must stand on a page.
#include "datagen/DemoData.h"
#include "datagen/IniText.h"
#include "datagen/VelDataWriters.h"

#include "Support/CAnimation.h"

#include <set>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& why)
{
    throw std::runtime_error("animations.ini [" + where + "]: " + why);
}

std::set<std::string> PageParts(const SContext& context)
{
    std::set<std::string> parts;
    for (const SIniSection& page : ParseIniSource(ReadText(context.source / "pages.ini"), "pages.ini"))
        for (const auto& [key, value] : page.keys)
            if (key == "part") {
                std::string name;
                std::istringstream(value) >> name;
                parts.insert(name);
            }
    return parts;
}

void WriteAnimations(const SContext& context)
{
    const auto sections = ParseIniSource(ReadText(context.source / "animations.ini"), "animations.ini");
    const std::set<std::string> parts = PageParts(context);
    for (const SIniSection& anim : sections) {
        const std::string* size = anim.Find("size");
        const std::string* part = anim.Find("part");
        if (!size || !part)
            Fail(anim.name, "size and part are needed");
        int width = 0;
        int height = 0;
        std::istringstream(*size) >> width >> height;
        if (width < 1 || height < 1 || width > 2048 || height > 2048)
            Fail(anim.name, "size '" + *size + "' is no animation size");
        if (!parts.count(*part))
            Fail(anim.name, "part '" + *part + "' stands on no page");
        NVelData::SAnimationPart centre;
        centre.name = *part;
        centre.width = width;
        centre.height = height;
        centre.flagsH = NVelLib::CAnimation::FlagStretchH;
        centre.flagsV = NVelLib::CAnimation::FlagStretchV;
        // The centre is the fifth of a frame's nine parts.
        std::vector<NVelData::SAnimationPart> frame(5);
        frame[4] = centre;
        const std::string bytes = NVelData::AnimationBytes(width, height, {frame}, {{1000, 0}}, true);
        NVelLib::CAnimation check("check", nullptr);
        if (!check.LoadBlock(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            Fail(anim.name, "the library does not read the animation");
        WriteBytes(context.output / DiscName(anim.name), bytes);
    }
}

const bool regAnimations = RegisterEntry("animations", WriteAnimations);

}  // namespace

}  // namespace NDemoData

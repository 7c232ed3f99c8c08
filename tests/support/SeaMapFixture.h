// The pictures, fonts and animations the sea map's drawables ask for, made by the data writers
// in a test archive: one texture page holding a part for every picture name (each of a size of
// its own kind), the fixed-metric test font under the drawables' font names, and one-frame
// animations for the clouds, rain, lightning, buoy, highlight and wind-rose ball.
#pragma once

#include "datagen/VelDataWriters.h"
#include "support/MonoFont.h"
#include "support/TestArchive.h"

#include "Support/CPartMapper.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace NTestSupport {

// Builds the sea map's test data around one ordered list of named part sizes. The list is made
// afresh on each call and always comes out the same, which lets the page writer and the mapping
// step use it separately and still agree on every part's index. The files must be written first,
// then the archive mounted, and the names mapped last. The animations refer to parts of the page
// by their short names, such as "cloud".
struct SSeaMapPart {
    std::string name;
    int width;
    int height;
};

inline std::vector<SSeaMapPart> SeaMapParts()
{
    // A part's place in this list is its index on the page. These 25 take 0 to 24, with "cloud" at
    // 18, and the loops below append the rest up to 80. An entry added here shifts all later
    // indices, which stays harmless as long as the page and the mapping both come from this list.
    std::vector<SSeaMapPart> parts = {
        {"imagesSD\\Tm2_Seekarte_Routenmarker.aim", 6, 6},
        {"imagesSD\\Tm2_Seekarte_SchiffInfoBg.aim", 120, 20},
        {"imagesSD\\Tm2_Seekarte_SchiffInfo_Boese.aim", 14, 13},
        {"imagesSD\\Tm2_Seekarte_SchiffInfo_hell.aim", 14, 13},
        {"imagesSD\\Tm2_Seekarte_SchiffInfo_England.aim", 13, 11},
        {"imagesSD\\Tm2_Seekarte_SchiffInfo_Frankreich.aim", 13, 11},
        {"imagesSD\\Tm2_Seekarte_SchiffInfo_Holland.aim", 13, 11},
        {"imagesSD\\Tm2_Seekarte_SchiffInfo_Spanien.aim", 13, 11},
        {"imagesSD\\Tm2_Seekarte_SchiffInfo_Pirat.aim", 13, 11},
        {"imagesSD\\Seekarte_Schiff_Flagge_Blau.aim", 13, 11},
        {"imagesSD\\Seekarte_Schiff_Flagge_Rot.aim", 13, 11},
        {"imagesSD\\Seekarte_Missionsmarker.aim", 10, 10},
        {"imagesSD\\Seekarte_Anker_nr.aim", 20, 14},
        {"imagesSD\\Seekarte_Anker_hl.aim", 20, 14},
        {"imagesSD\\Tm2_Symbol_Nation_Spieler.aim", 25, 15},
        {"imagesSD\\Seekarte_Siedler_Verfuegbar.aim", 14, 14},
        {"imagesSD\\Seekarte_Siedler_Benoetigt.aim", 14, 14},
        {"imagesSD\\Tm2_Seekarte_feindlich.aim", 14, 14},
        {"cloud", 100, 80},
        {"rain", 20, 24},
        {"lightning", 10, 40},
        {"buoy", 20, 24},
        {"highlight", 8, 8},
        {"ball", 12, 12},
        {"rose", 248, 186},
    };
    // One buffer serves all the loops, since each push_back copies the text into the part's own
    // string.
    char name[96];
    // Ship icons count from 01 and take indices 25 to 34, while the goods below count from 00 to
    // 18 and take 35 to 53.
    for (int i = 1; i <= 10; ++i) {
        std::snprintf(name, sizeof name, "imagesSD\\Seekarte_Schiff_%02d_Icn.aim", i);
        parts.push_back({name, 10, 10});
    }
    for (int g = 0; g < 19; ++g) {
        std::snprintf(name, sizeof name, "imagesSD\\Tm2_Waren_Klein_%02d.aim", g);
        parts.push_back({name, 12, 12});
    }
    for (const char* e : {"Seeangriff", "Landangriff", "Seuche", "Hungersnot", "Goldfund", "Schatzflotte",
                          "Verseuchte_Nahrungsmittel", "Rattenplage", "Sturm"}) {
        std::snprintf(name, sizeof name, "imagesSD\\Seekarte_Ereignis_%s.aim", e);
        parts.push_back({name, 14, 14});
    }
    // The look changes fastest: town picture 01 takes 63, 64 and 65 for Normal, Hover and Pressed,
    // and 06 Pressed ends the list at 80.
    for (int n = 1; n <= 6; ++n)
        for (const char* look : {"Normal", "Hover", "Pressed"}) {
            std::snprintf(name, sizeof name, "imagesSD\\Stadt_%02d_%s.aim", n, look);
            parts.push_back({name, 60, 40});
        }
    return parts;
}

// Writes the page, fonts and animations (before Mount).
inline void WriteSeaMapFiles(const CTestArchive& archive)
{
    std::vector<NVelData::STexturePart> page;
    // All parts start at 0, 0 and overlap, so they differ by name and size and not by what they
    // show. Even the largest, "rose" with 248 x 186, fits the 256 x 256 page.
    for (const SSeaMapPart& p : SeaMapParts())
        page.push_back({0, 0, p.width, p.height, p.name});
    archive.Write("pages/seamap.png", NVelData::PngBytes(256, 256, 0xFFC0A060u));
    archive.Write("pages/seamap.tex", NVelData::TexturePageBytes("pages/seamap.png", 0, page));
    for (const auto& [file, bytes] : MonoFontFiles("mono")) {
        // The picture is written once under its own name. Only the font file's bytes are repeated,
        // under each of the four names, so all four fonts measure text alike.
        if (file == "mono.png") {
            archive.Write(file, bytes);
            continue;
        }
        for (const char* font : {"fonts/Tiepolo_black1212aaah.res", "fonts/Tiepolo_black13x13aaFHk.res",
                                 "fonts/Tiepolo_black1616aaah.res", "fonts/Tiepolo_bold13x13aaFHk.res"})
            archive.Write(font, bytes);
    }
    auto anim = [&](const std::string& file, const std::string& part, int w, int h) {
        // Of the nine part slots only slot 4 is filled, and the others keep their default values.
        std::vector<NVelData::SAnimationPart> frame(9);
        frame[4] = {part, 0, 0, w, h};
        archive.Write(file, NVelData::AnimationBytes(w, h, {frame}, {{100, 0}}, true));
    };
    // The three cloud files share one part. The sizes given here repeat those in SeaMapParts by
    // hand, so a change there has to be made here too.
    anim("scripts/Tm2_Seekarte_Wolke01.anim", "cloud", 100, 80);
    anim("scripts/Tm2_Seekarte_Wolke02.anim", "cloud", 100, 80);
    anim("scripts/Tm2_Seekarte_Wolke03.anim", "cloud", 100, 80);
    anim("scripts/Tm2_Anim_Regen_0015.anim", "rain", 20, 24);
    anim("scripts/Tm2_Anim_Boje_0020.anim", "buoy", 20, 24);
    anim("scripts/Tm2_Ship_hl.anim", "highlight", 8, 8);
    anim("scripts/Tm2_Windrose_Kugel.anim", "ball", 12, 12);
    // Lightning is written without the helper because it has two frames, both showing the same
    // part, and passes false as the last argument where the helper passes true.
    std::vector<NVelData::SAnimationPart> strike(9);
    strike[4] = {"lightning", 0, 0, 10, 40};
    archive.Write("scripts/Tm2_Anim_Blitz_0004.anim",
                  NVelData::AnimationBytes(10, 40, {strike, strike}, {{100, 0}, {100, 1}}, false));
}

// Maps every part of the page (after Mount, with the library started).
inline void MapSeaMapParts()
{
    // The index must advance once per part in list order, without skipping any, or every later
    // name would be mapped to another part's place on the page.
    int index = 0;
    for (const SSeaMapPart& p : SeaMapParts())
        NVelLib::g_pPartMapper->AddMappingCompat("pages/seamap.tex", p.name.c_str(), index++);
}

}  // namespace NTestSupport

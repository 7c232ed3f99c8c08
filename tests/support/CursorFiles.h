// The files of a test cursor in a test archive: a 16 x 16 white page "pages/arrow.png", its
// texture page "arrow.tex" with the 12 x 12 part "arrow", a one-frame animation "arrow.anim" and
// the cursor "arrow.cur" (hot spot 5, 3) written by the cursor itself. The part still has to be
// mapped ("arrow.tex", "arrow") in the part mapper in use.
#pragma once

#include "Support/CCursor.h"
#include "datagen/VelDataWriters.h"
#include "support/TestArchive.h"

#include <gtest/gtest.h>

#include <vector>

namespace NTestSupport {

inline void WriteArrowCursor(CTestArchive& archive)
{
    archive.Write("pages/arrow.png", NVelData::PngBytes(16, 16, 0xFFFFFFFFu));
    archive.Write("arrow.tex", NVelData::TexturePageBytes("pages/arrow.png", 0, {{0, 0, 12, 12, "arrow"}}));
    std::vector<NVelData::SAnimationPart> parts(9);
    parts[0] = {"arrow", 0, 0, 12, 12};
    archive.Write("arrow.anim", NVelData::AnimationBytes(12, 12, {parts}, {{100, 0}}));
    NVelLib::CCursor writer;
    writer.AnimationName("arrow.anim");
    writer.HotSpot(NVelLib::CPoint(5, 3));
    EXPECT_TRUE(writer.SaveRes(archive.Path("arrow.cur").c_str()));
}

}  // namespace NTestSupport

#include "datagen/CPicturePainter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

std::uint32_t At(const NDemoData::CPicturePainter& p, int x, int y)
{
    return p.Pixels()[static_cast<std::size_t>(y) * p.Width() + x];
}

int Light(std::uint32_t c)
{
    return static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
}

TEST(PicturePainter, AButtonHasRoundCornersAFrameAndIsLitFromAboveOrBelow)
{
    NDemoData::CPicturePainter raised(32, 32, 0), held(32, 32, 0);
    raised.Paint("button", 0, 0, 32, 32, {0xFFD8B46Eu, 0xFF5C3A1Au});
    held.Paint("pressed", 0, 0, 32, 32, {0xFFD8B46Eu, 0xFF5C3A1Au});
    EXPECT_EQ(0u, At(raised, 0, 0) >> 24);  // outside the rounded corner
    EXPECT_EQ(0xFF5C3A1Au, At(raised, 0, 16));  // the frame
    EXPECT_EQ(0xFFu, At(raised, 16, 16) >> 24);
    EXPECT_GT(Light(At(raised, 16, 6)), Light(At(raised, 16, 26)));
    EXPECT_LT(Light(At(held, 16, 6)), Light(At(held, 16, 26)));
}

TEST(PicturePainter, AnArrowPointsItsWayOverWhatIsPainted)
{
    NDemoData::CPicturePainter p(28, 28, 0xFFFFFFFFu);
    p.Paint("arrow-left", 0, 0, 28, 28, {0xFF000000u});
    EXPECT_EQ(0xFF000000u, At(p, 14, 14));
    EXPECT_EQ(0xFF000000u, At(p, 18, 9));  // the wide end on the right
    EXPECT_EQ(0xFFFFFFFFu, At(p, 10, 9));  // beside the tip on the left
    NDemoData::CPicturePainter q(28, 28, 0xFFFFFFFFu);
    q.Paint("arrow-right", 0, 0, 28, 28, {0xFF000000u});
    EXPECT_EQ(0xFF000000u, At(q, 9, 9));
    EXPECT_EQ(0xFFFFFFFFu, At(q, 17, 9));
}

TEST(PicturePainter, APointerHasItsTipTopLeftAndItsFaceInARim)
{
    NDemoData::CPicturePainter p(16, 24, 0);
    p.Paint("pointer", 0, 0, 16, 24, {0xFFFFFFFFu, 0xFF000000u});
    EXPECT_EQ(0xFF000000u, At(p, 0, 1));  // the rim at the tip and down the left side
    EXPECT_EQ(0xFF000000u, At(p, 0, 15));
    EXPECT_EQ(0xFFFFFFFFu, At(p, 3, 10));  // the face inside
    EXPECT_EQ(0u, At(p, 12, 3));  // beside the tip, nothing
    EXPECT_EQ(0u, At(p, 15, 23));
    EXPECT_THROW(p.Paint("pointer", 0, 0, 16, 24, {0xFFFFFFFFu}), std::invalid_argument);
}

TEST(PicturePainter, AClocksHandPointsItsThirtySecondOfATurnFromTheTop)
{
    const struct {
        const char* look;
        int x, y;  // a pixel on the hand, 7 from the middle
        int offX, offY;  // one as far out the other way
    } cases[] = {
        {"hand-0", 10, 3, 10, 17},  {"hand-8", 17, 10, 3, 10}, {"hand-16", 10, 17, 10, 3},
        {"hand-24", 3, 10, 17, 10}, {"hand-4", 15, 5, 5, 15},  {"hand-31", 9, 3, 11, 17},
    };
    for (const auto& c : cases) {
        NDemoData::CPicturePainter p(20, 20, 0xFFFFFFFFu);
        p.Paint(c.look, 0, 0, 20, 20, {0xFF000000u});
        EXPECT_LT(Light(At(p, c.x, c.y)), 200) << c.look;
        EXPECT_EQ(0xFFFFFFFFu, At(p, c.offX, c.offY)) << c.look;
        EXPECT_EQ(0xFF000000u, At(p, 10, 10)) << c.look << ": the hub";
    }
    NDemoData::CPicturePainter p(20, 20, 0);
    for (const char* bad : {"hand-32", "hand-", "hand-x", "hand--1", "hand-100"})
        EXPECT_THROW(p.Paint(bad, 0, 0, 20, 20, {1u}), std::invalid_argument) << bad;
}

TEST(PicturePainter, UnknownLooksWrongColoursAndRectanglesOutsideAreRefused)
{
    NDemoData::CPicturePainter p(16, 16, 0xFF102030u);
    EXPECT_THROW(p.Paint("shiny", 0, 0, 16, 16, {1u}), std::invalid_argument);
    EXPECT_THROW(p.Paint("plus", 0, 0, 16, 16, {1u, 2u}), std::invalid_argument);
    EXPECT_THROW(p.Paint("wood", 0, 0, 16, 16, {1u}), std::invalid_argument);
    EXPECT_THROW(p.Paint("plus", 1, 0, 16, 16, {1u}), std::invalid_argument);
    EXPECT_THROW(p.Paint("plus", 0, 0, 0, 16, {1u}), std::invalid_argument);
    p.Paint("plus", 0, 0, 16, 16, {0xFF000000u});
    EXPECT_EQ(0xFF000000u, At(p, 8, 8));
    EXPECT_EQ(0xFF102030u, At(p, 1, 1));
}

TEST(PicturePainter, ASignIsTheFacesPictogramInTheMiddleOfItsRectangle)
{
    // The exclamation mark: a tall bar with a dot under it, centred, inside a pixel's margin.
    NDemoData::CPicturePainter p(20, 20, 0xFFFFFFFFu);
    p.Paint("sign-0021", 0, 0, 20, 20, {0xFF000000u});
    EXPECT_LT(Light(At(p, 10, 5)), 100) << "the bar";
    EXPECT_LT(Light(At(p, 10, 17)), 100) << "the dot";
    EXPECT_EQ(0xFFFFFFFFu, At(p, 3, 10)) << "beside it";
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(0xFFFFFFFFu, At(p, i, 0)) << "the top margin";
        EXPECT_EQ(0xFFFFFFFFu, At(p, 0, i)) << "the left margin";
    }
    // The anchor fills a 16 x 16 cell placed at 16, 0 and leaves the rest.
    NDemoData::CPicturePainter q(32, 16, 0);
    q.Paint("sign-2693", 16, 0, 16, 16, {0xFF2A3A4Au});
    int inked = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool ink = At(q, x, y) != 0;
            inked += ink;
            EXPECT_FALSE(ink && x < 16) << x << " " << y;
        }
    EXPECT_GT(inked, 40);

    NDemoData::CPicturePainter r(20, 20, 0);
    for (const char* bad : {"sign-", "sign-21", "sign-12345678", "sign-2G93", "sign--2693"})
        EXPECT_THROW(r.Paint(bad, 0, 0, 20, 20, {1u}), std::invalid_argument) << bad;
    // A code point the face has no glyph for, and a cell too small for any.
    EXPECT_THROW(r.Paint("sign-E000", 0, 0, 20, 20, {1u}), std::invalid_argument);
    EXPECT_THROW(r.Paint("sign-2693", 0, 0, 3, 3, {1u}), std::invalid_argument);
}

}  // namespace

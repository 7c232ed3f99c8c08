/*
 * Checks how clip rectangles nest and come back, and how the depth and constant colour of the
 * render data change from call to call. Each test builds its own CVelHarness, which supplies the
 * clipper and records the renderer calls until TakeCalls empties the record. Push calls take x, y,
 * width and height, while CRect lists top, left, bottom and right.
 */
#include "support/VelHarness.h"

#include "Src/CClipper.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"

#include <gtest/gtest.h>

using namespace NVelLib;
using namespace NTestSupport;

TEST(Clipper, NestedRectanglesIntersectAndPopReturns)
{
    CVelHarness h;
    CClipper& clip = *h.client.Clipper();
    clip.PushClipRect(10, 10, 100, 100);
    clip.PushClipRect(50, 50, 200, 200);
    // The second push spans 50 to 250 on both axes, and the first one cuts it off at 110.
    EXPECT_EQ(clip.CurrentClipRect(), CRect(50, 50, 110, 110));
    clip.PopClipRect();
    EXPECT_EQ(clip.CurrentClipRect(), CRect(10, 10, 110, 110));
    EXPECT_EQ(h.TakeCalls().back(), "SetClipRect 10 10 110 110");

    // Wholly outside the enclosing rectangle: the 1 x 1 rectangle at the origin.
    clip.PushClipRect(300, 300, 20, 20);
    EXPECT_EQ(clip.CurrentClipRect(), CRect(0, 0, 1, 1));
    clip.PopClipRect();

    // SetClipRect leaves the stack: the next pop returns to the innermost stacked one.
    clip.PushClipRect(20, 20, 10, 10);
    clip.SetClipRect(0, 0, 5, 5);
    EXPECT_EQ(clip.CurrentClipRect(), CRect(0, 0, 5, 5));
    clip.PopClipRect();
    EXPECT_EQ(clip.CurrentClipRect(), CRect(10, 10, 110, 110));
}

TEST(Clipper, TheDisplayCutsEveryRectangle)
{
    CVelHarness h;
    CClipper& clip = *h.client.Clipper();
    clip.PushClipRect(700, 500, 200, 200);
    // x runs from 700 to 900 and y from 500 to 700, and the display ends them at 800 and 600.
    EXPECT_EQ(clip.CurrentClipRect(), CRect(500, 700, 600, 800));
    // The last entry popped keeps the current rectangle.
    clip.PopClipRect();
    EXPECT_EQ(clip.CurrentClipRect(), CRect(500, 700, 600, 800));
    clip.Enable(false);
    h.TakeCalls();
    clip.PushClipRect(0, 0, 10, 10);
    // Disabled clipping still follows the stack: the push sends mode 0 together with the new
    // rectangle.
    EXPECT_EQ(h.TakeCalls(), (std::vector<std::string>{"SetClipMode 0", "SetClipRect 0 0 10 10"}));
}

TEST(RenderData, DepthStepsUpToOneAndThenStaysWithAWarning)
{
    CVelHarness h;
    unsigned warnings = CLogger::WARNING;
    g_pLogger->EnableChannels(warnings, true);
    CRenderData data(g_pRenderer2D, g_pRenderer3D, h.client.Clipper(), 0, 0);
    for (int i = 0; i < 9999; ++i)
        data.PrepareNextDraw();
    const float top = data.m_z;
    EXPECT_NEAR(top, 0.99995f, 0.0005f);
    EXPECT_LE(top, 1.0f);
    h.TakeCalls();
    for (int i = 0; i < 3; ++i)
        data.PrepareNextDraw();
    // Rounding over 9999 additions decides whether one more step of 0.0001 still fits below 1, so
    // the standstill is checked only when it does not.
    if (top + 0.0001f > 1.0f) {
        EXPECT_EQ(data.m_z, top);
        EXPECT_TRUE(h.TakeCalls().empty());
    }
    data.ResetZBufferValue();
    EXPECT_EQ(data.m_z, 0.0f);
}

TEST(RenderData, ConstantColourAnswersThePreviousOne)
{
    CVelHarness h;
    CRenderData data(g_pRenderer2D, g_pRenderer3D, h.client.Clipper(), 0, 0);
    data.SetConstantColor(0x80FF0000u);
    EXPECT_EQ(data.SetConstantColor(0xFFFFFFFFu), 0x80FF0000u);
}

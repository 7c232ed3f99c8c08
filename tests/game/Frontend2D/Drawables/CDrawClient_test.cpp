/*
 * Checks what a line-drawing drawable sends to the graphics device, by comparing the calls
 * recorded during one frame with expected text. The fixture places a 200 x 200 drawable at (100,
 * 50), and Draw() runs a frame and keeps the polylines with their colours. Added lines stay until
 * ClearLines(), so a test clears them between its cases. The last two tests read the raw call list
 * and the event log instead, for clipping and for mouse clicks.
 */
#include "Frontend2D/Drawables/CDrawClient.h"

#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using NVelLib::CPoint;

namespace {

// The polylines of a frame with the constant colour each was drawn in.
std::vector<std::string> Lines(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& c : calls) {
        // rfind with start 0 can match at the front alone, so this is a starts-with test.
        if (c.rfind("DrawPolyline", 0) != 0)
            continue;
        const std::size_t cc = c.find("cc=");
        // Keeps the vertex count and points, which stand before " |", and adds "cc=" with its
        // eight hex digits, 11 characters together.
        out.push_back(c.substr(0, c.find(" |")) + " " + c.substr(cc, 11));
    }
    return out;
}

struct DrawClient : ::testing::Test {
    NTestSupport::CVelHarness h;
    CDrawClient* client = nullptr;
    void SetUp() override
    {
        client = static_cast<CDrawClient*>(CDrawClient::CreateDrawableRaw("Lines", nullptr));
        // Line points are relative to this position: (12, 0) would come out at (112, 50).
        client->SetPos(100, 50);
        client->SetSize(200, 200);
        client->Create();
        h.Frame();
        // Drops the calls of the first frame, so that the first Draw() returns its own frame
        // alone.
        h.TakeCalls();
    }
    void TearDown() override
    {
        client->Destroy();
        h.Frame();
    }
    std::vector<std::string> Draw()
    {
        h.Frame();
        return Lines(h.TakeCalls());
    }
};

}  // namespace

TEST_F(DrawClient, DashesAreFivePixelsWithGapsOfFiveAndTheLastMayPassTheEnd)
{
    // Dashes start at 0 and 10; the second runs on to 15 although the line ends at 12.
    client->AddLine(CPoint(0, 0), CPoint(12, 0), CDrawClient::STYLE_DASHED, 1, 0xFF000000u);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"DrawPolyline 2 (100,50) (105,50) cc=FF000000",
                                                "DrawPolyline 2 (110,50) (115,50) cc=FF000000"}));
    client->ClearLines();
    // A 3-4-5 slope, 50 long: five pixels along it are (3, 4), so dashes start at 0, 10, 20, 30
    // and 40, and the last ends at (27, 36) from the origin.
    client->AddLine(CPoint(0, 0), CPoint(30, 40), CDrawClient::STYLE_DASHED, 1, 0xFFE6E600u);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"DrawPolyline 2 (100,50) (103,54) cc=FFE6E600",
                                                "DrawPolyline 2 (106,58) (109,62) cc=FFE6E600",
                                                "DrawPolyline 2 (112,66) (115,70) cc=FFE6E600",
                                                "DrawPolyline 2 (118,74) (121,78) cc=FFE6E600",
                                                "DrawPolyline 2 (124,82) (127,86) cc=FFE6E600"}));
    // Ten pixels long: one dash only (the second would start at the end).
    client->ClearLines();
    client->AddLine(CPoint(0, 0), CPoint(10, 0), CDrawClient::STYLE_DASHED, 1, 0xFF000000u);
    EXPECT_EQ(Draw().size(), 1u);
    client->ClearLines();
    // One pixel more and the second dash, starting at 10, lies before the end at 11.
    client->AddLine(CPoint(0, 0), CPoint(11, 0), CDrawClient::STYLE_DASHED, 1, 0xFF000000u);
    EXPECT_EQ(Draw().size(), 2u);
}

TEST_F(DrawClient, EqualEndsAndUnknownStyles)
{
    // With no length there is no dash to start, while a solid line still sends its two equal
    // points.
    client->AddLine(CPoint(4, 4), CPoint(4, 4), CDrawClient::STYLE_DASHED, 3, 0xFF000000u);
    EXPECT_TRUE(Draw().empty());
    client->ClearLines();
    client->AddLine(CPoint(4, 4), CPoint(4, 4), CDrawClient::STYLE_SOLID, 1, 0xFF000000u);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"DrawPolyline 2 (104,54) (104,54) cc=FF000000"}));
    for (int style : {0, 3}) {
        client->ClearLines();
        client->AddLine(CPoint(0, 0), CPoint(20, 0), style, 4, 0xFF000000u);
        EXPECT_TRUE(Draw().empty()) << style;
    }
}

TEST_F(DrawClient, WidthIsAHaloOfFainterStrokesAroundTheLine)
{
    const std::vector<std::string> one = (client->AddLine(CPoint(0, 0), CPoint(10, 0), 1, 1, 0xFF102030u), Draw());
    EXPECT_EQ(one.size(), 1u);
    client->ClearLines();
    // The full-colour stroke comes first, then copies moved down, right, up and left by one pixel
    // at half the alpha, FF to 7F.
    client->AddLine(CPoint(0, 0), CPoint(10, 0), CDrawClient::STYLE_SOLID, 2, 0xFF102030u);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"DrawPolyline 2 (100,50) (110,50) cc=FF102030",
                                                "DrawPolyline 2 (100,51) (110,51) cc=7F102030",
                                                "DrawPolyline 2 (101,50) (111,50) cc=7F102030",
                                                "DrawPolyline 2 (100,49) (110,49) cc=7F102030",
                                                "DrawPolyline 2 (99,50) (109,50) cc=7F102030"}));
    client->ClearLines();
    client->AddLine(CPoint(0, 0), CPoint(10, 0), CDrawClient::STYLE_SOLID, 4, 0xFF000000u);
    const std::vector<std::string> four = Draw();
    // One centre stroke and three rings of four. The indexes 5 and 9 below open the second and
    // third ring, where the alpha has been halved twice (3F) and three times (1F).
    ASSERT_EQ(four.size(), 13u);
    EXPECT_NE(four[5].find("(100,51)"), std::string::npos);  // A = 2: distance 1
    EXPECT_NE(four[5].find("cc=3F000000"), std::string::npos);
    EXPECT_NE(four[9].find("(100,52)"), std::string::npos);  // A = 3: distance 2
    EXPECT_NE(four[9].find("cc=1F000000"), std::string::npos);
}

TEST_F(DrawClient, EachLineIsClippedToItsBoxAndTheOldClipComesBack)
{
    // The ends are given bottom right first, so the box has to take the smaller and larger of each
    // coordinate.
    client->AddLine(CPoint(10, 20), CPoint(0, 5), CDrawClient::STYLE_SOLID, 3, 0xFF000000u);
    h.Frame();
    const std::vector<std::string> calls = h.TakeCalls();
    // h = 3 / 2 + 1 = 2 around the box (0,5)-(10,20) at the origin (100,50).
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetClipRect 98 53 112 72"), calls.end());
    // Searching from the back finds the last clip set in the frame, which must no longer be the
    // line's own.
    const auto last =
        std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) { return c.rfind("SetClipRect", 0) == 0; });
    ASSERT_NE(last, calls.rend());
    EXPECT_NE(*last, "SetClipRect 98 53 112 72");
}

TEST_F(DrawClient, AClickPassesThroughToTheDrawableBelow)
{
    auto* below = new NTestSupport::CProbe("Below", nullptr, &h.log, 100, 50, 200, 200);
    below->Create();
    // Both cover the same rectangle, so the client must be in front for the click at (150, 100) to
    // meet it first.
    client->ToFront();
    h.Frame();
    h.Take();
    h.Move(150, 100);
    h.LeftClick();
    const NTestSupport::EventLog log = h.Take();
    EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("Below:down", 0) == 0; }),
              log.end());
    below->Destroy();
}

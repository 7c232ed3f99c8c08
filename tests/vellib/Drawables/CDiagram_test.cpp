// The diagram's band corners, its drawn quads and its record.
#include "Drawables/CDiagram.h"

#include "Support/CPartMapper.h"
#include "support/VelHarness.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// Draws one frame and returns its triangle calls, each cut off before " |". A call without that
// mark is kept whole, because find then gives npos.
std::vector<std::string> Triangles(CVelHarness& h)
{
    // Throws away the calls recorded so far, so the result holds those of the next frame alone.
    h.TakeCalls();
    h.Frame();
    std::vector<std::string> out;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("DrawIndexedTriangles", 0) == 0)
            out.push_back(c.substr(0, c.find(" |")));
    return out;
}

// A diagram record at (x, y), 200 x 100, with its line width and the two names.
std::function<void(CVelFile&)> DiagramRecord(int x, int y, int width, const char* font, const char* background)
{
    // The function runs after this one has returned, so it captures by value. For the two names
    // that copies the pointers and not the characters; string literals live long enough.
    return [=](CVelFile& f) {
        WriteDrawableHeader(f, x, y, 200, 100);
        CWidgetRecord r(tagDiagramData::Size);
        r.I32(4, width);
        r.Text(8, font);
        r.Text(264, background);
        f.Write(r.Data(), r.Size());
    };
}

}  // namespace

TEST(Diagram, BandCornersLieHalfTheLineWidthBesideEachPoint)
{
    struct Case {
        const char* label;
        std::vector<CPoint> points;
        std::vector<std::pair<float, float>> corners;  // left, right of each point
    };
    // The width is the default 8, so a corner lies 4 from its point, along the direction turned by
    // a quarter: (dx, dy) gives (-dy, dx) for the left one. On the diagonal the offset is 4 /
    // sqrt(2) = 2.83, and the sum is cut towards zero: -2.83 becomes -2, 7.17 becomes 7 and 12.83
    // becomes 12. Equal points have no direction, so both corners fall on the point.
    const Case cases[] = {
        {"horizontal", {{0, 0}, {100, 0}}, {{0, 4}, {0, -4}, {100, 4}, {100, -4}}},
        {"vertical", {{10, 0}, {10, 50}}, {{6, 0}, {14, 0}, {6, 50}, {14, 50}}},
        {"diagonal truncates", {{0, 0}, {10, 10}}, {{-2, 2}, {2, -2}, {7, 12}, {12, 7}}},
        {"equal points have zero width", {{5, 5}, {5, 5}}, {{5, 5}, {5, 5}, {5, 5}, {5, 5}}},
    };
    CVelHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CDiagram d("D", nullptr, CDrawable::ID_NONE);
        d.BeginPointInsert();
        for (const CPoint& p : c.points)
            d.InsertPoint(p, 0xff00ff00u, u"");
        d.EndPointInsert();
        // Each point gives two vertices, left then right, which is why an even index has u = 0 and
        // an odd one u = 1.
        ASSERT_EQ(d.Vertices().size(), c.corners.size());
        for (std::size_t i = 0; i < c.corners.size(); ++i) {
            EXPECT_EQ(d.Vertices()[i].x, c.corners[i].first) << i;
            EXPECT_EQ(d.Vertices()[i].y, c.corners[i].second) << i;
            EXPECT_EQ(d.Vertices()[i].u, i % 2 == 0 ? 0.0f : 1.0f);
        }
        EXPECT_EQ(d.SegmentCount(), 1);
    }
}

TEST(Diagram, EachSegmentIsOneQuadInItsFirstPointsColourAndOnlyAfterTheBatchEnds)
{
    CVelHarness h;
    auto* d = static_cast<CDiagram*>(CDiagram::CreateDrawableRaw("D", nullptr));
    std::unique_ptr<CDrawable> owner(d);
    d->SetSize(200, 100);
    d->Create();
    d->BeginPointInsert();
    d->InsertPoint(CPoint(0, 0), 0xffff0000u, u"Jan");
    d->InsertPoint(CPoint(100, 0), 0xff0000ffu, u"Feb");
    EXPECT_TRUE(Triangles(h).empty());  // not yet ended
    d->EndPointInsert();
    // One segment is 4 vertices and 2 triangles. The second point was given in blue, yet its two
    // corners are red as well: the colour comes from the point where the segment starts.
    EXPECT_EQ(Triangles(h), (std::vector<std::string>{"DrawIndexedTriangles 4 2 (0,4,0,1,FFFF0000) (0,-4,1,0,FFFF0000) "
                                                      "(100,4,0,1,FFFF0000) (100,-4,1,0,FFFF0000) tex=-"}));
    // A second batch replaces the first; one point draws no segment.
    d->BeginPointInsert();
    d->InsertPoint(CPoint(50, 50), 0xff00ff00u, u"Mar");
    d->EndPointInsert();
    EXPECT_EQ(d->SegmentCount(), 0);
    EXPECT_TRUE(Triangles(h).empty());
    d->BeginPointInsert();
    d->EndPointInsert();
    // The count is the number of points less one, so an empty batch gives -1 and not 0. Code that
    // uses it as a size has to allow for that.
    EXPECT_EQ(d->SegmentCount(), -1);
    EXPECT_TRUE(Triangles(h).empty());
}

TEST(Diagram, RecordLineWidthAboveZeroIsTakenAndSavedBack)
{
    CVelHarness h;
    for (int width : {0, -3, 1, 12}) {
        SCOPED_TRACE(width);
        CWidgetFile file(14, DiagramRecord(0, 0, width, "-none-", "-none-"));
        std::unique_ptr<CDrawable> d(CDiagram::CreateDrawable("D", nullptr, file.in));
        ASSERT_NE(d, nullptr);
        auto* diagram = static_cast<CDiagram*>(d.get());
        // Zero and negative widths leave the default of 8 in place; 1 is the smallest width taken
        // from a record.
        EXPECT_EQ(diagram->LineWidth(), width > 0 ? width : 8);
        // Saving writes the width in use, not the one read: a record with 0 or -3 comes back with
        // 8.
        CWidgetFile again(14, [&](CVelFile& f) { EXPECT_TRUE(diagram->SaveProperties(f)); });
        EXPECT_EQ(again.in.BytesLeft(), 304u + 528u);
        std::unique_ptr<CDrawable> back(CDiagram::CreateDrawable("E", nullptr, again.in));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(static_cast<CDiagram*>(back.get())->LineWidth(), diagram->LineWidth());
    }
}

TEST(Diagram, EachDrawnSegmentsLabelStandsAtItsFirstPointInWhite)
{
    CVelHarness h;
    CWidgetFile file(14, DiagramRecord(10, 20, 4, "fonts/small.fnt", "-none-"), SmallFontFiles());
    std::unique_ptr<CDrawable> owner(CDiagram::CreateDrawable("D", nullptr, file.in));
    ASSERT_NE(owner, nullptr);
    auto* d = static_cast<CDiagram*>(owner.get());
    d->Create();
    d->BeginPointInsert();
    // The labels are placed relative to the diagram, which stands at (10, 20): (0, 50) is drawn at
    // 10 70 and (100, 30) at 110 50. The points are red, but the text is white.
    d->InsertPoint(CPoint(0, 50), 0xffff0000u, u"Jan");
    d->InsertPoint(CPoint(50, 40), 0xffff0000u, u"");
    d->InsertPoint(CPoint(100, 30), 0xffff0000u, u"Mar");
    d->InsertPoint(CPoint(150, 20), 0xffff0000u, u"Apr");
    d->EndPointInsert();
    // Three segments: labels of points 0 and 2 (point 1's is empty); the last point has none.
    EXPECT_EQ(TextCalls(h), (std::vector<std::string>{"10 70 FFFFFFFF", "110 50 FFFFFFFF"}));
    // No labels while a batch is open.
    d->BeginPointInsert();
    EXPECT_TRUE(TextCalls(h).empty());
}

TEST(Diagram, ABackgroundVisibleFromTheLoadRunsWithoutAShowEventAndStopsWhenHidden)
{
    CVelHarness h;
    // Two frames of 100 ms, repeating: part "a" then part "b" of one page, over the whole diagram.
    auto whole = [](const char* part) {
        std::vector<NVelData::SAnimationPart> f(9);
        // Index 4 is the middle of the nine parts. It alone is filled and spans the full 200 x
        // 100; the other eight keep their defaults.
        f[4] = {part, 0, 0, 200, 100, 2u, 8u};
        return f;
    };
    CWidgetFile file(
        14, DiagramRecord(0, 0, 4, "-none-", "back.anim"),
        {{"pages/ui.png", NVelData::PngBytes(32, 16, 0xff2040a0u)},
         {"ui.tex", NVelData::TexturePageBytes("pages/ui.png", 0, {{0, 0, 10, 10, "a"}, {10, 0, 10, 10, "b"}})},
         {"back.anim", NVelData::AnimationBytes(200, 100, {whole("a"), whole("b")}, {{100, 0}, {100, 1}}, true)}});
    // The numbers are the places of "a" and "b" in the page's part list above. Both names are
    // mapped before the diagram and its animation are loaded.
    ASSERT_TRUE(g_pPartMapper->AddMappingCompat("ui.tex", "a", 0));
    ASSERT_TRUE(g_pPartMapper->AddMappingCompat("ui.tex", "b", 1));
    std::unique_ptr<CDrawable> d(CDiagram::CreateDrawable("D", nullptr, file.in));
    ASSERT_NE(d, nullptr);
    d->Create();
    ASSERT_TRUE(d->IsVisible());
    // The source column of each blit of a frame: 0 is part "a", 10 part "b".
    auto sources = [&h](std::uint32_t ms) {
        h.TakeCalls();
        h.Frame(ms);
        std::vector<int> out;
        for (const std::string& c : h.TakeCalls())
            if (c.rfind("BlitScaled ", 0) == 0) {
                // Skips the 11 characters of "BlitScaled " and reads five numbers; the fifth is
                // the source column.
                std::istringstream words(c.substr(11));
                int v[5] = {};
                for (int& n : v)
                    words >> n;
                out.push_back(v[4]);
            }
        return out;
    };
    EXPECT_EQ(sources(10), std::vector<int>{0});
    // 10 + 100 ms have now passed, which lies in the second frame (100 to 200 ms), so part "b" is
    // drawn.
    EXPECT_EQ(sources(100), std::vector<int>{10});  // it moves on
    d->Show(false);
    EXPECT_TRUE(sources(100).empty());
    d->Show(true);
    // Had the animation gone on from where it was hidden, 110 + 10 ms would still show part "b";
    // part "a" shows that it did not resume there.
    EXPECT_EQ(sources(10), std::vector<int>{0});
}

// The diagram's band corners, its drawn quads and its record.
#include "Drawables/CDiagram.h"

#include "support/VelHarness.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

std::vector<std::string> Triangles(CVelHarness& h)
{
    h.TakeCalls();
    h.Frame();
    std::vector<std::string> out;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("DrawIndexedTriangles", 0) == 0)
            out.push_back(c.substr(0, c.find(" |")));
    return out;
}

}  // namespace

TEST(Diagram, BandCornersLieHalfTheLineWidthBesideEachPoint)
{
    struct Case {
        const char* label;
        std::vector<CPoint> points;
        std::vector<std::pair<float, float>> corners;  // left, right of each point
    };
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
    EXPECT_EQ(d->SegmentCount(), -1);
    EXPECT_TRUE(Triangles(h).empty());
}

TEST(Diagram, RecordLineWidthAboveZeroIsTakenAndSavedBack)
{
    CVelHarness h;
    for (int width : {0, -3, 1, 12}) {
        SCOPED_TRACE(width);
        CWidgetFile file(14, [&](CVelFile& f) {
            WriteDrawableHeader(f, 0, 0, 100, 50);
            CWidgetRecord r(tagDiagramData::Size);
            r.I32(4, width);
            r.Text(8, "-none-");
            r.Text(264, "-none-");
            f.Write(r.Data(), r.Size());
        });
        std::unique_ptr<CDrawable> d(CDiagram::CreateDrawable("D", nullptr, file.in));
        ASSERT_NE(d, nullptr);
        auto* diagram = static_cast<CDiagram*>(d.get());
        EXPECT_EQ(diagram->LineWidth(), width > 0 ? width : 8);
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
    CWidgetFile file(14, [](CVelFile& f) {
        WriteDrawableHeader(f, 10, 20, 200, 100);
        CWidgetRecord r(tagDiagramData::Size);
        r.I32(4, 4);
        r.Text(8, "fonts/small.fnt");
        r.Text(264, "-none-");
        f.Write(r.Data(), r.Size());
    }, SmallFontFiles());
    std::unique_ptr<CDrawable> owner(CDiagram::CreateDrawable("D", nullptr, file.in));
    ASSERT_NE(owner, nullptr);
    auto* d = static_cast<CDiagram*>(owner.get());
    d->Create();
    d->BeginPointInsert();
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

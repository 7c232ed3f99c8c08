// The ship symbols: the heading's frame of a sheet, its white highlight copy and the mask of the
// opaque pixels that the ship markers hit-test, on a self-made sheet and on the demo data.
#include "Frontend2D/CShipSymbols.h"

#include "datagen/VelDataWriters.h"
#include "support/TestArchive.h"

#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

constexpr int BRIGG = 2;

// Pixel (x, y) of frame f in a 400 x 400 sheet.
std::size_t At(int f, int x, int y)
{
    const CRect r = CShipSymbols::FrameRect(f);
    return std::size_t(r.top + y) * 400 + std::size_t(r.left + x);
}

// A sheet whose frame f is opaque only at (f, 0), with alpha 254 at (f + 1, 0) and half-clear
// elsewhere.
std::vector<std::uint32_t> MarkedSheet()
{
    std::vector<std::uint32_t> sheet(400u * 400u, 0x80808080u);
    for (int f = 0; f < 16; ++f) {
        sheet[At(f, f, 0)] = 0xFF204060u;
        sheet[At(f, f + 1, 0)] = 0xFE204060u;
    }
    return sheet;
}

struct ShipSymbols : ::testing::Test {
    NTestSupport::CTestArchive archive{"shipsymbols"};
    void SetUp() override
    {
        archive.Write("images/schiffstypen/02_brigg.aim", NVelData::PngBytes(400, 400, MarkedSheet()));
        ASSERT_TRUE(archive.Mount());
    }
};

}  // namespace

TEST_F(ShipSymbols, EachHeadingHitsOnlyTheOpaquePixelsOfItsOwnFrame)
{
    const CShipSymbols symbols;
    ASSERT_TRUE(symbols.Loaded(BRIGG));
    const struct {
        int heading;
        int frame;
    } cases[] = {{0, 9}, {6, 15}, {7, 0}, {15, 8}, {16, 9}, {-1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(CShipSymbols::FrameOf(c.heading), c.frame);
        EXPECT_TRUE(symbols.HitTest(BRIGG, c.heading, CPoint(c.frame, 0)));
        EXPECT_FALSE(symbols.HitTest(BRIGG, c.heading, CPoint(c.frame + 1, 0)));  // alpha 254
        EXPECT_FALSE(symbols.HitTest(BRIGG, c.heading, CPoint(c.frame, 1)));
    }
    // Points outside the frame: before it, and past it where the next frame's opaque pixel lies.
    const int heading7 = 7;  // frame 0; frame 1 is opaque at (1, 0) of its own, sheet (101, 0)
    for (const CPoint p : {CPoint(-1, 0), CPoint(0, -1), CPoint(101, 0), CPoint(100, 0), CPoint(0, 100)})
        EXPECT_FALSE(symbols.HitTest(BRIGG, heading7, p)) << p.x << "," << p.y;
    EXPECT_TRUE(symbols.HitTest(BRIGG, heading7, CPoint(0, 0)));
    // Types without a sheet, and outside the table.
    for (const int type : {0, 16, -1, 17}) {
        EXPECT_FALSE(symbols.Loaded(type));
        EXPECT_FALSE(symbols.HitTest(type, 0, CPoint(9, 0)));
    }
    EXPECT_EQ(symbols.GetFrameRect(BRIGG, 3), CRect(50, 50, 150, 150));
}

TEST_F(ShipSymbols, TheHighlightIsWhiteWhereTheSheetIsOpaqueAndClearElsewhere)
{
    const CShipSymbols symbols;
    NVantorra::IResrcTexture* white = symbols.Highlight(BRIGG);
    ASSERT_NE(white, nullptr);
    EXPECT_STREQ(white->Name(), "images\\schiffstypen\\02_BRIGG.aim_hl");
    ASSERT_EQ(white->Width(), 400);
    ASSERT_EQ(white->Height(), 400);
    EXPECT_EQ(white->Pixels()[At(5, 5, 0)], 0xFFFFFFFFu);
    EXPECT_EQ(white->Pixels()[At(5, 6, 0)], 0u);
    EXPECT_EQ(white->Pixels()[At(5, 0, 0)], 0u);
    EXPECT_EQ(symbols.Highlight(0), nullptr);
}

TEST_F(ShipSymbols, DrawingBlitsTheHeadingsFrameAroundTheHotSpot)
{
    const CShipSymbols symbols;
    NVelLib::CRenderData data(NVelLib::g_pRenderer2D, nullptr, nullptr, 10, 20);
    NVelLib::g_pEngineSpare->ClearCallLog();
    symbols.Draw(BRIGG, 0, &data, CPoint(200, 150));
    symbols.DrawHighlight(BRIGG, 7, &data, CPoint(0, 0));
    symbols.Draw(0, 0, &data, CPoint(200, 150));  // no sheet: nothing
    std::vector<std::string> blits;
    for (const std::string& c : NVelLib::g_pEngineSpare->CallLog())
        if (c.rfind("Blit", 0) == 0)
            blits.push_back(c.substr(0, c.find(" |")));
    EXPECT_EQ(blits, (std::vector<std::string>{"Blit 160 120 100 200 100 100 tex=images\\schiffstypen\\02_BRIGG.aim",
                                               "Blit -40 -30 0 0 100 100 tex=images\\schiffstypen\\02_BRIGG.aim_hl"}));
}

TEST(ShipSymbolsDemo, EveryShipTypeHasASheetWithTheShipSailingItsHeading)
{
    NTestSupport::CTestEngine engine;
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::CArchiveManager mgr;
    NVelLib::g_pArchiveMgr = &mgr;
    ASSERT_TRUE(mgr.AddArchive(TM2_GAMEDATA_DIR));
    {
        const CShipSymbols symbols;
        for (int type = 0; type < CShipSymbols::TYPES; ++type) {
            SCOPED_TRACE(type);
            ASSERT_TRUE(symbols.Loaded(type));
            EXPECT_EQ(symbols.Sheet(type)->Width(), 400);
            EXPECT_EQ(symbols.Sheet(type)->Height(), 400);
            for (int heading = 0; heading < 16; ++heading) {
                EXPECT_TRUE(symbols.HitTest(type, heading, CPoint(50, 50)));
                EXPECT_FALSE(symbols.HitTest(type, heading, CPoint(1, 1)));
            }
            // East (9) lies along x, north (5) along y: 14 pixels out from the centre along the
            // ship is still the smallest ship, 20 across is water beside the widest.
            EXPECT_TRUE(symbols.HitTest(type, 9, CPoint(64, 50)));
            EXPECT_FALSE(symbols.HitTest(type, 9, CPoint(50, 70)));
            EXPECT_TRUE(symbols.HitTest(type, 5, CPoint(50, 36)));
            EXPECT_FALSE(symbols.HitTest(type, 5, CPoint(30, 50)));
        }
    }
    NVelLib::g_pArchiveMgr = previous;
}

#include "support/DemoDataEntry.h"

#include "support/TempFolder.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"
#include "townview/CLightningView.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(TownObjectsData, EveryVariantBecomesAFileTheViewLoads)
{
    NTestSupport::CVelHarness h;
    NTestSupport::CTempFolder source{"townobjects_src"};
    NTestSupport::CTestArchive output{"townobjects_out"};
    source.Write("townobjects.txt", "# kinds\nchurch 30 4 p 3 3 150 church E0D6C4 8A3A28\n"
                                    "seat 31 12 qp 4 4 130 palace EEE4CC 3F5C8A\n"
                                    "tree 5 2 none 1 1 90 tree 5A3A1E 3C7A34\n");
    NTestSupport::DemoDataEntry("townobjects")({source.Path(), output.Folder().Path()});
    ASSERT_TRUE(output.Mount());
    CLightningView view;
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(view.LoadObjectFile(("let/church_" + std::to_string(n) + ".let").c_str())) << n;
    for (int n = 0; n < 12; ++n)
        ASSERT_TRUE(view.LoadObjectFile(("let/seat_" + std::to_string(n) + ".let").c_str())) << n;
    ASSERT_TRUE(view.LoadObjectFile("let/tree_1.let"));
    view.FreezeStatic();
    // Each church serves its nation, each seat building its nation and seat level.
    view.m_base.m_nation = 3;
    view.m_base.m_seatLevel = 2;
    EXPECT_EQ(view.ChooseObject(30, 0, 0), 4);
    EXPECT_EQ(view.ChooseObject(31, 0, 0), 4 + 2 * 4 + 3 + 1);
    CTownObject* seat = view.At(4 + 2 * 4 + 3 + 1);
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->FootprintA(), 4);
    EXPECT_EQ(seat->Graphics()->slices.size(), 7u);
    ASSERT_TRUE(seat->MainTexture());
    EXPECT_EQ(seat->MainTexture()->Width(), 17 * 8);
    EXPECT_EQ(seat->MainTexture()->Height(), seat->ImageHeight());
}

TEST(TownObjectsData, BadLinesAreRefused)
{
    NTestSupport::CTempFolder output{"townobjects_bad_out"};
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"church 30 4 p 3 3 150 church E0D6C4", "townobjects.txt:1: an object is: name code variants values A B height "
                                                "look wall roof"},
        {"church 100 4 p 3 3 150 church E0D6C4 8A3A28", "townobjects.txt:1: code 1-99, 1-64 variants, footprint 1-11, "
                                                        "height 0-400"},
        {"church 30 4 p 0 3 150 church E0D6C4 8A3A28", "townobjects.txt:1: code 1-99, 1-64 variants, footprint 1-11, "
                                                       "height 0-400"},
        {"church 30 4 xy 3 3 150 church E0D6C4 8A3A28", "townobjects.txt:1: values are p, qp, rqp, qr, rq, pq or none"},
        {"church 30 4 p 3 3 150 church E0D6C4 8A3A2G", "townobjects.txt:1: colours are six hexadecimal digits"},
        {"church 30 4 p 3 3 150 church E0D6C4 8A3A28 flags", "townobjects.txt:1: an object is: name code variants "
                                                             "values A B height look wall roof"},
        {"church 30 4 p 3 3 150 church E0D6C4 8A3A28 flag x", "townobjects.txt:1: an object is: name code variants "
                                                              "values A B height look wall roof"},
    };
    for (const auto& c : cases) {
        NTestSupport::CTempFolder source{"townobjects_bad_src"};
        source.Write("townobjects.txt", c.line);
        try {
            NTestSupport::DemoDataEntry("townobjects")({source.Path(), output.Path()});
            ADD_FAILURE() << c.line;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error) << c.line;
        }
    }
}

}  // namespace

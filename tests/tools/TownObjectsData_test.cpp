/*
 * Runs the "townobjects" entry on its two sources, townobjects.txt with the kinds and
 * townobjectfiles.txt with the file names of their variants. The first test mounts the output and
 * lets the town view load all of it, then checks counts, the choice of object by nation and seat
 * level, and the textures. The other two break one source at a time, keep the other valid, and
 * compare the complete error message.
 */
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
    // Braces stand for one name per entry, and two groups multiply: the seat line gives 3 x 4 = 12
    // names, which must match the 12 variants in townobjects.txt.
    source.Write("townobjectfiles.txt", "church kirche_{england,frankreich,holland,spanien}\n"
                                        "seat {stadtverwaltung,gouverneur,vizekoenig}_{england,frankreich,holland,"
                                        "spanien}\n"
                                        "tree {baum_s01,baum_n02}\n");
    NTestSupport::DemoDataEntry("townobjects")({source.Path(), output.Folder().Path()});
    ASSERT_TRUE(output.Mount());
    // The view's own loading finds every file on its lists, the tree's second variant too.
    CLightningView view;
    view.LoadAll();
    EXPECT_EQ(view.StaticCount(), 4u + 12u + 2u);
    // There are 18 objects and 18 is a valid index, here with the tree's code 5: the view counts
    // its objects from 1, and the trees come last.
    ASSERT_NE(view.At(18), nullptr);
    EXPECT_EQ(view.At(18)->TypeCode(), 5u);
    // Each church serves its nation, each seat building its nation and seat level.
    view.m_base.m_nation = 3;
    view.m_base.m_seatLevel = 2;
    // Nation 3 is the fourth, so its church is object 3 + 1 = 4.
    EXPECT_EQ(view.ChooseObject(30, 0, 0), 4);
    // The 4 churches come first, then the seats in groups of four nations per level. Level 2 and
    // nation 3 give 4 + 2 * 4 + 3 + 1 = 16.
    EXPECT_EQ(view.ChooseObject(31, 0, 0), 4 + 2 * 4 + 3 + 1);
    CTownObject* seat = view.At(4 + 2 * 4 + 3 + 1);
    ASSERT_NE(seat, nullptr);
    EXPECT_EQ(seat->FootprintA(), 4);
    EXPECT_EQ(seat->Graphics()->slices.size(), 7u);
    // Asserted before the sizes are read, because the lines below go through the texture.
    ASSERT_TRUE(seat->MainTexture());
    EXPECT_EQ(seat->MainTexture()->Width(), 17 * 8);
    EXPECT_EQ(seat->MainTexture()->Height(), seat->ImageHeight());
    // A building shows its scaffolding while it is built, of the picture's size; a tree has none.
    const CTownObjectGfx* site = seat->Graphics();
    ASSERT_NE(site->construction, nullptr);
    ASSERT_NE(site->construction->texture.Get(), nullptr);
    EXPECT_EQ(site->construction->texture.Get()->Width(), 17 * 8);
    EXPECT_EQ(site->construction->texture.Get()->Height(), seat->ImageHeight());
    EXPECT_EQ(view.At(18)->Graphics()->construction, nullptr);
}

TEST(TownObjectsData, BadLinesAreRefused)
{
    NTestSupport::CTempFolder output{"townobjects_bad_out"};
    // Each line differs from a valid church line in one respect: a missing roof colour, a code
    // above 99, a footprint of 0, unknown values, a G in a colour. The last two add words after
    // the roof and are refused as a wrong form, not ignored.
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
        // A new source folder per case keeps one case's files from reaching the next. The output
        // folder can be shared, since each case is expected to throw.
        NTestSupport::CTempFolder source{"townobjects_bad_src"};
        source.Write("townobjects.txt", c.line);
        source.Write("townobjectfiles.txt", "church kirche_{england,frankreich,holland,spanien}\n");
        try {
            NTestSupport::DemoDataEntry("townobjects")({source.Path(), output.Path()});
            ADD_FAILURE() << c.line;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error) << c.line;
        }
    }
}

// The file names of the objects: each on the view's lists, none twice, one a variant, braces
// closed and never outside a pattern.
TEST(TownObjectsData, BadFileNamesAreRefused)
{
    NTestSupport::CTempFolder output{"townobjects_badfiles_out"};
    // The messages also fix the order of the checks. The second case has five names for four
    // variants, yet must be reported as a repeated name, and the last one as a second line for
    // church, not as too few names. Only the count fault is placed in townobjects.txt, where the
    // number of variants is stated.
    const struct {
        const char* files;
        const char* error;
    } cases[] = {
        {"church kirche_{england,frankreich,holland}", "townobjects.txt:1: townobjectfiles.txt names no file for each "
                                                       "of the 4 variants of church"},
        {"church kirche_{england,frankreich,holland,spanien,england}",
         "townobjectfiles.txt:1: \"kirche_england\" is named twice"},
        {"church kirche_{england,frankreich,holland,portugal}",
         "townobjectfiles.txt:1: \"kirche_portugal\" is on none of the town view's object lists"},
        {"church kirche_{england,frankreich", "townobjectfiles.txt:1: a brace without its end"},
        {"church kirche_england}", "townobjectfiles.txt:1: a '}' outside braces"},
        {"church", "townobjectfiles.txt:1: a line is: object names"},
        {"church kirche_england\nchurch kirche_holland", "townobjectfiles.txt:2: the object church has two lines"},
    };
    for (const auto& c : cases) {
        NTestSupport::CTempFolder source{"townobjects_badfiles_src"};
        // This line is valid and asks for 4 variants, so what is refused must come from the names
        // file.
        source.Write("townobjects.txt", "church 30 4 p 3 3 150 church E0D6C4 8A3A28");
        source.Write("townobjectfiles.txt", c.files);
        try {
            NTestSupport::DemoDataEntry("townobjects")({source.Path(), output.Path()});
            ADD_FAILURE() << c.files;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error) << c.files;
        }
    }
}

}  // namespace

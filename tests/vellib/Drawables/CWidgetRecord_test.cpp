// Every record form of the widgets, read through the factory from a file of its version and
// saved, is the current form, which reads back to the same bytes; where the old form holds every
// field the widget saves, its save equals the save of the same widget read from a current file.
#include "Drawables/C3DScene.h"
#include "Drawables/CDiagram.h"
#include "Drawables/CStaticImg.h"
#include "Drawables/CVideoMVX.h"
#include "Drawables/CWidgetRecord.h"
#include "Src/CDrawableFactory.h"
#include "datagen/ScreenManifest.h"
#include "support/VelHarness.h"
#include "support/WidgetChunks.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// A chunk of the class whose record is one block: header at (x, y), then the filled record.
ChunkBody RecordChunk(const std::string& type, std::uint32_t size, const std::function<void(CWidgetRecord&)>& fill)
{
    return [=](CVelFile& f) {
        WriteChunk(f, type, "W", [&](CVelFile& out) {
            NVelData::WriteDrawableHeader(out, 12, 34, 160, 90);
            CWidgetRecord r(size);
            fill(r);
            out.Write(r.Data(), r.Size());
        });
    };
}

// The widget the file holds, read through the factory and saved again.
std::string Resaved(const std::string& fileBytes)
{
    CWidgetFile files(14, [](CVelFile&) {}, {{"w.screen", fileBytes}, {"scenes/empty.txt", ""}});
    std::unique_ptr<CDrawable> loaded(g_pDrawableFab->CreateType(nullptr, "w.screen", nullptr, nullptr));
    EXPECT_NE(loaded, nullptr);
    return loaded ? NVelData::SavedScreenBytes(loaded.get()) : std::string();
}

}  // namespace

TEST(WidgetRecord, EveryFormOfEveryWidgetReadsAndSavesBackInTheCurrentForm)
{
    CVelHarness h;
    ASSERT_NE(g_pDrawableFab, nullptr);
    struct Case {
        const char* label;
        ChunkBody chunk;
        std::vector<std::uint32_t> versions;
        // Versions whose form lacks fields the widget saves (they take the defaults).
        std::vector<std::uint32_t> fewerFields;
    };
    const Case cases[] = {
        {"button", [](CVelFile& f) { WriteButtonChunk(f, "B", 5, 6, 70, 20); }, {1, 2, 3, 4, 10, 12, 13}, {1, 2}},
        {"static", [](CVelFile& f) { WriteStaticChunk(f, "S", 5, 6, 70, 20); }, {1, 10, 12, 13}, {}},
        {"static image",
         RecordChunk("CStaticImg", 284,
                     [](CWidgetRecord& r) {
                         r.Text(4, "-none-");
                         r.I32(260, 1), r.I32(264, 2), r.I32(268, 30), r.I32(272, 40);
                     }),
         {1, 10, 12, 13},
         {}},
        {"progress bar",
         [](CVelFile& f) { WriteProgressBarChunk(f, "P", 5, 6, 200, 20, 10, 90); },
         {1, 10, 12, 13},
         {}},
        {"slider",
         [](CVelFile& f) { WriteSliderChunk(f, "S", 5, 6, 20, 200, 3, 70); },
         {5, 6, 7, 8, 10, 12, 13},
         {5, 6, 7}},
        {"diagram",
         RecordChunk("CDiagram", 528,
                     [](CWidgetRecord& r) {
                         r.I32(4, 5);
                         r.Text(8, "-none-");
                         r.Text(264, "-none-");
                     }),
         {1, 10, 12, 13},
         {}},
        {"3D scene box",
         RecordChunk("C3DScene", 524,
                     [](CWidgetRecord& r) {
                         r.Text(4, "scenes/empty.txt");
                         r.Text(260, "Empty");
                     }),
         {1, 10, 12, 13},
         {}},
        // The video box saves the name of the video it opened (none here): the name's round trip
        // is the video box's own test.
        {"video box",
         RecordChunk("CVideoMVX", 272,
                     [](CWidgetRecord& r) {
                         r.Data()[260] = r.Data()[262] = 1;  // stretch the height, the stored option
                     }),
         {1, 10, 12, 13},
         {}},
        {"screen",
         [](CVelFile& f) {
             WriteScreenChunk(f, "Menu",
                              {[](CVelFile& out) { WriteButtonChunk(out, "Go", 10, 10, 80, 20); },
                               [](CVelFile& out) { WriteStaticChunk(out, "Back", 0, 0, 800, 600); }});
         },
         {1, 10, 12, 13},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A current file saves back to its own bytes.
        const std::string current = Resaved(ChunkFileBytes(14, c.chunk));
        ASSERT_FALSE(current.empty());
        EXPECT_EQ(current, ChunkFileBytes(14, c.chunk));
        for (std::uint32_t version : c.versions) {
            SCOPED_TRACE(version);
            const std::string saved = Resaved(ChunkFileBytes(version, c.chunk));
            ASSERT_FALSE(saved.empty());
            EXPECT_EQ(Resaved(saved), saved);
            const bool fewer = std::find(c.fewerFields.begin(), c.fewerFields.end(), version) != c.fewerFields.end();
            if (!fewer) {
                EXPECT_EQ(saved, current);
            }
        }
    }
}

// A widget's data file cut anywhere before its end is refused: the factory gives no drawable,
// leaves none behind and reads no byte past the end, whether the cut falls into the factory
// record, the drawable header, the widget's own record or the chunk of one of its children.
#include "Drawables/CWidgetRecord.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "support/TestArchive.h"
#include "support/VelHarness.h"
#include "support/WidgetChunks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// A one-block record chunk of the class: drawable header, then the record with its size word.
ChunkBody RecordChunk(const std::string& type, std::uint32_t size)
{
    return [=](CVelFile& f) {
        WriteChunk(f, type, "W", [&](CVelFile& out) {
            NVelData::WriteDrawableHeader(out, 0, 0, 40, 20);
            CWidgetRecord r(size);
            r.U32(0, size);
            out.Write(r.Data(), r.Size());
        });
    };
}

struct SWidget {
    const char* label;
    ChunkBody chunk;
};

const std::vector<SWidget>& Widgets()
{
    static const std::vector<SWidget> widgets = {
        {"button", [](CVelFile& f) { WriteButtonChunk(f, "B", 5, 6, 70, 20); }},
        {"static", [](CVelFile& f) { WriteStaticChunk(f, "S", 5, 6, 70, 20); }},
        {"progress bar", [](CVelFile& f) { WriteProgressBarChunk(f, "P", 5, 6, 200, 20, 10, 90); }},
        {"edit box", [](CVelFile& f) { WriteEditBoxChunk(f, "E", 5, 6, 100, 20); }},
        {"slider", [](CVelFile& f) { WriteSliderChunk(f, "S", 5, 6, 20, 200, 3, 70); }},
        {"spinner",
         [](CVelFile& f) {
             WriteChunk(f, "CSpinner", "N", [](CVelFile& out) { WriteSpinnerBody(out, "N", 0, 9, 0); });
         }},
        {"list box", [](CVelFile& f) { WriteListBoxChunk(f, "L", SeedList()); }},
        {"pull-down button",
         [](CVelFile& f) {
             WriteChunk(f, "CButtonPullDown", "D",
                        [](CVelFile& out) { WritePullDownBody(out, "D", 0, OneColumnList(0, 20, 120, 60)); });
         }},
        {"combo box",
         [](CVelFile& f) {
             WriteChunk(f, "CComboBox", "C",
                        [](CVelFile& out) { WriteComboBody(out, "C", "", OneColumnList(0, 20, 120, 60)); });
         }},
        {"static image", RecordChunk("CStaticImg", 284)},
        {"diagram", RecordChunk("CDiagram", 528)},
        {"video box", RecordChunk("CVideoMVX", 272)},
        {"screen",
         [](CVelFile& f) {
             WriteScreenChunk(f, "Menu", {[](CVelFile& out) { WriteButtonChunk(out, "Go", 10, 10, 80, 20); }});
         }},
    };
    return widgets;
}

// Builds the file's drawable: "" when it is built, else how it was refused (no drawable, or the
// factory's load failure).
std::string Refusal(const std::string& file)
{
    try {
        std::unique_ptr<CDrawable> d(g_pDrawableFab->CreateType(nullptr, file.c_str(), nullptr, nullptr));
        return d ? "" : "none";
    } catch (const CDFExceptionLoadFailed& e) {
        EXPECT_EQ(e.GetText(), "Drawable loading failed") << file;
        return "load failed";
    }
}

}  // namespace

TEST(WidgetFileCuts, EveryCutBeforeTheEndIsRefused)
{
    CVelHarness h;
    ASSERT_NE(g_pDrawableFab, nullptr);
    for (const SWidget& w : Widgets()) {
        SCOPED_TRACE(w.label);
        const std::string whole = ChunkFileBytes(14, w.chunk);
        ASSERT_GT(whole.size(), CVelFile::HeaderSize);
        // The edges of the factory record, the drawable header and the widget's record, one
        // byte before the end, and lengths spread over the children.
        const std::size_t record = CVelFile::HeaderSize + 416, body = record + 304;
        std::vector<std::size_t> cuts = {CVelFile::HeaderSize, record - 1, record, body - 1, body, body + 3,
                                         whole.size() - 1};
        for (std::size_t n = body + 4; n + 1 < whole.size(); n += 97)
            cuts.push_back(n);
        CArchiveManager* const library = g_pArchiveMgr;
        CTestArchive archive("cuts");
        archive.Write("whole.vel", whole);
        for (std::size_t n : cuts)
            archive.Write("cut" + std::to_string(n) + ".vel", whole.substr(0, n));
        ASSERT_TRUE(archive.Mount());
        EXPECT_EQ(Refusal("whole.vel"), "") << "the whole chunk";
        int failed = 0;
        for (std::size_t n : cuts) {
            const std::string how = Refusal("cut" + std::to_string(n) + ".vel");
            EXPECT_NE(how, "") << "a cut to " << n << " of " << whole.size() << " bytes was read";
            failed += how == "load failed";
        }
        // Past the factory record the class's reader refuses the rest.
        EXPECT_GT(failed, 0);
        archive.Unmount();
        g_pArchiveMgr = library;
    }
}

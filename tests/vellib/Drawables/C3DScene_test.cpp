// The 3D scene box: the scene loaded through the world manager from the widget's record, the
// engine calls of each frame in the engine's one call log, the messages of an empty scene file
// and of a missing camera, shared scene names and the record's round trip.
#include "Drawables/C3DScene.h"

#include "Src/CWorldManager.h"
#include "support/DataFolder.h"
#include "support/LogCapture.h"
#include "support/VelHarness.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// The camera bears the same name as the scene in the records below, because the box looks its
// camera up by the scene name.
const std::pair<std::string, std::string> kHarbour{
    "scenes/harbour.scn", "node quay\n  geometry pier box -5 0 0 5 1 3 806040\n  camera harbour 0 4 -12 0 0 0 60\n"};

// A scene box record at (100, 50), 320 x 240, naming the file and the scene.
std::function<void(CVelFile&)> SceneRecord(const std::string& file, const std::string& scene,
                                           std::uint32_t size = C3DScene::RecordSize)
{
    // Captures by value, since the returned function runs after the parameters are gone. The size
    // goes both into the record's first field and into the number of bytes written, so a short
    // record is consistent with itself. The file name has the 256 bytes from offset 4 up to the
    // scene name at 260.
    return [=](CVelFile& f) {
        WriteDrawableHeader(f, 100, 50, 320, 240);
        CWidgetRecord r(C3DScene::RecordSize);
        r.U32(0, size);
        r.Text(4, file);
        r.Text(260, scene);
        f.Write(r.Data(), size);
    };
}

struct SceneBox : ::testing::Test {
    CVelHarness h;
    const CLogCapture log;
    // The engine calls of one frame, from the first 3D call on (2D state calls left out).
    std::vector<std::string> FrameCalls()
    {
        // Empties the call log first, so that what is collected belongs to this one frame and not
        // to loading or to an earlier frame.
        h.TakeCalls();
        h.Frame();
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start, so this is a prefix test; the
        // arguments after the call's name stay in the string and are compared by the tests.
        for (const std::string& c : h.TakeCalls())
            for (const char* kind : {"SetViewport", "Clear", "SetProjection", "RenderScene", "EndBatch", "BeginBatch"})
                if (c.rfind(kind, 0) == 0)
                    out.push_back(c);
        return out;
    }
};

}  // namespace

TEST_F(SceneBox, AFrameActivatesTheSceneAndRendersItInTheWidgetsRectangle)
{
    std::unique_ptr<CDrawable> box;
    {
        // The widget file lives only in this block, so the frames further down run after it has
        // been destroyed.
        CWidgetFile file(14, SceneRecord("scenes/harbour.scn", "harbour"), {kHarbour});
        h.TakeCalls();
        box.reset(C3DScene::CreateDrawable("Harbour", nullptr, file.in));
        ASSERT_NE(box, nullptr);
        // Nothing left means the box read its header and its whole record, which a screen needs to
        // find the next widget.
        EXPECT_EQ(file.in.BytesLeft(), 0u);
        // Loading alone prepares the scene once and renders nothing.
        EXPECT_EQ(h.TakeCalls(), (std::vector<std::string>{"PrepareScene"}));
    }
    auto* s = static_cast<C3DScene*>(box.get());
    EXPECT_TRUE(s->Is3DObject());
    EXPECT_EQ(s->SceneFile(), "scenes/harbour.scn");
    // The frame opens a 2D batch, the box closes it before its 3D calls and opens it again
    // afterwards. Without the closing call the 2D state would still be in force for the scene, and
    // without the reopening one the widgets drawn later would have no batch.
    box->Create();
    // 2D drawing is suspended around the scene, which draws into its own rectangle.
    EXPECT_EQ(FrameCalls(), (std::vector<std::string>{"BeginBatch", "EndBatch", "SetViewport 100 50 320 240 0 1",
                                                      "Clear 2 00000000 1 0", "SetProjection harbour 0.1",
                                                      "RenderScene harbour", "BeginBatch", "EndBatch"}));
    ASSERT_NE(s->Camera(), nullptr);
    EXPECT_EQ(s->Camera()->Type(), C3DScene::CameraType);
    EXPECT_EQ(log.Count("Object not found"), 0);

    // The viewport follows the widget's screen position.
    box->SetPos(10, 20);
    // Only the viewport is looked for here, as the full order of calls has been checked above.
    const auto moved = FrameCalls();
    EXPECT_NE(std::find(moved.begin(), moved.end(), "SetViewport 10 20 320 240 0 1"), moved.end());
    EXPECT_EQ(s->LastViewport().x, 10);

    // Destruction destroys the scene.
    box.reset();
    EXPECT_EQ(h.client.WorldManager()->SceneCount(), 0u);
}

TEST_F(SceneBox, AnEmptySceneFileLogsOnceAndEachFrameMissesTheCamera)
{
    CWidgetFile file(14, SceneRecord("", "harbour"));
    std::unique_ptr<CDrawable> box(C3DScene::CreateDrawable("Harbour", nullptr, file.in));
    // An empty file name still gives a widget, unlike a file that is named but cannot be loaded.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Is3DObject());
    EXPECT_EQ(log.Count("XML filename is empty! Cannot open scene."), 1);
    box->Create();
    for (int i = 0; i < 3; ++i) {
        const auto calls = FrameCalls();
        // The box must draw nothing without a camera: no call may start with either name. The
        // batch calls of the frame itself are still allowed.
        for (const std::string& c : calls)
            EXPECT_TRUE(c.rfind("SetViewport", 0) != 0 && c.rfind("RenderScene", 0) != 0) << c;
    }
    // One message for each of the three frames. The first bracket holds the scene name from the
    // record, the second the name given to the widget.
    EXPECT_EQ(log.Count("Object not found (harbour) in scene (Harbour)"), 3);
    // Still one, so the frames do not try to load the scene again.
    EXPECT_EQ(log.Count("XML filename is empty!"), 1);
}

TEST_F(SceneBox, ASceneThatCannotLoadOrAShortRecordMakesNoWidget)
{
    struct Case {
        const char* what;
        std::string file;
        std::uint32_t size;
    };
    // The harbour file is supplied in every case, so the last one can fail only by its length, one
    // byte under the full record, and not by a missing scene.
    for (const Case& c : {Case{"missing file", "scenes/none.scn", C3DScene::RecordSize},
                          Case{"broken file", "scenes/broken.scn", C3DScene::RecordSize},
                          Case{"short record", "scenes/harbour.scn", C3DScene::RecordSize - 1}}) {
        SCOPED_TRACE(c.what);
        // Starts the count afresh, so the single message expected below belongs to this case.
        log.Clear();
        CWidgetFile file(14, SceneRecord(c.file, "broken", c.size),
                         {kHarbour, {"scenes/broken.scn", "node a\n      geometry deep\n"}});
        std::unique_ptr<CDrawable> box(C3DScene::CreateDrawable("Harbour", nullptr, file.in));
        EXPECT_EQ(box, nullptr);
        EXPECT_EQ(log.Count("Failed to create drawable (Harbour)"), 1);
    }
}

TEST_F(SceneBox, TwoBoxesOfOneSceneNameShareItAndTheFirstToGoDestroysIt)
{
    CWidgetFile first(14, SceneRecord("scenes/harbour.scn", "harbour"), {kHarbour});
    std::unique_ptr<CDrawable> a(C3DScene::CreateDrawable("A", nullptr, first.in));
    CWidgetFile second(14, SceneRecord("scenes/harbour.scn", "harbour"), {kHarbour});
    // The repeated scene name is logged but is no failure: the second box is made and uses the
    // scene already there.
    std::unique_ptr<CDrawable> b(C3DScene::CreateDrawable("B", nullptr, second.in));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(log.Count("Scenename must be unique!"), 1);
    EXPECT_EQ(h.client.WorldManager()->SceneCount(), 1u);
    a->Create();
    b->Create();
    // Lets both boxes find the camera while the scene exists, so the later frame tests a box that
    // has already held one.
    h.Frame();
    EXPECT_EQ(static_cast<C3DScene*>(a.get())->Camera(), static_cast<C3DScene*>(b.get())->Camera());
    // The scene goes with the first box although the second still names it; there is no count of
    // users.
    a.reset();
    EXPECT_EQ(h.client.WorldManager()->SceneCount(), 0u);
    // The remaining box must notice that its camera is gone and report it, not render through the
    // pointer it had.
    h.Frame();
    EXPECT_EQ(log.Count("Object not found (harbour) in scene (B)"), 1);
}

TEST_F(SceneBox, TheRecordRoundTripsAndACopyNamesTheSameScene)
{
    CWidgetFile file(14, SceneRecord("scenes/harbour.scn", "harbour"), {kHarbour});
    std::unique_ptr<CDrawable> box(C3DScene::CreateDrawable("Harbour", nullptr, file.in));
    ASSERT_NE(box, nullptr);
    CWidgetFile again(14, [&](CVelFile& f) { EXPECT_TRUE(box->SaveProperties(f)); }, {kHarbour});
    // A 304-byte drawable header followed by the 524-byte scene record, 828 bytes in all.
    EXPECT_EQ(again.in.BytesLeft(), 304u + 524u);
    std::unique_ptr<CDrawable> back(C3DScene::CreateDrawable("Back", nullptr, again.in));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<C3DScene*>(back.get())->SceneName(), "harbour");
    // The rectangle starts at 0, 0 although the header placed the box at (100, 50), and it gives
    // the height, 240, before the width, 320.
    EXPECT_EQ(back->Rect(), CRect(0, 0, 240, 320));

    std::unique_ptr<CDrawable> copy(C3DScene::CreateDrawableRaw("Copy", nullptr));
    // Drops the calls made by loading, so the check after Copy sees the calls of the copy alone.
    h.TakeCalls();
    box->Copy(copy.get());
    EXPECT_TRUE(h.TakeCalls().empty());  // nothing loaded again
    EXPECT_EQ(static_cast<C3DScene*>(copy.get())->SceneFile(), "scenes/harbour.scn");
    EXPECT_EQ(static_cast<C3DScene*>(copy.get())->SceneName(), "harbour");
}

TEST_F(SceneBox, TheDemoHarbourLoadsAndFindsItsCamera)
{
    NTestSupport::CDataFolder data;
    // The raw pointer is for the C3DScene calls; the owner on the next line deletes the box.
    auto* box = static_cast<C3DScene*>(C3DScene::CreateDrawableRaw("MainMenu_Harbour", nullptr));
    std::unique_ptr<CDrawable> owner(box);
    // The path is given with a backslash and capitals, unlike the slash form used in the records
    // above, and must still find the file.
    ASSERT_TRUE(box->LoadScene("scenes\\Harbour.scn", "Harbour"));
    box->SetSize(800, 600);
    box->Create();
    h.Frame();
    ASSERT_NE(box->Camera(), nullptr);
    // Asks the global object factory and not the box, which shows that the nodes of the scene file
    // became engine objects that can be found by name.
    EXPECT_NE(g_pEngineObjectFactory->Find("sail", CWorldManager::TypeGeometry, nullptr), nullptr);
}

#include "platform/VantorraFixture.h"

TEST_F(VantorraTest, UntexturedTrianglesFillWithTheirVertexColoursBlendedOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(64, 32));
    in.r2d->SelectTriangleTexture(nullptr);
    // A band as a line chart draws it: left and right corners of two points, half-transparent
    // red; the two triangles share the diagonal from (2,12) to (10,4), which runs through the
    // centres of eight pixels.
    const Vertex2D band[4] = {
        {2, 4, 0, 1, 0x80FF0000u}, {2, 12, 1, 0, 0x80FF0000u}, {10, 4, 0, 1, 0x80FF0000u}, {10, 12, 1, 0, 0x80FF0000u}};
    const std::uint16_t quad[6] = {0, 1, 2, 1, 2, 3};
    in.r2d->DrawIndexedTriangles(band, quad, 4, 2);
    const std::uint32_t once = At(in.spare, 2, 4);
    EXPECT_EQ(once, 0xFF800000u);  // red at half strength over black
    int covered = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint32_t p = At(in.spare, x, y);
            if (p == 0xFF000000u)
                continue;
            ++covered;
            EXPECT_EQ(p, once) << x << "," << y;  // no pixel drawn twice, none partly
            EXPECT_TRUE(x >= 2 && x < 10 && y >= 4 && y < 12) << x << "," << y;
        }
    EXPECT_EQ(covered, 8 * 8);

    // The clip rectangle bounds the fill, the constant colour modulates it; an index past the
    // vertices drops its triangle only; both windings fill.
    in.device->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    in.r2d->SetClipMode(R2D_CLIP_ON);
    in.r2d->SetClipRect(ClipRect{0, 0, 10, 32});
    in.r2d->SetColorOp(R2D_COLOROP_MODULATE);
    in.r2d->SetConstantColor(0xFF808080u);
    const Vertex2D white[4] = {
        {0, 0, 0, 0, 0xFFFFFFFFu}, {20, 0, 0, 0, 0xFFFFFFFFu}, {0, 10, 0, 0, 0xFFFFFFFFu}, {20, 10, 0, 0, 0xFFFFFFFFu}};
    const std::uint16_t reversed[9] = {0, 2, 1, 1, 2, 3, 0, 1, 4};
    in.r2d->DrawIndexedTriangles(white, reversed, 4, 3);
    EXPECT_EQ(At(in.spare, 0, 0), 0xFF808080u);
    EXPECT_EQ(At(in.spare, 9, 9), 0xFF808080u);
    EXPECT_EQ(At(in.spare, 10, 0), 0xFF000000u);  // outside the clip
    EXPECT_EQ(At(in.spare, 5, 10), 0xFF000000u);  // below the quad

    // Colours run between the vertices: red on the left, blue on the right.
    in.device->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    in.r2d->SetClipMode(R2D_CLIP_OFF);
    in.r2d->SetConstantColor(0xFFFFFFFFu);
    const Vertex2D ramp[4] = {
        {0, 0, 0, 0, 0xFFFF0000u}, {0, 8, 0, 0, 0xFFFF0000u}, {64, 0, 0, 0, 0xFF0000FFu}, {64, 8, 0, 0, 0xFF0000FFu}};
    in.r2d->DrawIndexedTriangles(ramp, quad, 4, 2);
    EXPECT_EQ(At(in.spare, 0, 4), 0xFFFD0002u);
    EXPECT_EQ(At(in.spare, 63, 4), 0xFF0200FDu);
    const std::uint32_t middle = At(in.spare, 32, 4);
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 0x80, 4);
    EXPECT_NEAR(static_cast<int>(middle & 0xFF), 0x80, 4);

    // Degenerate and non-finite triangles fill nothing.
    in.device->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    const float inf = std::numeric_limits<float>::infinity();
    const Vertex2D odd[4] = {{0, 0, 0, 0, 0xFFFFFFFFu},
                             {30, 30, 0, 0, 0xFFFFFFFFu},
                             {10, 10, 0, 0, 0xFFFFFFFFu},
                             {inf, 5, 0, 0, 0xFFFFFFFFu}};
    const std::uint16_t bad[6] = {0, 1, 2, 0, 1, 3};
    in.r2d->DrawIndexedTriangles(odd, bad, 4, 2);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(At(in.spare, x, y), 0xFF000000u) << x << "," << y;
}

namespace {

// Whether a pixel centre lies inside the triangle by the fill rule, tested at that one point:
// inside all three edges, or on a top or a left edge.
bool CoversCentre(const Vertex2D& a, const Vertex2D& b, const Vertex2D& c, int x, int y)
{
    const Vertex2D* v[3] = {&a, &b, &c};
    auto edge = [](const Vertex2D& from, const Vertex2D& to, double px, double py) {
        return (static_cast<double>(to.x) - from.x) * (py - from.y) -
               (static_cast<double>(to.y) - from.y) * (px - from.x);
    };
    const double area = edge(a, b, c.x, c.y);
    if (area == 0.0)
        return false;
    if (area < 0.0)
        std::swap(v[1], v[2]);
    for (int k = 0; k < 3; ++k) {
        const Vertex2D& from = *v[(k + 1) % 3];
        const Vertex2D& to = *v[(k + 2) % 3];
        const double w = edge(from, to, x + 0.5, y + 0.5);
        const double dx = static_cast<double>(to.x) - from.x, dy = static_cast<double>(to.y) - from.y;
        if (!(w > 0.0 || (w == 0.0 && (dy < 0.0 || (dy == 0.0 && dx > 0.0)))))
            return false;
    }
    return true;
}

}  // namespace

TEST_F(VantorraTest, TrianglesCoverExactlyThePixelsWhoseCentresTheyHold)
{
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(48, 40));
    in.r2d->SelectTriangleTexture(nullptr);
    const struct {
        float ax, ay, bx, by, cx, cy;
        const char* what;
    } cases[] = {
        {3.5f, 2.5f, 30.5f, 9.5f, 12.5f, 33.5f, "corners on pixel centres"},
        {0.3f, 0.7f, 47.9f, 1.1f, 20.2f, 39.6f, "fractional corners"},
        {10.3f, 2.0f, 10.7f, 2.0f, 10.6f, 38.0f, "a sliver narrower than a pixel"},
        {4.5f, 4.5f, 40.5f, 4.5f, 22.5f, 30.5f, "a top edge on the centres of a row"},
        {4.5f, 30.5f, 40.5f, 30.5f, 22.5f, 4.5f, "a bottom edge on the centres of a row"},
        {8.5f, 2.0f, 8.5f, 38.0f, 30.0f, 20.0f, "a left edge on the centres of a column"},
        {30.5f, 2.0f, 30.5f, 38.0f, 8.0f, 20.0f, "a right edge on the centres of a column"},
        {-100.0f, -50.0f, 200.0f, 20.0f, 10.0f, 300.0f, "corners far outside the picture"},
        {-3e30f, 5.0f, 3e30f, 5.5f, 0.0f, 30.0f, "corners too far out for whole numbers"},
        {5.0f, 5.0f, 20.0f, 20.0f, 35.0f, 35.0f, "no area"},
    };
    for (const auto& c : cases) {
        in.device->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        const Vertex2D tri[3] = {
            {c.ax, c.ay, 0, 0, 0xFFFFFFFFu}, {c.bx, c.by, 0, 0, 0xFFFFFFFFu}, {c.cx, c.cy, 0, 0, 0xFFFFFFFFu}};
        const std::uint16_t one[3] = {0, 1, 2};
        in.r2d->DrawIndexedTriangles(tri, one, 3, 1);
        int wrong = 0, covered = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) {
                const bool drawn = At(in.spare, x, y) == 0xFFFFFFFFu;
                covered += drawn ? 1 : 0;
                wrong += drawn != CoversCentre(tri[0], tri[1], tri[2], x, y) ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(covered > 0, std::string(c.what) != "no area") << c.what;
    }
}

TEST_F(VantorraTest, FramebufferBackendDrawsBoxesThroughACameraIntoTheViewport)
{
    // A red box and, nearer to the camera but listed first, a small blue one.
    const std::string scene = "camera view 0 0 -10 0 0 0 90\n"
                              "geometry near box -1 -1 -3 1 1 -2 0000FF\n"
                              "geometry far box -4 -4 -1 4 4 1 FF0000\n"
                              "geometry plain\n";
    PutBytes(root / "Scenes/boxes.txt", std::vector<std::uint8_t>(scene.begin(), scene.end()));
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/boxes.txt", 64, 32, &camera));
    in.objects->PrepareScene();
    ASSERT_NE(camera, nullptr);

    EXPECT_EQ(in.device->GetViewport().width, 64);  // the whole picture until one is set
    in.device->SetViewport(Viewport{32, 0, 32, 32, 0.0f, 1.0f});
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0);
    ASSERT_TRUE(in.r3d->SetProjection(camera, 0.1f));
    in.r3d->RenderScene(camera);

    EXPECT_EQ(At(in.spare, 10, 16), 0xFF000000u);  // left of the viewport: untouched
    EXPECT_EQ(At(in.spare, 33, 1), 0xFF102030u);  // cleared, no box there
    const std::uint32_t centre = At(in.spare, 48, 16);
    EXPECT_EQ(centre & 0xFFFF00u, 0u);  // the near blue box hides the red one
    EXPECT_GT(centre & 0xFFu, 0x80u);
    const std::uint32_t side = At(in.spare, 48 + 4, 16);  // beside the blue box: red
    EXPECT_GT((side >> 16) & 0xFFu, 0x80u);
    EXPECT_EQ(side & 0xFFFFu, 0u);

    // A depth cleared to 0 lets nothing through; a node that is not a camera sets nothing.
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    in.r3d->RenderScene(camera);
    EXPECT_EQ(At(in.spare, 48, 16), 0xFF000000u);
    EXPECT_FALSE(in.r3d->SetProjection(in.objects->Find("far", OBJ_GEOMETRY, nullptr), 0.1f));
    EXPECT_FALSE(in.r3d->SetProjection(nullptr, 0.1f));
}

TEST_F(VantorraTest, ShapedAndCameraLinesAreCheckedWordByWord)
{
    Start(VANTORRA_BACKEND_RECORDING);
    struct Case {
        const char* line;
        bool good;
    };
    for (const Case& c :
         {Case{"geometry g box 0 0 0 1 1 1 FF0000", true}, Case{"geometry g box 0 0 0 1 1 1000000 ff0000", true},
          Case{"geometry g box 0 0 0 1 1 1000001 FF0000", false}, Case{"geometry g box 0 0 0 1 1 1", false},
          Case{"geometry g box 0 0 0 1 1 1 FF00GG", false}, Case{"geometry g box 0 0 0 1 1 1 FF000", false},
          Case{"geometry g box 0 0 0 1 1 x FF0000", false}, Case{"geometry g box 0 0 0 1 1 1x FF0000", false},
          Case{"geometry g box 0 0 0 1 1 nan FF0000", false}, Case{"geometry g sphere 0 0 0 1 1 1 FF0000", false},
          Case{"camera g", true}, Case{"camera g 0 0 -10 0 0 0 179", true}, Case{"camera g 0 0 -10 0 0 0 180", false},
          Case{"camera g 0 0 -10 0 0 0 0", false}, Case{"camera g 0 0 -10 0 0 0", false},
          Case{"camera g 1 1 1 1 1 1 60", false}, Case{"node g extra", false}}) {
        SCOPED_TRACE(c.line);
        const std::string text = std::string("node top\n  ") + c.line + "\n";
        PutBytes(root / "Scenes/line.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
        Remount();
        bool thrown = false;
        try {
            in.objects->LoadScene("scenes/line.txt", nullptr);
        } catch (IBaseException* e) {
            thrown = true;
            EXPECT_EQ(e->Code(), ERR_BAD_FORMAT);
            e->Release();
        }
        EXPECT_EQ(thrown, !c.good);
        EXPECT_EQ(in.objects->Find("top", OBJ_TRANSFORMATION, nullptr) != nullptr, c.good);  // a bad file adds nothing
        in.objects->ResetWorld();
    }
}

TEST_F(VantorraTest, GeometryReachingBehindTheCameraIsCutAtTheNearPlane)
{
    // A floor under the camera that reaches far behind it: only its part in front is drawn.
    const std::string scene = "camera view 0 2 -10 0 0 0 60\ngeometry floor box -50 -1 -50 50 0 50 00FF00\n";
    PutBytes(root / "Scenes/floor.txt", std::vector<std::uint8_t>(scene.begin(), scene.end()));
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/floor.txt", 64, 32, &camera));
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(in.r3d->SetProjection(camera, 0.1f));
    in.r3d->RenderScene(camera);
    EXPECT_GT((At(in.spare, 32, 31) >> 8) & 0xFFu, 0x80u);  // the floor at the bottom edge
    EXPECT_EQ(At(in.spare, 32, 0), 0xFF000000u);  // nothing above the horizon
}

TEST_F(VantorraTest, AStillSceneDrawnAgainLeavesTheSamePictureAndAChangeIsDrawnAnew)
{
    const std::string scene = "camera view 0 0 -10 0 0 0 90\n"
                              "geometry near box -1 -1 -3 1 1 -2 0000FF\n"
                              "geometry far box -4 -4 -1 4 4 1 FF0000\n";
    PutBytes(root / "Scenes/still.txt", std::vector<std::uint8_t>(scene.begin(), scene.end()));
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/still.txt", 64, 32, &camera));
    IEngineObject* nearBox = in.objects->Find("near", OBJ_GEOMETRY, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(nearBox, nullptr);
    const auto picture = [&] {
        int w = 0, h = 0;
        const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
        return std::vector<std::uint32_t>(fb, fb + w * h);
    };
    const auto frame = [&](std::uint32_t clearColour) {
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, clearColour, 1.0f, 0);
        ASSERT_TRUE(in.r3d->SetProjection(camera, 0.1f));
        in.r3d->RenderScene(camera);
    };
    frame(0xFF102030u);
    const std::vector<std::uint32_t> first = picture();
    frame(0xFF102030u);
    EXPECT_EQ(picture(), first);

    // Another background under the same boxes: the free pixels show it, the boxes stay.
    frame(0xFF000000u);
    const std::vector<std::uint32_t> dark = picture();
    EXPECT_EQ(dark[0], 0xFF000000u);
    EXPECT_EQ(dark[16 * 64 + 32], first[16 * 64 + 32]);

    // The near box hidden: the red one shows in the middle, and shown again the first picture.
    dynamic_cast<ITransformationNode*>(nearBox)->SetVisible(false);
    frame(0xFF102030u);
    EXPECT_GT((picture()[16 * 64 + 32] >> 16) & 0xFFu, 0x80u);
    dynamic_cast<ITransformationNode*>(nearBox)->SetVisible(true);
    frame(0xFF102030u);
    EXPECT_EQ(picture(), first);

    // A depth left from an earlier frame holds the boxes back as it did the first time.
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102030u, 0.0f, 0);
    in.r3d->RenderScene(camera);
    EXPECT_EQ(picture()[16 * 64 + 32], 0xFF102030u);
    frame(0xFF102030u);
    EXPECT_EQ(picture(), first);
}

TEST_F(VantorraTest, DepthSpritesSortByTheirDepthAgainstTheBuffer)
{
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(64, 32));
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> tex;
    ASSERT_TRUE(tex.Load(in.res, "Textures/Tiles.png"));
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    in.r2d->SelectTexture(tex.Get());
    // A red sprite at depth 0.5 over (0,0)-(16,16); a green one behind it (0.6) leaves the
    // overlap red, one in front (0.4) covers it; equal depth draws too.
    in.r2d->DrawSpriteDepth(0, 0, 0.5f, 16, 16, 0.0f, 0, 0, 1, 1);
    in.r2d->DrawSpriteDepth(8, 0, 0.6f, 16, 16, 0.0f, 1, 0, 1, 1);
    EXPECT_EQ(At(in.spare, 10, 5), 0xFFFF0000u);
    EXPECT_EQ(At(in.spare, 20, 5), 0xFF00FF00u);
    in.r2d->DrawSpriteDepth(8, 0, 0.4f, 4, 16, 0.0f, 0, 1, 1, 1);
    EXPECT_EQ(At(in.spare, 10, 5), 0xFF0000FFu);
    in.r2d->DrawSpriteDepth(12, 0, 0.5f, 2, 16, 0.0f, 1, 0, 1, 1);
    EXPECT_EQ(At(in.spare, 12, 5), 0xFF00FF00u) << "equal depth draws";
    // The depth grows from the top edge to the bottom: a sprite running from 0.3 to 0.7 is in
    // front of 0.5 in its upper half only.
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    in.r2d->DrawSpriteDepth(32, 0, 0.5f, 16, 32, 0.0f, 0, 0, 1, 1);
    in.r2d->DrawSpriteDepth(32, 0, 0.3f, 16, 32, 0.4f, 1, 0, 1, 1);
    EXPECT_EQ(At(in.spare, 40, 2), 0xFF00FF00u);
    EXPECT_EQ(At(in.spare, 40, 15), 0xFF00FF00u);
    EXPECT_EQ(At(in.spare, 40, 17), 0xFFFF0000u);
    EXPECT_EQ(At(in.spare, 40, 30), 0xFFFF0000u);
    // Clipping bounds it; a transparent texel writes neither colour nor depth.
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    in.r2d->SetClipMode(R2D_CLIP_ON);
    in.r2d->SetClipRect(ClipRect{0, 0, 4, 32});
    in.r2d->DrawSpriteDepth(0, 0, 0.5f, 8, 8, 0.0f, 0, 0, 1, 1);
    EXPECT_EQ(At(in.spare, 3, 3), 0xFFFF0000u);
    EXPECT_EQ(At(in.spare, 4, 3), 0xFF000000u);
    in.r2d->SetClipMode(R2D_CLIP_OFF);
}

TEST_F(VantorraTest, RecordingBackendLogsDepthSprites)
{
    Start(VANTORRA_BACKEND_RECORDING);
    in.r2d->DrawSpriteDepth(1, 2, 0.25f, 3, 4, 0.5f, 5, 6, 7, 8);
    const auto log = in.spare->CallLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].substr(0, log[0].find(" |")), "DrawSpriteDepth 1 2 0.25 3 4 0.5 5 6 7 8 tex=-");
}

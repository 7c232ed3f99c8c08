#include "platform/VantorraFixture.h"

TEST_F(VantorraTest, TurnedTexturedTrianglesTakeTheirTexelsAndUprightQuadsStretch)
{
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(64, 32));
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> tiles;
    ASSERT_TRUE(tiles.Load(in.res, "textures/tiles.png"));
    in.r2d->SelectTriangleTexture(tiles.Get());
    // A diamond: the picture turned by 45 degrees, red at the top, green right, the half-clear
    // white below and blue left.
    const Vertex2D diamond[4] = {{16, 0, 0, 0, 0xFFFFFFFFu},
                                 {32, 16, 1, 0, 0xFFFFFFFFu},
                                 {16, 32, 1, 1, 0xFFFFFFFFu},
                                 {0, 16, 0, 1, 0xFFFFFFFFu}};
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    in.r2d->DrawIndexedTriangles(diamond, indices, 4, 2);
    EXPECT_EQ(At(in.spare, 16, 4), 0xFFFF0000u);
    EXPECT_EQ(At(in.spare, 27, 16), 0xFF00FF00u);
    EXPECT_EQ(At(in.spare, 16, 27), 0xFF808080u);
    EXPECT_EQ(At(in.spare, 4, 16), 0xFF0000FFu);
    EXPECT_EQ(At(in.spare, 2, 2), 0xFF000000u) << "outside the diamond";
    EXPECT_EQ(At(in.spare, 29, 29), 0xFF000000u);
    // The corners' colour tints the texels.
    Vertex2D tinted[4];
    std::copy(diamond, diamond + 4, tinted);
    for (Vertex2D& v : tinted) {
        v.x += 32;
        v.colour = 0xFF808080u;
    }
    in.r2d->DrawIndexedTriangles(tinted, indices, 4, 2);
    EXPECT_EQ(At(in.spare, 48, 4), 0xFF800000u);
    // An upright quad is the stretched rectangle of its texels, edge to edge.
    const Vertex2D upright[4] = {
        {0, 0, 0, 0, 0xFFFFFFFFu}, {8, 0, 1, 0, 0xFFFFFFFFu}, {8, 8, 1, 1, 0xFFFFFFFFu}, {0, 8, 0, 1, 0xFFFFFFFFu}};
    in.r2d->DrawIndexedTriangles(upright, indices, 4, 2);
    EXPECT_EQ(At(in.spare, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(in.spare, 7, 0), 0xFF00FF00u);
    EXPECT_EQ(At(in.spare, 0, 7), 0xFF0000FFu);
    in.r2d->SelectTriangleTexture(nullptr);
}

TEST_F(VantorraTest, ACopiedNodeDrawsThroughTheCallersMatricesAndItsMirrorShowsUnderTheWater)
{
    PutText(root / "Scenes/tree.txt", "node tree\n  geometry crown box -4 2 -4 4 6 4 FF0000\n  node hidden\n");
    PutText(root / "Water/sea.dat", "tint C0285F96\nwaves 0.5 4 1\n");
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/tree.txt", 64, 32));
    auto* tree = in.objects->Find("tree", OBJ_TRANSFORMATION, nullptr);
    ASSERT_NE(tree, nullptr);
    // Looking straight down: x to the right, z down the picture, height towards the eye; an
    // orthographic projection of 64 x 32 units.
    const float view[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    const float projection[16] = {2.0f / 64, 0, 0, 0, 0, 2.0f / 32, 0, 0, 0, 0, 1.0f / 200, 0, 0, 0, 0.5f, 1};
    in.r3d->SetMatrices(projection, view, -100.0f);

    // A copy of the tree with all below it, under another node, moved by its own matrix.
    auto* holder = dynamic_cast<ITransformationNode*>(in.objects->Create(OBJ_TRANSFORMATION));
    ITransformationNode* copy = in.objects->Clone(tree, holder, "copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->Name(), "copy");
    EXPECT_EQ(copy->Parent(), holder);
    ASSERT_NE(in.objects->Find("crown", OBJ_GEOMETRY, copy), nullptr);
    EXPECT_NE(in.objects->Find("hidden", OBJ_TRANSFORMATION, copy), nullptr);
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 16, 0, 0, 1};
    copy->SetLocalMatrix(moved);
    // No copy into itself, of the root, or of what the factory does not hold.
    EXPECT_EQ(in.objects->Clone(tree, in.objects->Find("hidden", OBJ_TRANSFORMATION, tree), "loop"), nullptr);
    EXPECT_EQ(in.objects->Clone(in.objects->WorldRoot(), nullptr, "root"), nullptr);
    EXPECT_EQ(in.objects->Clone(nullptr, nullptr, "none"), nullptr);

    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    in.r3d->DrawNode(copy);
    EXPECT_EQ(At(in.spare, 32, 16), 0xFF000000u) << "the original is not drawn";
    EXPECT_GT((At(in.spare, 48, 16) >> 16) & 0xFFu, 0x80u) << "the copy stands 16 units to the right";
    copy->SetVisible(false);
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    in.r3d->DrawNode(copy);
    EXPECT_EQ(At(in.spare, 48, 16), 0xFF000000u) << "a hidden node hides all below it";

    // The mirror image: drawn aside, reflected and darker, shown only under the water.
    auto* water = reinterpret_cast<VantorraWaterFn>(GetProcAddress(module, "VantorraWater"))();
    ASSERT_TRUE(water->Init(1.0f, 4, 4, "water/sea.dat", 0));
    water->Place(0.0f, 0.0f, 16.0f);
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    in.r3d->DrawWater(false);
    const std::uint32_t plain = At(in.spare, 32, 16);
    EXPECT_NE(plain, 0xFF000000u) << "the placed water covers the picture";
    in.r3d->BeginMirror();
    in.r3d->DrawNode(tree);
    in.r3d->EndMirror();
    EXPECT_EQ(At(in.spare, 32, 16), plain) << "the mirror image is not the picture";
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    in.r3d->DrawWater(true);
    const std::uint32_t mirrored = At(in.spare, 32, 16);
    EXPECT_GT((mirrored >> 16) & 0xFFu, (plain >> 16) & 0xFFu);
    // Placed away, the water leaves the picture's left part.
    water->Place(200.0f, 0.0f, 16.0f);
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    in.r3d->DrawWater(false);
    EXPECT_EQ(At(in.spare, 2, 16), 0xFF000000u);
}

TEST_F(VantorraTest, RecordingBackendLogsCopiesMatricesNodesAndTheMirror)
{
    PutText(root / "Scenes/tree.txt", "node tree\n  geometry crown box -4 2 -4 4 6 4 FF0000\n");
    Start(VANTORRA_BACKEND_RECORDING);
    Remount();
    in.objects->LoadScene("scenes/tree.txt", nullptr);
    auto* tree = in.objects->Find("tree", OBJ_TRANSFORMATION, nullptr);
    in.spare->ClearCallLog();
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    in.r3d->SetMatrices(identity, identity, -1.0f);
    in.objects->Clone(tree, nullptr, "copy");
    in.r3d->BeginMirror();
    in.r3d->DrawNode(tree);
    in.r3d->EndMirror();
    in.r3d->DrawNode(nullptr);
    in.r3d->DrawWater(true);
    const std::vector<std::string> expected = {
        "SetMatrices -1", "Clone tree root copy", "BeginMirror",     "DrawNode tree mirror",
        "EndMirror",      "DrawNode -",           "DrawWater mirror"};
    EXPECT_EQ(in.spare->CallLog(), expected);
}

TEST_F(VantorraTest, TheWaterDrawnInBandsIsTheWaterDrawnOnOneThread)
{
    // A moving sea with ripples over a box standing in it, under a camera looking down at it:
    // its triangles go to the workers band by band. The picture and depths must be those of
    // one thread to the bit.
    PutText(root / "Scenes/sea.txt", "camera view 0 6 -14 0 0 2 60\n"
                                     "geometry rock box -2 -1 -1 1 2 2 806040\n");
    PutText(root / "Water/sea.dat", "tint C0285F96\nwaves 0.5 3 1\n");
    constexpr int kW = 320, kH = 240;
    auto frame = [&](const char* threads) {
        StartFramebuffer(kW, kH, threads);
        in.objects->LoadScene("scenes/sea.txt", nullptr);
        IEngineObject* camera = in.objects->Find("view", OBJ_CAMERA, nullptr);
        auto* water = reinterpret_cast<VantorraWaterFn>(GetProcAddress(module, "VantorraWater"))();
        EXPECT_TRUE(water->Init(3.0f, 10, 10, "water/sea.dat", 0));
        EXPECT_TRUE(water->SetImpulse(1.0f, 2.0f, 1.5f));
        EXPECT_TRUE(water->SetImpulse(-3.0f, 5.0f, -1.0f));
        for (int step = 0; step < 7; ++step)
            water->Animate();
        in.device->SetViewport(Viewport{3, 5, kW - 9, kH - 7, 0.0f, 1.0f});
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        EXPECT_TRUE(in.r3d->SetProjection(camera, 0.1f));
        in.r3d->RenderScene(camera);
        int w = 0, h = 0;
        const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
        const float* depth = in.spare->DepthBuffer(&w, &h);
        std::pair result{std::vector<std::uint32_t>(fb, fb + w * h), std::vector<float>(depth, depth + w * h)};
        water->Release();
        exitFn();
        return result;
    };
    const auto one = frame("1");
    ASSERT_EQ(one.first.size(), static_cast<std::size_t>(kW * kH));
    // Water over much of the picture, the rock in it.
    const auto blue = std::count_if(one.first.begin(), one.first.end(),
                                    [](std::uint32_t p) { return (p & 0xFFu) > ((p >> 16) & 0xFFu) + 20; });
    EXPECT_GT(blue, kW * kH / 4);
    EXPECT_GT(std::count_if(one.first.begin(), one.first.end(),
                            [](std::uint32_t p) { return ((p >> 16) & 0xFFu) > (p & 0xFFu) + 20; }),
              100);
    for (const char* threads : {"4", "3", "4"}) {
        const auto many = frame(threads);
        int pixels = 0, depths = 0;
        for (std::size_t i = 0; i < one.first.size(); ++i) {
            pixels += one.first[i] != many.first[i] ? 1 : 0;
            depths +=
                std::bit_cast<std::uint32_t>(one.second[i]) != std::bit_cast<std::uint32_t>(many.second[i]) ? 1 : 0;
        }
        EXPECT_EQ(pixels, 0) << threads << " threads";
        EXPECT_EQ(depths, 0) << threads << " threads";
    }
}

TEST_F(VantorraTest, TheWaterOverDepthsLeftByAClearOfAllIsTheWaterOverDepthsWrittenOut)
{
    // After a clear of all the depths the water writes its depths aside instead of into the
    // buffer; after the same clear with the depths then read (which writes them out) it draws
    // into the buffer. Both, drawn anew and laid in again, with and without the mirror image,
    // on one thread and on four, must leave the same picture and depths to the bit.
    PutText(root / "Scenes/sea.txt", "camera view 0 6 -14 0 0 2 60\n"
                                     "node towers\n  geometry tower box -2 0 -1 1 5 2 C08040\n");
    PutText(root / "Water/sea.dat", "tint C0285F96\nwaves 0.5 3 1\n");
    constexpr int kW = 320, kH = 240;
    using SPicture = std::pair<std::vector<std::uint32_t>, std::vector<float>>;
    std::vector<SPicture> pictures;
    for (const char* threads : {"1", "4"}) {
        StartFramebuffer(kW, kH, threads);
        in.objects->LoadScene("scenes/sea.txt", nullptr);
        IEngineObject* camera = in.objects->Find("view", OBJ_CAMERA, nullptr);
        auto* towers = in.objects->Find("towers", OBJ_TRANSFORMATION, nullptr);
        auto* water = reinterpret_cast<VantorraWaterFn>(GetProcAddress(module, "VantorraWater"))();
        ASSERT_TRUE(water->Init(3.0f, 10, 10, "water/sea.dat", 0));
        EXPECT_TRUE(water->SetImpulse(1.0f, 2.0f, 1.5f));
        ASSERT_TRUE(in.r3d->SetProjection(camera, 0.1f));
        in.r3d->BeginMirror();
        in.r3d->DrawNode(towers);
        in.r3d->EndMirror();
        for (int step = 0; step < 2; ++step) {
            water->Animate();
            for (const bool mirror : {false, true})
                // Drawn anew and laid in again, each over depths owed from the clear and over
                // depths written out.
                for (const bool written : {false, true, false, true}) {
                    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0);
                    int w = 0, h = 0;
                    if (written)
                        in.spare->DepthBuffer(&w, &h);
                    in.r3d->DrawWater(mirror);
                    const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
                    const float* depth = in.spare->DepthBuffer(&w, &h);
                    pictures.emplace_back(std::vector<std::uint32_t>(fb, fb + w * h),
                                          std::vector<float>(depth, depth + w * h));
                }
        }
        water->Release();
        exitFn();
    }
    ASSERT_EQ(pictures.size(), 32u);
    const SPicture& first = pictures[0];
    ASSERT_EQ(first.first.size(), static_cast<std::size_t>(kW * kH));
    // The water over much of the picture, its depths in it.
    EXPECT_GT(std::count(first.second.begin(), first.second.end(), 1.0f), 0);
    EXPECT_LT(std::count(first.second.begin(), first.second.end(), 1.0f), kW * kH / 2);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // The same step, with the mirror image or without: one thread or four, owed or written out.
        const SPicture& same = pictures[i % 16 / 4 * 4];
        int pixels = 0, depths = 0;
        for (std::size_t k = 0; k < same.first.size(); ++k) {
            pixels += same.first[k] != pictures[i].first[k] ? 1 : 0;
            depths +=
                std::bit_cast<std::uint32_t>(same.second[k]) != std::bit_cast<std::uint32_t>(pictures[i].second[k]) ? 1
                                                                                                                    : 0;
        }
        EXPECT_EQ(pixels, 0) << i;
        EXPECT_EQ(depths, 0) << i;
    }
    // The mirror image shows under the water, and the water moves with its steps.
    EXPECT_NE(pictures[0].first, pictures[4].first);
    EXPECT_NE(pictures[0].first, pictures[8].first);
}

TEST_F(VantorraTest, AKeptSceneAndWaterAreDrawnAnewWhenTheDepthsTheyReachChange)
{
    // Boxes and water are kept only while the depths (and for the water the picture) under what
    // their triangles reach stay: a near depth set in a small patch inside that part holds them
    // back there, one outside changes nothing of them.
    PutText(root / "Scenes/kept.txt", "camera view 0 5 -9 0 0 0 70\n"
                                      "geometry block box -1 0 -1 1 2 1 C08040\n");
    PutText(root / "Water/sea.dat", "tint C0285F96\nwaves 0.3 3 1\n");
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/kept.txt", 96, 64, &camera));
    auto* water = reinterpret_cast<VantorraWaterFn>(GetProcAddress(module, "VantorraWater"))();
    ASSERT_TRUE(water->Init(4.0f, 6, 6, "water/sea.dat", 0));
    const Viewport whole{0, 0, 96, 64, 0.0f, 1.0f};
    const auto frame = [&](const Viewport* patch) {
        in.device->SetViewport(whole);
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        if (patch) {
            in.device->SetViewport(*patch);
            in.device->Clear(CLEAR_ZBUFFER, 0, 0.0f, 0);
            in.device->SetViewport(whole);
        }
        EXPECT_TRUE(in.r3d->SetProjection(camera, 0.1f));
        in.r3d->RenderScene(camera);
        int w = 0, h = 0;
        const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
        return std::vector<std::uint32_t>(fb, fb + w * h);
    };
    const std::vector<std::uint32_t> first = frame(nullptr);
    const auto at = [](const std::vector<std::uint32_t>& p, int x, int y) { return p[y * 96 + x]; };
    // The block in the middle, the water below it, nothing in the top corner.
    const std::uint32_t block = at(first, 48, 28), sea = at(first, 48, 60);
    ASSERT_GT((block >> 16) & 0xFFu, 0x80u);
    ASSERT_GT(sea & 0xFFu, (sea >> 16) & 0xFFu);
    ASSERT_EQ(at(first, 1, 1), 0xFF000000u);
    for (int round = 0; round < 2; ++round) {
        const Viewport inBlock{46, 26, 4, 4, 0.0f, 1.0f}, inSea{44, 58, 6, 4, 0.0f, 1.0f},
            corner{0, 0, 3, 3, 0.0f, 1.0f};
        const std::vector<std::uint32_t> heldBack = frame(&inBlock);
        EXPECT_EQ(at(heldBack, 48, 28), 0xFF000000u) << round;
        EXPECT_EQ(at(heldBack, 44, 28), at(first, 44, 28)) << round;
        const std::vector<std::uint32_t> noSea = frame(&inSea);
        EXPECT_EQ(at(noSea, 46, 60), 0xFF000000u) << round;
        EXPECT_EQ(at(noSea, 20, 60), at(first, 20, 60)) << round;
        EXPECT_EQ(frame(&corner), first) << round;
        EXPECT_EQ(frame(nullptr), first) << round;
    }
    // A depth sprite drawn nearer in the block after the clear holds the block back there too.
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> tex;
    ASSERT_TRUE(tex.Load(in.res, "Textures/Tiles.png"));
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    in.r2d->SelectTexture(tex.Get());
    in.r2d->DrawSpriteDepth(46, 26, 0.01f, 4, 4, 0.0f, 1, 0, 1, 1);
    in.r2d->SelectTexture(nullptr);
    in.r3d->RenderScene(camera);
    EXPECT_EQ(At(in.spare, 48, 28), 0xFF00FF00u);
    EXPECT_EQ(At(in.spare, 44, 28), first[28 * 96 + 44]);
    EXPECT_EQ(frame(nullptr), first);
}

TEST_F(VantorraTest, FireDrawnAgainFromTheSameLeavesTheSameAndAChangeUnderItIsDrawnAnew)
{
    // Sprites drawn again without a step over the same picture are laid in as they were; another
    // background or a nearer depth under them, a step or a clip makes them drawn anew.
    PutText(root / "Scenes/fire.txt", "camera view 0 0 -10 0 0 0 60\n");
    PutText(root / "Fx/fire.txt", "particles\n  rate 100\n  life 600\n  velocity 0 2 0\n  spread 1\n  size 1 2\n"
                                  "  colour FFFF8000 40FF2000\n  blend additive\n"
                                  "particles\n  rate 30\n  life 800\n  velocity 0 3 0\n  spread 0.5\n  size 2 3\n"
                                  "  colour 80404040 00202020\n  blend normal\n");
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/fire.txt", 64, 64, &camera));
    auto* particles = reinterpret_cast<VantorraParticlesFn>(GetProcAddress(module, "VantorraParticles"))();
    const int effect = particles->LoadEffect("fx/fire.txt");
    ASSERT_NE(particles->NewEmitter(effect, 0.0f, -2.0f, 0.0f, 1.0f), 0);
    particles->Start();
    for (int i = 0; i < 12; ++i)
        particles->Step();
    ASSERT_TRUE(in.r3d->SetProjection(camera, 0.1f));
    const auto picture = [&](std::uint32_t background, const Viewport* near) {
        in.device->SetViewport(Viewport{0, 0, 64, 64, 0.0f, 1.0f});
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, background, 1.0f, 0);
        if (near) {
            in.device->SetViewport(*near);
            in.device->Clear(CLEAR_ZBUFFER, 0, 0.0f, 0);
            in.device->SetViewport(Viewport{0, 0, 64, 64, 0.0f, 1.0f});
        }
        particles->Draw();
        int w = 0, h = 0;
        const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
        const float* depth = in.spare->DepthBuffer(&w, &h);
        return std::pair{std::vector<std::uint32_t>(fb, fb + w * h), std::vector<float>(depth, depth + w * h)};
    };
    const auto first = picture(0xFF000000u, nullptr);
    ASSERT_GT(std::count_if(first.first.begin(), first.first.end(), [](std::uint32_t p) { return p != 0xFF000000u; }),
              50);
    EXPECT_EQ(picture(0xFF000000u, nullptr), first);
    // Another background: the sprites over it, not the kept ones.
    const auto blue = picture(0xFF0000FFu, nullptr);
    int over = 0;
    for (std::size_t i = 0; i < blue.first.size(); ++i)
        if (first.first[i] != 0xFF000000u) {
            ++over;
            EXPECT_NE(blue.first[i], first.first[i]) << i;
        }
    EXPECT_GT(over, 50);
    // A nearer depth where the fire burns holds it back there.
    const Viewport patch{28, 36, 8, 8, 0.0f, 1.0f};
    ASSERT_NE(first.first[40 * 64 + 32], 0xFF000000u);
    const auto held = picture(0xFF000000u, &patch);
    EXPECT_EQ(held.first[40 * 64 + 32], 0xFF000000u);
    EXPECT_EQ(picture(0xFF000000u, nullptr), first);
    // A clip keeps them out of the part clipped away.
    in.r2d->SetClipMode(R2D_CLIP_ON);
    in.r2d->SetClipRect(ClipRect{0, 0, 64, 38});
    const auto clipped = picture(0xFF000000u, nullptr);
    in.r2d->SetClipMode(R2D_CLIP_OFF);
    EXPECT_EQ(clipped.first[40 * 64 + 32], 0xFF000000u);
    EXPECT_EQ(picture(0xFF000000u, nullptr), first);
    // A step moves them.
    particles->Step();
    EXPECT_NE(picture(0xFF000000u, nullptr), first);
}

TEST_F(VantorraTest, WaterLaidInFromTheLastDrawIsTheWaterDrawnAnew)
{
    // One engine draws a run of frames, keeping what it can from the frame before; each frame
    // must be, pixel for pixel and depth for depth, what a fresh engine draws of the same state
    // (the fresh ones on one thread, the running one on four). The mirror image of a box lies
    // under the water over a ground painted before it.
    PutText(root / "Scenes/tree.txt", "node tree\n  geometry crown box -4 2 -4 4 6 4 FF0000\n");
    PutText(root / "Water/sea.dat", "tint C0285F96\nwaves 0.5 4 1\n");
    constexpr int kW = 320, kH = 240;
    struct State {
        std::uint32_t ground;  // the colour painted under the water
        float treeX;  // where the mirrored box stands
        int steps;  // the water's steps
        bool nearPatch;  // a patch of near depths before the water
        bool mirror;
        bool moved;  // the camera a unit to the side
    };
    const float view[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    const float moved[16] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float projection[16] = {2.0f / 64, 0, 0, 0, 0, 2.0f / 32, 0, 0, 0, 0, 1.0f / 200, 0, 0, 0, 0.5f, 1};
    IWaterSurface* water = nullptr;
    ITransformationNode* tree = nullptr;
    int steps = 0;
    const auto start = [&](const char* threads) {
        StartFramebuffer(kW, kH, threads);
        in.objects->LoadScene("scenes/tree.txt", nullptr);
        tree = in.objects->Find("tree", OBJ_TRANSFORMATION, nullptr);
        water = reinterpret_cast<VantorraWaterFn>(GetProcAddress(module, "VantorraWater"))();
        EXPECT_TRUE(water->Init(1.0f, 4, 4, "water/sea.dat", 0));
        water->Place(0.0f, 0.0f, 16.0f);
        EXPECT_TRUE(water->SetImpulse(3.0f, -2.0f, 1.0f));
        steps = 0;
    };
    const auto frame = [&](const State& s) {
        for (; steps < s.steps; ++steps)
            water->Animate();
        const float at[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, s.treeX, 0, 0, 1};
        tree->SetLocalMatrix(at);
        in.r3d->SetMatrices(projection, s.moved ? moved : view, -100.0f);
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        in.r2d->SetColor(s.ground);
        in.r2d->FillRect(40, 30, 200, 150);
        if (s.nearPatch) {
            in.device->SetViewport(Viewport{150, 100, 20, 20, 0.0f, 1.0f});
            in.device->Clear(CLEAR_ZBUFFER, 0, 0.0f, 0);
            in.device->SetViewport(Viewport{0, 0, kW, kH, 0.0f, 1.0f});
        }
        in.r3d->BeginMirror();
        in.r3d->DrawNode(tree);
        in.r3d->EndMirror();
        in.r3d->DrawWater(s.mirror);
        int w = 0, h = 0;
        const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
        const float* depth = in.spare->DepthBuffer(&w, &h);
        return std::pair{std::vector<std::uint32_t>(fb, fb + w * h), std::vector<float>(depth, depth + w * h)};
    };
    // Each state three times: drawn anew, drawn again and kept, laid in from what was kept.
    const State first{0xFF406020u, 0.0f, 0, false, true, false};
    std::vector<State> run{first, first, first};
    const auto with = [&](auto change) {
        State s = run.back();
        change(s);
        run.insert(run.end(), 3, s);
    };
    with([](State& s) { s.ground = 0xFF802040u; });
    with([](State& s) { s.treeX = 9.0f; });
    with([](State& s) { s.steps = 1; });
    with([](State& s) { s.nearPatch = true; });
    with([](State& s) { s.nearPatch = false; });
    with([](State& s) { s.mirror = false; });
    with([](State& s) { s.mirror = true; });
    with([](State& s) { s.moved = true; });
    with([](State& s) { s.treeX = 0.0f; });

    std::vector<std::pair<std::vector<std::uint32_t>, std::vector<float>>> fresh;
    for (const State& s : run) {
        start("1");
        fresh.push_back(frame(s));
        exitFn();
    }
    start("4");
    EXPECT_EQ(in.spare->RasterThreads(), 4);
    for (std::size_t i = 0; i < run.size(); ++i) {
        const auto kept = frame(run[i]);
        int pixels = 0, depths = 0;
        for (std::size_t k = 0; k < kept.first.size(); ++k) {
            pixels += kept.first[k] != fresh[i].first[k] ? 1 : 0;
            depths += std::bit_cast<std::uint32_t>(kept.second[k]) != std::bit_cast<std::uint32_t>(fresh[i].second[k])
                          ? 1
                          : 0;
        }
        EXPECT_EQ(pixels, 0) << "frame " << i;
        EXPECT_EQ(depths, 0) << "frame " << i;
    }
    // The frames differ where their states do: each change shows.
    for (std::size_t i = 3; i < run.size(); i += 3)
        EXPECT_NE(fresh[i].first, fresh[i - 1].first) << "frame " << i;
    // A clear of all depths after the water leaves them cleared, kept water or not.
    in.device->Clear(CLEAR_ZBUFFER, 0, 1.0f, 0);
    int w = 0, h = 0;
    const float* depth = in.spare->DepthBuffer(&w, &h);
    EXPECT_EQ(std::count(depth, depth + w * h, 1.0f), w * h);
    water->Release();
}

namespace {

// A pole on a floor under a camera from above and before; the light "sun" stands up and to the
// left (-x), so that the pole's shadow falls to the right along the floor.
constexpr const char* SHADOW_SCENE = "camera view 0 8 -6 0 0 0 60\n"
                                     "light sun\n"
                                     "  key 0 -1 1 0\n"
                                     "node stage\n"
                                     "  geometry floor box -4 -0.1 -4 4 0 4 808080\n"
                                     "  node fencer\n"
                                     "    geometry pole box -0.25 0 -0.25 0.25 2 0.25 FF0000\n"
                                     "node other\n";

}  // namespace

TEST_F(VantorraTest, APlanarShadowDarkensTheFloorAwayFromTheLightUnderItsCastingMeshes)
{
    PutText(root / "Scenes/shadow.txt", SHADOW_SCENE);
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/shadow.txt", 96, 64, &camera));
    auto* shadows = reinterpret_cast<VantorraShadowsFn>(GetProcAddress(module, "VantorraShadows"))();
    ASSERT_NE(shadows, nullptr);
    ITransformationNode* stage = in.objects->Find("stage", OBJ_TRANSFORMATION, nullptr);
    IEngineObject* pole = in.objects->Find("pole", OBJ_GEOMETRY, nullptr);
    IEngineObject* floor = in.objects->Find("floor", OBJ_GEOMETRY, nullptr);
    IEngineObject* sun = in.objects->Find("sun", OBJ_LIGHT, nullptr);
    ASSERT_TRUE(stage && pole && floor && sun);
    const auto picture = [&] { return Render(camera); };
    const std::vector<std::uint32_t> plain = picture();
    const auto darkened = [](std::uint32_t c) {
        const auto keep = [c](int s) { return (((c >> s) & 0xFFu) * SHADOW_KEEP / 256u) << s; };
        return (c & 0xFF000000u) | keep(16) | keep(8) | keep(0);
    };
    // The pole's columns on the plain picture.
    int poleLeft = 96, poleRight = -1;
    for (int i = 0; i < 96 * 64; ++i)
        if (plain[std::size_t(i)] == 0xFFFF0000u || ((plain[std::size_t(i)] >> 16) & 0xFFu) > 0x80u) {
            poleLeft = std::min(poleLeft, i % 96);
            poleRight = std::max(poleRight, i % 96);
        }
    ASSERT_LE(poleLeft, poleRight);

    // The settings refused: an object that is no mesh, a setting outside 0-2.
    EXPECT_FALSE(shadows->SetMeshSetting(stage, 0, 1));
    EXPECT_FALSE(shadows->SetMeshSetting(pole, -1, 1));
    EXPECT_FALSE(shadows->SetMeshSetting(pole, 3, 1));
    EXPECT_FALSE(shadows->SetMeshSetting(nullptr, 0, 1));
    EXPECT_EQ(shadows->CreateShadow("Lost", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(shadows->LiveShadows(), 0);
    const float first[4] = {0, 0, 0, 1}, second[4] = {1000, 1000, 1000, 0};
    const float plane[4] = {0, 1, 0, 0.05f};
    IShadow* shadow = shadows->CreateShadow("Shadow", stage, first, second);
    ASSERT_NE(shadow, nullptr);
    EXPECT_STREQ(shadow->Name(), "Shadow");
    EXPECT_EQ(shadows->LiveShadows(), 1);
    EXPECT_TRUE(shadows->SetMeshSetting(pole, 0, 1));

    // Each missing piece casts nothing: the picture stays as it was.
    const float flat[4] = {0, 0, 0, 0.05f};
    const float nan[4] = {0, 1, 0, std::numeric_limits<float>::quiet_NaN()};
    struct SCase {
        const char* label;
        IEngineObject* light;
        const float* plane;
        int second;
    };
    const SCase refused[] = {
        {"one setting of two", sun, plane, 0},    {"no light", nullptr, plane, 1},
        {"a mesh as the light", floor, plane, 1}, {"a plane without a normal", sun, flat, 1},
        {"a plane at no number", sun, nan, 1},
    };
    for (const SCase& c : refused) {
        EXPECT_TRUE(shadows->SetMeshSetting(pole, 1, c.second));
        shadow->SetLight(c.light);
        shadow->SetPlane(c.plane);
        EXPECT_EQ(picture(), plain) << c.label;
    }

    shadow->SetLight(sun);
    shadow->SetPlane(plane);
    EXPECT_TRUE(shadows->SetMeshSetting(pole, 1, 1));
    const std::vector<std::uint32_t> shaded = picture();
    int dark = 0, darkLeft = 96, beyond = 0;
    for (int i = 0; i < 96 * 64; ++i) {
        const std::size_t k = std::size_t(i);
        if (shaded[k] == plain[k])
            continue;
        // Once darkened, however many faces of the pole throw it there.
        EXPECT_EQ(shaded[k], darkened(plain[k])) << i % 96 << "," << i / 96;
        ++dark;
        darkLeft = std::min(darkLeft, i % 96);
        beyond += i % 96 > poleRight ? 1 : 0;
    }
    EXPECT_GT(dark, 15);
    EXPECT_GT(beyond, 5);  // it reaches out beyond the pole
    // Away from the light: the shadow starts beside the pole's left edge, never left of it.
    EXPECT_GE(darkLeft, poleLeft);
    // The pole stands on its shadow, drawn as it was.
    for (int i = 0; i < 96 * 64; ++i) {
        if (((plain[std::size_t(i)] >> 16) & 0xFFu) > 0x80u && (plain[std::size_t(i)] & 0xFFFFu) == 0u) {
            EXPECT_EQ(shaded[std::size_t(i)], plain[std::size_t(i)]);
        }
    }

    // A shadow of another root casts nothing on the pole; released, the shadow is gone.
    IShadow* elsewhere =
        shadows->CreateShadow("Elsewhere", in.objects->Find("other", OBJ_TRANSFORMATION, nullptr), first, second);
    ASSERT_NE(elsewhere, nullptr);
    elsewhere->SetLight(sun);
    elsewhere->SetPlane(plane);
    shadow->Release();
    EXPECT_EQ(shadows->LiveShadows(), 1);
    EXPECT_EQ(picture(), plain);
    // The light destroyed: the shadow left casts nothing and is released safely.
    in.objects->DestroyNode(static_cast<ITransformationNode*>(sun));
    elsewhere->Release();
    EXPECT_EQ(shadows->LiveShadows(), 0);
}

TEST_F(VantorraTest, RecordingBackendLogsTheShadowsThatCast)
{
    PutText(root / "Scenes/shadow.txt", SHADOW_SCENE);
    ASSERT_NO_FATAL_FAILURE(Start(VANTORRA_BACKEND_RECORDING));
    ASSERT_NO_FATAL_FAILURE(Remount());
    in.objects->LoadScene("scenes/shadow.txt", nullptr);
    auto* shadows = reinterpret_cast<VantorraShadowsFn>(GetProcAddress(module, "VantorraShadows"))();
    ASSERT_NE(shadows, nullptr);
    IEngineObject* camera = in.objects->Find("view", OBJ_CAMERA, nullptr);
    const float plane[4] = {0, 1, 0, 0.05f};
    IShadow* shadow =
        shadows->CreateShadow("Shadow", in.objects->Find("stage", OBJ_TRANSFORMATION, nullptr), plane, plane);
    ASSERT_NE(shadow, nullptr);
    in.spare->ClearCallLog();
    in.r3d->RenderScene(camera);
    shadow->SetLight(in.objects->Find("sun", OBJ_LIGHT, nullptr));
    shadow->SetPlane(plane);
    in.r3d->RenderScene(camera);
    const std::vector<std::string> log = in.spare->CallLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Shadow Shadow sun"), 1);
    shadow->Release();
}

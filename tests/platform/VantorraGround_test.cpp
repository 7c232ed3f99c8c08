#include "platform/VantorraFixture.h"

TEST_F(VantorraTest, GroundQuadsMixTwoStagesAgainstTheDepthBuffer)
{
    // Detail: grey (keeps the ground as it is) and dark grey (halves it).
    PutBytes(root / "Textures/Detail.png", NFixture::WritePng(2, 1, {0xFF808080u, 0xFF404040u}));
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(32, 32));
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> ground, detail;
    ASSERT_TRUE(ground.Load(in.res, "Textures/Tiles.png"));
    ASSERT_TRUE(detail.Load(in.res, "Textures/Detail.png"));
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    // One quad over (0,0)-(16,16): stage 0 once across, stage 1 twice across.
    const GroundVertex quad[4] = {{0, 0, 0.5f, 0, 0, 0, 0, 0xFFFFFFFFu},
                                  {16, 0, 0.5f, 1, 0, 2, 0, 0xFFFFFFFFu},
                                  {16, 16, 0.5f, 1, 1, 2, 1, 0xFFFFFFFFu},
                                  {0, 16, 0.5f, 0, 1, 0, 1, 0xFFFFFFFFu}};
    const std::uint16_t indices[4] = {0, 1, 2, 3};
    in.r2d->DrawGroundQuads(ground.Get(), detail.Get(), quad, indices, 4, 1);
    const struct {
        int x, y;
        std::uint32_t expected;
    } cases[] = {
        {2, 2, 0xFFFF0000u},  // red ground, grey detail
        {6, 2, 0xFF800000u},  // red ground, dark detail
        {10, 2, 0xFF00FF00u},  // the detail repeats: grey again
        {14, 13, 0xFF404040u},  // half-transparent white, dark detail, over black
        {2, 10, 0xFF0000FFu},  // blue
        {15, 15, 0xFF404040u},  // the last pixel inside
        {16, 5, 0xFF000000u},  // right of the quad
        {5, 16, 0xFF000000u},  // below it
    };
    for (const auto& c : cases)
        EXPECT_EQ(At(in.spare, c.x, c.y), c.expected) << c.x << "," << c.y;
    // Behind what the buffer holds nothing is drawn; at the same depth it is.
    GroundVertex behind[4];
    std::copy(std::begin(quad), std::end(quad), behind);
    for (GroundVertex& v : behind) {
        v.z = 0.6f;
        v.colour = 0xFF00FFFFu;  // takes the red out
    }
    in.r2d->DrawGroundQuads(ground.Get(), detail.Get(), behind, indices, 4, 1);
    EXPECT_EQ(At(in.spare, 2, 2), 0xFFFF0000u);
    for (GroundVertex& v : behind)
        v.z = 0.5f;
    in.r2d->DrawGroundQuads(ground.Get(), detail.Get(), behind, indices, 4, 1);
    EXPECT_EQ(At(in.spare, 2, 2), 0xFF000000u);
    // A depth sprite in front covers the ground, one behind it does not.
    in.r2d->SelectTexture(ground.Get());
    in.r2d->DrawSpriteDepth(0, 0, 0.4f, 2, 2, 0.0f, 1, 0, 1, 1);
    in.r2d->DrawSpriteDepth(10, 0, 0.7f, 2, 2, 0.0f, 0, 1, 1, 1);
    EXPECT_EQ(At(in.spare, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(At(in.spare, 10, 1), 0xFF00FF00u) << "the ground at (10,1) stays";
    // A missing stage or an index past the corners draws nothing; other quads of the call do.
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    in.r2d->DrawGroundQuads(ground.Get(), nullptr, quad, indices, 4, 1);
    EXPECT_EQ(At(in.spare, 2, 2), 0xFF000000u);
    const std::uint16_t twoQuads[8] = {0, 1, 2, 4, 0, 1, 2, 3};
    in.r2d->DrawGroundQuads(ground.Get(), detail.Get(), quad, twoQuads, 4, 2);
    EXPECT_EQ(At(in.spare, 2, 2), 0xFFFF0000u);
}

TEST_F(VantorraTest, GroundQuadsGiveEveryPixelItsTwoStagesOverThePicture)
{
    // Ground texels of every kind of alpha (clear, barely there, half, nearly and fully opaque)
    // and bright detail that the doubling takes past white; the detail once with power-of-two
    // sizes and once without.
    const std::vector<std::uint32_t> ground = {
        0x00FF0000u, 0x01FFFFFFu, 0x7F80FF40u, 0x80204080u, 0xFE10E0A0u, 0xFFFFFFFFu, 0xFF8040C0u, 0x40FFFF00u,
        0xC0406080u, 0xFF000000u, 0x20FF00FFu, 0xFFC0C0C0u, 0x90A0B0C0u, 0x00000000u, 0xFF7F7F7Fu, 0xE0FF8000u};
    PutBytes(root / "Textures/Ground.png", NFixture::WritePng(4, 4, ground));
    const std::vector<std::uint32_t> detail = {0xFF808080u, 0xFFFFFFFFu, 0xFF404040u, 0xFFC08040u,
                                               0xFF00FF80u, 0xFF9090F0u, 0xFF7F8081u, 0xFF102030u};
    PutBytes(root / "Textures/Detail4.png", NFixture::WritePng(4, 2, detail));
    PutBytes(root / "Textures/Detail3.png",
             NFixture::WritePng(3, 2, {detail[0], detail[1], detail[2], detail[4], detail[5], detail[6]}));
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(40, 36));
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> stage0, detail4, detail3;
    ASSERT_TRUE(stage0.Load(in.res, "Textures/Ground.png"));
    ASSERT_TRUE(detail4.Load(in.res, "Textures/Detail4.png"));
    ASSERT_TRUE(detail3.Load(in.res, "Textures/Detail3.png"));
    // A quad over (0,0)-(32,32): the ground once across, the detail twice across and down.
    const GroundVertex quad[4] = {{0, 0, 0.5f, 0, 0, 0, 0, 0xFFFFFFFFu},
                                  {32, 0, 0.5f, 1, 0, 2, 0, 0xFFFFFFFFu},
                                  {32, 32, 0.5f, 1, 1, 2, 2, 0xFFFFFFFFu},
                                  {0, 32, 0.5f, 0, 1, 0, 2, 0xFFFFFFFFu}};
    const std::uint16_t indices[4] = {0, 1, 2, 3};
    for (const auto& [tex, width] : {std::pair{detail4.Get(), 4}, std::pair{detail3.Get(), 3}}) {
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF306090u, 1.0f, 0);
        in.r2d->DrawGroundQuads(stage0.Get(), tex, quad, indices, 4, 1);
        int wrong = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 40; ++x) {
                std::uint32_t expected = 0xFF306090u;
                if (x < 32 && y < 32) {
                    const std::uint32_t g = ground[static_cast<std::size_t>(y / 8 * 4 + x / 8)];
                    // Each stage is sampled at the pixel's centre.
                    const int dx = ((2 * x + 1) * 2 * width / 64) % width, dy = ((2 * y + 1) * 2 * 2 / 64) % 2;
                    // The narrow detail holds the first three texels of each row.
                    const std::uint32_t d = detail[static_cast<std::size_t>(dy * 4 + dx)];
                    if ((g >> 24) != 0)
                        expected = GroundOver(expected, g, d);
                }
                wrong += At(in.spare, x, y) != expected ? 1 : 0;
            }
        EXPECT_EQ(wrong, 0) << "detail " << width << " texels wide";
    }
}

TEST_F(VantorraTest, GroundQuadsKeepTheirFormulaAcrossTexelRunsCutByTheClipAndTheDepth)
{
    // Ground texels of all kinds of alpha, six pixels each across; runs cut short by the clip's
    // odd edges, turned round (the texture mirrored), and partly behind a depth sprite: in front
    // of it, at its depth and just behind it. The detail two pixels a texel, one (its texels side
    // by side, across its edge every four pixels) and a little more than one.
    const std::vector<std::uint32_t> ground = {0xFF204080u, 0x00FFFFFFu, 0x80FF8000u, 0xFFFFFFFFu,
                                               0x01102030u, 0xFE80FF40u, 0xFF000000u, 0x40C0C0C0u};
    PutBytes(root / "Textures/Ground4.png", NFixture::WritePng(4, 2, ground));
    const std::vector<std::uint32_t> detail = {0xFF808080u, 0xFFFFFFFFu, 0xFF404040u, 0xFFC08040u,
                                               0xFF00FF80u, 0xFF9090F0u, 0xFF7F8081u, 0xFF102030u};
    PutBytes(root / "Textures/Detail4.png", NFixture::WritePng(4, 2, detail));
    PutBytes(root / "Textures/Opaque.png", NFixture::WritePng(1, 1, {0xFF335577u}));
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(30, 12));
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> stage0, stage1, opaque;
    ASSERT_TRUE(stage0.Load(in.res, "Textures/Ground4.png"));
    ASSERT_TRUE(stage1.Load(in.res, "Textures/Detail4.png"));
    ASSERT_TRUE(opaque.Load(in.res, "Textures/Opaque.png"));
    const float sprite = 0.5f;
    const struct {
        bool mirrored;
        ClipRect clip;
        float depth;  // of the ground
    } cases[] = {
        {false, {0, 0, 30, 12}, 0.5f}, {false, {1, 1, 23, 11}, std::nextafter(sprite, 0.0f)},
        {true, {3, 0, 21, 9}, sprite}, {true, {0, 2, 29, 12}, std::nextafter(sprite, 1.0f)},
        {false, {5, 0, 6, 12}, 0.25f}, {true, {2, 3, 19, 7}, 0.75f},
    };
    for (const float across : {3.0f, 6.0f, 5.5f})
        for (const auto& c : cases) {
            in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF306090u, 1.0f, 0);
            // The sprite over columns 3 to 16 of the upper rows (under opaque, half and clear texels).
            in.r2d->SelectTexture(opaque.Get());
            in.r2d->DrawSpriteDepth(3, 0, sprite, 14, 6, 0.0f, 0, 0, 1, 1);
            // A quad over (0,0)-(24,12): each ground texel six pixels wide, the detail `across` times
            // across, no pixel centre on a texel's edge.
            const float u0 = c.mirrored ? 1.0f : 0.0f, u1 = c.mirrored ? 0.0f : 1.0f;
            const GroundVertex quad[4] = {{0, 0, c.depth, u0, 0, 0, 0, 0xFFFFFFFFu},
                                          {24, 0, c.depth, u1, 0, across, 0, 0xFFFFFFFFu},
                                          {24, 12, c.depth, u1, 1, across, 1, 0xFFFFFFFFu},
                                          {0, 12, c.depth, u0, 1, 0, 1, 0xFFFFFFFFu}};
            const std::uint16_t indices[4] = {0, 1, 2, 3};
            in.r2d->SetClipMode(R2D_CLIP_ON);
            in.r2d->SetClipRect(c.clip);
            in.r2d->DrawGroundQuads(stage0.Get(), stage1.Get(), quad, indices, 4, 1);
            in.r2d->SetClipMode(R2D_CLIP_OFF);
            int w = 0, h = 0;
            const float* depth = in.spare->DepthBuffer(&w, &h);
            ASSERT_EQ(w, 30);
            int wrongColour = 0, wrongDepth = 0;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 30; ++x) {
                    const bool underSprite = x >= 3 && x < 17 && y < 6;
                    std::uint32_t expected = underSprite ? 0xFF335577u : 0xFF306090u;
                    float z = underSprite ? sprite : 1.0f;
                    const bool inside =
                        x < 24 && x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
                    if (inside && c.depth <= z) {
                        const int gx = c.mirrored ? 3 - x / 6 : x / 6;
                        const std::uint32_t g = ground[static_cast<std::size_t>(y / 6 * 4 + gx)];
                        const auto dx = static_cast<int>(std::floor((x + 0.5) * across * 4.0 / 24.0)) % 4;
                        const std::uint32_t d = detail[static_cast<std::size_t>(y / 6 * 4 + dx)];
                        if ((g >> 24) != 0) {
                            expected = GroundOver(expected, g, d);
                            z = c.depth;
                        }
                    }
                    wrongColour += At(in.spare, x, y) != expected ? 1 : 0;
                    wrongDepth += depth[y * w + x] != z ? 1 : 0;
                }
            EXPECT_EQ(wrongColour, 0) << "mirrored " << c.mirrored << " clip " << c.clip.left << "," << c.clip.top
                                      << " depth " << c.depth;
            EXPECT_EQ(wrongDepth, 0) << "mirrored " << c.mirrored << " clip " << c.clip.left << "," << c.clip.top
                                     << " depth " << c.depth;
        }
}

namespace {

// A ground stage of clear, see-through and opaque texels, and details of powers of two and of others.
void PutGroundTextures(const fs::path& root)
{
    std::vector<std::uint32_t> ground(8 * 8);
    for (std::size_t i = 0; i < ground.size(); ++i)
        ground[i] = (i % 5 == 0   ? 0x00000000u
                     : i % 3 == 0 ? 0x80000000u
                                  : 0xFF000000u) |
                    static_cast<std::uint32_t>(i * 0x0A1B2Cu & 0xFFFFFFu);
    PutBytes(root / "Textures/Ground8.png", NFixture::WritePng(8, 8, ground));
    PutBytes(root / "Textures/Detail4.png", NFixture::WritePng(4, 2,
                                                               {0xFF808080u, 0xFFFFFFFFu, 0xFF404040u, 0xFFC08040u,
                                                                0xFF00FF80u, 0xFF9090F0u, 0xFF7F8081u, 0xFF102030u}));
    PutBytes(root / "Textures/Detail3.png", NFixture::WritePng(3, 1, {0xFF808080u, 0xFFFF8040u, 0xFF204060u}));
    PutBytes(root / "Textures/Other4.png",
             NFixture::WritePng(4, 1, {0xFF305070u, 0xFFFFFFFFu, 0xFF80FF00u, 0xFF000000u}));
}

}  // namespace

TEST_F(VantorraTest, GroundQuadsDrawTheSamePictureAndDepthsWithOneThreadAndWithFour)
{
    PutGroundTextures(root);
    // A grid of crooked quads over the whole picture at several depths, drawn as the town's
    // layers are: over each other, some with coloured corners, with a clip, added, with a detail
    // of other than powers of two; a depth sprite stands in the middle before the ground.
    constexpr int kW = 240, kH = 180, kCols = 12, kRows = 9;
    std::vector<GroundVertex> grid;
    for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kCols; ++c) {
            const float jx = static_cast<float>((r * 7 + c * 3) % 5) - 2.0f,
                        jy = static_cast<float>((r + c * 5) % 5) - 2.0f;
            grid.push_back(GroundVertex{c * 20.0f + (c % kCols ? jx : 0.0f), r * 20.0f + (r % kRows ? jy : 0.0f),
                                        0.3f + 0.05f * static_cast<float>((r + c) % 9), c * 0.37f, r * 0.41f, c * 0.5f,
                                        r * 0.5f, (r * c) % 4 == 1 ? 0xC0FF8040u : 0xFFFFFFFFu});
        }
    std::vector<std::uint16_t> quads;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const auto at = [&](int rr, int cc) { return static_cast<std::uint16_t>(rr * (kCols + 1) + cc); };
            quads.insert(quads.end(), {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)});
        }
    const int count = static_cast<int>(grid.size()), quadCount = static_cast<int>(quads.size() / 4);
    auto frame = [&](const char* threads) {
        StartFramebuffer(kW, kH, threads);
        CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> stage0, detail4, detail3, tiles;
        EXPECT_TRUE(stage0.Load(in.res, "Textures/Ground8.png"));
        EXPECT_TRUE(detail4.Load(in.res, "Textures/Detail4.png"));
        EXPECT_TRUE(detail3.Load(in.res, "Textures/Detail3.png"));
        EXPECT_TRUE(tiles.Load(in.res, "Textures/Tiles.png"));
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF203040u, 1.0f, 0);
        in.r2d->SelectTexture(tiles.Get());
        in.r2d->DrawSpriteDepth(90, 60, 0.35f, 60, 50, 0.2f, 0, 0, 2, 2);
        in.r2d->DrawGroundQuads(stage0.Get(), detail4.Get(), grid.data(), quads.data(), count, quadCount);
        std::vector<GroundVertex> nearer = grid;
        for (GroundVertex& v : nearer)
            v.z -= 0.12f, v.u0 += 0.13f;
        in.r2d->DrawGroundQuads(stage0.Get(), detail3.Get(), nearer.data(), quads.data(), count, quadCount);
        in.r2d->SetClipMode(R2D_CLIP_ON);
        in.r2d->SetClipRect(ClipRect{17, 23, 201, 161});
        for (GroundVertex& v : nearer)
            v.z -= 0.1f, v.v1 += 0.7f;
        in.r2d->DrawGroundQuads(stage0.Get(), detail4.Get(), nearer.data(), quads.data(), count, quadCount);
        in.r2d->SetClipMode(R2D_CLIP_OFF);
        const int old = in.r2d->SetBlendMode(R2D_BLEND_ADDITIVE);
        in.r2d->DrawGroundQuads(stage0.Get(), detail4.Get(), grid.data(), quads.data(), count, quadCount);
        in.r2d->SetBlendMode(old);
        int w = 0, h = 0;
        const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
        const float* depth = in.spare->DepthBuffer(&w, &h);
        std::pair result{std::vector<std::uint32_t>(fb, fb + w * h), std::vector<float>(depth, depth + w * h)};
        stage0.Reset(), detail4.Reset(), detail3.Reset(), tiles.Reset();
        exitFn();
        return result;
    };
    const auto one = frame("1");
    ASSERT_EQ(one.first.size(), static_cast<std::size_t>(kW * kH));
    // The frame is no blank: the layers drew, some pixels stayed behind the sprite.
    EXPECT_GT(std::count_if(one.second.begin(), one.second.end(), [](float z) { return z < 0.3f; }), 1000);
    // The engine goes and comes back with its workers each time.
    for (int round = 0; round < 6; ++round) {
        const auto four = frame("4");
        int pixels = 0, depths = 0;
        for (std::size_t i = 0; i < one.first.size(); ++i) {
            pixels += one.first[i] != four.first[i] ? 1 : 0;
            depths +=
                std::bit_cast<std::uint32_t>(one.second[i]) != std::bit_cast<std::uint32_t>(four.second[i]) ? 1 : 0;
        }
        EXPECT_EQ(pixels, 0) << "round " << round;
        EXPECT_EQ(depths, 0) << "round " << round;
    }
}

namespace {

// The ground of the town's frames over moving water, drawn frame after frame in one engine (which
// keeps the ground once its calls repeat) and each frame afresh in an engine of its own.
struct VantorraGroundTest : VantorraTest {
    static constexpr int kW = 160, kH = 120;
    // What one frame changes against the frames before it.
    enum class EChange {
        None,
        Moved,
        Zoomed,
        Tinted,
        Deeper,
        Clipped,
        Texels,
        DetailTexels,
        OtherGround,
        OtherDetail,
        Turned,
        Added
    };
    struct SPicture {
        std::vector<std::uint32_t> colours;
        std::vector<float> depths;
    };

    std::vector<GroundVertex> screen, grid, twice;
    std::vector<std::uint16_t> quad{0, 1, 2, 3}, gridQuads, twiceQuads{0, 1, 2, 3, 0, 1, 2, 3};
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> stage0, detail4, detail3, other4, tiles;

    void SetUp() override
    {
        VantorraTest::SetUp();
        PutGroundTextures(root);
        // The whole picture at one depth, as the town's layers lie.
        screen = {{0, 0, 0.5f, 0.1f, 0.2f, 0.0f, 0.0f, 0xFFFFFFFFu},
                  {kW, 0, 0.5f, 0.9f, 0.2f, 3.5f, 0.0f, 0xFFFFFFFFu},
                  {kW, kH, 0.5f, 0.9f, 0.8f, 3.5f, 2.5f, 0xFFFFFFFFu},
                  {0, kH, 0.5f, 0.1f, 0.8f, 0.0f, 2.5f, 0xFFFFFFFFu}};
        // Crooked quads at several depths, some with coloured corners.
        constexpr int kCols = 8, kRows = 6;
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kCols; ++c) {
                const float jx = static_cast<float>((r * 7 + c * 3) % 5) - 2.0f,
                            jy = static_cast<float>((r + c * 5) % 5) - 2.0f;
                grid.push_back(GroundVertex{c * 20.0f + (c % kCols ? jx : 0.0f), r * 20.0f + (r % kRows ? jy : 0.0f),
                                            0.45f + 0.02f * static_cast<float>((r + c) % 5), c * 0.37f, r * 0.41f,
                                            c * 0.5f, r * 0.5f, (r * c) % 4 == 1 ? 0xC0FF8040u : 0xFFFFFFFFu});
            }
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const auto at = [&](int rr, int cc) { return static_cast<std::uint16_t>(rr * (kCols + 1) + cc); };
                gridQuads.insert(gridQuads.end(), {at(r, c), at(r, c + 1), at(r + 1, c + 1), at(r + 1, c)});
            }
        // One quad twice in the same call: its pixels are covered twice.
        twice = {{30, 20, 0.4f, 0, 0, 0, 0, 0xFFFFFFFFu},
                 {110, 20, 0.4f, 1, 0, 2, 0, 0xFFFFFFFFu},
                 {110, 90, 0.4f, 1, 1, 2, 2, 0xFFFFFFFFu},
                 {30, 90, 0.4f, 0, 1, 0, 2, 0xFFFFFFFFu}};
    }

    void TearDown() override
    {
        stage0.Reset(), detail4.Reset(), detail3.Reset(), other4.Reset(), tiles.Reset();
        VantorraTest::TearDown();
    }

    // Starts the engine with its threads and a picture of kW x kH, and loads the textures.
    void StartFrames(const char* threads)
    {
        setenv("TM2_RASTER_THREADS", threads, 1);
        Start(VANTORRA_BACKEND_FRAMEBUFFER);
        unsetenv("TM2_RASTER_THREADS");
        Remount();
        const std::uint32_t params[14] = {kW, kH, 0, 0, 0, 0, 0, 1};
        EXPECT_TRUE(in.device->SetPresentationParameters(params));
        EXPECT_TRUE(stage0.Load(in.res, "Textures/Ground8.png"));
        EXPECT_TRUE(detail4.Load(in.res, "Textures/Detail4.png"));
        EXPECT_TRUE(detail3.Load(in.res, "Textures/Detail3.png"));
        EXPECT_TRUE(other4.Load(in.res, "Textures/Other4.png"));
        EXPECT_TRUE(tiles.Load(in.res, "Textures/Tiles.png"));
    }
    void EndFrames()
    {
        stage0.Reset(), detail4.Reset(), detail3.Reset(), other4.Reset(), tiles.Reset();
        exitFn();
    }
    SPicture Picture() const
    {
        int w = 0, h = 0;
        const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
        const float* depth = in.spare->DepthBuffer(&w, &h);
        return SPicture{std::vector<std::uint32_t>(fb, fb + w * h), std::vector<float>(depth, depth + w * h)};
    }
    // The pixels and the depths (to the bit) in which two pictures differ.
    static std::pair<int, int> Differences(const SPicture& a, const SPicture& b)
    {
        int pixels = 0, depths = 0;
        for (std::size_t i = 0; i < a.colours.size(); ++i) {
            pixels += a.colours[i] != b.colours[i] ? 1 : 0;
            depths += std::bit_cast<std::uint32_t>(a.depths[i]) != std::bit_cast<std::uint32_t>(b.depths[i]) ? 1 : 0;
        }
        return {pixels, depths};
    }

    // The water of frame f: a colour of its own, and pictures that move from frame to frame lying
    // just in front of the ground, at its depth, just behind it and at a depth among the crooked
    // quads' depths.
    void Water(int f)
    {
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF203040u + 0x00050301u * static_cast<std::uint32_t>(f), 1.0f,
                         0);
        in.r2d->SelectTexture(tiles.Get());
        const float depths[] = {std::nextafter(0.5f, 0.0f), 0.5f, std::nextafter(0.5f, 1.0f), 0.47f};
        for (int k = 0; k < 4; ++k)
            in.r2d->DrawSpriteDepth(10 + 7 * f + 35 * k, 15 + 3 * f + 20 * k, depths[k], 30, 40, 0.0f, 0, 0, 2, 2);
    }
};

}  // namespace

TEST_F(VantorraGroundTest, KeptGroundOverMovingWaterIsTheGroundFilledAfreshWithOneThreadAndWithFour)
{
    constexpr int kFrames = 5;
    // Frames [from, to) drawn in one engine, each the water of its frame under four ground calls:
    // the whole picture at one depth, crooked quads with coloured corners, the whole picture with
    // a detail of other than powers of two under a clip, and a quad covered twice, added.
    auto frames = [&](const char* threads, int from, int to, std::uint64_t* lays) {
        StartFrames(threads);
        std::vector<SPicture> out;
        for (int f = from; f < to; ++f) {
            Water(f);
            in.r2d->DrawGroundQuads(stage0.Get(), detail4.Get(), screen.data(), quad.data(), 4, 1);
            in.r2d->DrawGroundQuads(stage0.Get(), detail4.Get(), grid.data(), gridQuads.data(),
                                    static_cast<int>(grid.size()), static_cast<int>(gridQuads.size() / 4));
            in.r2d->SetClipMode(R2D_CLIP_ON);
            in.r2d->SetClipRect(ClipRect{17, 23, 141, 101});
            in.r2d->DrawGroundQuads(stage0.Get(), detail3.Get(), screen.data(), quad.data(), 4, 1);
            in.r2d->SetClipMode(R2D_CLIP_OFF);
            const int old = in.r2d->SetBlendMode(R2D_BLEND_ADDITIVE);
            in.r2d->DrawGroundQuads(stage0.Get(), detail4.Get(), twice.data(), twiceQuads.data(), 4, 2);
            in.r2d->SetBlendMode(old);
            out.push_back(Picture());
        }
        if (lays)
            *lays = in.spare->KeptGroundLays();
        EndFrames();
        return out;
    };
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(std::string("threads ") + threads);
        std::uint64_t lays = 0;
        const auto kept = frames(threads, 0, kFrames, &lays);
        // The first frame fills every call, the second keeps the three that cover each pixel once
        // and lays them, each frame after lays them; the quad covered twice is filled every time.
        EXPECT_EQ(lays, 3u * (kFrames - 1));
        for (int f = 0; f < kFrames; ++f) {
            const auto fresh = frames(threads, f, f + 1, nullptr);
            ASSERT_EQ(fresh.size(), 1u);
            EXPECT_EQ(Differences(kept[f], fresh[0]), std::pair(0, 0)) << "frame " << f;
            // The water moved: no two frames are the same picture.
            if (f > 0) {
                EXPECT_NE(kept[f].colours, kept[f - 1].colours) << "frame " << f;
            }
        }
    }
}

TEST_F(VantorraGroundTest, KeptLayersLaidTogetherLeaveThePictureAndDepthsOfEachLaidAlone)
{
    // Three kept layers at one depth right after each other (laid together) and with another
    // draw between them (each laid alone), over what lies under them: depths all owed at a value
    // behind, equal to, just in front of and just behind the layers' depth, and the moving water
    // whose pictures lie before, at and behind the layers. After the layers a sprite reads the
    // depths of its rows only.
    struct SCase {
        const char* name;
        bool water;
        float under;
    };
    const SCase cases[] = {{"owed behind", false, 1.0f},
                           {"owed equal", false, 0.5f},
                           {"owed just in front", false, std::nextafter(0.5f, 0.0f)},
                           {"owed just behind", false, std::nextafter(0.5f, 1.0f)},
                           {"water", true, 1.0f}};
    std::vector<GroundVertex> shifted = screen;
    for (GroundVertex& v : shifted)
        v.u0 += 0.31f, v.v1 += 0.6f;
    auto frames = [&](const SCase& c, bool apart) {
        StartFrames("4");
        std::vector<SPicture> out;
        const auto between = [&] {
            if (apart)
                in.r2d->FillRect(-10, -10, 1, 1);  // draws nothing, but comes between the layers
        };
        for (int f = 0; f < 5; ++f) {
            if (c.water)
                Water(f);
            else
                in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF203040u, c.under, 0);
            in.r2d->DrawGroundQuads(stage0.Get(), detail4.Get(), screen.data(), quad.data(), 4, 1);
            between();
            in.r2d->DrawGroundQuads(stage0.Get(), detail3.Get(), shifted.data(), quad.data(), 4, 1);
            between();
            in.r2d->DrawGroundQuads(stage0.Get(), other4.Get(), shifted.data(), quad.data(), 4, 1);
            in.r2d->SelectTexture(tiles.Get());
            in.r2d->DrawSpriteDepth(40, 30, 0.49f, 30, 20, 0.0f, 0, 0, 2, 2);
            out.push_back(Picture());
        }
        EndFrames();
        return out;
    };
    for (const SCase& c : cases) {
        const std::vector<SPicture> together = frames(c, false), apart = frames(c, true);
        ASSERT_EQ(together.size(), apart.size());
        for (std::size_t f = 0; f < together.size(); ++f) {
            const auto [pixels, depths] = Differences(together[f], apart[f]);
            EXPECT_EQ(pixels, 0) << c.name << ", frame " << f;
            EXPECT_EQ(depths, 0) << c.name << ", frame " << f;
        }
        // The layers drew where they lie in front.
        const bool drawn = !(c.under < 0.5f);
        EXPECT_EQ(together.back().depths[5] == 0.5f, drawn) << c.name;
    }
}

TEST_F(VantorraGroundTest, AClearAndRectanglesUnderGroundThatCoversRowsLeaveThePictureOfTheGroundLaidAlone)
{
    // Each frame clears the picture (or only its depths) and fills a grid of rectangles (opaque, see-through, added,
    // one under a clip, one wholly in the covered rows, one a row over their end), then lays two
    // kept layers at one depth: an opaque one over the top rows (their number changes from frame
    // to frame: the frame before covered others) and a see-through one over the whole picture.
    // Laid together, the rows the opaque layer covers need no clear nor rectangle under them; laid
    // apart (something between the layers) every row is drawn. A sprite reads the depths after;
    // in one case a sprite comes before the ground, and every row is drawn before it.
    struct SCase {
        const char* name;
        bool clears;  // else only the depths are cleared: the rectangles go over the last frame
        bool spriteFirst;  // a sprite comes between the rectangles and the ground
    };
    const SCase cases[] = {{"clear, rectangles, ground", true, false},
                           {"rectangles, ground", false, false},
                           {"clear, rectangles, a sprite, ground", true, true},
                           {"rectangles, a sprite, ground", false, true}};
    const auto covering = [](int f) {
        const float bottom = f % 3 == 0 ? 60.0f : f % 3 == 1 ? 59.0f : 61.0f;
        return std::vector<GroundVertex>{{0, 0, 0.5f, 0.1f, 0.2f, 0.0f, 0.0f, 0xFFFFFFFFu},
                                         {kW, 0, 0.5f, 0.9f, 0.2f, 3.5f, 0.0f, 0xFFFFFFFFu},
                                         {kW, bottom, 0.5f, 0.9f, 0.8f, 3.5f, 2.5f, 0xFFFFFFFFu},
                                         {0, bottom, 0.5f, 0.1f, 0.8f, 0.0f, 2.5f, 0xFFFFFFFFu}};
    };
    auto frames = [&](const SCase& c, bool apart, std::uint64_t* passed) {
        StartFrames("4");
        std::vector<SPicture> out;
        for (int f = 0; f < 12; ++f) {
            in.device->Clear((c.clears ? CLEAR_TARGET : 0u) | CLEAR_ZBUFFER,
                             0xFF203040u + static_cast<std::uint32_t>(f), 1.0f, 0);
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    in.r2d->SetColor(0xFF000000u | static_cast<std::uint32_t>(0x101010 * (i + 4 * j + f)));
                    in.r2d->FillRect(i * 40 - 5, j * 30 - 5, 40, 30);
                }
            in.r2d->SetColor(0x80FF8000u);
            in.r2d->FillRect(20, 50, 100, 40);
            const int old = in.r2d->SetBlendMode(R2D_BLEND_ADDITIVE);
            in.r2d->SetColor(0xFF204000u);
            in.r2d->FillRect(60, 10, 50, 100);
            in.r2d->SetBlendMode(old);
            in.r2d->SetClipMode(R2D_CLIP_ON);
            in.r2d->SetClipRect(ClipRect{17, 23, 141, 101});
            in.r2d->SetColor(0xC00080FFu);
            in.r2d->FillRect(0, 0, kW, kH);
            in.r2d->SetClipMode(R2D_CLIP_OFF);
            in.r2d->SetColor(0xFFFF00FFu);
            in.r2d->FillRect(5, 5, 10, 50);
            in.r2d->FillRect(130, 58, 10, 4);
            if (c.spriteFirst) {
                in.r2d->SelectTexture(tiles.Get());
                in.r2d->DrawSpriteDepth(70, 40, 0.7f, 30, 40, 0.0f, 0, 0, 2, 2);
            }
            const std::vector<GroundVertex> top = covering(f);
            in.r2d->DrawGroundQuads(detail4.Get(), other4.Get(), top.data(), quad.data(), 4, 1);
            if (apart)
                in.r2d->FillRect(-10, -10, 1, 1);  // draws nothing, but comes between the layers
            in.r2d->DrawGroundQuads(stage0.Get(), detail4.Get(), screen.data(), quad.data(), 4, 1);
            in.r2d->SelectTexture(tiles.Get());
            in.r2d->DrawSpriteDepth(40, 30, 0.49f, 30, 60, 0.0f, 0, 0, 2, 2);
            out.push_back(Picture());
        }
        if (passed) {
            using PassedFn = std::uint64_t (*)();
            auto* rowsPassed = reinterpret_cast<PassedFn>(GetProcAddress(module, "VantorraBackdropRowsPassed"));
            EXPECT_NE(rowsPassed, nullptr);
            *passed = rowsPassed != nullptr ? rowsPassed() : 0;
        }
        EndFrames();
        return out;
    };
    for (const SCase& c : cases) {
        std::uint64_t passed = 0, passedApart = 0;
        const std::vector<SPicture> together = frames(c, false, &passed), apart = frames(c, true, &passedApart);
        ASSERT_EQ(together.size(), apart.size());
        for (std::size_t f = 0; f < together.size(); ++f) {
            const auto [pixels, depths] = Differences(together[f], apart[f]);
            EXPECT_EQ(pixels, 0) << c.name << ", frame " << f;
            EXPECT_EQ(depths, 0) << c.name << ", frame " << f;
        }
        // Laid apart no row is passed over. Laid together the top layer is laid from what was
        // kept from frame 6 on (each of its three forms is seen, kept, then laid), and from the
        // frame after the first laid together the clear and the rectangles wait: frames 7 to 11
        // pass over the 59, 61, 60, 59 and 61 rows they cover, unless a sprite came first.
        EXPECT_EQ(passedApart, 0u) << c.name;
        EXPECT_EQ(passed, c.spriteFirst ? 0u : 300u) << c.name;
    }
}

TEST_F(VantorraGroundTest, GroundIsFilledAnewWhenAnyOfItsInputsChanges)
{
    using E = EChange;
    // Frames [from, to) of the whole picture's ground over the water; from frame 3 on the ground
    // call differs from the frames before by `change`.
    auto frames = [&](E change, int from, int to, std::vector<std::uint64_t>* lays) {
        StartFrames("4");
        std::vector<SPicture> out;
        for (int f = from; f < to; ++f) {
            std::vector<GroundVertex> corners = screen;
            IResrcTexture* ground = stage0.Get();
            IResrcTexture* detail = detail4.Get();
            std::vector<std::uint16_t> order = quad;
            const bool changed = f >= 3;
            // Texels written once, before the first changed frame (and again in a fresh engine).
            if (changed && (change == E::Texels || change == E::DetailTexels) && (f == 3 || from == f)) {
                IResrcTexture* written = change == E::Texels ? ground : detail;
                // Of the ground, texels of its second row (the first the quad takes).
                std::uint32_t* texels = written->Lock() + (change == E::Texels ? 9 : 1);
                texels[0] = 0xFF00FFFFu, texels[1] = 0x40FF0000u, texels[2] = 0;
                written->Unlock();
            }
            if (changed) {
                for (GroundVertex& v : corners)
                    switch (change) {
                    case E::Moved:  // the view moved by a pixel: its texels with it
                        v.u0 += 0.8f / kW, v.u1 += 3.5f / kW;
                        break;
                    case E::Zoomed:
                        v.u0 = 0.5f + (v.u0 - 0.5f) * 0.75f, v.v0 = 0.5f + (v.v0 - 0.5f) * 0.75f;
                        break;
                    case E::Tinted:
                        v.colour = &v == &corners[2] ? 0xFFFFFF00u : v.colour;
                        break;
                    case E::Deeper:  // in front of the water's picture at 0.47
                        v.z = 0.46f;
                        break;
                    default:
                        break;
                    }
                if (change == E::OtherGround)
                    ground = other4.Get();
                if (change == E::OtherDetail)
                    detail = other4.Get();
                // The same quad from its second corner: the other diagonal parts it.
                if (change == E::Turned)
                    order = {1, 2, 3, 0};
                if (change == E::Clipped) {
                    in.r2d->SetClipMode(R2D_CLIP_ON);
                    in.r2d->SetClipRect(ClipRect{0, 0, kW, kH - 1});
                }
            }
            Water(f);
            const int old = in.r2d->SetBlendMode(changed && change == E::Added ? R2D_BLEND_ADDITIVE : R2D_BLEND_NORMAL);
            const std::uint64_t before = in.spare->KeptGroundLays();
            in.r2d->DrawGroundQuads(ground, detail, corners.data(), order.data(), 4, 1);
            if (lays)
                lays->push_back(in.spare->KeptGroundLays() - before);
            in.r2d->SetBlendMode(old);
            in.r2d->SetClipMode(R2D_CLIP_OFF);
            out.push_back(Picture());
        }
        EndFrames();
        return out;
    };
    constexpr int kFrames = 6;
    struct Case {
        const char* name;
        E change;
        bool shows = true;  // the picture differs from that of the unchanged call
    };
    for (const Case& c :
         {Case{"moved", E::Moved}, Case{"zoomed", E::Zoomed}, Case{"a corner's colour", E::Tinted},
          Case{"deeper", E::Deeper}, Case{"clipped", E::Clipped}, Case{"texels written", E::Texels},
          Case{"detail texels written", E::DetailTexels}, Case{"another ground", E::OtherGround},
          Case{"another detail", E::OtherDetail}, Case{"turned", E::Turned, false}, Case{"added", E::Added}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint64_t> lays;
        const auto kept = frames(c.change, 0, kFrames, &lays);
        // Filled, kept and laid, laid; then the changed call is filled, kept and laid, laid.
        EXPECT_EQ(lays, (std::vector<std::uint64_t>{0, 1, 1, 0, 1, 1}));
        for (int f = 2; f < kFrames; ++f) {
            const auto fresh = frames(c.change, f, f + 1, nullptr);
            ASSERT_EQ(fresh.size(), 1u);
            EXPECT_EQ(Differences(kept[f], fresh[0]), std::pair(0, 0)) << "frame " << f;
        }
        if (c.shows) {
            EXPECT_NE(kept[3].colours, frames(E::None, 3, 4, nullptr)[0].colours);
        }
    }
}

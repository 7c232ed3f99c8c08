#include "platform/VantorraFixture.h"

TEST_F(VantorraTest, BlendSettingsPutOrAddThePixel)
{
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(8, 8));
    // Half-transparent red over grey 0x40: over gives 0x9F1F1F, added 0xC04040.
    const struct {
        int mode;
        std::uint32_t expected;
    } cases[] = {{R2D_BLEND_NORMAL, 0xFF9F1F1Fu}, {R2D_BLEND_ADDITIVE, 0xFFC04040u}, {R2D_BLEND_BODY, 0xFF9F1F1Fu},
                 {R2D_BLEND_GLOW, 0xFFC04040u},   {R2D_BLEND_OVERLAY, 0xFF9F1F1Fu},  {99, 0xFF9F1F1Fu}};
    for (const auto& c : cases) {
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF404040u, 1.0f, 0);
        const int before = in.r2d->SetBlendMode(c.mode);
        EXPECT_EQ(in.r2d->GetBlendMode(), c.mode);
        in.r2d->SetColor(0x80FF0000u);
        in.r2d->FillRect(0, 0, 4, 4);
        EXPECT_EQ(At(in.spare, 1, 1), c.expected) << "mode " << c.mode;
        EXPECT_EQ(At(in.spare, 5, 5), 0xFF404040u);
        in.r2d->SetBlendMode(before);
    }
    // Added light stops at white.
    in.device->Clear(CLEAR_TARGET, 0xFFF0F0F0u, 1.0f, 0);
    in.r2d->SetBlendMode(R2D_BLEND_ADDITIVE);
    in.r2d->SetColor(0xFF404040u);
    in.r2d->FillRect(0, 0, 4, 4);
    EXPECT_EQ(At(in.spare, 1, 1), 0xFFFFFFFFu);
}

TEST_F(VantorraTest, ARectangleIsPutOverEachPixelByItsAlphaFourAtATimeAsOneAtATime)
{
    Start(VANTORRA_BACKEND_FRAMEBUFFER);
    const std::uint32_t params[14] = {7, 1, 0, 0, 0, 0, 0, 1};
    ASSERT_TRUE(in.device->SetPresentationParameters(params));
    // Seven pixels of the picture (four at a time and three one by one) under colours from clear
    // to opaque; each channel is (colour x alpha + picture x (255 - alpha)) / 255, rounded down,
    // the alpha the larger of the two.
    const std::uint32_t picture[7] = {0xFF000000u, 0xFFFFFFFFu, 0x80402010u, 0x00FF8001u,
                                      0xFF7F7F7Fu, 0x10FEFDFCu, 0xC0123456u};
    const std::uint32_t colours[] = {0x00FFFFFFu, 0x01FFFFFFu, 0x7F80FF00u, 0x80FF0000u,
                                     0xFE0000FFu, 0xFF102030u, 0x40ABCDEFu};
    for (const std::uint32_t colour : colours) {
        in.r2d->SetBlendMode(R2D_BLEND_NORMAL);
        for (int x = 0; x < 7; ++x) {
            // An opaque rectangle is copied: the picture's pixels as they are.
            in.r2d->SetColor(picture[x] | 0xFF000000u);
            in.r2d->FillRect(x, 0, 1, 1);
        }
        in.r2d->SetColor(colour);
        in.r2d->FillRect(0, 0, 7, 1);
        for (int x = 0; x < 7; ++x) {
            const std::uint32_t d = picture[x] | 0xFF000000u, a = colour >> 24;
            std::uint32_t expected = std::max(d >> 24, a) << 24;
            for (int shift = 0; shift < 24; shift += 8)
                expected |= ((((colour >> shift) & 0xFFu) * a + ((d >> shift) & 0xFFu) * (255 - a)) / 255) << shift;
            EXPECT_EQ(At(in.spare, x, 0), expected) << std::hex << "colour " << colour << " pixel " << x;
        }
    }
}

// A picture's texels over the picture and against the depth buffer, each pixel by itself: the
// texel's colour tinted by the constant colour (each channel x / 255, rounded down), put over by
// its alpha (as a rectangle's colour is), skipped where the texel is clear or lies behind.
TEST_F(VantorraTest, PicturesAreDrawnFourPixelsAtATimeAsOneAtATime)
{
    constexpr int kTexels = 19, kWidth = 2 * kTexels;
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(kWidth, 1));
    // Groups of four as the picture is read: two of every kind of alpha, one opaque, one clear,
    // and three left over.
    const std::uint32_t texels[kTexels] = {0x00FFFFFFu, 0xFF102030u, 0x01FFFFFFu, 0x80FF0000u, 0xFE0000FFu,
                                           0x7F80FF00u, 0xFF7F7F7Fu, 0x40ABCDEFu, 0xFF000000u, 0xFFFFFFFFu,
                                           0xFF123456u, 0xFF654321u, 0x00000000u, 0x00FFFFFFu, 0x00808080u,
                                           0x00102030u, 0xC0123456u, 0x00FF00FFu, 0xFF00FF00u};
    TextureParam param;
    param.width = kTexels;
    param.height = 1;
    auto* tex = static_cast<IResrcTexture*>(in.res->Load("four_at_a_time", RESRC_BLANKTEXTURE, &param, 0));
    ASSERT_NE(tex, nullptr);
    std::copy(std::begin(texels), std::end(texels), tex->Lock());
    tex->Unlock();
    param.width = 1;
    auto* dot = static_cast<IResrcTexture*>(in.res->Load("depth_dot", RESRC_BLANKTEXTURE, &param, 0));
    ASSERT_NE(dot, nullptr);
    *dot->Lock() = 0xFF000000u;
    dot->Unlock();
    const auto channelsOf = [](std::uint32_t a, std::uint32_t b, auto&& f) {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= f((a >> shift) & 0xFFu, (b >> shift) & 0xFFu, shift) << shift;
        return out;
    };
    const auto over = [&](std::uint32_t picture, std::uint32_t colour) {
        const std::uint32_t a = colour >> 24;
        return channelsOf(picture, colour, [a](std::uint32_t d, std::uint32_t c, int shift) {
            return shift == 24 ? std::max(d, a) : (c * a + d * (255 - a)) / 255;
        });
    };
    const auto tinted = [&](std::uint32_t texel, std::uint32_t tint) {
        return channelsOf(texel, tint, [](std::uint32_t t, std::uint32_t c, int) { return t * c / 255; });
    };
    // The buffer's depth under each pixel: in front of the picture's 0.5, equal, behind.
    const auto bufferAt = [](int x) { return 0.4f + 0.1f * static_cast<float>(x % 3); };
    ASSERT_EQ(bufferAt(1), 0.5f);
    const struct {
        const char* label;
        int width;  // at its own width the texels are read side by side, else by the column table
        std::uint32_t tint;
        bool depth;
    } cases[] = {
        {"own width", kTexels, 0xFFFFFFFFu, false},       {"own width tinted", kTexels, 0xAA80FF40u, false},
        {"stretched", kWidth, 0xFFFFFFFFu, false},        {"stretched tinted", kWidth, 0x80FF8040u, false},
        {"own width, depth", kTexels, 0xFFFFFFFFu, true}, {"stretched tinted, depth", kWidth, 0xAAFFFFFFu, true}};
    for (const auto& c : cases) {
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        in.r2d->SetColorOp(7);
        in.r2d->SetConstantColor(0xFFFFFFFFu);
        in.r2d->SelectTexture(dot);
        for (int x = 0; x < kWidth; ++x)
            in.r2d->DrawSpriteDepth(x, 0, bufferAt(x), 1, 1, 0.0f, 0, 0, 1, 1);
        std::vector<std::uint32_t> picture(kWidth);
        for (int x = 0; x < kWidth; ++x) {
            picture[std::size_t(x)] = 0xFF000000u | static_cast<std::uint32_t>(x * 0x0B1D07);
            in.r2d->SetColor(picture[std::size_t(x)]);
            in.r2d->FillRect(x, 0, 1, 1);
        }
        in.r2d->SetConstantColor(c.tint);
        in.r2d->SelectTexture(tex);
        if (c.depth)
            in.r2d->DrawSpriteDepth(0, 0, 0.5f, c.width, 1, 0.0f, 0, 0, kTexels, 1);
        else
            in.r2d->BlitScaled(0, 0, c.width, 1, 0, 0, kTexels, 1);
        in.r2d->SetConstantColor(0xFFFFFFFFu);
        int w = 0, h = 0;
        const float* depth = in.spare->DepthBuffer(&w, &h);
        ASSERT_NE(depth, nullptr);
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t expected = picture[std::size_t(x)];
            float expectedDepth = bufferAt(x);
            const std::uint32_t texel = x < c.width ? texels[x * kTexels / c.width] : 0u;
            if ((texel >> 24) != 0 && !(c.depth && 0.5f > bufferAt(x))) {
                expected = over(expected, c.tint == 0xFFFFFFFFu ? texel : tinted(texel, c.tint));
                expectedDepth = c.depth ? 0.5f : expectedDepth;
            }
            EXPECT_EQ(At(in.spare, x, 0), expected) << std::hex << c.label << " pixel " << std::dec << x;
            EXPECT_EQ(depth[x], expectedDepth) << c.label << " pixel " << x;
        }
    }
    tex->Release();
    dot->Release();
}

TEST_F(VantorraTest, RecordingBackendLogsBlendsAndGroundQuads)
{
    Start(VANTORRA_BACKEND_RECORDING);
    EXPECT_EQ(in.r2d->SetBlendMode(R2D_BLEND_ADDITIVE), R2D_BLEND_NORMAL);
    in.r2d->FillRect(1, 2, 3, 4);
    in.r2d->SetBlendMode(R2D_BLEND_NORMAL);
    in.r2d->FillRect(1, 2, 3, 4);
    const GroundVertex quad[4] = {{0, 0, 0.999999f, 0, 0, 0, 0, 0xFFFFFFFFu},
                                  {8, 0, 0.999999f, 0.5f, 0, 2, 0, 0xFFFFFFFFu},
                                  {8, 8, 0.999999f, 0.5f, 0.5f, 2, 2, 0xFFFFFFFFu},
                                  {0, 8, 0.999999f, 0, 0.5f, 0, 2, 0xFFFFFFFFu}};
    const std::uint16_t indices[4] = {0, 1, 2, 3};
    in.r2d->DrawGroundQuads(nullptr, nullptr, quad, indices, 4, 1);
    const auto log = in.spare->CallLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "SetBlendMode 1");
    EXPECT_NE(log[1].find(" blend=1"), std::string::npos) << log[1];
    EXPECT_EQ(log[3].find(" blend="), std::string::npos) << log[3];
    EXPECT_EQ(log[4].substr(0, log[4].find(" |")),
              "DrawGroundQuads 4 1 stage0=- stage1=- (0,0,0.999999,0,0,0,0,FFFFFFFF) (8,0,0.999999,0.5,0,2,0,FFFFFFFF) "
              "(8,8,0.999999,0.5,0.5,2,2,FFFFFFFF) (0,8,0.999999,0,0.5,0,2,FFFFFFFF)");
}

#include "platform/VantorraFixture.h"

TEST_F(VantorraTest, SixteenBitPicturesWithoutGammaAreTakenAsSrgb)
{
    Start(VANTORRA_BACKEND_RECORDING);
    // A grey 0x8080 (colour type 0) and an RGBA pixel (type 6) of 16 bits per sample.
    PutBytes(root / "Textures/grey16.png", NFixture::WritePngRows(1, 1, 16, 0, {0x80, 0x80}, 2));
    PutBytes(root / "Textures/rgba16.png",
             NFixture::WritePngRows(1, 1, 16, 6, {0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}, 8));
    // With a gAMA chunk of 1.0 the samples are linear and come out brighter.
    PutBytes(root / "Textures/linear16.png",
             NFixture::WritePngRows(1, 1, 16, 0, {0x80, 0x80}, 2, {{"gAMA", {0x00, 0x01, 0x86, 0xA0}}}));
    Remount();
    struct Case {
        const char* name;
        std::uint32_t pixel;
    };
    for (const Case& c : {Case{"textures/grey16.png", 0xFF808080u}, Case{"textures/rgba16.png", 0xFF0080FFu}}) {
        SCOPED_TRACE(c.name);
        CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> tex;
        ASSERT_TRUE(tex.Load(in.res, c.name));
        EXPECT_EQ(tex->Pixels()[0], c.pixel);
    }
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> linear;
    ASSERT_TRUE(linear.Load(in.res, "textures/linear16.png"));
    EXPECT_GT(linear->Pixels()[0] & 0xFFu, 0xB0u);
}

TEST_F(VantorraTest, TheImageReaderDecodesFromMemoryAndFromDiscInBothBackends)
{
    const std::vector<std::uint8_t> png =
        NFixture::WritePng(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu});
    const std::string onDisc = (root / "Textures/Tiles.png").string();
    const std::string missing = (root / "Textures/none.png").string();
    auto codeOf = [](auto call) {
        try {
            call()->Release();
        } catch (IBaseException* e) {
            const int code = e->Code();
            e->Release();
            return code;
        }
        return 0;
    };
    for (const std::uint32_t backend : {VANTORRA_BACKEND_RECORDING, VANTORRA_BACKEND_FRAMEBUFFER}) {
        SCOPED_TRACE(backend);
        Start(backend);
        IImage* image = in.device->DecodeImage(png.data(), png.size(), nullptr);
        ASSERT_EQ(image->Width(), 2);
        ASSERT_EQ(image->Height(), 2);
        EXPECT_EQ(image->Pixels()[3], 0x80FFFFFFu);
        image->Release();
        image = in.device->ReadImageFile(onDisc.c_str(), ".png");
        EXPECT_EQ(image->Pixels()[0], 0xFFFF0000u);
        image->Release();
        EXPECT_EQ(codeOf([&] { return in.device->ReadImageFile(missing.c_str(), nullptr); }), ERR_NOT_FOUND);
        EXPECT_EQ(codeOf([&] { return in.device->ReadImageFile(root.c_str(), nullptr); }), ERR_NOT_FOUND);
        EXPECT_EQ(codeOf([&] { return in.device->DecodeImage(png.data(), png.size() / 2, nullptr); }), ERR_BAD_FORMAT);
        EXPECT_EQ(codeOf([&] { return in.device->DecodeImage(png.data(), png.size(), "?.bmp"); }), ERR_BAD_FORMAT);
        if (backend == VANTORRA_BACKEND_RECORDING) {
            std::vector<std::string> decodes;
            for (const std::string& c : in.spare->CallLog())
                if (c.rfind("DecodeImage", 0) == 0 || c.rfind("ReadImageFile", 0) == 0)
                    decodes.push_back(c);
            const std::string n = std::to_string(png.size());
            EXPECT_EQ(decodes,
                      (std::vector<std::string>{"DecodeImage - " + n + " -> 2x2", "DecodeImage .png " + n + " -> 2x2",
                                                "ReadImageFile " + missing + " -> not found",
                                                "ReadImageFile " + root.string() + " -> not found",
                                                "DecodeImage - " + std::to_string(png.size() / 2) + " -> refused",
                                                "DecodeImage ?.bmp " + n + " -> refused"}));
        }
        exitFn();
    }
}

// The scene's eight lights start off; a switch outside 0-7 changes none, and a reset keeps
// whether the light is on.
TEST_F(VantorraTest, TheScenesLightsSwitchByIndexAndAResetKeepsThemOn)
{
    Start(VANTORRA_BACKEND_RECORDING);
    for (int i = -1; i <= 8; ++i)
        EXPECT_FALSE(in.objects->IsLightOn(i)) << i;
    for (const int i : {-1, 0, 7, 8})
        in.objects->EnableLight(i, 1);
    for (int i = -1; i <= 8; ++i)
        EXPECT_EQ(in.objects->IsLightOn(i), i == 0 || i == 7) << i;
    in.objects->ResetLight(0);
    EXPECT_TRUE(in.objects->IsLightOn(0));
    EXPECT_EQ(in.spare->CallLog().back(), "ResetLight 0");
    in.objects->EnableLight(7, 0);
    EXPECT_FALSE(in.objects->IsLightOn(7));
}

TEST_F(VantorraTest, RecordingBackendLogsCallsWithState)
{
    Start(VANTORRA_BACKEND_RECORDING);
    EXPECT_EQ(in.spare->Backend(), VANTORRA_BACKEND_RECORDING);
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> tex;
    ASSERT_TRUE(tex.Load(in.res, "textures\\TILES.PNG"));
    EXPECT_EQ(tex->Width(), 2);
    EXPECT_EQ(tex->Height(), 2);
    EXPECT_EQ(tex->Pixels()[1], 0xFF00FF00u);
    EXPECT_EQ(tex->Pixels()[3], 0x80FFFFFFu);
    EXPECT_EQ(tex->Ping(), 1u);

    in.r2d->SetClipMode(R2D_CLIP_ON);
    in.r2d->SetClipRect(ClipRect{10, 10, 100, 100});
    EXPECT_EQ(in.r2d->SetConstantColor(0x80FFFFFFu), 0xFFFFFFFFu);
    in.r2d->SetZ(0.5f);
    in.r2d->SelectTexture(tex.Get());
    in.r2d->Blit(20, 30, 0, 0, 2, 2);
    const auto log = in.spare->CallLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Blit 20 30 0 0 2 2 tex=textures\\TILES.PNG | z=0.5 op=4 cc=80FFFFFF clip=1:10,10,100,100");

    CResrcButtler<IResrcFont, RESRC_BITMAPFONT, 0> font;
    ASSERT_TRUE(font.Load(in.res, "small", "fonts/small.png"));
    EXPECT_EQ(font->CharWidth(), 2);
    in.r2d->SelectFont(font.Get());
    FontRect measured;
    in.r2d->TextOut("abc", false, &measured);
    EXPECT_EQ(measured.right, 6);
    EXPECT_EQ(measured.bottom, 2);

    CResrcButtler<IResrcData, RESRC_DATA, 0> data;
    ASSERT_TRUE(data.Load(in.res, "scenes/bad.txt"));
    EXPECT_EQ(data->Size(), 5u);
    EXPECT_FALSE(data.Load(in.res, "missing.bin"));
    EXPECT_EQ(in.spare->Framebuffer(nullptr, nullptr), nullptr);
}

TEST_F(VantorraTest, FramebufferBackendDrawsBlits)
{
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(64, 32));
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> tex;
    ASSERT_TRUE(tex.Load(in.res, "Textures/Tiles.png"));
    in.r2d->BeginBatch();
    in.r2d->SelectTexture(tex.Get());
    in.r2d->Blit(4, 2, 0, 0, 2, 2);
    in.r2d->BlitScaled(10, 10, 4, 4, 0, 0, 1, 1);
    in.r2d->EndBatch();
    int w = 0;
    int h = 0;
    const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
    ASSERT_NE(fb, nullptr);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 32);
    EXPECT_EQ(fb[2 * 64 + 4], 0xFFFF0000u);
    EXPECT_EQ(fb[3 * 64 + 4], 0xFF0000FFu);
    EXPECT_EQ(fb[13 * 64 + 13], 0xFFFF0000u);  // the red texel stretched to 4 x 4
    EXPECT_EQ(fb[0], 0xFF000000u);
    EXPECT_TRUE(in.spare->CallLog().empty());
    // Places and sizes at the ends of the number range draw what of them lies in the picture,
    // pictures and depth sprites alike: nothing past the right end, the rest of the row from a
    // rectangle reaching that far.
    constexpr int most = std::numeric_limits<int>::max();
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    in.r2d->BlitScaled(most - 4, 0, 100, 4, 0, 0, 1, 1);
    in.r2d->DrawSpriteDepth(most - 4, 4, 0.5f, 100, 4, 0.0f, 0, 0, 1, 1);
    EXPECT_EQ(std::count(fb, fb + 64 * 32, 0xFFFF0000u), 0);
    in.r2d->BlitScaled(60, 20, most, 2, 1, 0, 1, 1);
    in.r2d->DrawSpriteDepth(62, 24, 0.5f, most, 2, 0.0f, 1, 0, 1, 1);
    EXPECT_EQ(std::count(fb, fb + 64 * 32, 0xFF00FF00u), 2 * 4 + 2 * 2);
    EXPECT_EQ(fb[21 * 64 + 63], 0xFF00FF00u);
    EXPECT_EQ(fb[21 * 64 + 59], 0xFF000000u);
}

// A render target made by name: the device draws into it while it is set (its own whole
// viewport, the picture untouched) and into the picture again once it is taken back; the format
// check and the resource refuse what the device cannot draw into.
TEST_F(VantorraTest, ARenderTargetTakesTheDrawingUntilThePictureIsBack)
{
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(64, 32));
    EXPECT_TRUE(in.r3d->CheckRenderTargetFormat(FORMAT_X8R8G8B8));
    EXPECT_TRUE(in.r3d->CheckRenderTargetFormat(FORMAT_A8R8G8B8));
    EXPECT_FALSE(in.r3d->CheckRenderTargetFormat(FORMAT_X8R8G8B8 + 1));
    for (const TextureParam bad : {TextureParam{16, 8, 23, 1}, TextureParam{0, 8, 22, 1}, TextureParam{4097, 8, 22, 1}})
        EXPECT_EQ(in.res->Load("Target", RESRC_RENDERTARGET, &bad, 0), nullptr);
    const TextureParam param{16, 8, FORMAT_X8R8G8B8, 1};
    CResrcButtler<IResrcTexture, RESRC_RENDERTARGET, 0> target;
    ASSERT_TRUE(target.Load(in.res, "SpecialFxTexture", &param));
    EXPECT_STREQ(target->Name(), "SpecialFxTexture");
    EXPECT_EQ(target->Pixels()[0], 0xFF000000u);
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> tex;
    ASSERT_TRUE(tex.Load(in.res, "Textures/Tiles.png"));
    EXPECT_FALSE(in.device->SetRenderTarget(tex.Get()));
    EXPECT_EQ(in.device->GetRenderTarget(), nullptr);

    ASSERT_TRUE(in.device->SetRenderTarget(target.Get()));
    EXPECT_EQ(in.device->GetRenderTarget(), target.Get());
    EXPECT_EQ(in.device->GetViewport().width, 16);
    EXPECT_EQ(in.device->GetViewport().height, 8);
    in.device->Clear(CLEAR_TARGET, 0xFF102030u, 1.0f, 0);
    in.r2d->SelectTexture(tex.Get());
    in.r2d->BlitScaled(0, 0, 2, 2, 0, 0, 1, 1);
    ASSERT_TRUE(in.device->SetRenderTarget(nullptr));
    EXPECT_EQ(in.device->GetViewport().width, 64);
    const std::uint32_t* t = target->Pixels();
    EXPECT_EQ(t[0], 0xFFFF0000u);
    EXPECT_EQ(t[1 * 16 + 1], 0xFFFF0000u);
    EXPECT_EQ(t[7 * 16 + 15], 0xFF102030u);
    int w = 0, h = 0;
    const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
    ASSERT_EQ(w, 64);
    EXPECT_EQ(std::count(fb, fb + 64 * 32, 0xFF000000u), 64 * 32);
    // The target drawn onto the picture like any texture.
    in.r2d->SelectTexture(target.Get());
    in.r2d->Blit(10, 10, 0, 0, 16, 8);
    EXPECT_EQ(fb[10 * 64 + 10], 0xFFFF0000u);
    EXPECT_EQ(fb[17 * 64 + 25], 0xFF102030u);
    // Released by its owner while set, the target lives on until the picture is back.
    ASSERT_TRUE(in.device->SetRenderTarget(target.Get()));
    target.Reset();
    EXPECT_TRUE(in.device->SetRenderTarget(nullptr));
    EXPECT_EQ(in.spare->Framebuffer(&w, &h)[10 * 64 + 10], 0xFFFF0000u);
}

TEST_F(VantorraTest, SpriteBlendAddsAndFadeBlendCoversByAlpha)
{
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(16, 8));
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> tex;
    ASSERT_TRUE(tex.Load(in.res, "Textures/Tiles.png"));
    const struct {
        int mode;
        std::uint32_t pixel;
    } cases[] = {{R2D_BLEND_NORMAL, 0xFFFF0000u},
                 {2, 0xFFFF2020u},
                 {7, 0xFFFF0000u},
                 {R2D_BLEND_ADDITIVE, 0xFFFF2020u},
                 {3, 0xFFFF0000u}};
    for (const auto& c : cases) {
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF202020u, 1.0f, 0);
        in.r2d->BeginBatch();
        const int old = in.r2d->SetBlendMode(c.mode);
        in.r2d->SelectTexture(tex.Get());
        in.r2d->Blit(4, 2, 0, 0, 1, 1);  // the red texel
        in.r2d->EndBatch();
        in.r2d->SetBlendMode(old);
        int w = 0;
        int h = 0;
        const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
        ASSERT_NE(fb, nullptr);
        EXPECT_EQ(fb[2 * 16 + 4], c.pixel) << "blend " << c.mode;
    }
}

TEST_F(VantorraTest, ScenesLoadIntoTheGraphAndBadOnesThrow)
{
    Start(VANTORRA_BACKEND_RECORDING);
    auto* node = static_cast<ITransformationNode*>(in.objects->Create(OBJ_TRANSFORMATION));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsOfType(OBJ_TRANSFORMATION));
    EXPECT_EQ(node->LocalMatrix()[0], 1.0f);
    node->SetName("harbour_base");
    in.objects->LoadScene("scenes/harbour.txt", node);
    ITransformationNode* sail = in.objects->Find("sail", OBJ_GEOMETRY, node);
    ASSERT_NE(sail, nullptr);
    EXPECT_STREQ(sail->Parent()->Name(), "mast");
    EXPECT_EQ(in.objects->Find("sail", OBJ_TRANSFORMATION, node), nullptr);
    EXPECT_STREQ(node->FirstChild()->NextSibling()->Name(), "buoy");
    EXPECT_EQ(node->FirstChild()->NextSibling()->NextSibling(), nullptr);  // the last child
    ASSERT_NE(node->Parent(), nullptr);  // the root, which has no parent
    EXPECT_EQ(node->Parent()->Parent(), nullptr);
    EXPECT_EQ(node->Parent()->NextSibling(), nullptr);
    EXPECT_EQ(in.objects->Find(nullptr, OBJ_GEOMETRY, node), nullptr);

    try {
        in.objects->LoadScene("scenes/bad.txt", node);
        FAIL() << "no exception";
    } catch (IBaseException* e) {
        EXPECT_EQ(e->Code(), ERR_BAD_FORMAT);
        e->Release();
    }
    in.objects->DestroyNode(node);
    EXPECT_EQ(in.objects->Find("sail", OBJ_GEOMETRY, nullptr), nullptr);
    EXPECT_EQ(in.objects->Create(99), nullptr);

    IGenericException* made = in.errors->Create(ERR_TYPE_MISMATCH, "VanAutoPtr", 67);
    EXPECT_EQ(made->Code(), 12);
    made->Release();
}

// A scene is a node right below the world root; only such a node of the exact name is selected,
// anything else is the engine's not-found error with the selection kept.
TEST_F(VantorraTest, TheSelectedSceneIsARootNodeOfThatNameAndMissingOnesThrow)
{
    Start(VANTORRA_BACKEND_RECORDING);
    EXPECT_STREQ(in.objects->SelectedScene(), "");
    auto node = [&](int type, const char* name) {
        auto* n = static_cast<ITransformationNode*>(in.objects->Create(type));
        n->SetName(name);
        return n;
    };
    ITransformationNode* town = node(OBJ_TRANSFORMATION, "Scene_Tarvo");
    ITransformationNode* perma = node(OBJ_TRANSFORMATION, "Scene_Tarvo_Perma");
    in.objects->Attach(node(OBJ_TRANSFORMATION, "Scene_Inner"), town);
    node(OBJ_GEOMETRY, "Scene_Shape");
    in.objects->SelectScene("Scene_Tarvo");
    EXPECT_STREQ(in.objects->SelectedScene(), "Scene_Tarvo");
    in.objects->SelectScene("Scene_Tarvo_Perma");
    EXPECT_STREQ(in.objects->SelectedScene(), "Scene_Tarvo_Perma");

    for (const char* missing : {"Scene_Inner", "Scene_Shape", "scene_tarvo", "Scene_Tarv", "", "Scene_Gone"}) {
        try {
            in.objects->SelectScene(missing);
            ADD_FAILURE() << missing << ": no exception";
        } catch (IBaseException* e) {
            EXPECT_EQ(e->Code(), ERR_NOT_FOUND) << missing;
            EXPECT_NE(std::string(e->Text()).find(std::string("Scene: ") + missing), std::string::npos) << e->Text();
            e->Release();
        }
        EXPECT_STREQ(in.objects->SelectedScene(), "Scene_Tarvo_Perma") << missing;
    }
    in.objects->SelectScene("Scene_Tarvo");
    in.objects->DestroyNode(perma);  // another scene's end keeps the selection
    EXPECT_STREQ(in.objects->SelectedScene(), "Scene_Tarvo");
    in.objects->DestroyNode(town);
    EXPECT_STREQ(in.objects->SelectedScene(), "");
    ITransformationNode* again = node(OBJ_TRANSFORMATION, "Scene_Tarvo");
    in.objects->SelectScene("Scene_Tarvo");
    EXPECT_EQ(in.objects->Find("Scene_Tarvo", OBJ_TRANSFORMATION, nullptr), again);
    in.objects->ResetWorld();
    EXPECT_STREQ(in.objects->SelectedScene(), "");
}

TEST_F(VantorraTest, TrueTypeFontsMeasureThroughFreeType)
{
    const fs::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(system))
        GTEST_SKIP() << "no TrueType font on this machine";
    fs::copy_file(system, root / "Fonts/sans.ttf");
    std::ofstream(root / "Fonts/empty.ttf", std::ios::binary).close();
    ASSERT_EQ(arc_AppendArchive(container, root.c_str()), 1);  // index the folder again
    Start(VANTORRA_BACKEND_FRAMEBUFFER);
    TrueTypeParam param;
    param.size = 16;
    param.source = "fonts/SANS.TTF";
    CResrcButtler<IResrcFont, RESRC_TRUETYPEFONT, 0> font;
    ASSERT_TRUE(font.Load(in.res, "sans16", &param));
    EXPECT_GT(font->Ascent(), 0);
    EXPECT_LT(font->Descent(), 0);
    const FontRect one = font->Measure(u"i", 1);
    const FontRect many = font->Measure(u"iiii", 4);
    EXPECT_EQ(many.right, 4 * one.right);
    in.r2d->SelectFont(font.Get());
    in.r2d->SetColor(0xFFFFFFFFu);
    // The text position is the start of the base line: "W" stands above it.
    in.r2d->SetTextPos(0, 20);
    in.r2d->TextOut("W", true, nullptr);
    int w = 0;
    int h = 0;
    const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
    bool above = false;
    for (int i = w * (20 - font->Ascent()); i < w * 20 && !above; ++i)
        above = (fb[i] & 0xFFFFFF) != 0;
    EXPECT_TRUE(above);
    bool below = false;
    for (int i = w * 20; i < w * 40 && !below; ++i)
        below = (fb[i] & 0xFFFFFF) != 0;
    EXPECT_FALSE(below);
    param.source = "fonts/missing.ttf";
    EXPECT_FALSE(font.Load(in.res, "missing", &param));
    // A face is made from 1 to 512 pixels; a size outside and an empty file are refused.
    param.source = "fonts/sans.ttf";
    for (const int size : {1, 512, 0, 513, -1}) {
        param.size = size;
        CResrcButtler<IResrcFont, RESRC_TRUETYPEFONT, 0> sized;
        EXPECT_EQ(sized.Load(in.res, ("sans" + std::to_string(size)).c_str(), &param), size >= 1 && size <= 512)
            << size;
    }
    param.size = 16;
    param.source = "fonts/empty.ttf";
    EXPECT_FALSE(font.Load(in.res, "empty", &param));
}

// A bitmap font's glyph is its whole cell of the 16 x 16 grid, the bottom row with it, and nothing
// of the cells beside or below: the glyph stands on the base line.
TEST_F(VantorraTest, ABitmapGlyphPutsEveryRowOfItsCellDownToTheBottomOne)
{
    // 64 x 64 pixels: cells of 4 x 4. 'A' (65) is column 1 of row 4; '@', 'B' and 'Q' around it are lit.
    std::vector<std::uint32_t> glyphs(64 * 64, 0u);
    auto put = [&](unsigned c, int x, int y) {
        glyphs[static_cast<std::size_t>((c / 16) * 4 + y) * 64 + (c % 16) * 4 + x] = 0xFFFFFFFFu;
    };
    for (const unsigned around : {64u, 66u, 81u})
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                put(around, x, y);
    put(65, 0, 0);
    put(65, 1, 3);
    put(65, 2, 3);
    PutBytes(root / "Fonts/cells.png", NFixture::WritePng(64, 64, glyphs));
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(32, 16));
    CResrcButtler<IResrcFont, RESRC_BITMAPFONT, 0> font;
    ASSERT_TRUE(font.Load(in.res, "cells", "fonts/cells.png"));
    EXPECT_EQ(font->CharHeight(), 4);
    in.device->Clear(CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    in.r2d->SelectFont(font.Get());
    in.r2d->SetColor(0xFFFFFFFFu);
    in.r2d->SetTextPos(8, 12);
    in.r2d->TextOut("A", true, nullptr);
    int w = 0;
    int h = 0;
    const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
    ASSERT_EQ(w, 32);
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((fb[y * w + x] & 0xFFFFFFu) != 0)
                lit.emplace_back(x, y);
    // The top-left pixel and the two of the bottom row, which ends one above the base line.
    EXPECT_EQ(lit, (std::vector<std::pair<int, int>>{{8, 8}, {9, 11}, {10, 11}}));
}

// A text under the clip puts exactly the pixels of the same text drawn without it that lie inside
// the clip, in the normal and in the added blend; the clip's edges cut through the letters.
TEST_F(VantorraTest, ATextIsCutByTheClipPixelForPixel)
{
    const fs::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(system))
        GTEST_SKIP() << "no TrueType font on this machine";
    fs::copy_file(system, root / "Fonts/sans.ttf");
    ASSERT_NO_FATAL_FAILURE(StartFramebuffer(64, 32));
    TrueTypeParam param;
    param.size = 16;
    param.source = "fonts/sans.ttf";
    CResrcButtler<IResrcFont, RESRC_TRUETYPEFONT, 0> font;
    ASSERT_TRUE(font.Load(in.res, "sans16", &param));
    in.r2d->SelectFont(font.Get());
    const ClipRect clip{9, 10, 30, 17};
    for (const int blend : {R2D_BLEND_NORMAL, R2D_BLEND_ADDITIVE}) {
        const auto draw = [&](bool clipped) {
            in.device->Clear(CLEAR_TARGET, 0xFF204060u, 1.0f, 0);
            in.r2d->SetBlendMode(blend);
            in.r2d->SetClipMode(clipped ? R2D_CLIP_ON : R2D_CLIP_OFF);
            in.r2d->SetClipRect(clip);
            in.r2d->SetColor(0xC0FFE080u);
            in.r2d->SetTextPos(2, 20);
            in.r2d->TextOut("WMW", true, nullptr);
            in.r2d->SetClipMode(R2D_CLIP_OFF);
            in.r2d->SetBlendMode(R2D_BLEND_NORMAL);
            int w = 0, h = 0;
            const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
            return std::vector<std::uint32_t>(fb, fb + w * h);
        };
        const std::vector<std::uint32_t> whole = draw(false), cut = draw(true);
        int inside = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inClip = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                const std::uint32_t p = cut[std::size_t(y * 64 + x)];
                EXPECT_EQ(p, inClip ? whole[std::size_t(y * 64 + x)] : 0xFF204060u)
                    << "blend " << blend << " at " << x << " " << y;
                inside += inClip && p != 0xFF204060u ? 1 : 0;
            }
        EXPECT_GT(inside, 0) << "blend " << blend;
        // The letters reach past every edge of the clip: each cut takes pixels away.
        int past[4] = {};
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                if (whole[std::size_t(y * 64 + x)] != 0xFF204060u) {
                    past[0] += x < clip.left ? 1 : 0;
                    past[1] += x >= clip.right ? 1 : 0;
                    past[2] += y < clip.top ? 1 : 0;
                    past[3] += y >= clip.bottom ? 1 : 0;
                }
        for (int edge = 0; edge < 4; ++edge)
            EXPECT_GT(past[edge], 0) << "edge " << edge;
    }
}

// Each resource refusal on a request that fails only its check: a picture's side and a new
// texture's side at their edges (4096 loads, 0 and 4097 do not), a font file that is no font, a
// font of one size asked for another, a kind the manager does not know; the loads just inside
// each edge succeed.
TEST_F(VantorraTest, EachResourceRefusalFailsOnlyItsCheck)
{
    const auto plain = [](int w, int h) {
        return NFixture::WritePng(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xFF336699u));
    };
    PutBytes(root / "Textures/wide.png", plain(4096, 1));
    PutBytes(root / "Textures/wider.png", plain(4097, 1));
    PutBytes(root / "Textures/tall.png", plain(1, 4096));
    PutBytes(root / "Textures/taller.png", plain(1, 4097));
    const std::string text = "This is a plain text and no font at all.\n";
    PutBytes(root / "Fonts/text.ttf", std::vector<std::uint8_t>(text.begin(), text.end()));
    // A bitmap font of one size, 8 pixels: FreeType reads it, but makes no face of another size.
    std::string fixed = "STARTFONT 2.1\nFONT -tm2-fixed-medium-r-normal--8-80-72-72-c-80-iso10646-1\n"
                        "SIZE 8 72 72\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 3\nPIXEL_SIZE 8\n"
                        "FONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
                        "SWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n";
    for (const char* row : {"FF", "81", "81", "81", "81", "81", "81", "FF"})
        fixed += std::string(row) + "\n";
    fixed += "ENDCHAR\nENDFONT\n";
    PutBytes(root / "Fonts/fixed.bdf", std::vector<std::uint8_t>(fixed.begin(), fixed.end()));
    Start(VANTORRA_BACKEND_RECORDING);
    Remount();
    auto loads = [&](const char* name, int kind, const void* param) {
        IResource* r = in.res->Load(name, kind, param, 0);
        if (!r)
            return false;
        r->Release();
        return true;
    };
    const struct {
        const char* label;
        const char* name;
        bool loads;
    } pictures[] = {{"4096 wide", "textures/wide.png", true},
                    {"4097 wide", "textures/wider.png", false},
                    {"4096 tall", "textures/tall.png", true},
                    {"4097 tall", "textures/taller.png", false}};
    for (const auto& c : pictures)
        for (const int kind : {RESRC_TEXTURE, RESRC_TRITEXTURE})
            EXPECT_EQ(loads(c.name, kind, nullptr), c.loads) << c.label << " kind " << kind;
    const struct {
        std::int32_t width, height;
        bool loads;
    } sides[] = {{1, 1, true},  {4096, 1, true},  {1, 4096, true},  {0, 1, false},
                 {1, 0, false}, {4097, 1, false}, {1, 4097, false}, {-1, 1, false}};
    for (const auto& c : sides)
        for (const int kind : {RESRC_NEWTEXTURE, RESRC_BLANKTEXTURE}) {
            TextureParam param;
            param.width = c.width;
            param.height = c.height;
            EXPECT_EQ(loads("made", kind, &param), c.loads) << c.width << " x " << c.height << " kind " << kind;
        }
    EXPECT_FALSE(loads("made", RESRC_NEWTEXTURE, nullptr));
    // The bytes are there and the size is good: only FreeType refuses them.
    TrueTypeParam font;
    font.size = 16;
    font.source = "fonts/text.ttf";
    EXPECT_FALSE(loads("text16", RESRC_TRUETYPEFONT, &font));
    font.source = "fonts/fixed.bdf";
    for (const int size : {7, 8, 9}) {
        font.size = size;
        EXPECT_EQ(loads(("fixed" + std::to_string(size)).c_str(), RESRC_TRUETYPEFONT, &font), size == 8) << size;
    }
    EXPECT_FALSE(loads("textures/wide.png", 99, nullptr));
    EXPECT_FALSE(loads("textures/wide.png", RESRC_TEXTURE + 100, nullptr));
}

// A sea-map renderer made while the engine ran reads no tile list once the engine has stopped.
TEST_F(VantorraTest, ASeaMapRendererReadsNoTileListOnceTheEngineStopped)
{
    const std::string list = "size 64 32 32\n";
    PutBytes(root / "Map/tiles.txt", std::vector<std::uint8_t>(list.begin(), list.end()));
    const auto create =
        reinterpret_cast<VantorraCreateSeaMapRendererFn>(GetProcAddress(module, "VantorraCreateSeaMapRenderer"));
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create(), nullptr);  // no engine yet
    Start(VANTORRA_BACKEND_RECORDING);
    Remount();
    ISeaMapRenderer* map = create();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->Create("map", 64, 32, 100));
    exitFn();
    EXPECT_FALSE(map->Create("map", 64, 32, 100));
    map->Draw(0, 0, 0, 0);  // draws nothing, and nowhere
    map->Release();
}

// A tile list whose map is wider or higher than an int is refused; the tile counts of the largest
// sizes are worked out without overflowing.
TEST_F(VantorraTest, ATileListOfAMapBeyondAnIntIsRefused)
{
    const auto create =
        reinterpret_cast<VantorraCreateSeaMapRendererFn>(GetProcAddress(module, "VantorraCreateSeaMapRenderer"));
    ASSERT_NE(create, nullptr);
    Start(VANTORRA_BACKEND_RECORDING);
    const struct {
        const char* list;
        bool made;
    } cases[] = {
        {"size 64 32 32\n", true},
        {"size 2147483647 1 32\n", false},  // an int, but too many tiles
        {"size 2147483648 1 32\n", false},
        {"size 1 2147483648 32\n", false},
        {"size 9223372036854775807 9223372036854775807 32\n", false},
    };
    for (const auto& c : cases) {
        const std::string list = c.list;
        PutBytes(root / "Map/tiles.txt", std::vector<std::uint8_t>(list.begin(), list.end()));
        Remount();
        ISeaMapRenderer* map = create();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->Create("map", 64, 32, 100), c.made) << c.list;
        map->Release();
    }
}

TEST_F(VantorraTest, StartWithAnotherInterfaceVersionThrows)
{
    try {
        enter(0x1234, 0, 1, 0, &in.errors, &in.device, &in.r2d, &in.r3d, &in.res, &in.objects, &in.spare, 1);
        FAIL() << "no exception";
    } catch (IBaseException* e) {
        e->Release();
    }
}

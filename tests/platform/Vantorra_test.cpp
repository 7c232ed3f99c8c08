#include "OrvaneArchive.h"
#include "Vantorra.h"
#include "VantorraShadow.h"
#include "Win32System.h"

#include "support/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace NVantorra;

namespace {

void PutBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Interfaces {
    IErrorFactory* errors = nullptr;
    IDevice* device = nullptr;
    IRenderer2D* r2d = nullptr;
    IRenderer3D* r3d = nullptr;
    IResourceManager* res = nullptr;
    IObjectFactory* objects = nullptr;
    IEngineSpare* spare = nullptr;
};

struct VantorraTest : ::testing::Test {
    HMODULE module = nullptr;
    EnterVantorraFn enter = nullptr;
    ExitVantorraFn exitFn = nullptr;
    fs::path root;
    arc_container container = 0;
    Interfaces in;

    void SetUp() override
    {
        module = LoadLibraryA("Vantorra.dll");
        ASSERT_NE(module, nullptr) << NWin32::ModulePath("Vantorra.dll");
        enter = reinterpret_cast<EnterVantorraFn>(GetProcAddress(module, "EnterVantorra"));
        exitFn = reinterpret_cast<ExitVantorraFn>(GetProcAddress(module, "ExitVantorra"));
        ASSERT_TRUE(enter && exitFn);
        root = fs::temp_directory_path() /
               ("tm2van-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        fs::remove_all(root);
        // A 2x2 picture: red, green / blue, half-transparent white.
        PutBytes(root / "Textures/Tiles.png",
                 NFixture::WritePng(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu}));
        std::vector<std::uint32_t> glyphs(32 * 32, 0xFFFFFFFFu);  // 16 x 16 cells of 2 x 2
        PutBytes(root / "Fonts/small.png", NFixture::WritePng(32, 32, glyphs));
        const std::string scene = "# a scene\nnode ship\n  geometry hull\n  node mast\n    geometry sail\nnode buoy\n";
        PutBytes(root / "Scenes/harbour.txt", std::vector<std::uint8_t>(scene.begin(), scene.end()));
        PutBytes(root / "Scenes/bad.txt", {'n', 'o', 'd', 'e', '\n'});
        container = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_ARCHIVES_ONLY);
        ASSERT_EQ(arc_AppendArchive(container, root.c_str()), 1);
    }
    void TearDown() override
    {
        if (exitFn)
            exitFn();
        arc_ReleaseContainer(container);
        if (module)
            FreeLibrary(module);
        fs::remove_all(root);
    }
    void Start(std::uint32_t backend)
    {
        ASSERT_EQ(enter(VANTORRA_INTERFACE_VERSION, backend, 1, 0, &in.errors, &in.device, &in.r2d, &in.r3d, &in.res,
                        &in.objects, &in.spare, 1),
                  1);
        in.res->SetContainer(container);
    }
    // The framebuffer backend on a picture of width x height, the files written so far taken in;
    // with `threads`, that many raster threads.
    void StartFramebuffer(int width, int height, const char* threads = nullptr)
    {
        if (threads)
            setenv("TM2_RASTER_THREADS", threads, 1);
        Start(VANTORRA_BACKEND_FRAMEBUFFER);
        if (threads) {
            unsetenv("TM2_RASTER_THREADS");
            EXPECT_EQ(in.spare->RasterThreads(), std::atoi(threads));
        }
        ASSERT_NE(in.device, nullptr);
        ASSERT_NO_FATAL_FAILURE(Remount());
        const std::uint32_t params[14] = {
            static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0, 0, 0, 0, 0, 1};
        ASSERT_TRUE(in.device->SetPresentationParameters(params));
    }
    // The framebuffer backend on a picture of w x h, the files written so far taken in and the
    // scene file loaded at the root; its camera "view" into *camera when asked (null without one).
    void StartScene(const char* file, std::uint32_t w, std::uint32_t h, IEngineObject** camera = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(StartFramebuffer(static_cast<int>(w), static_cast<int>(h)));
        in.objects->LoadScene(file, nullptr);
        if (camera)
            *camera = in.objects->Find("view", OBJ_CAMERA, nullptr);
    }
    // The picture of the scene through the camera on a cleared picture and depth buffer.
    std::vector<std::uint32_t> Render(IEngineObject* camera)
    {
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        EXPECT_TRUE(in.r3d->SetProjection(camera, 0.1f));
        in.r3d->RenderScene(camera);
        int w = 0, h = 0;
        const std::uint32_t* fb = in.spare->Framebuffer(&w, &h);
        return std::vector<std::uint32_t>(fb, fb + w * h);
    }
    // Files written after the start: a new container over the folder takes them in.
    void Remount()
    {
        arc_ReleaseContainer(container);
        container = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_ARCHIVES_ONLY);
        ASSERT_EQ(arc_AppendArchive(container, root.c_str()), 1);
        in.res->SetContainer(container);
    }
};

}  // namespace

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

namespace {

// The framebuffer picture's pixel.
std::uint32_t At(IEngineSpare* spare, int x, int y)
{
    int w = 0;
    int h = 0;
    const std::uint32_t* fb = spare->Framebuffer(&w, &h);
    return fb ? fb[y * w + x] : 0;
}

// What a ground pixel gives over the picture's pixel dst: the ground texel g times twice the
// detail texel d in each channel (stopping at 255), over dst by g's alpha.
std::uint32_t GroundOver(std::uint32_t dst, std::uint32_t g, std::uint32_t d)
{
    std::uint32_t src = g & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        src |= std::min<std::uint32_t>(255, ((g >> shift) & 0xFF) * ((d >> shift) & 0xFF) * 2 / 255) << shift;
    const std::uint32_t a = src >> 24;
    std::uint32_t out = std::max(dst >> 24, a) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((src >> shift) & 0xFF) * a + ((dst >> shift) & 0xFF) * (255 - a)) / 255) << shift;
    return out;
}

}  // namespace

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
            depths += std::memcmp(&one.second[i], &four.second[i], sizeof(float)) != 0 ? 1 : 0;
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
            depths += std::memcmp(&a.depths[i], &b.depths[i], sizeof(float)) != 0 ? 1 : 0;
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

namespace {

void PutText(const fs::path& p, const std::string& text)
{
    PutBytes(p, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Loads one scene text under a fresh world: true when it loads, false when it is refused as
// badly formed (and then the world is left as it was).
bool LoadsAsScene(VantorraTest& t, const std::string& text)
{
    PutText(t.root / "Scenes/track.txt", text);
    t.Remount();
    t.in.objects->ResetWorld();
    try {
        t.in.objects->LoadScene("scenes/track.txt", nullptr);
    } catch (IBaseException* e) {
        EXPECT_EQ(e->Code(), ERR_BAD_FORMAT);
        e->Release();
        EXPECT_EQ(t.in.objects->WorldRoot()->FirstChild(), nullptr) << "a refused file adds nothing";
        return false;
    }
    return true;
}

}  // namespace

TEST_F(VantorraTest, KeyLinesGiveANodeItsTrackAndBadOnesAreRefused)
{
    Start(VANTORRA_BACKEND_RECORDING);
    struct Case {
        const char* text;
        bool good;
    };
    for (const Case& c : {
             Case{"node n\n  key 0 1 2 3\n", true},
             Case{"node n\n  key 0 1 2 3\n  key 10 1 2 3\n  loop\n", true},
             Case{"geometry g box 0 0 0 1 1 1 FF0000\n  key 0 1 2 3\n", true},
             Case{"node n\n  key 0 1 2 3\n  node child\n", true},  // children follow the keys
             Case{"key 0 1 2 3\n", false},  // no object above it
             Case{"camera c\n  key 0 1 2 3\n", false},  // a camera has no track
             Case{"node n\n  key 0 1 2\n", false},  // three numbers after the time
             Case{"node n\n  key 0 1 2 3 4\n", false},
             Case{"node n\n  key -1 1 2 3\n", false},  // times from 0 ...
             Case{"node n\n  key 1000000 1 2 3\n", true},  // ... to 1000 s
             Case{"node n\n  key 1000001 1 2 3\n", false},
             Case{"node n\n  key 1.5 1 2 3\n", false},  // whole milliseconds
             Case{"node n\n  key 10 1 2 3\n  key 10 1 2 3\n", false},  // strictly ascending
             Case{"node n\n  key 10 1 2 3\n  key 9 1 2 3\n", false},
             Case{"node n\n  key 0 1 2 x\n", false},
             Case{"node n\n  key 0 1 2 1000001\n", false},
             Case{"node n\n  key 0 1 2 3\n  loop\n", false},  // a loop needs two keys
             Case{"node n\n  key 0 1 2 3\n  key 5 1 2 3\n  loop\n  loop\n", false},
             Case{"node n\n  key 0 1 2 3\n  key 5 1 2 3\n  loop now\n", false},
         }) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LoadsAsScene(*this, c.text), c.good);
    }
    // One key places the node; it does not move.
    ASSERT_TRUE(LoadsAsScene(*this, "node n\n  key 0 1 2 3\n  geometry g box 0 0 0 1 1 1 FF0000\n"));
    ITransformationNode* g = in.objects->Find("g", OBJ_GEOMETRY, nullptr);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->WorldMatrix()[12], 1.0f);
    EXPECT_EQ(g->WorldMatrix()[13], 2.0f);
    EXPECT_EQ(g->WorldMatrix()[14], 3.0f);
    in.objects->AdvanceTracks(nullptr, 5000);
    EXPECT_EQ(g->WorldMatrix()[12], 1.0f);
}

TEST_F(VantorraTest, TracksMoveBetweenTheirKeysHoldAtTheEndAndLoop)
{
    Start(VANTORRA_BACKEND_RECORDING);
    ASSERT_TRUE(LoadsAsScene(*this, "node once\n  key 100 0 0 0\n  key 200 10 -20 40\n"
                                    "  node wing\n    key 0 0 0 0\n    key 50 0 5 0\n    key 100 0 0 0\n    loop\n"));
    ITransformationNode* once = in.objects->Find("once", OBJ_TRANSFORMATION, nullptr);
    ITransformationNode* wing = in.objects->Find("wing", OBJ_TRANSFORMATION, nullptr);
    ASSERT_TRUE(once && wing);
    struct Step {
        std::uint32_t advance;
        float x, wingY;
    };
    // Before the first key the node stands at it; between keys it runs straight; after the last
    // it stays. The looping wing starts again after 100 ms.
    for (const Step& s : {Step{0, 0.0f, 0.0f}, Step{99, 0.0f, 0.1f}, Step{1, 0.0f, 0.0f}, Step{50, 5.0f, 5.0f},
                          Step{49, 9.9f, 0.1f}, Step{1, 10.0f, 0.0f}, Step{1, 10.0f, 0.1f}, Step{5000, 10.0f, 0.1f}}) {
        in.objects->AdvanceTracks(nullptr, s.advance);
        SCOPED_TRACE(s.advance);
        EXPECT_NEAR(once->LocalMatrix()[12], s.x, 1e-4f);
        EXPECT_NEAR(wing->WorldMatrix()[13] - once->WorldMatrix()[13], s.wingY, 1e-4f);
        EXPECT_NEAR(wing->WorldMatrix()[12], once->LocalMatrix()[12], 1e-4f) << "the wing goes with its parent";
    }
    // Advancing below a node moves only the tracks there.
    const float x = once->LocalMatrix()[12];
    const float y = wing->LocalMatrix()[13];
    in.objects->AdvanceTracks(wing, 25);
    EXPECT_EQ(once->LocalMatrix()[12], x);
    EXPECT_NE(wing->LocalMatrix()[13], y);
    // A matrix set by hand holds until the track sets it again; one that is not finite is kept out.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1};
    once->SetLocalMatrix(m);
    EXPECT_EQ(wing->WorldMatrix()[14], 9.0f);
    m[12] = std::numeric_limits<float>::quiet_NaN();
    once->SetLocalMatrix(m);
    EXPECT_EQ(once->LocalMatrix()[12], 7.0f);
}

TEST_F(VantorraTest, AMovingBoxIsDrawnWhereItsTrackHasTakenItOverTheKeptScene)
{
    PutText(root / "Scenes/moving.txt", "camera view 0 0 -10 0 0 0 90\n"
                                        "geometry wall box -20 -20 5 20 20 6 FF0000\n"
                                        "node mover\n  key 0 -5 0 0\n  key 1000 5 0 0\n"
                                        "  geometry block box -1 -1 -1 1 1 1 0000FF\n");
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/moving.txt", 64, 32, &camera));
    const auto frame = [&] {
        in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        ASSERT_TRUE(in.r3d->SetProjection(camera, 0.1f));
        in.r3d->RenderScene(camera);
    };
    const auto blue = [&](int x) { return (At(in.spare, x, 16) & 0xFFu) > 0x80u; };
    frame();
    // At -5 of a half width of 18 at the box's nearest face: left of the middle, not right.
    EXPECT_TRUE(blue(23));
    EXPECT_FALSE(blue(41));
    in.objects->AdvanceTracks(nullptr, 1000);
    frame();
    EXPECT_FALSE(blue(23)) << "the kept wall shows where the box was";
    EXPECT_GT((At(in.spare, 23, 16) >> 16) & 0xFFu, 0x80u);
    EXPECT_TRUE(blue(41));
}

TEST_F(VantorraTest, TheWaterSurfaceMovesWithItsStepsAndKeepsItsImpulses)
{
    PutText(root / "Scenes/sea.txt", "camera view 0 5 -20 0 0 0 60\n");
    PutText(root / "Water/sea.dat", "# the test's water\ntint C0285F96\nwaves 0.5 4 1\n");
    PutText(root / "Water/bad.dat", "tint C0285F96\nwaves 0.5 4\n");
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/sea.txt", 64, 48, &camera));
    auto* water = reinterpret_cast<VantorraWaterFn>(GetProcAddress(module, "VantorraWater"))();
    ASSERT_NE(water, nullptr);
    const auto picture = [&] { return Render(camera); };
    // Refused set-ups draw nothing.
    for (const auto& [size, columns, file] :
         {std::tuple{0.0f, 8, "water/sea.dat"}, std::tuple{4.0f, 0, "water/sea.dat"},
          std::tuple{4.0f, 65, "water/sea.dat"}, std::tuple{4.0f, 8, "water/bad.dat"},
          std::tuple{4.0f, 8, "water/none.dat"}}) {
        EXPECT_FALSE(water->Init(size, columns, columns, file, 0)) << file;
        EXPECT_FALSE(water->IsReady());
    }
    EXPECT_EQ(picture()[40 * 64 + 32], 0xFF000000u);
    ASSERT_TRUE(water->Init(4.0f, 8, 8, "water/sea.dat", 0));
    const std::vector<std::uint32_t> first = picture();
    const std::uint32_t below = first[40 * 64 + 32];
    EXPECT_GT(below & 0xFFu, (below >> 16) & 0xFFu) << "blue water in the lower half";
    EXPECT_EQ(first[2 * 64 + 32], 0xFF000000u) << "nothing above the horizon";
    EXPECT_EQ(picture(), first) << "no step, no change";
    water->Animate();
    const std::vector<std::uint32_t> moved = picture();
    EXPECT_NE(moved, first);
    // Impulses: as many as the surface holds, then one is dropped; a ripple changes the picture
    // and has run out after three seconds.
    for (int i = 0; i < IWaterSurface::MAX_IMPULSES; ++i)
        EXPECT_TRUE(water->SetImpulse(0.0f, 0.0f, 0.5f)) << i;
    EXPECT_FALSE(water->SetImpulse(0.0f, 0.0f, 0.5f));
    EXPECT_EQ(water->LiveImpulses(), IWaterSurface::MAX_IMPULSES);
    EXPECT_NE(picture(), moved);
    for (int i = 0; i < 74; ++i)
        water->Animate();
    EXPECT_EQ(water->LiveImpulses(), IWaterSurface::MAX_IMPULSES);
    water->Animate();
    EXPECT_EQ(water->LiveImpulses(), 0);
    water->Release();
    EXPECT_EQ(picture()[40 * 64 + 32], 0xFF000000u);
}

TEST_F(VantorraTest, ParticlesRiseFromTheirEmitterAsDepthSpritesAndAreLogged)
{
    PutText(root / "Scenes/fire.txt", "camera view 0 0 -10 0 0 0 60\n");
    const std::string fire = "particles\n  rate 50\n  life 400\n  velocity 0 2 0\n  spread 0\n  size 1 1\n"
                             "  colour FFFF8000 FFFF8000\n  blend additive\n";
    PutText(root / "Fx/fire.txt", fire);
    IEngineObject* camera = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/fire.txt", 64, 64, &camera));
    auto* particles = reinterpret_cast<VantorraParticlesFn>(GetProcAddress(module, "VantorraParticles"))();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->LoadEffect("fx/none.txt"), 0);
    const int effect = particles->LoadEffect("fx/fire.txt");
    ASSERT_NE(effect, 0);
    EXPECT_EQ(particles->NewEmitter(effect + 1, 0, 0, 0, 1), 0) << "no such effect";
    EXPECT_EQ(particles->NewEmitter(effect, 0, 0, 0, 0), 0) << "no scale";
    const int emitter = particles->NewEmitter(effect, 0.0f, -2.0f, 0.0f, 1.0f);
    ASSERT_NE(emitter, 0);
    EXPECT_TRUE(particles->HasEmitter(effect, emitter));
    EXPECT_FALSE(particles->HasEmitter(effect + 1, emitter));
    particles->Start();
    // 50 a second: two each 40 ms step; each lives 400 ms (ten steps).
    for (int i = 0; i < 10; ++i)
        particles->Step();
    EXPECT_EQ(particles->LiveParticles(), 20);
    particles->Step();
    EXPECT_EQ(particles->LiveParticles(), 20);
    const auto orange = [&](int x, int y) {
        const std::uint32_t p = At(in.spare, x, y);
        return ((p >> 16) & 0xFFu) > 0x60u && (p & 0xFFu) < 0x20u;
    };
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    ASSERT_TRUE(in.r3d->SetProjection(camera, 0.1f));
    particles->Draw();
    // They rise from y -2 to about y -2 + 0.8: below the middle, none above it.
    EXPECT_TRUE(orange(32, 42));
    EXPECT_FALSE(orange(32, 20));
    particles->RemoveEmitter(emitter);
    for (int i = 0; i < 10; ++i)
        particles->Step();
    EXPECT_EQ(particles->LiveParticles(), 0) << "a removed emitter's particles burn out";
    particles->Burst(effect, 0, 0, 0, 115);
    EXPECT_EQ(particles->LiveParticles(), 115);
    particles->Stop();
    EXPECT_EQ(particles->LiveParticles(), 0);
    EXPECT_EQ(particles->NewEmitter(effect, 0, 0, 0, 1), 0) << "the stop gave the effect up";
}

// Under a camera whose near plane lies behind the eye (the sea battle's orthographic one and its
// end scene's move) a particle may lie exactly at the eye's depth: it is left out, and drawing
// it divides by nothing, with the game's division-by-zero trap on.
TEST_F(VantorraTest, AParticleAtTheEyesDepthIsLeftOutWithoutADivisionByZero)
{
    PutText(root / "Scenes/fire.txt", "camera view 0 0 -10 0 0 0 60\n");
    PutText(root / "Fx/still.txt", "particles\n  rate 0\n  life 400\n  velocity 0 0 0\n  spread 0\n  size 0 1\n"
                                   "  colour FFFF8000 FFFF8000\n  blend additive\n");
    ASSERT_NO_FATAL_FAILURE(StartScene("scenes/fire.txt", 64, 64, nullptr));
    auto* particles = reinterpret_cast<VantorraParticlesFn>(GetProcAddress(module, "VantorraParticles"))();
    ASSERT_NE(particles, nullptr);
    const int effect = particles->LoadEffect("fx/still.txt");
    ASSERT_NE(effect, 0);
    particles->Start();
    // Grown from nothing, so that they stand on the point itself.
    particles->Burst(effect, 0.0f, 0.0f, 0.0f, 3);
    particles->Step();
    ASSERT_EQ(particles->LiveParticles(), 3);
    // The eye at the particles' point, its near plane 100 behind it.
    float identity[16] = {};
    for (int i = 0; i < 4; ++i)
        identity[i * 5] = 1.0f;
    in.r3d->SetMatrices(identity, identity, -100.0f);
    in.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    const int traps = fegetexcept();
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    particles->Draw();
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(traps);
    particles->Stop();
}

TEST_F(VantorraTest, ParticleDescriptionsAreCheckedLineByLine)
{
    Start(VANTORRA_BACKEND_RECORDING);
    auto* particles = reinterpret_cast<VantorraParticlesFn>(GetProcAddress(module, "VantorraParticles"))();
    ASSERT_NE(particles, nullptr);
    struct Case {
        const char* text;
        bool good;
    };
    for (const Case& c : {
             Case{"particles\n", true},
             Case{"# only a comment\n", false},
             Case{"rate 5\n", false},
             Case{"particles\n  rate 0\n", true},
             Case{"particles\n  rate 1000\n", true},
             Case{"particles\n  rate 1001\n", false},
             Case{"particles\n  rate -1\n", false},
             Case{"particles\n  life 1\n", true},
             Case{"particles\n  life 0\n", false},
             Case{"particles\n  life 60000\n", true},
             Case{"particles\n  life 60001\n", false},
             Case{"particles\n  velocity 0 1 0\n", true},
             Case{"particles\n  velocity 0 1\n", false},
             Case{"particles\n  velocity 0 10001 0\n", false},
             Case{"particles\n  spread -0.5\n", false},
             Case{"particles\n  size 1 2\n", true},
             Case{"particles\n  size 1 nan\n", false},
             Case{"particles\n  colour FF000000 00FFFFFF\n", true},
             Case{"particles\n  colour FF0000 00FFFFFF\n", false},
             Case{"particles\n  colour FF00000G 00FFFFFF\n", false},
             Case{"particles\n  blend additive\n", true},
             Case{"particles\n  blend bright\n", false},
             Case{"particles\n  sparkle 1\n", false},
             Case{"particles now\n", false},
             Case{"particles\nparticles\nparticles\nparticles\nparticles\nparticles\nparticles\nparticles\n", true},
             Case{"particles\nparticles\nparticles\nparticles\nparticles\nparticles\nparticles\nparticles\nparticles\n",
                  false},
         }) {
        SCOPED_TRACE(c.text);
        PutText(root / "Fx/effect.txt", c.text);
        Remount();
        EXPECT_EQ(particles->LoadEffect("fx/effect.txt") != 0, c.good);
    }
}

TEST_F(VantorraTest, RecordingBackendLogsWaterAndParticleCalls)
{
    PutText(root / "Water/sea.dat", "tint C0285F96\n");
    PutText(root / "Fx/fire.txt", "particles\n");
    Start(VANTORRA_BACKEND_RECORDING);
    Remount();
    auto* water = reinterpret_cast<VantorraWaterFn>(GetProcAddress(module, "VantorraWater"))();
    auto* particles = reinterpret_cast<VantorraParticlesFn>(GetProcAddress(module, "VantorraParticles"))();
    ASSERT_TRUE(water && particles);
    in.spare->ClearCallLog();
    EXPECT_TRUE(water->Init(12.0f, 8, 8, "water/sea.dat", 0));
    water->Animate();
    water->SetImpulse(1.0f, 2.0f, 0.5f);
    const int effect = particles->LoadEffect("fx/fire.txt");
    particles->NewEmitter(effect, 1.0f, 2.0f, 3.0f, 1.0f);
    particles->Start();
    particles->Step();
    particles->Draw();
    water->Release();
    particles->Stop();
    const std::vector<std::string> expected = {"Water::Init 12 8 8 water/sea.dat 0",
                                               "Water::Animate",
                                               "Water::SetImpulse 1 2 0.5",
                                               "Particles::LoadEffect fx/fire.txt -> 1",
                                               "Particles::NewEmitter 1 1 2 3 1 -> 1",
                                               "Particles::Start",
                                               "Particles::Step",
                                               "Particles::Draw 0",
                                               "Water::Release",
                                               "Particles::Stop"};
    EXPECT_EQ(in.spare->CallLog(), expected);
}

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
            depths += std::memcmp(&one.second[i], &many.second[i], sizeof(float)) != 0 ? 1 : 0;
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
            depths += std::memcmp(&same.second[k], &pictures[i].second[k], sizeof(float)) != 0 ? 1 : 0;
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
            depths += std::memcmp(&kept.second[k], &fresh[i].second[k], sizeof(float)) != 0 ? 1 : 0;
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

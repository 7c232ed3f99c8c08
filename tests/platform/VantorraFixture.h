// The engine stand-in loaded as the program loads it, over a folder of small pictures, a font and
// scenes written for each test, with starters for each backend and a render of a scene.
#pragma once

#include "OrvaneArchive.h"
#include "Vantorra.h"
#include "VantorraShadow.h"
#include "Win32System.h"

#include "support/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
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

inline void PutBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void PutText(const fs::path& p, const std::string& text)
{
    PutBytes(p, std::vector<std::uint8_t>(text.begin(), text.end()));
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
// The framebuffer picture's pixel.
inline std::uint32_t At(IEngineSpare* spare, int x, int y)
{
    int w = 0;
    int h = 0;
    const std::uint32_t* fb = spare->Framebuffer(&w, &h);
    return fb ? fb[y * w + x] : 0;
}

// What a ground pixel gives over the picture's pixel dst: the ground texel g times twice the
// detail texel d in each channel (stopping at 255), over dst by g's alpha.
inline std::uint32_t GroundOver(std::uint32_t dst, std::uint32_t g, std::uint32_t d)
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

// The engine stand-in's readers on damaged files: PNG pictures (textures and bitmap fonts) and
// scene files must load or fail, never crash.
#include "FuzzOverlay.h"
#include "support/PngWriter.h"

#include "OrvaneArchive.h"
#include "Vantorra.h"
#include "Win32System.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Engine {
    HMODULE module = nullptr;
    NVantorra::IResourceManager* res = nullptr;
    NVantorra::IObjectFactory* objects = nullptr;
    NVantorra::IRenderer2D* r2d = nullptr;
    std::filesystem::path folder;
    arc_container container = 0;

    Engine()
    {
        module = LoadLibraryA("Vantorra.dll");
        const auto enter = reinterpret_cast<EnterVantorraFn>(GetProcAddress(module, "EnterVantorra"));
        if (!enter)
            return;
        NVantorra::IErrorFactory* e = nullptr;
        NVantorra::IDevice* d = nullptr;
        NVantorra::IRenderer3D* r3 = nullptr;
        NVantorra::IEngineSpare* s = nullptr;
        enter(NVantorra::VANTORRA_INTERFACE_VERSION, NVantorra::VANTORRA_BACKEND_FRAMEBUFFER, 1, 0, &e, &d, &r2d, &r3, &res,
              &objects, &s, 1);
        folder = std::filesystem::temp_directory_path() / ("tm2-van-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        container = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_DISC_FIRST);
        arc_SetDiscFolder(container, folder.c_str());
        res->SetContainer(container);
    }
    ~Engine()
    {
        if (container)
            arc_ReleaseContainer(container);
        std::error_code ec;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
    }
};

void Write(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Engine engine;
    if (!engine.res)
        return 0;
    static const std::vector<std::uint8_t> png = NFixture::WritePng(32, 32, std::vector<std::uint32_t>(32 * 32, 0xFF336699u));
    static const std::string sceneText = "node a\n  geometry b\n  node c\n    geometry d\nnode e\n";
    static const std::vector<std::uint8_t> scene(sceneText.begin(), sceneText.end());

    Write(engine.folder / "t.png", FuzzOverlay(png, data, size, "\x89PNG", 4));
    Write(engine.folder / "s.txt", FuzzOverlay(scene, data, size, "node", 4));

    using namespace NVantorra;
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> tex;
    if (tex.Load(engine.res, "t.png")) {
        engine.r2d->SelectTexture(tex.Get());
        engine.r2d->BlitScaled(-5, -5, 900, 700, 0, 0, tex->Width(), tex->Height());
        engine.r2d->SelectTexture(nullptr);
    }
    CResrcButtler<IResrcFont, RESRC_BITMAPFONT, 0> font;
    if (font.Load(engine.res, "font", "t.png")) {
        engine.r2d->SelectFont(font.Get());
        FontRect r;
        engine.r2d->TextOut(u"Tidemark \u00e4", true, &r);
        engine.r2d->SelectFont(nullptr);
    }
    auto* node = static_cast<ITransformationNode*>(engine.objects->Create(OBJ_TRANSFORMATION));
    try {
        engine.objects->LoadScene("s.txt", node);
    } catch (IBaseException* e) {
        e->Release();
    }
    engine.objects->DestroyNode(node);
    return 0;
}

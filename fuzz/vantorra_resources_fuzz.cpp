// The engine stand-in's readers on damaged files: PNG pictures (textures and bitmap fonts) and
// scene files must load or fail, never crash; a scene that loads is drawn through its camera.
#include "FuzzOverlay.h"
#include "support/PngWriter.h"

#include "VantorraFuzzEngine.h"

#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The engine and the two base files are made once and shared by all inputs; only the files
    // written from them change.
    static NFuzzEngine::Engine engine("tm2-van-fuzz-");
    if (!engine.res)
        return 0;
    static const std::vector<std::uint8_t> png =
        NFixture::WritePng(32, 32, std::vector<std::uint32_t>(32 * 32, 0xFF336699u));
    // The camera is a child of c, which is itself a child of a, so finding it by name takes a
    // search through nested nodes.
    static const std::string sceneText =
        "node a\n  geometry b box -4 0 0 4 2 3 806040\n  node c\n    geometry d\n"
        "    camera v 0 3 -12 0 0 0 60\nnode e\n  geometry f box -50 -1 -50 50 0 50 1E5A8C\n";
    static const std::vector<std::uint8_t> scene(sceneText.begin(), sceneText.end());

    // The last two arguments are the four bytes that mark an input as a whole file of its own. The
    // escape ends after 89 because P is no hex digit, which leaves exactly four bytes.
    NFuzzEngine::Write(engine.folder / "t.png", FuzzOverlay(png, data, size, "\x89PNG", 4));
    NFuzzEngine::Write(engine.folder / "s.txt", FuzzOverlay(scene, data, size, "node", 4));

    using namespace NVantorra;
    CResrcButtler<IResrcTexture, RESRC_TEXTURE, 0> tex;
    if (tex.Load(engine.res, "t.png")) {
        engine.r2d->SelectTexture(tex.Get());
        engine.r2d->BlitScaled(-5, -5, 900, 700, 0, 0, tex->Width(), tex->Height());
        // The engine outlives the local texture, so the selection is cleared before the texture
        // goes out of scope; the font below is treated the same way.
        engine.r2d->SelectTexture(nullptr);
    }
    CResrcButtler<IResrcFont, RESRC_BITMAPFONT, 0> font;
    // The same picture is read again as a bitmap font, so one input tests both uses.
    if (font.Load(engine.res, "font", "t.png")) {
        engine.r2d->SelectFont(font.Get());
        FontRect r;
        engine.r2d->TextOut(u"Tidemark \u00e4", true, &r);
        engine.r2d->SelectFont(nullptr);
    }
    auto* node = static_cast<ITransformationNode*>(engine.objects->Create(OBJ_TRANSFORMATION));
    try {
        engine.objects->LoadScene("s.txt", node);
        if (IEngineObject* camera = engine.objects->Find("v", OBJ_CAMERA, node)) {
            // The viewport starts at a negative x, so drawing also has to deal with an area that
            // begins off the target.
            engine.device->SetViewport(Viewport{-20, 10, 900, 500, 0.0f, 1.0f});
            engine.device->Clear(CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
            if (engine.r3d->SetProjection(camera, 0.1f))
                engine.r3d->RenderScene(camera);
        }
    } catch (IBaseException* e) {
        e->Release();
    }
    // Runs whether or not the scene loaded, so parts read before a failure do not pile up in the
    // shared engine.
    engine.objects->DestroyNode(node);
    return 0;
}

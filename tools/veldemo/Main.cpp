// A small program of the 2D library for people and for the window test: a few raw drawables in
// the game's window, drawn by the software framebuffer and shown through the window stand-in.
// Drawables light up under the mouse; a click gives one the focus (it gets a frame), and the
// Tab key hands the focus on to the next one.
//
//   veldemo [--frames N] [--dump file.ppm] [--wait-file path] [--timeout-ms N] [--window WxH]
//           [--widgets gamedata] [--data gamedata]
//           [--scene tiles|text|edit|lists|controls|game|town|townharbour|townbattle|seamap|minimap|trade|transfer]
//
// --widgets shows the library's widgets instead: the demo data's harbour scene in a 3D scene
// box filling the display, a panel picture and a button with its text in a TrueType font (when
// the system has DejaVu Sans) standing on it.
//
// The display stays 800 x 600; a window of another size shows it scaled, and the mouse is
// scaled back from the window to the display.
//
// --scene text shows a page of text widgets, --scene edit a focused edit box that takes what is
// typed (keys, and text of the input method or of characters no key gives), --scene lists a list
// box of goods, an opened combo box and a pull-down button, --scene controls a slider, a spinner,
// a progress bar and a diagram drawn with the animations of the data; these four draw their texts
// in the fonts of the data folder given with --data (its part map is loaded with it), which they
// need; --scene game the game's own widgets on that data; --scene town the town view laid out
// from a new game's home town on that data (townharbour: looking at its harbour, where the
// water moves, trees stand and a house burns; --scene townbattle the game's first town with ships
// in its harbour in a land battle, soldiers marching on the quay before them); --scene seamap the sea map of the demo world on that
// data (--scene minimap with the world's small overview map over it); --scene trade the trade
// window in a new game's home town with the player's convoy there (key S sails the convoy to the
// nearest town, where the window trades again); --scene transfer the goods and ship transfer
// screens between two of the player's convoys in the home town.
//
// With --data, F2 switches the mouse pointer to the library's own software cursor, the data's
// arrow (cursors\arrow.cur) drawn by the demo at the mouse over everything, and back again.
//
// --dump writes the framebuffer after the N-th frame (binary PPM); --wait-file keeps the
// program drawing after that until the file exists (or the timeout ends), and writes the dump
// again whenever "<dump>.request" appears (removing the request).
#include "Drawables/C3DScene.h"
#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CStaticImg.h"
#include "Src/CContextObject.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CRenderData.h"
#include "Src/CVelFile.h"
#include "Src/CW32VantorraClient.h"
#include "Src/CWindowManager.h"
#include "Src/IVantorraServer.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibIntern.h"
#include "Support/CArchiveManager.h"
#include "Support/CCursor.h"
#include "Support/CFont.h"
#include "Support/CPartMapper.h"
#include "Support/CResPtr.h"
#include "datagen/VelDataWriters.h"
#include "demowindow/CDemoWindow.h"
#include "veldemo/ControlScene.h"
#include "veldemo/GameWidgetScene.h"
#include "veldemo/ListScene.h"
#include "veldemo/SeaMapScene.h"
#include "veldemo/TextScene.h"
#include "veldemo/TownScene.h"
#include "veldemo/TradeScene.h"
#include "veldemo/TransferScene.h"

#include "OrvaneCore.h"
#include "Win32Compat.h"
#include "Win32Window.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace NVelLib;

namespace {

using Texture = NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_TEXTURE, 0>;

// A drawable that fills its rectangle with a texture; lit while the mouse is over it.
class CTile : public CDrawable {
public:
    CTile(const std::string& name, CObject* parent, const char* texture, int x, int y, int w, int h)
        : CDrawable(name, parent, ID_NONE)
    {
        m_texture.Load(g_pEngineResMgr, texture);
        SetPos(x, y);
        SetSize(w, h);
    }

protected:
    void OnKeyDown(CKeyboardEvent* e) override
    {
        if (e->Key() == VK_TAB && m_next)
            m_next->SetFocus();
    }
    void OnEnter(CMouseEvent* e) override
    {
        m_lit = true;
        CDrawable::OnEnter(e);
    }
    void OnLeave(CMouseEvent* e) override
    {
        m_lit = false;
        CDrawable::OnLeave(e);
    }
    void OnDraw(CDrawEvent* e) override
    {
        CDrawable::OnDraw(e);
        CRenderData* data = e->RenderData();
        if (!data || !data->m_pRenderer2D || !m_texture)
            return;
        NVantorra::IRenderer2D* r = data->m_pRenderer2D;
        int w = 0, h = 0;
        Size(w, h);
        r->SetColorOp(NVantorra::R2D_COLOROP_MODULATE);
        const std::uint32_t old = data->SetConstantColor(m_lit ? 0xFFFFFFFFu : 0xFFB0B0B0u);
        r->SelectTexture(m_texture.Get());
        r->BlitScaled(data->m_origin.x, data->m_origin.y, w, h, 0, 0, m_texture->Width(), m_texture->Height());
        data->SetConstantColor(old);
        if (HasFocus() && m_frame) {
            r->SelectTexture(m_frame->Get());
            const int x = data->m_origin.x, y = data->m_origin.y;
            r->BlitScaled(x, y, w, 3, 0, 0, 1, 1);
            r->BlitScaled(x, y + h - 3, w, 3, 0, 0, 1, 1);
            r->BlitScaled(x, y, 3, h, 0, 0, 1, 1);
            r->BlitScaled(x + w - 3, y, 3, h, 0, 0, 1, 1);
        }
    }

public:
    const Texture* m_frame = nullptr;
    CTile* m_next = nullptr;

private:
    Texture m_texture;
    bool m_lit = false;
};

// Takes F2 before the scene does: the first switches the client to the software cursor of the
// data, loaded through the resource manager; the next back to the window's own pointer.
class CCursorSwitch : public CObject {
public:
    explicit CCursorSwitch(CVantorraClient* client) : CObject("CursorSwitch", nullptr), m_client(client)
    {
        if (m_client)
            m_client->InstallEventFilter(this);
    }
    ~CCursorSwitch() override
    {
        if (m_client)
            m_client->RemoveEventFilter(this);
    }
    CCursorSwitch(const CCursorSwitch&) = delete;
    CCursorSwitch& operator=(const CCursorSwitch&) = delete;

    bool EventFilter(CObject* target, CEvent* event) override
    {
        if (event->Type() != CEvent::EV_KEYDOWN || static_cast<CKeyboardEvent*>(event)->Key() != SwitchKey)
            return CObject::EventFilter(target, event);
        if (m_client->CursorType() == CVantorraClient::CT_SOFTWARE) {
            m_client->ActivateCursor(CVantorraClient::CT_WINDOWS);
            m_client->SetCursor(CResPtr<RT_CURSOR, CCursor>());
            std::cerr << "veldemo: the window's pointer\n";
            return true;
        }
        const CResPtr<RT_CURSOR, CCursor> cursor("cursors\\arrow.cur", nullptr);
        if (!cursor) {
            std::cerr << "veldemo: the data has no cursor cursors\\arrow.cur\n";
            return true;
        }
        m_client->SetCursor(cursor);
        if (!m_client->IsCursorShown())
            m_client->ShowCursor(true);
        m_client->ActivateCursor(CVantorraClient::CT_SOFTWARE);
        std::cerr << "veldemo: the software cursor\n";
        return true;
    }

private:
    static constexpr UINT SwitchKey = VK_F1 + 1;  // F2
    CVantorraClient* m_client;
};

void WriteWidgetFiles(const std::filesystem::path& data)
{
    const std::filesystem::path sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::error_code ec;
    std::filesystem::copy_file(sans, data / "sans.ttf", std::filesystem::copy_options::overwrite_existing, ec);
    CFont::CreateTruetype("sans.ttf", "sans20", 0, 20, (data / "sans20.fnt").string().c_str());
    std::ofstream(data / "panel.png", std::ios::binary) << NVelData::PngBytes(220, 64, 0xC0281E14u);
    CDemoWindow::WriteTextButtonFile(data / "newgame.btn", 570, 150, 200, 44, "sans20.fnt", 0xFFFFFFFFu, 2, 2);
}

// The widgets: the harbour scene, a panel picture and a button on it; null when the scene does
// not load.
CDrawable* BuildWidgets()
{
    auto* root = CDrawable::CreateDrawableRaw("Widgets", nullptr);
    root->SetSize(800, 600);
    auto* scene = static_cast<C3DScene*>(C3DScene::CreateDrawableRaw("Harbour", root));
    scene->SetSize(800, 600);
    if (!scene->LoadScene("scenes\\Harbour.scn", "Harbour")) {
        delete root;
        return nullptr;
    }
    auto* panel = static_cast<CStaticImg*>(CStaticImg::CreateDrawableRaw("Panel", root));
    panel->SetPos(560, 140);
    panel->SetSize(220, 64);
    panel->LoadGfx("panel.png");
    CVelFile button;
    if (button.Open("newgame.btn", CVersionedFile::FileModeRead)) {
        if (auto* b = static_cast<CButton*>(CButton::CreateDrawable("NewGame", root, button)))
            b->Text(u"New game");
    }
    return root;
}

}  // namespace

int main(int argc, char** argv)
{
    int frames = -1;
    std::string dump;
    std::string waitFile;
    int timeoutMs = 20000;
    int windowWidth = 800;
    int windowHeight = 600;
    std::string widgets;
    std::string gamedata;
    std::string scene = "tiles";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (a == "--dump" && i + 1 < argc)
            dump = argv[++i];
        else if (a == "--wait-file" && i + 1 < argc)
            waitFile = argv[++i];
        else if (a == "--widgets" && i + 1 < argc)
            widgets = argv[++i];
        else if (a == "--data" && i + 1 < argc)
            gamedata = argv[++i];
        else if (a == "--scene" && i + 1 < argc)
            scene = argv[++i];
        else if (a == "--timeout-ms" && i + 1 < argc)
            timeoutMs = std::atoi(argv[++i]);
        else if (a == "--window" && i + 1 < argc &&
                 std::sscanf(argv[i + 1], "%dx%d", &windowWidth, &windowHeight) == 2 && windowWidth > 0 &&
                 windowHeight > 0)
            ++i;
        else {
            std::cerr
                << "usage: veldemo [--frames N] [--dump file.ppm] [--wait-file path] [--timeout-ms N] [--window "
                   "WxH] [--widgets gamedata] [--data gamedata] [--scene "
                   "tiles|text|edit|lists|controls|game|town|townharbour|townbattle|seamap|minimap|trade|transfer]\n";
            return 2;
        }
    }

    if (gamedata.empty() && (scene == "text" || scene == "edit" || scene == "lists" || scene == "controls")) {
        std::cerr << "veldemo: the " << scene << " scene draws in the fonts of a data folder: give --data gamedata\n";
        return 2;
    }

    // The pictures of the tiles, in a data folder of the demo's own.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("veldemo-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    const std::pair<const char*, std::uint32_t> pictures[] = {{"sea.png", 0xFF1E5A96u},
                                                              {"sand.png", 0xFFE6C88Cu},
                                                              {"hull.png", 0xFF8C4B23u},
                                                              {"sail.png", 0xC0F0F0F0u},
                                                              {"frame.png", 0xFFFFD700u}};
    for (const auto& [name, colour] : pictures)
        std::ofstream(data / name, std::ios::binary) << NVelData::PngBytes(16, 16, colour);
    if (!widgets.empty())
        WriteWidgetFiles(data);
    WriteListSceneData(data.string());
    WriteControlSceneData(data.string());

    std::ostringstream report;
    CDemoWindow::StartLibrary(report);
    g_pArchiveMgr->AddArchive(data.string().c_str());
    if (!widgets.empty() && !g_pArchiveMgr->AddArchive(widgets.c_str())) {
        std::cerr << "veldemo: no data folder " << widgets << "\n";
        return 2;
    }
    if (!gamedata.empty() &&
        (!g_pArchiveMgr->AddArchive(gamedata.c_str()) || !g_pPartMapper || !g_pPartMapper->LoadMap(""))) {
        std::cerr << "veldemo: no data folder with a part map at " << gamedata << "\n";
        return 2;
    }

    int exitCode = 0;
    {
        CDemoWindow window("VelLib demo", windowWidth, windowHeight);
        std::cerr << "veldemo: " << (window.IsReal() ? "window" : "headless") << "\n";
        window.Start();

        Texture frame;
        frame.Load(g_pEngineResMgr, "frame.png");
        CDrawable* top = nullptr;
        if (!widgets.empty()) {
            top = BuildWidgets();
            if (!top) {
                std::cerr << "veldemo: the harbour scene does not load\n";
                exitCode = 1;
                top = CDrawable::CreateDrawableRaw("Empty", nullptr);
            }
            top->Create();
        } else if (scene == "text") {
            top = BuildTextScene();
            top->Create();
        } else if (scene == "edit") {
            CEditBox* edit = nullptr;
            top = BuildEditScene(edit);
            top->Create();
            edit->SetFocus();
        } else if (scene == "lists") {
            top = BuildListScene();
            top->Create();
        } else if (scene == "controls") {
            top = BuildControlScene();
            top->Create();
        } else if (scene == "seamap" || scene == "minimap") {
            top = scene == "minimap" ? BuildMiniMapScene() : BuildSeaMapScene();
            if (!top) {
                exitCode = 1;
                top = CDrawable::CreateDrawableRaw("Empty", nullptr);
            }
            top->Create();
            top->Show(true);
            StartSeaMapToolTips();
        } else if (scene == "game") {
            // The page stands still (the flags hold one phase of their wave), so that the window
            // always shows the picture the program drew last.
            NWin32::SetTimeOverride(DWORD{100000});
            top = BuildGameWidgetScene(gamedata);
            top->Create();
        } else if (scene == "town" || scene == "townharbour" || scene == "townbattle") {
            std::string error;
            top = scene == "townbattle" ? BuildTownBattleScene(error) : BuildTownScene(error, scene == "townharbour");
            if (!top) {
                std::cerr << "veldemo: the town does not load: " << error << "\n";
                exitCode = 1;
                top = CDrawable::CreateDrawableRaw("Empty", nullptr);
            }
            top->Create();
        } else if (scene == "trade") {
            std::string error;
            top = BuildTradeScene(error);
            if (!top) {
                std::cerr << "veldemo: the trade does not start: " << error << "\n";
                exitCode = 1;
                top = CDrawable::CreateDrawableRaw("Empty", nullptr);
                top->Create();
            } else {
                top->Create();
                StartTradeScene();
            }
        } else if (scene == "transfer") {
            std::string error;
            top = BuildTransferScene(error);
            if (!top) {
                std::cerr << "veldemo: the transfer does not start: " << error << "\n";
                exitCode = 1;
                top = CDrawable::CreateDrawableRaw("Empty", nullptr);
                top->Create();
            } else {
                top->Create();
                StartTransferScene();
            }
        } else {
            auto* sea = new CTile("Sea", nullptr, "sea.png", 0, 0, 800, 600);
            auto* island = new CTile("Island", sea, "sand.png", 80, 120, 300, 260);
            auto* ship = new CTile("Ship", sea, "hull.png", 480, 300, 200, 90);
            auto* sail = new CTile("Sail", sea, "sail.png", 540, 180, 80, 110);
            for (CTile* t : {sea, island, ship, sail})
                t->m_frame = &frame;
            island->m_next = ship;
            ship->m_next = sail;
            sail->m_next = island;
            sea->Create();
            island->SetFocus();
            top = sea;
        }

        // The software cursor's switch, where the data has the cursor.
        std::unique_ptr<CCursorSwitch> cursorSwitch;
        if (!gamedata.empty())
            cursorSwitch = std::make_unique<CCursorSwitch>(CContextObject().Context().Get());

        CDemoWindow::SRun run;
        run.frames = frames;
        run.dump = dump;
        run.waitFile = waitFile;
        run.timeoutMs = timeoutMs;
        if (!window.Run(run)) {
            std::cerr << "veldemo: cannot write " << dump << "\n";
            exitCode = 1;
        }
        cursorSwitch.reset();
        top->Destroy();
        if (scene == "seamap" || scene == "minimap")
            EndSeaMapScene();
        if (scene == "trade")
            EndTradeScene();
        if (scene == "transfer")
            EndTransferScene();
        window.Stop();
    }
    CDemoWindow::StopLibrary(report);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return exitCode;
}

// Shows a generic dialog of the demo data in the game's window: the style-0 dialog screen and the
// button bar as the data has them, with their fonts and pictures (the parchment, the buttons),
// given a caption, a body text and two button labels, on a plain backdrop.
// The window test runs it under Xvfb and checks its screenshot.
//   dialogshow <data folder> [--dump file.ppm] [--wait-file path] [--timeout-ms N] [--frames N]
// It logs the screen rectangle of each part it shows ("dialogshow: part <name> x y w h").
#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Src/VelLibIntern.h"
#include "Support/CArchiveManager.h"
#include "Support/CPartMapper.h"
#include "demowindow/CDemoWindow.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

using namespace NVelLib;

namespace {

constexpr std::uint32_t kBackdrop = 0xFF1E3C5Au;
CTextBoxEx* Fill(const char* name, CObject* parent, int x, int y, int w, int h, std::uint32_t colour)
{
    auto* box = static_cast<CTextBoxEx*>(CTextBoxEx::CreateDrawableRaw(name, parent));
    box->Text(u"");
    box->BackColour(colour);
    box->SetPos(x, y);
    box->SetSize(w, h);
    return box;
}

void LogPart(const char* label, CDrawable* d)
{
    if (!d)
        return;
    const CPoint at = d->RelToAbs(CPoint(0, 0));
    int w = 0, h = 0;
    d->Size(w, h);
    std::cerr << "dialogshow: part " << label << " " << at.x << " " << at.y << " " << w << " " << h << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr
            << "usage: dialogshow <data folder> [--dump file.ppm] [--wait-file path] [--timeout-ms N] [--frames N]\n";
        return 2;
    }
    const std::string gamedata = argv[1];
    std::string dump, waitFile;
    int timeoutMs = 20000, frames = 20;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--dump")
            dump = argv[i + 1];
        else if (a == "--wait-file")
            waitFile = argv[i + 1];
        else if (a == "--timeout-ms")
            timeoutMs = std::atoi(argv[i + 1]);
        else if (a == "--frames")
            frames = std::atoi(argv[i + 1]);
    }
    std::ostringstream report;
    CDemoWindow::StartLibrary(report);
    // The dialog's pictures are parts of the data's texture pages, found through its part map.
    if (!g_pArchiveMgr->AddArchive(gamedata.c_str()) || !g_pPartMapper || !g_pPartMapper->LoadMap("")) {
        std::cerr << "dialogshow: no data folder with a part map at " << gamedata << "\n";
        return 2;
    }
    NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);

    int exitCode = 0;
    {
        CDemoWindow window("Tidemark 2", 800, 600);
        std::cerr << "dialogshow: " << (window.IsReal() ? "window" : "headless") << "\n";
        window.Start();

        CDrawable* backdrop = Fill("Backdrop", nullptr, 0, 0, 800, 600, kBackdrop);
        backdrop->Create();

        auto dialog = std::make_unique<CGenericDialog>();
        dialog->SetStyle(0);
        try {
            dialog->CreateFromTemplate(CGenericDialog::NewMessageBoxName(), nullptr);
        } catch (const std::exception& e) {
            std::cerr << "dialogshow: " << e.what() << "\n";
        }
        CDrawable* root = dialog->GetRoot();
        if (!root) {
            std::cerr << "dialogshow: the dialog does not load\n";
            exitCode = 1;
        } else {
            auto* caption = dynamic_cast<CTextBox*>(dialog->FindNamedChild("AGD_Caption"));
            dialog->SetCaption(u"A letter from the governor");
            dialog->SetText(u"The governor of Havana asks you to bring forty barrels of grain to the town "
                            u"before the winter storms close the harbour.");
            dialog->AddButton(2, u"Accept the order", true, [] {});
            dialog->AddButton(1, u"Not now", true, [] {});
            root->Show(true);
            root->SetPos(190, 150);
            root->ToFront();
            LogPart("Dialog", root);
            LogPart("Caption", caption);
            LogPart("Body", dialog->Body());
            LogPart("Button0", dialog->GetButton(0));
            LogPart("Button1", dialog->GetButton(1));
        }

        CDemoWindow::SRun run;
        run.frames = frames;
        run.dump = dump;
        run.waitFile = waitFile;
        run.timeoutMs = timeoutMs;
        if (!window.Run(run))
            exitCode = 1;
        dialog->Destroy();
        dialog.reset();
        backdrop->Destroy();
        window.Stop();
    }
    CDemoWindow::StopLibrary(report);
    return exitCode;
}

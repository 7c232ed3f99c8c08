// Shows a generic dialog of the demo data in the game's window: the style-0 dialog screen and the
// button bar, with a caption, a body text and two buttons in a TrueType font, on a plain backdrop.
// The window test runs it under Xvfb and checks its screenshot.
//   dialogshow <data folder> [--dump file.ppm] [--wait-file path] [--timeout-ms N] [--frames N]
// It logs the screen rectangle of each part it shows ("dialogshow: part <name> x y w h").
#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVelFile.h"
#include "Src/VelLibEngine.h"
#include "Src/VelLibGlobals.h"
#include "Src/VelLibIntern.h"
#include "Support/CArchiveManager.h"
#include "Support/CFont.h"
#include "demowindow/CDemoWindow.h"
#include "screens/CGenericDialog.h"


#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

using namespace NVelLib;

namespace {

constexpr std::uint32_t kBackdrop = 0xFF1E3C5Au;
constexpr std::uint32_t kParchment = 0xFFE8DCBEu;
constexpr std::uint32_t kInk = 0xFF281E14u;

void WriteFiles(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder / "sans.ttf",
                               std::filesystem::copy_options::overwrite_existing, ec);
    CFont::CreateTruetype("sans.ttf", "sans20", 0, 20, (folder / "sans20.fnt").string().c_str());
    CFont::CreateTruetype("sans.ttf", "sans16", 0, 16, (folder / "sans16.fnt").string().c_str());
    CDemoWindow::WriteTextButtonFile(folder / "mid.btn", 0, 5, 120, 30, "sans16.fnt", kInk, 0, 0);
    CDemoWindow::WriteTextButtonFile(folder / "long.btn", 0, 5, 180, 30, "sans16.fnt", kInk, 0, 0);
}

CTextBoxEx* Fill(const char* name, CObject* parent, int x, int y, int w, int h, std::uint32_t colour)
{
    auto* box = static_cast<CTextBoxEx*>(CTextBoxEx::CreateDrawableRaw(name, parent));
    box->Text(u"");
    box->BackColour(colour);
    box->SetPos(x, y);
    box->SetSize(w, h);
    return box;
}

CDrawable* LoadButton(const char* file, const char* name, CDrawable* parent)
{
    CVelFile in;
    if (!in.Open(file, CVersionedFile::FileModeRead))
        return nullptr;
    return CButton::CreateDrawable(name, parent, in);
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
        std::cerr << "usage: dialogshow <data folder> [--dump file.ppm] [--wait-file path] [--timeout-ms N] [--frames N]\n";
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
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("dialogshow-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    WriteFiles(folder);

    std::ostringstream report;
    CDemoWindow::StartLibrary(report);
    g_pArchiveMgr->AddArchive(folder.string().c_str());
    if (!g_pArchiveMgr->AddArchive(gamedata.c_str())) {
        std::cerr << "dialogshow: no data folder " << gamedata << "\n";
        return 2;
    }
    NGameDrawableTypes::RegisterStartMenuTypes(*g_pDrawableFab);

    int exitCode = 0;
    {
        CDemoWindow window("Tidemark 2", 800, 600);
        std::cerr << "dialogshow: " << (window.IsReal() ? "window" : "headless") << "\n";
        window.Start();

        CFontPtr big("sans20.fnt", nullptr), small("sans16.fnt", nullptr);
        CDrawable* backdrop = Fill("Backdrop", nullptr, 0, 0, 800, 600, kBackdrop);
        backdrop->Create();

        // The dialogs' shared button bar with text buttons in the font.
        CDrawable* bar = g_pDrawableFab->CreateTypeRaw("CScreen", "GENERIC_BUTTON_BAR", nullptr);
        bar->SetSize(400, 40);
        g_pDrawableFab->CreateTypeRaw("CIconButton", "AGD_TmplBtn_Short", bar)->SetSize(60, 30);
        LoadButton("mid.btn", "AGD_TmplBtn_Mid", bar);
        LoadButton("long.btn", "AGD_TmplBtn_Long", bar);
        bar->Create();
        bar->Show(false);

        auto dialog = std::make_unique<CGenericDialog>();
        dialog->SetStyle(0);
        try {
            dialog->CreateFromTemplate(CGenericDialog::NewMessageBoxName(), nullptr);
        } catch (const std::exception& e) {
            std::cerr << "dialogshow: " << e.what() << "\n";
        }
        CDrawable* root = dialog->GetRoot();
        if (!root || !big || !small) {
            std::cerr << "dialogshow: the dialog or its fonts do not load\n";
            exitCode = 1;
        } else {
            auto* caption = dynamic_cast<CTextBox*>(dialog->FindNamedChild("AGD_Caption"));
            auto* body = dynamic_cast<CTextBoxEx*>(dialog->FindNamedChild("AGD_TextBox"));
            if (caption) {
                caption->Font(big);
                caption->Colour(0, kInk);
            }
            if (body) {
                body->Font(small);
                body->Colour(0, kInk);
                body->HorAlign(CTextBox::HA_LEFT);
            }
            // The panel behind the dialog, in its place and size.
            CDrawable* panel = Fill("Panel", backdrop, 0, 0, 420, 301, kParchment);
            panel->Create();
            dialog->SetCaption(u"A letter from the governor");
            dialog->SetText(u"The governor of Havana asks you to bring forty barrels of grain to the town "
                            u"before the winter storms close the harbour.");
            dialog->AddButton(2, u"Accept the order", true, [] {});
            dialog->AddButton(1, u"Not now", true, [] {});
            root->Show(true);
            root->SetPos(190, 150);
            root->ToFront();
            int w = 0, h = 0;
            root->Size(w, h);
            panel->SetPos(190, 150);
            panel->SetSize(w, h);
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
        bar->Destroy();
        backdrop->Destroy();
        window.Stop();
    }
    CDemoWindow::StopLibrary(report);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return exitCode;
}

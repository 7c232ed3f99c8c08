// The transfer screens' world: demo towns and the player's convoys of real ships lying there (the
// convoy world), the demo data's screens in the window harness, the demo texts and the town
// menu whose message boxes ask the screens' questions.
#pragma once

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CConvoyCreate.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "screens/townmenu/CGameMenu.h"
#include "screens/trade/CTradeWindow.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawableFactory.h"
#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include "Support/CArchiveManager.h"

#include "OrvaneException.h"
#include "datagen/ScreenManifest.h"
#include "support/ConvoyWorld.h"
#include "support/DataFolder.h"
#include "support/TempFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace NTransferTest {

struct CTransferWorld : NConvoyWorld::CConvoyWorld {
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NVelLib::CW32StringManager strings;
    NVelLib::CStringManager* previousStrings = NVelLib::g_pStringMgr;
    NVelLib::CDrawable* parent = nullptr;
    CGameMenu menu;

    void SetUp() override
    {
        CConvoyWorld::SetUp();
        AddDemoTowns(2);
        g_Traders.Get(player)->SetRank(16);
        strings.AddScriptDir("scripts", true);
        NVelLib::g_pStringMgr = &strings;
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        CTradeWindow::UnitsPerClick() = 1;
        parent = NVelLib::g_pDrawableFab->CreateTypeRaw("CDrawable", "TransferParent", nullptr);
        parent->SetSize(800, 600);
        parent->Create();
    }
    void TearDown() override
    {
        menu.Reset();
        parent->Destroy();
        h.Frame();
        NVelLib::g_pStringMgr = previousStrings;
        CTradeWindow::UnitsPerClick() = 1;
        CConvoyWorld::TearDown();
    }

    // A player convoy of n ships of the type lying in the town.
    CKonvoi& PlayerConvoy(CStadtHandle town, int n, std::uint8_t type = 3)
    {
        CKonvoi* k = CConvoyCreate::NewKonvoiFromShip(CreateSchiff(town, player, type), CCaptainHandle());
        EXPECT_NE(k, nullptr);
        for (int i = 1; i < n; ++i)
            EXPECT_TRUE(k->TakeShip(CreateSchiff(town, player, type)));
        return *k;
    }
    static std::u16string Text(const NVelLib::CDrawable* d)
    {
        if (auto* t = dynamic_cast<const NVelLib::CTextBox*>(d))
            return t->Text();
        if (auto* x = dynamic_cast<const NVelLib::CTextBoxEx*>(d))
            return x->Text();
        return u"?";
    }
    // The newest message box's text, or "" without one.
    std::u16string BoxText() const
    {
        CGenericDialog* box = menu.NewestMessageBox();
        return box != nullptr ? box->BodyText() : std::u16string();
    }
    // Clicks the newest box's button of the text.
    bool Answer(const char* textId)
    {
        CGenericDialog* box = menu.NewestMessageBox();
        if (box == nullptr)
            return false;
        for (std::uint8_t i = 0; i < box->ButtonCount(); ++i)
            if (NVelLib::CButton* b = box->GetButton(i);
                b != nullptr && static_cast<const NVelLib::CButton*>(b)->Text(0) == LoadText(textId)) {
                b->sig_clicked.emit();
                return true;
            }
        return false;
    }
    // One change of a screen manifest of the demo data: in the file, the text replaced by the
    // other (an empty text: the file holds no screen).
    struct SScreenEdit {
        const char* file;
        const char* from;
        const char* to;
    };
    // What building the screens throws ("" for nothing) with the demo data, its manifests of the
    // files written again and the edit applied.
    std::string ThrownWith(const std::vector<std::string>& files, const SScreenEdit& edit,
                           const std::function<void()>& build)
    {
        NTestSupport::CTempFolder folder{"transfer_screens"};
        for (const std::string& file : files) {
            std::ifstream in(std::string(TM2_SOURCE_DIR) + "/data/screens/" + file + ".txt");
            std::stringstream text;
            text << in.rdbuf();
            std::string manifest = text.str();
            if (file == edit.file) {
                if (edit.from[0] == 0) {
                    folder.Write("scripts/" + file + "_800x600.screen", "");
                    continue;
                }
                const std::size_t at = manifest.find(edit.from);
                EXPECT_NE(at, std::string::npos) << edit.from;
                if (at != std::string::npos)
                    manifest.replace(at, std::string(edit.from).size(), edit.to);
            }
            folder.Write("scripts/" + file + "_800x600.screen",
                         NVelData::ScreenFileBytes(NVelData::ParseScreenManifest(manifest, file)));
        }
        NVelLib::CArchiveManager mgr;
        EXPECT_TRUE(mgr.AddArchive(TM2_GAMEDATA_DIR));
        EXPECT_TRUE(mgr.AddArchive(folder.Path().c_str()));  // searched first
        NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
        NVelLib::g_pArchiveMgr = &mgr;
        std::string thrown;
        try {
            build();
        } catch (const NOrvane::CException& e) {
            thrown = e.what();
        }
        h.Frame();
        NVelLib::g_pArchiveMgr = previous;
        return thrown;
    }
    // Each case's edit, built: what it threw holds the case's error, or nothing was thrown where
    // its error is "".
    template <class TCases>
    void ExpectEachThrows(const std::vector<std::string>& files, const TCases& cases,
                          const std::function<void()>& build)
    {
        for (const auto& c : cases) {
            const std::string thrown = ThrownWith(files, c.edit, build);
            if (c.error.empty())
                EXPECT_EQ(thrown, "") << c.edit.to;
            else
                EXPECT_NE(thrown.find(c.error), std::string::npos) << c.edit.to << ": " << thrown;
        }
    }

    std::size_t ButtonCount() const
    {
        CGenericDialog* box = menu.NewestMessageBox();
        return box != nullptr ? box->ButtonCount() : 0;
    }
};

}  // namespace NTransferTest

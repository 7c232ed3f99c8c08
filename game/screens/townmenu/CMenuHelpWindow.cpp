/*
 * Builds the help window from its screen file, fills its text boxes with the current shortcut key
 * names and keeps the game clock stopped while it stands. Show is the single entry: a show builds
 * a local window first, then stops the clock and takes ownership. A hide undoes this in turn. The
 * flag m_stoppedClock links the two calls, so that only a clock stopped here is started again.
 */
#include "screens/townmenu/CMenuHelpWindow.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Src/CDrawable.h"
#include "services/IMainGame.h"

#include "OrvaneLogging.h"

#include <exception>
#include <string>

CMenuHelpWindow::CMenuHelpWindow() = default;

// Defined here, where CBaseControl is a complete type; the header only forward declares it, and
// unique_ptr needs the full type to delete the window.
CMenuHelpWindow::~CMenuHelpWindow() = default;

namespace {

std::u16string ShortcutKeyName(int id)
{
    // Without a hotkey table the names are empty, so the help still opens and just shows no keys.
    return g_pHotKeys ? g_pHotKeys->KeyName(id) : std::u16string();
}

}  // namespace

void CMenuHelpWindow::Show(bool show)
{
    if (!show) {
        if (!m_help)
            return;
        // The member is emptied before the window is destroyed, so Window() already returns null
        // while the teardown runs.
        std::unique_ptr<CBaseControl> help = std::move(m_help);
        help->Destroy();
        if (m_stoppedClock) {
            m_stoppedClock = false;
            TheMainGame().RunGame();
        }
        NOrvane::Log().Write(4, "GameMenu: help hidden\n");
        return;
    }
    if (m_help)
        return;
    // Built whole before the clock is touched, so that a screen that fails leaves the game as it
    // was.
    auto help = std::make_unique<CBaseControl>();
    try {
        help->SetupFromFile(nullptr, SCREEN);
        if (NVelLib::CDrawable* root = help->GetRoot()) {
            root->SetPos(NResolutionLayout::GetLayoutPos("TMPL_Help"));
            root->Show(true);
            root->ToFront();
        }
        static const struct {
            int id;
            const char* text;
        } towns[] = {{1, "IDTM_SCUT_REPAIR"},  {2, "IDTM_SCUT_TRADE"},
                     {3, "IDTM_SCUT_DOCK"},    {4, "IDTM_SCUT_GOUV"},
                     {5, "IDTM_SCUT_LAGER"},   {7, "IDTM_SCUT_MARKET"},
                     {8, "IDTM_SCUT_PUB"},     {11, "IDTM_SCUT_BAUMEISTER"},
                     {12, "IDTM_SCUT_CHURCH"}, {13, "IDTM_SCUT_STADT_VERLASSEN"}};
        std::u16string town = LoadText("IDTM_HLP_STADT_CONTENT");
        // A town line is the key's name, then the description in the second font, so entry 2 pairs
        // the key of shortcut 2 with IDTM_SCUT_TRADE.
        for (const auto& t : towns)
            town += LoadText("FONT_BLACK_14_TAG") + ShortcutKeyName(t.id) + LoadText("FONT_BOLD_14_TAG") + u"<t>" +
                    LoadText(t.text) + u"<n>";
        NDialogTextParts::SetText(help->CreateControl("HLP_Content_04", "CTextBoxEx"), town);
        NDialogTextParts::SetText(help->CreateControl("HLP_Content_07", "CTextBoxEx"),
                                  FillText("IDTM_HLP_ALLGEMEIN_CONTENT", {ShortcutKeyName(15), ShortcutKeyName(0)}));
        NDialogTextParts::SetText(
            help->CreateControl("HLP_Content_08", "CTextBoxEx"),
            FillText("IDTM_HLP_DIALOGE_CONTENT", {ShortcutKeyName(9), ShortcutKeyName(10), ShortcutKeyName(6)}));
        NDialogTextParts::SetText(help->CreateControl("HLP_Content_05", "CTextBoxEx"),
                                  FillText("IDTM_HLP_SEESCHLACHTEN_CONTENT", {ShortcutKeyName(14)}));
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no help window: ") + e.what() + "\n").c_str());
        help->Destroy();
        return;
    }
    // Noted before the stop: a game already paused when the help opens leaves this false and stays
    // paused after the hide.
    m_stoppedClock = TheMainGame().IsRunning();
    if (m_stoppedClock)
        TheMainGame().StopGame();
    m_help = std::move(help);
    NOrvane::Log().Write(4, "GameMenu: help shown\n");
}

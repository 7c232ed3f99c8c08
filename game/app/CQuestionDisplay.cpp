/*
 * Opens the popup of the head question in the town menu and sends the player's answer back to the
 * question store. Each Show method first calls CloseShown, then opens its box, dialog or window
 * through the menu, and stores how to close it again. Buttons answer by the question's id; windows
 * that answer by being closed, and the troops dialog's OK button, use a slot guarded by a token.
 * That token is dropped before the display itself closes anything, so replacing a popup does not
 * count as an answer.
 */
#include "app/CQuestionDisplay.h"

#include "Drawables/CButton.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Simulation/TextFormat.h"
#include "screens/logbook/CArtifactDisplay.h"
#include "screens/logbook/CBattleEncounterDialog.h"
#include "screens/logbook/CBattleEndDialog.h"
#include "screens/logbook/CTownBattleTroopsDialog.h"
#include "screens/townmenu/CGameMenu.h"
#include "screens/trade/CGoodsAmountsPanel.h"
#include "services/CQuestionStore.h"
#include "services/SPopup.h"

#include "OrvaneCore.h"
#include "OrvaneLogging.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace {

std::unique_ptr<CQuestionDisplay> g_display;

// The store is disconnected first, so it is not left with a pointer to a display that no longer
// exists.
void DestroyQuestionDisplay()
{
    ConnectQuestionDisplay(nullptr);
    g_display.reset();
}

// Registers the teardown alone, with no start function, because the display is made on the first
// GetQuestionDisplay call.
const bool g_registered =
    NOrvane::RegisterDelayedInitialization(nullptr, DestroyQuestionDisplay, "QuestionDisplay:Application");

// The id of the question the popup being built is for.
std::uint32_t HeadId()
{
    const SQuestion* head = GetQuestionStore().Head();
    return head != nullptr ? head->id : 0;
}

}  // namespace

CQuestionDisplay& GetQuestionDisplay()
{
    (void)g_registered;
    if (!g_display) {
        g_display = std::make_unique<CQuestionDisplay>();
        ConnectQuestionDisplay(g_display.get());
    }
    return *g_display;
}

// True without a menu as well, as there is no place where the popup could be shown again. False
// means a menu is set but nothing stands on it.
bool CQuestionDisplay::KeepsShownPopup() const
{
    return m_gameMenu == nullptr || m_shownBox != nullptr || m_closeShown;
}

std::optional<int> CQuestionDisplay::FirstChoice() const
{
    if (!m_firstChoice)
        return std::nullopt;
    return m_firstChoice();
}

void CQuestionDisplay::SetGameMenu(CGameMenu* menu)
{
    if (menu == m_gameMenu)
        return;
    // Must come before the pointer changes, since closing goes through the old menu. That menu
    // therefore still has to exist when something is shown on it.
    CloseShown();
    m_gameMenu = menu;
    // What stood on the old menu is shown again on the new one.
    GetQuestionStore().ForgetShownPopup();
}

void CQuestionDisplay::CloseShown()
{
    // The goods panel goes before the box that holds it.
    if (std::shared_ptr<CGoodsAmountsPanel> panel = std::exchange(m_goodsPanel, nullptr); panel && panel->GetRoot())
        panel->Destroy();
    // The members are emptied before anything is closed, so a call that comes back here during the
    // closing finds nothing left to close.
    CGenericDialog* box = std::exchange(m_shownBox, nullptr);
    std::function<void()> close = std::exchange(m_closeShown, nullptr);
    // Closing a window may fire its destroyed or closed signal; with the token gone, the slot
    // behind it does nothing.
    m_shownToken.reset();
    m_firstButtonPlace.clear();
    m_firstChoice = nullptr;
    // Encounter, troops and artefact set both a box and a closer. The closer wins, and
    // CloseMessageBox is left to plain message boxes.
    if (close) {
        if (m_gameMenu)
            close();
        return;
    }
    if (box && m_gameMenu)
        m_gameMenu->CloseMessageBox(box);
}

// A new token replaces the former one, so slots handed out earlier go dead. The slot holds the
// token weakly and does not capture the display, and the id ties it to the question that is the
// head now. Call it after CloseShown, which would drop the token again.
std::function<void()> CQuestionDisplay::FirstAnswerSlot()
{
    m_shownToken = std::make_shared<bool>(true);
    const std::weak_ptr<bool> token = m_shownToken;
    const std::uint32_t id = HeadId();
    return [token, id] {
        if (!token.expired())
            GetQuestionStore().AnswerIfHead(id, 0);
    };
}

bool CQuestionDisplay::ShowEncounter(const SPopup& popup, const std::vector<std::pair<std::u16string, int>>& buttons)
{
    if (!m_gameMenu)
        return false;
    // Whatever showed before is gone even if no dialog opens below; the caller then falls back to
    // a plain box.
    CloseShown();
    const std::uint32_t* p = popup.parties;
    CBattleEncounterDialog* dialog = nullptr;
    switch (popup.encounterKind) {
    case CBattleEncounterDialog::SEA:
        dialog = m_gameMenu->OpenBattleEncounterDialog(p[0], p[1], p[2]);
        break;
    case CBattleEncounterDialog::TOWN:
        dialog = m_gameMenu->OpenTownAttackDialog(p[0], p[1]);
        break;
    case CBattleEncounterDialog::HIDEOUT:
        dialog = m_gameMenu->OpenIslandAttackDialog(p[0], p[1]);
        break;
    case CBattleEncounterDialog::CAUGHT:
        dialog = m_gameMenu->OpenEvadeDialog(p[0], p[1]);
        break;
    default:
        break;
    }
    if (dialog == nullptr)
        return false;
    for (const auto& [label, answer] : buttons)
        AddAnswerButton(*dialog, 2, label, answer);
    m_shownBox = dialog;
    // The menu is captured by value, so the closer works on the menu that opened the dialog.
    CGameMenu* menu = m_gameMenu;
    m_closeShown = [menu] { menu->CloseBattleEncounterDialog(); };
    return true;
}

bool CQuestionDisplay::ShowTroops(const SPopup& popup)
{
    if (!m_gameMenu)
        return false;
    CloseShown();
    CTownBattleTroopsDialog* dialog = m_gameMenu->OpenBattleTroopsDialog(popup.parties[0], popup.parties[1]);
    if (dialog == nullptr || dialog->OkButton() == nullptr)
        return false;
    dialog->OkButton()->ToFront();
    dialog->OkButton()->sig_clicked.connect(FirstAnswerSlot());
    m_shownBox = dialog;
    CGameMenu* menu = m_gameMenu;
    // The musketeers chosen, read while the dialog is open; 0 when it is gone.
    m_firstChoice = [menu] {
        std::uint32_t musketeers = 0, swordsmen = 0;
        if (const CTownBattleTroopsDialog* d = menu->BattleTroopsDialog())
            d->GetTroops(musketeers, swordsmen);
        // Limited to the largest int, since a plain cast could turn a huge count into a negative
        // choice.
        return musketeers > 0x7fffffffu ? 0x7fffffff : static_cast<int>(musketeers);
    };
    m_closeShown = [menu] { menu->CloseBattleTroopsDialog(); };
    m_firstButtonPlace = ScreenRectText(dialog->OkButton());
    return true;
}

// Leaves m_shownBox null, so callers find this dialog through ShowsWindow and FirstButtonPlace and
// not through ShownBox.
bool CQuestionDisplay::ShowBattleEnd(const SPopup& popup)
{
    if (!m_gameMenu)
        return false;
    CloseShown();
    CBattleEndDialog* dialog = m_gameMenu->OpenBattleEndDialog();
    if (dialog == nullptr)
        return false;
    // The figures come in the order battle ships, other ships, cannons, crew.
    dialog->SetShipCounts(popup.figures[0], popup.figures[1]);
    dialog->SetCannons(popup.figures[2]);
    dialog->SetSailors(popup.figures[3]);
    for (const SPopup::SGoods& g : popup.goods)
        dialog->AddGood(g.goods, g.amount);
    if (!popup.caption.empty()) {
        // A caption that cannot be loaded is logged, and the dialog is still shown without it.
        try {
            dialog->SetCaption(LoadText(popup.caption));
        } catch (const std::exception& e) {
            NOrvane::Log().Write(
                1, (std::string("Question: battle end dialog without caption: ") + e.what() + "\n").c_str());
        }
    }
    NResolutionLayout::PlaceDialog(dialog, NResolutionLayout::GetLayoutRect("TMPL_Dialoge").Height() <= 1);
    dialog->ConnectDestroyed(FirstAnswerSlot());
    CGameMenu* menu = m_gameMenu;
    m_closeShown = [menu] { menu->CloseBattleEndDialog(); };
    std::string line = "Question: battle end dialog shows ships " + std::to_string(popup.figures[0]) + " " +
                       std::to_string(popup.figures[1]) + ", cannons " + std::to_string(popup.figures[2]) +
                       ", sailors " + std::to_string(popup.figures[3]) + ", goods";
    for (const CBattleEndDialog::SRow& row : dialog->Rows())
        line += " " + std::to_string(row.good);
    m_firstButtonPlace = ScreenRectText(dialog->CloseButton());
    line += ", close at " + m_firstButtonPlace + "\n";
    NOrvane::Log().Write(4, line.c_str());
    return true;
}

bool CQuestionDisplay::ShowArtefact(const SPopup& popup)
{
    if (!m_gameMenu)
        return false;
    CloseShown();
    m_gameMenu->CloseAllWindows(false);
    CArtifactDisplay* display = m_gameMenu->OpenArtefactDisplay();
    if (display == nullptr)
        return false;
    // Values above 255 are held at 255; a bare cast would turn 300 into 44 and show another
    // artefact.
    display->ShowArtefact(std::uint8_t(popup.parties[0] > 255 ? 255 : popup.parties[0]));
    display->SetKind(0);
    display->Update();
    NResolutionLayout::PlaceDialog(display, NResolutionLayout::GetLayoutRect("TMPL_Dialoge").Height() <= 1);
    display->ConnectDestroyed(FirstAnswerSlot());
    m_shownBox = display;
    CGameMenu* menu = m_gameMenu;
    m_closeShown = [menu] { menu->CloseArtefactDisplay(); };
    return true;
}

bool CQuestionDisplay::ShowTransfer(const SPopup& popup)
{
    if (!m_gameMenu)
        return false;
    CloseShown();
    m_gameMenu->CloseAllWindows(false);
    // Type 1 moves goods between two convoys; otherwise the parties are a town and then a convoy.
    const bool loot = popup.type == 1;
    const CTabControl* window =
        loot ? m_gameMenu->OpenTransfer(popup.parties[0], popup.parties[1], 1, CGameMenu::TRANSFER_TAB_GOODS)
             : m_gameMenu->OpenGoodsTransfer(popup.parties[0], popup.parties[1]);
    if (window == nullptr)
        return false;
    m_firstButtonPlace = ScreenRectText(window->CloseButton());
    m_gameMenu->onTransferClosed = FirstAnswerSlot();
    CGameMenu* menu = m_gameMenu;
    m_closeShown = [menu] {
        // Cleared before the window closes, so a closing by the display is not taken for the
        // player's answer.
        menu->onTransferClosed = nullptr;
        menu->CloseTransfer();
    };
    return true;
}

// Returns null without a menu or when the menu makes no box. It sets no closer, which is what
// marks the result as a plain message box for CloseShown and ShowGoodsInBox. The caller adds the
// buttons and places the box.
CGenericDialog* CQuestionDisplay::OpenBox(const std::u16string& header, const std::u16string& text, bool captionShown)
{
    if (!m_gameMenu)
        return nullptr;
    CloseShown();
    m_gameMenu->CloseAllWindows(false);
    CGenericDialog* box = m_gameMenu->ShowMessageBox(header, text, true);
    if (box)
        box->ShowCaption(captionShown && !header.empty());
    m_shownBox = box;
    return box;
}

void CQuestionDisplay::AddAnswerButton(CGenericDialog& box, int kind, const std::u16string& text, int answer)
{
    // The id is read when the button is made, so a late click cannot answer a question that has
    // moved up since.
    const std::uint32_t id = HeadId();
    box.AddButton(kind, text, true, [id, answer] { GetQuestionStore().AnswerIfHead(id, answer); });
}

bool CQuestionDisplay::ShowPopup(const std::u16string& header, const std::u16string& text, bool captionShown,
                                 int layout, const std::u16string& text1, const std::u16string& text2,
                                 const std::u16string& text3)
{
    CGenericDialog* box = OpenBox(header, text, captionShown);
    if (!box)
        return false;
    constexpr int kMiddle = 1, kLong = 2;
    // Answers follow the button's position, 0 to 2, whatever answers the popup itself lists.
    switch (layout) {
    case 4:
        AddAnswerButton(*box, kLong, text1, 0);
        break;
    case 5:
        AddAnswerButton(*box, kLong, text1, 0);
        AddAnswerButton(*box, kLong, text2, 1);
        break;
    case 6:
        AddAnswerButton(*box, kMiddle, text1, 0);
        AddAnswerButton(*box, kMiddle, text2, 1);
        AddAnswerButton(*box, kMiddle, text3, 2);
        break;
    default:
        AddAnswerButton(*box, kLong, LoadText("IDTM_JA"), 0);
        AddAnswerButton(*box, kLong, LoadText("IDTM_NEIN"), 1);
        break;
    }
    NResolutionLayout::PlaceDialog(box, NResolutionLayout::GetLayoutRect("TMPL_Dialoge").Height() <= 1);
    return true;
}

bool CQuestionDisplay::ShowGoodsInBox(const std::vector<std::pair<std::uint8_t, std::int32_t>>& goods)
{
    CGenericDialog* box = m_shownBox;
    // Needs a plain message box; a window with its own closer is refused.
    if (box == nullptr || box->GetRoot() == nullptr || m_closeShown)
        return false;
    auto panel = std::make_shared<CGoodsAmountsPanel>();
    try {
        panel->Create(box->GetRoot());
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("Question: no goods panel: ") + e.what() + "\n").c_str());
        // Creation may fail after the root was made, so that part is taken down here.
        if (panel->GetRoot())
            panel->Destroy();
        return false;
    }
    for (const auto& [good, amount] : goods)
        panel->AddGood(good, amount);
    m_goodsPanel = panel;
    box->SetContent(panel->GetRoot());
    box->UpdateLayout();
    // Placed a second time, because the new content can change the size of the box.
    NResolutionLayout::PlaceDialog(box, NResolutionLayout::GetLayoutRect("TMPL_Dialoge").Height() <= 1);
    std::string line = "Question: goods panel at " + ScreenRectText(panel->GetRoot()) + " with";
    for (const auto& entry : panel->Entries())
        line += " good " + std::to_string(int(entry->good)) + " at " + ScreenRectText(entry->icon);
    NOrvane::Log().Write(4, (line + "\n").c_str());
    return true;
}

bool CQuestionDisplay::ShowPopupButtons(const std::u16string& header, const std::u16string& text, bool captionShown,
                                        const std::vector<std::pair<std::u16string, int>>& buttons)
{
    CGenericDialog* box = OpenBox(header, text, captionShown);
    if (!box)
        return false;
    for (const auto& [label, answer] : buttons)
        AddAnswerButton(*box, 2, label, answer);
    NResolutionLayout::PlaceDialog(box, NResolutionLayout::GetLayoutRect("TMPL_Dialoge").Height() <= 1);
    return true;
}

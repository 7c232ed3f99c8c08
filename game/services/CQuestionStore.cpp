#include "services/CQuestionStore.h"

#include "Drawables/CButton.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Templates/CMemStream.h"
#include "Simulation/TextFormat.h"
#include "Synchronisation/CGameFlow.h"
#include "screens/ingame/CGameMenu.h"
#include "screens/logbook/CArtifactDisplay.h"
#include "screens/logbook/CBattleEncounterDialog.h"
#include "screens/logbook/CBattleEndDialog.h"
#include "screens/logbook/CTownBattleTroopsDialog.h"
#include "screens/trade/CGoodsAmountsPanel.h"
#include "services/SPopup.h"

#include "OrvaneCore.h"
#include "OrvaneLogging.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace {

std::unique_ptr<CQuestionStore> g_store;

void DestroyQuestionStore()
{
    g_store.reset();
}

const bool g_registered =
    NOrvane::RegisterDelayedInitialization(nullptr, DestroyQuestionStore, "QuestionStore:Application");

// The battle choice that a button of a battle question gives, or -1 when the button does not
// answer a battle.
int BattleChoice(std::uint8_t type, int button)
{
    switch (type) {
    case 0:
    case 2:
    case 10:
    case 13:
        if (button == 0)
            return 1;
        if (button == 1)
            return 0;
        return type == 2 ? 2 : -1;
    case 9:
        // The troops dialog's value; without the dialog it is 0.
        return button == 0 ? 0 : button == 1 ? 1 : -1;
    case 3:
    case 25:
    case 28:
        return button == 0 ? 0 : -1;
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 27:
    case 29:
    case 30:
    case 31:
    case 34:
    case 38:
        return button == 0 ? 0 : button == 1 ? 1 : -1;
    default:
        return -1;
    }
}

// The question types whose popup is built from their battle.
bool PopupNeedsBattle(std::uint8_t type)
{
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 7:
    case 9:
    case 10:
    case 11:
    case 13:
    case 15:
    case 16:
    case 17:
    case 18:
    case 27:
    case 28:
    case 31:
    case 34:
        return true;
    default:
        return false;
    }
}

void LogDropped(const char* what, const SQuestion& q)
{
    const std::string line = std::string(what) + " - Battle not found! (question type " + std::to_string(q.type) +
                             ", id " + std::to_string(q.id) + " dropped)\n";
    NOrvane::Log().Write(1, line.c_str());
}

}  // namespace

void CQuestionStore::StopForQuestion()
{
    if (g_GameFlow.IsRunning()) {
        g_GameFlow.Stop();
        g_GameFlow.SetFastForward(false);
        m_stoppedClock = true;
    }
}

void CQuestionStore::SetState(const SState& state)
{
    m_entries = state.entries;
    // A popup that was closed meanwhile (the queue cleared for a load that was refused) is shown
    // again by the next update.
    m_popupOpen = state.popupOpen && (m_gameMenu == nullptr || m_shownBox != nullptr || m_closeShown);
    m_nextId = state.nextId;
    m_openDeferred = state.openDeferred;
    m_stoppedClock = state.stoppedClock;
}

CQuestionStore& GetQuestionStore()
{
    (void)g_registered;
    if (!g_store)
        g_store = std::make_unique<CQuestionStore>();
    return *g_store;
}

std::uint32_t CQuestionStore::Add(std::uint8_t type, std::uint32_t handle, std::uint32_t p1, std::uint32_t p2)
{
    m_entries.push_back({type, m_nextId, handle, p1, p2});
    ++m_nextId;
    if (m_entries.size() == 1) {
        m_openDeferred = true;
        Open();
    }
    return m_nextId;
}

void CQuestionStore::Open()
{
    if (m_openDeferred) {
        m_openDeferred = false;
        StopForQuestion();
        return;
    }
    // A question whose battle is gone (a stale click, a damaged save) is dropped, not shown.
    while (!m_entries.empty() && !m_popupOpen && PopupNeedsBattle(m_entries.front().type) &&
           g_Battles.GetBattle(CBattleHandle(m_entries.front().handle)) == nullptr) {
        LogDropped("CQuestionStore::Open", m_entries.front());
        m_entries.pop_front();
        // A game that the questions did not stop (one just loaded) stays as it is.
        if (m_entries.empty() && std::exchange(m_stoppedClock, false))
            g_GameFlow.Start();
    }
    if (m_entries.empty() || m_popupOpen)
        return;
    StopForQuestion();
    m_answerFirstWhenShown = false;
    if (m_showPopup && m_showPopup(m_entries.front()))
        m_popupOpen = true;
    if (std::exchange(m_answerFirstWhenShown, false) && m_popupOpen)
        Answer(0);
}

void CQuestionStore::OnJa()
{
    Answer(0);
}

void CQuestionStore::OnNein()
{
    Answer(1);
}

void CQuestionStore::OnThird()
{
    Answer(2);
}

void CQuestionStore::Answer(int button)
{
    if (m_entries.empty())
        return;
    const SQuestion head = m_entries.front();
    NOrvane::Log().Write(
        4, ("Question: popup " + std::to_string(head.type) + " answered with button " + std::to_string(button) + "\n")
               .c_str());
    int choice = BattleChoice(head.type, button);
    if (button == 0 && m_firstChoice)
        choice = m_firstChoice();
    if (choice >= 0) {
        CBattle* battle = g_Battles.GetBattle(CBattleHandle(head.handle));
        if (battle != nullptr)
            battle->OnAnswer(choice);
        else
            LogDropped(button == 0   ? "CQuestionStore::OnJa"
                       : button == 1 ? "CQuestionStore::OnNein"
                                     : "CQuestionStore::OnThird",
                       head);
    }
    if (m_onAnswer)
        m_onAnswer(head, button);
    CloseCurrent();
}

void CQuestionStore::CloseCurrent()
{
    if (m_entries.empty())
        return;
    CloseShownBox();
    m_popupOpen = false;
    m_entries.pop_front();
    if (!m_entries.empty()) {
        Open();
    } else {
        m_stoppedClock = false;
        g_GameFlow.Start();
    }
}

void CQuestionStore::Clear()
{
    CloseShownBox();
    m_entries.clear();
    m_popupOpen = false;
    m_nextId = 0;
    m_openDeferred = false;
    m_stoppedClock = false;
}

void CQuestionStore::Write(CMemStream& stream) const
{
    stream.WriteU32(static_cast<std::uint32_t>(m_entries.size()));
    stream.WriteU32(m_nextId);
    for (const SQuestion& q : m_entries) {
        stream.WriteU8(q.type);
        stream.WriteU32(q.id);
        stream.WriteU32(q.handle);
        stream.WriteU32(q.p1);
        stream.WriteU32(q.p2);
    }
}

void CQuestionStore::Read(CMemStream& stream, std::uint32_t version)
{
    (void)version;
    Clear();
    const std::uint32_t n = stream.ReadU32();
    m_nextId = stream.ReadU32();
    for (std::uint32_t i = 0; i < n; ++i) {
        SQuestion q;
        q.type = stream.ReadU8();
        q.id = stream.ReadU32();
        q.handle = stream.ReadU32();
        q.p1 = stream.ReadU32();
        q.p2 = stream.ReadU32();
        m_entries.push_back(q);
    }
}

void CQuestionStore::SetGameMenu(CGameMenu* menu)
{
    if (menu == m_gameMenu)
        return;
    CloseShownBox();
    m_gameMenu = menu;
    // What stood on the old menu is shown again on the new one.
    m_popupOpen = false;
}

void CQuestionStore::CloseShownBox()
{
    // The goods panel goes before the box that holds it.
    if (std::shared_ptr<CGoodsAmountsPanel> panel = std::exchange(m_goodsPanel, nullptr); panel && panel->GetRoot())
        panel->Destroy();
    CGenericDialog* box = std::exchange(m_shownBox, nullptr);
    std::function<void()> close = std::exchange(m_closeShown, nullptr);
    m_shownToken.reset();
    m_firstButtonPlace.clear();
    m_firstChoice = nullptr;
    if (close) {
        if (m_gameMenu)
            close();
        return;
    }
    if (box && m_gameMenu)
        m_gameMenu->CloseMessageBox(box);
}

std::function<void()> CQuestionStore::FirstAnswerSlot()
{
    m_shownToken = std::make_shared<bool>(true);
    const std::weak_ptr<bool> token = m_shownToken;
    const std::uint32_t id = m_entries.empty() ? 0 : m_entries.front().id;
    return [this, token, id] {
        if (token.expired() || m_entries.empty() || m_entries.front().id != id)
            return;
        Answer(0);
    };
}

bool CQuestionStore::ShowEncounter(const SPopup& popup, const std::vector<std::pair<std::u16string, int>>& buttons)
{
    if (!m_gameMenu)
        return false;
    CloseShownBox();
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
    CGameMenu* menu = m_gameMenu;
    m_closeShown = [menu] { menu->CloseBattleEncounterDialog(); };
    return true;
}

bool CQuestionStore::ShowTroops(const SPopup& popup)
{
    if (!m_gameMenu)
        return false;
    CloseShownBox();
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
        return musketeers > 0x7fffffffu ? 0x7fffffff : static_cast<int>(musketeers);
    };
    m_closeShown = [menu] { menu->CloseBattleTroopsDialog(); };
    m_firstButtonPlace = ScreenRectText(dialog->OkButton());
    return true;
}

bool CQuestionStore::ShowBattleEnd(const SPopup& popup)
{
    if (!m_gameMenu)
        return false;
    CloseShownBox();
    CBattleEndDialog* dialog = m_gameMenu->OpenBattleEndDialog();
    if (dialog == nullptr)
        return false;
    dialog->SetShipCounts(popup.figures[0], popup.figures[1]);
    dialog->SetCannons(popup.figures[2]);
    dialog->SetSailors(popup.figures[3]);
    for (const SPopup::SGoods& g : popup.goods)
        dialog->AddGood(g.goods, g.amount);
    if (!popup.caption.empty()) {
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

bool CQuestionStore::ShowArtefact(const SPopup& popup)
{
    if (!m_gameMenu)
        return false;
    CloseShownBox();
    m_gameMenu->CloseAllWindows(false);
    CArtifactDisplay* display = m_gameMenu->OpenArtefactDisplay();
    if (display == nullptr)
        return false;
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

bool CQuestionStore::ShowTransfer(const SPopup& popup)
{
    if (!m_gameMenu)
        return false;
    CloseShownBox();
    m_gameMenu->CloseAllWindows(false);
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
        menu->onTransferClosed = nullptr;
        menu->CloseTransfer();
    };
    return true;
}

CGenericDialog* CQuestionStore::OpenBox(const std::u16string& header, const std::u16string& text, bool captionShown)
{
    if (!m_gameMenu)
        return nullptr;
    CloseShownBox();
    m_gameMenu->CloseAllWindows(false);
    CGenericDialog* box = m_gameMenu->ShowMessageBox(header, text, true);
    if (box)
        box->ShowCaption(captionShown && !header.empty());
    m_shownBox = box;
    return box;
}

void CQuestionStore::AddAnswerButton(CGenericDialog& box, int kind, const std::u16string& text, int answer)
{
    const std::uint32_t id = m_entries.empty() ? 0 : m_entries.front().id;
    box.AddButton(kind, text, true, [this, id, answer] {
        // A click that arrives after its question was answered (two clicks in one frame) is not
        // the next question's answer.
        if (m_entries.empty() || m_entries.front().id != id)
            return;
        Answer(answer);
    });
}

bool CQuestionStore::ShowPopup(const std::u16string& header, const std::u16string& text, bool captionShown, int layout,
                               const std::u16string& text1, const std::u16string& text2, const std::u16string& text3)
{
    CGenericDialog* box = OpenBox(header, text, captionShown);
    if (!box)
        return false;
    constexpr int kMiddle = 1, kLong = 2;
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

bool CQuestionStore::ShowGoodsInBox(const std::vector<std::pair<std::uint8_t, std::int32_t>>& goods)
{
    CGenericDialog* box = m_shownBox;
    if (box == nullptr || box->GetRoot() == nullptr || m_closeShown)
        return false;
    auto panel = std::make_shared<CGoodsAmountsPanel>();
    try {
        panel->Create(box->GetRoot());
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("Question: no goods panel: ") + e.what() + "\n").c_str());
        if (panel->GetRoot())
            panel->Destroy();
        return false;
    }
    for (const auto& [good, amount] : goods)
        panel->AddGood(good, amount);
    m_goodsPanel = panel;
    box->SetContent(panel->GetRoot());
    box->UpdateLayout();
    NResolutionLayout::PlaceDialog(box, NResolutionLayout::GetLayoutRect("TMPL_Dialoge").Height() <= 1);
    std::string line = "Question: goods panel at " + ScreenRectText(panel->GetRoot()) + " with";
    for (const auto& entry : panel->Entries())
        line += " good " + std::to_string(int(entry->good)) + " at " + ScreenRectText(entry->icon);
    NOrvane::Log().Write(4, (line + "\n").c_str());
    return true;
}

bool CQuestionStore::ShowPopupButtons(const std::u16string& header, const std::u16string& text, bool captionShown,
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

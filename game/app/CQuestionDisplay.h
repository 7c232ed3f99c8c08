// The question queue's display: the head question's popup shown in the running game's town menu
// as a message box with answer buttons, or as one of the town menu's own dialogs and windows (the
// encounter, the troops split, the battle's end, a found artefact, the transfer window). Its
// buttons answer the head through the queue, and the queue closes what shows the head when the
// question goes. Without a town menu a popup is only recorded.
#pragma once

#include "services/IQuestionDisplay.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CGameMenu;
class CGenericDialog;
class CGoodsAmountsPanel;
struct SPopup;

class CQuestionDisplay final : public IQuestionDisplay {
public:
    // The town menu the popups are shown in (the running game's); what showed on the old one is
    // closed, and the head is shown again on the new one.
    void SetGameMenu(CGameMenu* menu);
    bool HasGameMenu() const { return m_gameMenu != nullptr; }
    // The standard popup: every window of the town menu closed, a message box with header and
    // text, its caption shown or not, and the buttons of the layout code: 4 one button (text 1,
    // first answer), 5 two (texts 1 and 2), 6 three (texts 1 to 3, the middle template), any
    // other "IDTM_JA" and "IDTM_NEIN"; then placed. False without a town menu or a box.
    bool ShowPopup(const std::u16string& header, const std::u16string& text, bool captionShown, int layout,
                   const std::u16string& text1, const std::u16string& text2, const std::u16string& text3);
    // A message box with buttons that each give their own answer (0 first, 1 second, 2 third),
    // on the long template: what stands for the town menu's special dialogs.
    bool ShowPopupButtons(const std::u16string& header, const std::u16string& text, bool captionShown,
                          const std::vector<std::pair<std::u16string, int>>& buttons);
    // The town menu's special dialogs for the head question; each false when it cannot be opened.
    // The encounter dialog of the popup's kind and parties with its answer buttons (the long
    // template), each giving its answer.
    bool ShowEncounter(const SPopup& popup, const std::vector<std::pair<std::u16string, int>>& buttons);
    // The town battle's troops dialog of the popup's town and convoy; its OK button is the first
    // answer, which gives the battle the musketeers chosen.
    bool ShowTroops(const SPopup& popup);
    // The battle-end dialog filled with the popup's figures and goods (and its caption); its
    // destruction is the first answer.
    bool ShowBattleEnd(const SPopup& popup);
    // The transfer window: between two convoys after a boarding (the boarded one first), or
    // between a town and a convoy (type 27); its closing is the first answer.
    bool ShowTransfer(const SPopup& popup);
    // The artefact display of the artefact found; its destruction is the first answer.
    bool ShowArtefact(const SPopup& popup);
    // Where the first button of the shown window stands ("" when the window has none of its own
    // or a message box shows the head): what a test clicks.
    const std::string& FirstButtonPlace() const { return m_firstButtonPlace; }
    // The goods with their amounts as the content of the shown message box (a mission's popup
    // with goods), a panel the display owns while the box stands; false, with the reason logged,
    // when no box shows or the panel's screen cannot be made.
    bool ShowGoodsInBox(const std::vector<std::pair<std::uint8_t, std::int32_t>>& goods);
    // The goods panel of the shown box, or null.
    const CGoodsAmountsPanel* GoodsPanel() const { return m_goodsPanel.get(); }
    // The message box or dialog of the head's popup, or null.
    CGenericDialog* ShownBox() const { return m_shownBox; }
    // Whether a special dialog or window shows the head's popup.
    bool ShowsWindow() const { return static_cast<bool>(m_closeShown); }

    void CloseShown() override;
    bool KeepsShownPopup() const override;
    std::optional<int> FirstChoice() const override;

private:
    CGenericDialog* OpenBox(const std::u16string& header, const std::u16string& text, bool captionShown);
    // A button of the box answers the question it was made for, and only while it is the head.
    void AddAnswerButton(CGenericDialog& box, int kind, const std::u16string& text, int answer);
    // A slot that gives the head its first answer once, while the shown window may answer.
    std::function<void()> FirstAnswerSlot();

    CGameMenu* m_gameMenu = nullptr;
    CGenericDialog* m_shownBox = nullptr;
    std::shared_ptr<CGoodsAmountsPanel> m_goodsPanel;
    // Closes the special dialog or window that shows the head (empty for a message box).
    std::function<void()> m_closeShown;
    // Alive while the shown window may still answer: cut before it is closed.
    std::shared_ptr<bool> m_shownToken;
    std::string m_firstButtonPlace;
    // The battle choice of the shown window's first answer (the troops chosen), when it has one.
    std::function<int()> m_firstChoice;
};

// The display, made and connected to the question queue when first asked for.
CQuestionDisplay& GetQuestionDisplay();

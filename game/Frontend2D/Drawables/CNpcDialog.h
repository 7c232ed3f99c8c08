// The dialog with a town character: a generic dialog of style 1 (round up off) that starts the
// character's conversation, shows its current page (caption, body text, foot line, the answer
// buttons) with the panel of the page's kind, and hands back every answer and every value the
// player chooses there. The dialog keeps no game state: each change goes to the character and
// comes back through its next page, from which the dialog is rebuilt.
//
// Panels built here: the convoy choice (kind 2), the convoy or ship choice (kind 3), the convoy or
// trading office choice (kind 4), the party size (kind 5), the goods a character asks for with
// the holder they come from (kind 6) or alone (kind 7), the loans (kind 8), the amount (kind 9),
// the button that opens the sea chart with the towns on offer (kind 10), the nations (kind 11)
// and the captain for hire with the convoy or ship he would command (kind 12).
#pragma once

#include "Frontend2D/Drawables/CExRadioButtonGroup.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/THeld.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Towns/CNPCDialogData.h"
#include "Src/CPoint.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NVelLib {
class CButton;
class CDrawable;
class CEditBox;
}  // namespace NVelLib
class CConvoySelection;
class CNpcCaptainInfo;
class CNpcGoodsStatusPanel;
class CNpcMapPanel;
class CShipSelection;
class CIconButton;
class CNPC;

class CNpcDialog : public CGenericDialog {
public:
    static constexpr const char* SCREEN = "ALLGEMEINER_DIALOG_2_800x600.screen";
    static constexpr const char* GOLD_PANEL = "NPC_GOLD_EINGABE_800x600.screen";
    static constexpr const char* SELECTION_PANEL = "NPC_KONVOI_SELEKTION_800x600.screen";
    static constexpr const char* CAPTAIN_PANEL = "NPC_CAPTAIN_CHOICE_800x600.screen";
    static constexpr const char* PARTY_SIZE_PANEL = "NPC_FESTGROESSE_800x600.screen";
    static constexpr const char* NATIONS_PANEL = "NPC_NATIONEN_800x600.screen";
    static constexpr const char* LOANS_PANEL = "NPC_KREDIT_800x600.screen";
    static constexpr const char* LOAN_ROW = "NPC_KREDIT_ZEILE_800x600.screen";
    static constexpr const char* OFFICE_PICTURE = "LAGER_AUSWAHL_800x600.screen";
    static constexpr const char* TRANSFER_PANEL = "NPC_GOOD_TRANSFER_800x600.screen";
    static constexpr const char* MAP_BUTTON_PANEL = "NPC_BUTTON_800x600.screen";
    // The character kind of a captain for hire.
    static constexpr std::uint32_t CAPTAIN_TYPE = 12;
    static constexpr int NATIONS = 4;
    static constexpr const char* TREASURE_MAP_IMAGE = "scripts/Tm2_Img_Schatzkarte.anim";
    // The voice line's channel: group 9, sound id 16.
    static constexpr int VOICE_SOUND = 16;
    // The view-input blocker of the amount box while it holds the focus.
    static constexpr const char* VIEW_BLOCKER = "NpcDialog";

    // What the dialog asks of the screen it stands on, filled by that screen while it is the
    // game's screen and empty otherwise (the dialog then asks nothing): the view's input held
    // under a name while the amount box has the focus, and the sea chart of a map page counted
    // as an open modal window of the town menu while it stands.
    struct SHost {
        std::function<void(const char* name, bool hold)> holdViewInput;
        std::function<void(bool open)> countModalWindow;
    };
    static SHost& Host();

    CNpcDialog();
    ~CNpcDialog() override;

    // Stores the character, builds the dialog of style 1 without round up under the parent,
    // starts the talk and builds the page with its panel.
    virtual void Open(CNPC* npc, NVelLib::CObject* parent);
    // Open, then the height the panels need when that is above 0.
    virtual void CreateForNpc(CNPC* npc, NVelLib::CObject* parent);
    // The character's dialog with the player's trader; its throw (no active player) passes on.
    void StartTalk();
    // The talk ended with the bound character (if any); the voice stops.
    void EndTalk();
    // The page refreshed, the treasure-map picture hidden, the voice played, then the panel of
    // the page's kind and the arrows' wiring.
    virtual void BuildPanels();
    // The character's current page: caption, text and foot line where they changed, the answer
    // buttons, then pageRefreshed.
    void RefreshPage();
    // The page's answers: renamed and re-enabled when the count is the shown one, else made anew.
    void SyncButtons();
    // The page refreshed from the character's current page; when its kind is no longer the one
    // the panels were built for, the buttons and panels are built anew.
    void Refresh();
    // "page of <character> kind <k> state <s> at <x y w h>, button <i> at <x y w h>, ...": where
    // the logs say the page and its answers stand.
    std::string Describe() const;
    // The voice channel stopped at once, then the page's voice line, if any.
    void PlayVoice();
    // The answer to the character, then the dialog rebuilt from its next page.
    void OnAnswerButton(std::size_t index);
    // The arrows: the character's next or previous choice, then the page and the panel refreshed.
    void OnNextClicked();
    void OnPreviousClicked();
    // The amount typed: its leading digits to the character, its accepted amount written back.
    void OnGoldTextChanged();
    // A party size icon (0 small, 1 middle, 2 large) chosen.
    void OnPartySizeClicked(int size);
    // A nation button toggled: the mask of the checked ones to the character, which may refuse.
    void OnNationToggled();
    // The selection panel shows the character's chosen convoy, or the page's text for none.
    void ShowConvoySelection();
    // The ship panel shows the character's chosen ship.
    void ShowShipSelection();
    // By the value's type: the convoy, the ship, or the page's text for none.
    void ShowShipOrConvoy();
    // The goods the character asks for, each marked when the chosen holder cannot deliver it;
    // then the chosen convoy, the trading office, or the page's text for none.
    void ShowTransferPanels();
    // The captain panel shown; for a captain for hire, with the captain he offers.
    void ShowCaptainInfo();
    // The sea chart with the towns on offer as a modal window; nothing when it is open.
    void OpenMapPanel();
    // The sea chart closed and gone.
    void CloseMapPanel();
    void ShowPartySize();
    // A loan row ticked: its index to the character.
    void OnLoanChosen(int index);
    const CExRadioButtonGroup& LoanRows() const { return m_loanRows; }
    void ShowNationChoice();
    // The index as a byte to the character's choice, then the dialog rebuilt from its new page.
    void OnMapTownChosen(int town);
    // The amount without grouping into the amount panel's edit box; nothing without the panel.
    void UpdateAmountText();
    // The generic dialog's reset, the hot keys on again, the buttons and panels gone, the
    // character forgotten. The talk goes on.
    void Reset() override;
    // The talk ended, the view input given back, Reset, then the generic dialog's Destroy.
    void Destroy() override;
    // The buttons, then every panel destroyed and its controls forgotten.
    void RemoveButtons() override;
    // The amount box's focus switches the hot keys and the view input off and on again.
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;
    // The height the panels need (0: the dialog keeps its own).
    virtual std::int32_t PanelsHeight() const { return 0; }

    CNPC* Npc() const { return m_npc; }
    const CNPCDialogData& Page() const { return m_page; }
    void SetAmount(std::int32_t amount) { m_amount = amount; }
    std::int32_t Amount() const { return m_amount; }
    // The amount panel's edit box (the control "NGE_Edit"), or null when the page has none.
    void SetAmountEdit(NVelLib::CEditBox* edit);
    NVelLib::CEditBox* AmountEdit() const;
    // The current panel's right and left arrow, or null.
    CIconButton* NextButton() const { return m_next.Get(); }
    CIconButton* PreviousButton() const { return m_previous.Get(); }
    CConvoySelection* ConvoySelection() const { return m_convoySelection.get(); }
    CShipSelection* ShipSelection() const { return m_shipSelection.get(); }
    CNpcCaptainInfo* CaptainInfo() const { return m_captainInfo.get(); }
    CNpcGoodsStatusPanel* GoodsStatus() const { return m_goodsStatus.get(); }
    CNpcMapPanel* MapPanel() const { return m_mapPanel.get(); }
    // The trading office's picture of a holder choice, or null.
    NVelLib::CDrawable* OfficePicture() const { return m_officePicture.Get(); }
    // The current panel's text for an empty selection, or null.
    NVelLib::CDrawable* NoSelectionText() const { return m_noSelectionText.Get(); }
    // A panel the dialog owns until RemoveButtons destroys it.
    void AddPanel(NVelLib::CDrawable* panel);
    std::size_t PanelCount() const { return m_panels.size(); }

    sigc::signal<void()> pageRefreshed;

private:
    void BuildGoldPanel();
    // The convoy panel with its arrow set under the screen of the file; the controls' names
    // begin with the prefix.
    void BuildSelectionPanel(const char* file, const std::string& prefix, bool convoyShown);
    // The arrows and the no-selection text of a panel; the text's background only with it.
    void BindArrows(const std::string& prefix, bool withBackground);
    // The goods request with the holder choice (kind 6), or the request alone (kind 7).
    void BuildTransferPanel();
    void BuildGoodsStatusOnly();
    // The office picture under the panel, hidden, at the place of the marker.
    void BuildOfficePicture(NVelLib::CDrawable* panel, const NVelLib::CPoint& at);
    void BuildMapButtonPanel();
    // A controller's root moved to the named marker's place.
    static NVelLib::CPoint MarkerPos(const std::string& name);
    // The sea chart shown over a modal background as a window of the town menu, or taken away.
    static void ShowMapWindow(CNpcMapPanel& panel, bool show);
    static void HoldViewInput(bool hold);
    void BuildPartySizePanel();
    void BuildNationsPanel();
    // One row a loan the character offers under the loans panel; none: no panel in the layout.
    void BuildLoanRows(NVelLib::CDrawable* panel, NVelLib::CDrawable* row);
    // The arrows, the text and its background of an empty selection.
    void ShowEmptySelection();
    void ShowSelectionControls(bool arrows, bool noSelection);
    // A panel screen made under the dialog's root and owned by it.
    NVelLib::CDrawable* CreatePanel(const std::string& file, NVelLib::CObject* parent = nullptr);
    // One value input handed to the character, then the page refreshed; false when the dialog or
    // the character went meanwhile.
    bool TellCharacter(const char* what, const std::function<void(CNPC&)>& call);
    void WireArrows();
    // After an arrow: the panel of the page's kind shows the character's new choice.
    void ShowStepped();
    void EnableArrows();
    void OnCharacterDestroyed(CNPCHandle npc);

    CNPCDialogData m_page;
    CNPC* m_npc = nullptr;
    CNPCHandle m_npcHandle;
    std::int32_t m_amount = 0;
    // The kind the panels were last built for (-1: none).
    std::int32_t m_builtKind = -1;
    THeld<CIconButton> m_next;
    THeld<CIconButton> m_previous;
    std::unique_ptr<CConvoySelection> m_convoySelection;
    std::unique_ptr<CShipSelection> m_shipSelection;
    std::unique_ptr<CNpcCaptainInfo> m_captainInfo;
    std::unique_ptr<CNpcGoodsStatusPanel> m_goodsStatus;
    std::unique_ptr<CNpcMapPanel> m_mapPanel;
    THeld<NVelLib::CDrawable> m_officePicture;
    THeld<NVelLib::CDrawable> m_noSelectionText;
    THeld<NVelLib::CDrawable> m_noSelectionBg;
    THeld<NVelLib::CButton> m_nationButtons[NATIONS];
    CExRadioButtonGroup m_loanRows;
    NVelLib::CEditBox* m_amountEdit = nullptr;
    std::weak_ptr<void> m_amountEditAlive;
    std::vector<std::pair<NVelLib::CDrawable*, std::weak_ptr<void>>> m_panels;
    std::vector<sigc::connection> m_panelConnections;
    sigc::connection m_destroyedConnection;
    bool m_settingNations = false;
};

// The tavern's card game: a page of the pub's tab window. The player stakes gold in steps of a
// unit that grows with his rank, and plays one game of the rules engine against the computer
// opponent (a pirate), driven by one continue button through a state machine, with a situation
// text for every step and the cards chosen on the card table. The pot goes to the winner; each
// town keeps a gambling balance that ends the play there once its tavern has lost too much. A
// rules page can be opened over it. While a paid game runs, the pub's other tabs are locked.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/CPager.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Towns/CTavernStakes.h"
#include "screens/logbook/CCardGame.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCardTable;
class CScrollListControl;
class CTabControl;
namespace NVelLib {
class CButton;
class CEditBox;
}  // namespace NVelLib

class CCardGameScreen : public CBaseControl {
public:
    static constexpr const char* SCREEN = "KNEIPE_GLUECKSSPIEL_800x600.screen";
    static constexpr const char* RADIO_SCREEN = "GLUECKSSPIEL_RADIO_800x600.screen";
    static constexpr const char* STAKE_SCREEN = "NPC_GOLD_EINGABE_800x600.screen";
    static constexpr const char* RULES_SCREEN = "KNEIPE_GLUECKSSPIEL_REGELN_800x600.screen";
    static constexpr std::int32_t TAB_KEY = 0xf9f9;
    static constexpr std::uint32_t BALANCE_RESET_TICKS = CTavernStakes::BALANCE_RESET_TICKS;
    static constexpr std::int32_t MAX_UNITS = CTavernStakes::MAX_UNITS;

    enum EState : std::uint8_t {
        ST_RESET = 0,
        ST_START = 1,
        ST_STAKE = 2,
        ST_NO_MONEY = 3,
        ST_NO_GAME = 4,
        ST_BIDDING = 5,
        ST_CHOOSE_TRUMP = 6,
        ST_OPPONENT_LED = 7,
        ST_PLAYER_TO_PLAY = 8,
        ST_OPPONENT_PLAYED = 9,
        ST_PLAYER_WON = 10,
        ST_OPPONENT_WON = 11,
    };

    CCardGameScreen();
    ~CCardGameScreen() override;

    void SetTown(CStadtHandle town) { m_town = town; }
    // The pub's tab window, whose other tabs a paid game locks.
    void SetTabWindow(CTabControl* tabs) { m_tabs = tabs; }
    // Called with true while the rules page keeps the keys from the town view, false after.
    std::function<void(bool)> lockViewKeys;
    // The seed of each new game; the clock when not set.
    std::function<std::uint32_t()> seedSource;

    // Throws the screens' errors and the lookup error for the first missing or mistyped control.
    void Create(NVelLib::CObject* parent) override;
    // A paid game closed because a battle question closes the windows gives the stake back.
    void Destroy() override;
    void Reset() override;

    void StartRound();
    void OnContinue();
    void ShowSituation();
    void OnCardChosen(const CCard* card);
    void OnStakeStep(int index);
    void OnStakeEdited();
    void OpenRules();
    void CloseRules();
    void LockTabs();
    void UnlockTabs();

    std::int32_t GetStakeUnit() const;
    bool CanPlayHere() const;
    // Marks that the windows are being closed by a battle question: the next Destroy refunds.
    void MarkClosedByBattle() { m_closedByBattle = true; }

    EState State() const { return m_state; }
    const CCardGame& Game() const { return m_game; }
    CCardTable* Table() const { return m_table.get(); }
    bool TabsLocked() const { return m_tabsLocked; }
    bool RulesOpen() const { return m_rules != nullptr; }

private:
    void HideAll();
    void UpdatePoints();
    void ResolveTrick();
    void SetSituationText(const std::u16string& text, int layout);
    NVelLib::CButton* OverbidToggle() const;
    NVelLib::CDrawable* CreatePanel(const char* file);
    void ShowHand();
    void LogSituation();

    CCardGame m_game;
    NVelLib::CButton* m_rulesButton = nullptr;
    NVelLib::CButton* m_continueButton = nullptr;
    NVelLib::CButton* m_newGameButton = nullptr;
    std::unique_ptr<CCardTable> m_table;
    NVelLib::CDrawable* m_text = nullptr;
    NVelLib::CDrawable* m_opponentPoints = nullptr;
    NVelLib::CDrawable* m_playerPoints = nullptr;
    NVelLib::CDrawable* m_opponentFrame = nullptr;
    NVelLib::CDrawable* m_playerFrame = nullptr;
    NVelLib::CDrawable* m_wonPicture = nullptr;
    NVelLib::CDrawable* m_lostPicture = nullptr;
    NVelLib::CDrawable* m_cardPicture = nullptr;
    EState m_state = ST_RESET;
    CPager m_pager;
    NVelLib::CDrawable* m_radioPanel = nullptr;
    NVelLib::CDrawable* m_stakePanel = nullptr;
    NVelLib::CEditBox* m_stakeEdit = nullptr;
    std::unique_ptr<CScrollListControl> m_rules;
    CStadtHandle m_town;
    CTabControl* m_tabs = nullptr;
    bool m_tabsLocked = false;
    bool m_closedByBattle = false;
    bool m_handShown = false;
};

// The name of a suit (0-3).
std::u16string GetCardSuitName(std::int32_t suit);
// Leading digits as a number, 0 without; saturates at the int32 limits.
std::int32_t LeadingNumber(const std::u16string& text);

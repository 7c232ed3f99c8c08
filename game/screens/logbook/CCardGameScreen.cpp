/*
 * Runs one tavern card game from stake to payout as a page of controls. OnContinue moves m_state
 * forward and normally ends in ShowSituation, which hides everything and shows again what the new
 * state needs, so the page can be redrawn from m_state at any time. Card clicks reach
 * OnCardChosen, which puts the choice on the table and into the engine's hand but leaves the state
 * alone. ResolveTrick has the engine judge a full trick and picks the next state. m_tabsLocked
 * marks a paid game from the stake to the last trick, and Destroy reads it before Reset wipes the
 * engine.
 */
#include "screens/logbook/CCardGameScreen.h"

#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CScrollListControl.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/Drawables/CTabControl.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameInfo.h"
#include "screens/logbook/CCardTable.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CSlider.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <algorithm>
#include <climits>

namespace {

// Null when the player handle does not resolve, so callers must check it.
const CTraderAccount* PlayerAccount()
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    return player != nullptr ? &player->GetAccount() : nullptr;
}

// Adds the prefix and the line break itself; callers pass the bare text.
void Log(const std::string& line)
{
    NOrvane::Log().Write(4, ("CardGame: " + line + "\n").c_str());
}

}  // namespace

// The suit number is part of the text id: suit 2 loads IDTM_GS_CARDCOLOR_NAME_2.
std::u16string GetCardSuitName(std::int32_t suit)
{
    return LoadText(FormatIndexedName("IDTM_GS_CARDCOLOR_NAME_%d", suit, 0));
}

// Reads up to the first character that is not a digit: "12a5" gives 12, "-5" and an empty text
// give 0. A grouped number would be cut at its separator, so the stake text must hold plain
// digits.
std::int32_t LeadingNumber(const std::u16string& text)
{
    std::int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Capped after each digit, so the 64-bit value never exceeds ten times INT_MAX plus 9 and
        // cannot overflow however long the text is; "99999999999" ends at 2147483647.
        value = std::min<std::int64_t>(value * 10 + (c - u'0'), INT_MAX);
    }
    return std::int32_t(value);
}

CCardGameScreen::CCardGameScreen()
{
    Reset();
}

// The pager's handler captures this screen, so it is dropped before the members are torn down.
CCardGameScreen::~CCardGameScreen()
{
    m_pager.signalPageChanged.clear();
}

// Builds the page in an order that matters: first the screen, then its controls, then the table
// and the two panels placed at their marker controls, then the stake stepper. StartRound comes
// last because it already draws the first situation and needs all of these.
void CCardGameScreen::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    NVelLib::CDrawable* tablePlace = CreateControl("KGS_KartenTisch_Posider", "CDrawable");
    m_rulesButton = CreateControl<NVelLib::CButton>("KGS_Btn_Left", "CButton");
    m_continueButton = CreateControl<NVelLib::CButton>("KGS_Btn_Right", "CButton");
    m_text = CreateControl("KGS_Text", "CTextBoxEx");
    m_opponentPoints = CreateControl("KGS_Opponent_Pts", "CTextBoxEx");
    m_playerPoints = CreateControl("KGS_Player_Pts", "CTextBoxEx");
    m_opponentFrame = CreateControl("KGS_Opponent_Pts_frame", "CStatic");
    m_playerFrame = CreateControl("KGS_Player_Pts_frame", "CStatic");
    m_newGameButton = CreateControl<NVelLib::CButton>("KGS_NeuesSpiel", "CButton");
    m_wonPicture = CreateControl("KGS_Bild_gewonnen", "CStatic");
    m_lostPicture = CreateControl("KGS_Bild_verloren", "CStatic");
    m_cardPicture = CreateControl("KGS_KartenImg", "CStatic");
    // The handlers hold only a weak token of this screen. Once it has expired they do nothing, so
    // a late signal does not call into a screen that is gone.
    const std::weak_ptr<void> alive = AliveToken();
    auto guarded = [this, alive](void (CCardGameScreen::*step)()) {
        return [this, alive, step] {
            if (!alive.expired())
                (this->*step)();
        };
    };
    m_rulesButton->sig_clicked.connect(guarded(&CCardGameScreen::OpenRules));
    m_continueButton->sig_clicked.connect(guarded(&CCardGameScreen::OnContinue));
    // Shares the handler of the continue button: in the two end states OnContinue starts a new
    // round.
    m_newGameButton->sig_clicked.connect(guarded(&CCardGameScreen::OnContinue));
    m_table = std::make_unique<CCardTable>();
    m_table->Create(GetRoot());
    NVelLib::CPoint at;
    tablePlace->Pos(at);
    m_table->SetPos(at);
    m_table->cardChosen.connect([this, alive](const CCard* card) {
        if (!alive.expired())
            OnCardChosen(card);
    });
    m_stakePanel = CreatePanel(STAKE_SCREEN);
    m_radioPanel = CreatePanel(RADIO_SCREEN);
    // The result is not needed here. The lookup throws if the toggle is missing, so a broken panel
    // shows up at creation and not in the middle of a paid game.
    OverbidToggle();
    CreateControl("KGS_Stake_Posider", "CDrawable")->Pos(at);
    m_stakePanel->SetPos(at);
    CreateControl("KGS_RadioGrp", "CDrawable")->Pos(at);
    m_radioPanel->SetPos(at);
    m_stakeEdit = CreateControl<NVelLib::CEditBox>("NGE_Edit", "CEditBox");
    auto* previous = CreateControl<CIconButton>("NGE_SpinDec", "CIconButton");
    auto* next = CreateControl<CIconButton>("NGE_SpinInc", "CIconButton");
    m_stakeEdit->AllowedChars(LoadText("IDTM_NUMBERS"));
    m_pager.signalPageChanged.connect([this, alive](int index) {
        if (!alive.expired())
            OnStakeStep(index);
    });
    m_pager.BindButtons(next, previous);
    m_pager.SetExtraControls(m_stakeEdit, nullptr);
    m_pager.SetOptions(true, false);
    // Each pager page stands for one stake: page 0 is one unit, page MAX_UNITS - 1 the highest
    // stake the stepper reaches.
    m_pager.pageCount = MAX_UNITS;
    m_pager.SetPage(0);
    // Connected after the pager has been set to its first page, so nothing written to the edit box
    // during the setup runs OnStakeEdited.
    m_stakeEdit->sig_text_changed.connect(guarded(&CCardGameScreen::OnStakeEdited));
    StartRound();
}

// Loads a screen file as a child of the page and leaves it hidden until ShowSituation needs it.
// Throws when there is no factory, when the file yields nothing, or when its top drawable is not a
// CScreen.
NVelLib::CDrawable* CCardGameScreen::CreatePanel(const char* file)
{
    NVelLib::CDrawable* panel = NVelLib::g_pDrawableFab != nullptr
                                    ? NVelLib::g_pDrawableFab->CreateType(GetRoot(), file, nullptr, nullptr)
                                    : nullptr;
    if (panel == nullptr)
        throw NOrvane::CException(0, "Could not screenfile: '%s'", file);
    if (panel->ClassName() != "CScreen")
        throw NOrvane::CException(0, "Invalid type! 'CScreen' expected! Could not load screen '%s'", file);
    panel->Create();
    panel->Show(false);
    return panel;
}

// Looked up by name on every call, so there is no pointer for Reset to clear. It throws when the
// control is not found, so call it only while the page exists.
NVelLib::CButton* CCardGameScreen::OverbidToggle() const
{
    return CreateControl<NVelLib::CButton>("GSR_BtnUeberbieten", "CButton");
}

void CCardGameScreen::Destroy()
{
    // Both flags are needed: a game must be paid and still running, and a battle question must be
    // closing the windows. Closed in another way, a running game forfeits the stake. The pot holds
    // both stakes, so half of it is the player's: a stake of 500 makes a pot of 1000 and 500 go
    // back. This must run before Reset, which clears the pot and both flags.
    if (m_tabsLocked && m_closedByBattle) {
        CTavernStakes::ReturnStake(GetPlayerHandle(), m_game.pot / 2);
        Log("stake of " + std::to_string(m_game.pot / 2) + " given back");
    }
    Reset();
    CBaseControl::Destroy();
}

// Returns the screen to its state before Create. The constructor calls it too, when there is no
// table or rules page yet, hence the checks.
void CCardGameScreen::Reset()
{
    m_rulesButton = m_continueButton = m_newGameButton = nullptr;
    m_text = m_opponentPoints = m_playerPoints = m_opponentFrame = m_playerFrame = nullptr;
    m_wonPicture = m_lostPicture = m_cardPicture = nullptr;
    m_radioPanel = m_stakePanel = nullptr;
    m_stakeEdit = nullptr;
    m_tabsLocked = false;
    m_closedByBattle = false;
    m_handShown = false;
    m_game.Reset();
    if (m_table) {
        m_table->Destroy();
        m_table.reset();
    }
    // The keys are released only if the rules page was open, which pairs this call with the lock
    // made in OpenRules.
    if (m_rules) {
        m_rules->Reset();
        m_rules->Destroy();
        m_rules.reset();
        if (lockViewKeys)
            lockViewKeys(false);
    }
    m_state = ST_RESET;
    m_pager.signalPageChanged.clear();
    m_pager.BindButtons(nullptr, nullptr);
    m_pager.SetExtraControls(nullptr, nullptr);
    m_pager.pageCount = 0;
    CBaseControl::Reset();
}

// ---- stakes ---------------------------------------------------------------------------------

std::int32_t CCardGameScreen::GetStakeUnit() const
{
    return CTavernStakes::StakeUnit(GetPlayerHandle());
}

// Only a closed tavern counts as no here. A player without enough gold still gets true and meets
// the no-money text when he starts the round.
bool CCardGameScreen::CanPlayHere() const
{
    return CTavernStakes::CanStartGame(m_town, GetPlayerHandle()) != CTavernStakes::EStart::TavernClosed;
}

// Turns the pager's zero-based page into a stake: with a unit of 100, page 4 writes 500.
void CCardGameScreen::OnStakeStep(int index)
{
    if (m_stakeEdit == nullptr)
        return;
    m_stakeEdit->Text(FormatNumber(GetStakeUnit() * (index + 1), false));
    if (m_continueButton != nullptr)
        m_continueButton->Enable(true);
}

// Lets the player continue only with a stake that CanStake accepts. ShowSituation calls it as
// well, because it enables the button for every state first.
void CCardGameScreen::OnStakeEdited()
{
    if (m_stakeEdit == nullptr || m_continueButton == nullptr)
        return;
    const std::int32_t stake = LeadingNumber(m_stakeEdit->Text());
    m_continueButton->Enable(CTavernStakes::CanStake(GetPlayerHandle(), stake));
}

// ---- the state machine ----------------------------------------------------------------------

void CCardGameScreen::StartRound()
{
    // ST_START is left again within the OnContinue call below, so a round opens on the stake page
    // or on one of the two refusal texts without a click.
    m_state = (GetGameGlobals().flags & CGameGlobals::PUB_CARD_GAME) != 0 ? ST_START : ST_NO_GAME;
    OnContinue();
}

// One step of the game. A case that breaks goes on to ShowSituation even if the state stayed the
// same; a case that returns skips the redraw, either because nothing changed or because StartRound
// has drawn already.
void CCardGameScreen::OnContinue()
{
    if (GetRoot() == nullptr)
        return;
    CCardHand* player = m_game.Player();
    CCardHand* opponent = m_game.Opponent();
    switch (m_state) {
    case ST_START: {
        const CTavernStakes::EStart start = CTavernStakes::CanStartGame(m_town, GetPlayerHandle());
        if (start == CTavernStakes::EStart::TavernClosed) {
            m_state = ST_NO_GAME;
        } else if (start == CTavernStakes::EStart::NoMoney) {
            m_state = ST_NO_MONEY;
        } else {
            if (seedSource)
                m_game.NewGame(seedSource());
            else
                m_game.NewGame();
            // Makes the next bidding page put the newly dealt hand on the table.
            m_handShown = false;
            if (m_table) {
                // Nothing of the last game stays on the table.
                for (int slot = CCardTable::OPPONENT_SLOT; slot < CCardTable::SLOTS; ++slot)
                    m_table->SetSlotCard(nullptr, slot);
            }
            m_state = ST_STAKE;
            // Clears the choice left from the round before, so the player does not overbid by
            // accident.
            OverbidToggle()->Checked(false);
        }
        break;
    }
    case ST_STAKE: {
        // The button can be disabled while the state is ST_STAKE, and OnContinue is public, so the
        // check is repeated here.
        if (m_continueButton != nullptr && !m_continueButton->IsEnabled())
            break;
        const std::int32_t stake = LeadingNumber(m_stakeEdit != nullptr ? m_stakeEdit->Text() : std::u16string());
        // The stake is taken here, before any bid is known. If it is refused, the state stays and
        // the stake page is shown again.
        if (!CTavernStakes::PlaceStake(m_town, GetPlayerHandle(), stake))
            break;
        // Both sides put in the same amount. Destroy relies on this when it halves the pot.
        m_game.pot = 2 * stake;
        // From here the game counts as paid, even when no tab window is set.
        LockTabs();
        opponent->EvaluateBid();
        Log("stake " + std::to_string(stake) + ", the opponent bids " + std::to_string(opponent->bid));
        m_state = ST_BIDDING;
        break;
    }
    case ST_BIDDING: {
        const bool overbid = OverbidToggle()->Checked();
        // The two bids always differ by one, so there is no tie. Against a bid of 3 the player
        // gets 4 if he overbids and 2 if not. Five tricks cannot be topped, so against 5 he gets 4
        // whatever the toggle says.
        player->bid = std::uint8_t(overbid && opponent->bid < 5 ? opponent->bid + 1 : opponent->bid - 1);
        if (player->bid > opponent->bid) {
            m_state = ST_CHOOSE_TRUMP;
        } else {
            // As declarer the opponent names the trump first and then leads, so his card is chosen
            // with this game's trump already in place.
            m_game.trump = opponent->BestSuit();
            opponent->ChooseCard();
            m_state = ST_OPPONENT_LED;
        }
        Log("the player bids " + std::to_string(player->bid));
        break;
    }
    case ST_CHOOSE_TRUMP:
        // The card only names the suit and stays in the player's hand. Without one the state does
        // not move.
        if (const CCard* card = m_table->GetSlotCard(CCardTable::TRUMP_SLOT))
            m_game.trump = card->suit;
        else
            break;
        m_state = ST_PLAYER_TO_PLAY;
        break;
    case ST_OPPONENT_LED:
    case ST_OPPONENT_PLAYED:
        // Both cards lie on the table when the player has answered, or when the opponent has
        // answered the player's lead. With the opponent's card alone it is the player's turn.
        if (player->played != nullptr && opponent->played != nullptr)
            ResolveTrick();
        else
            m_state = ST_PLAYER_TO_PLAY;
        break;
    case ST_PLAYER_TO_PLAY:
        if (m_table->GetSlotCard(CCardTable::PLAYER_SLOT) == nullptr)
            return;
        // The opponent led and the player has now answered, so the trick is complete. Otherwise
        // the player led; the opponent answers, and his card is shown for one more click before
        // the trick is judged.
        if (player->played != nullptr && opponent->played != nullptr) {
            ResolveTrick();
        } else {
            opponent->ChooseCard();
            m_state = ST_OPPONENT_PLAYED;
        }
        break;
    case ST_PLAYER_WON:
    case ST_OPPONENT_WON:
        StartRound();
        return;
    default:
        break;
    }
    ShowSituation();
}

// Judges a full trick and sets up what follows: the payout, the player's lead or the opponent's
// lead. It is called from OnContinue, which redraws afterwards.
void CCardGameScreen::ResolveTrick()
{
    m_game.PlayTrick();
    if (m_game.gameOver) {
        if (m_game.winner == CCardGame::PLAYER) {
            // Only a win books money here; a lost stake was already taken when it was placed.
            CTavernStakes::PayWinnings(m_town, GetPlayerHandle(), m_game.pot);
            m_state = ST_PLAYER_WON;
        } else {
            m_state = ST_OPPONENT_WON;
        }
        Log(std::string("game over after ") + std::to_string(m_game.tricksPlayed) + " tricks, " +
            (m_game.winner == CCardGame::PLAYER ? "the player" : "the opponent") + " wins " +
            std::to_string(m_game.pot));
        // Also ends the paid game for Destroy: closing the page from now on refunds nothing.
        UnlockTabs();
        return;
    }
    if (m_game.leader == CCardGame::PLAYER) {
        m_state = ST_PLAYER_TO_PLAY;
        m_table->SetSlotCard(nullptr, CCardTable::OPPONENT_SLOT);
        m_table->SetSlotCard(nullptr, CCardTable::PLAYER_SLOT);
        return;
    }
    // The opponent leads the next trick. ShowSituation runs while the state is ST_OPPONENT_PLAYED
    // because that branch puts his card on the table, which the ST_PLAYER_TO_PLAY branch does not.
    // The nested OnContinue then finds no card from the player and passes the turn to him.
    m_game.Opponent()->ChooseCard();
    m_state = ST_OPPONENT_PLAYED;
    ShowSituation();
    OnContinue();
    // Removes the player's card of the last trick. The redraw at the end of the outer OnContinue
    // then finds the slot empty and disables the continue button until he chooses again.
    m_table->SetSlotCard(nullptr, CCardTable::PLAYER_SLOT);
}

// Takes a click on a hand card in the states where the player has a choice; in the others it is
// ignored. The choice is not final until he continues.
void CCardGameScreen::OnCardChosen(const CCard* card)
{
    if (card == nullptr || !m_table)
        return;
    CCardHand* player = m_game.Player();
    CCardHand* opponent = m_game.Opponent();
    switch (m_state) {
    case ST_CHOOSE_TRUMP:
        m_table->SetSlotCard(card, CCardTable::TRUMP_SLOT);
        m_continueButton->Enable(true);
        Log("card " + std::to_string(DeckIndex(card)) + " names the trump");
        break;
    case ST_OPPONENT_LED:
    case ST_PLAYER_TO_PLAY: {
        if (player == nullptr || player->IndexOf(card) < 0)
            return;
        // The card chosen before is still in the engine's slots, so a change of mind is judged
        // against the full hand. When the player leads there is no card to follow and this check
        // is skipped.
        if (opponent->played != nullptr && !CCardHand::IsLegalCard(card, player->slots, opponent->played))
            return;
        // Puts the card chosen before back into its own place in the hand. The index still exists
        // because a card keeps its slot until the trick is played.
        if (const CCard* before = m_table->GetSlotCard(CCardTable::PLAYER_SLOT)) {
            const int slot = player->IndexOf(before);
            if (slot >= 0)
                m_table->SetSlotCard(before, slot);
        }
        m_table->SetSlotCard(card, CCardTable::PLAYER_SLOT);
        m_table->RemoveFromHand(card);
        player->played = card;
        m_continueButton->Enable(true);
        Log("card " + std::to_string(DeckIndex(card)) + " played");
        break;
    }
    default:
        break;
    }
}

// ---- what is shown --------------------------------------------------------------------------

void CCardGameScreen::HideAll()
{
    // Create fills these pointers one by one and Reset clears them, so each is checked.
    for (NVelLib::CDrawable* d :
         {static_cast<NVelLib::CDrawable*>(m_rulesButton), static_cast<NVelLib::CDrawable*>(m_continueButton),
          m_opponentPoints, m_playerPoints, m_opponentFrame, m_playerFrame, m_radioPanel, m_stakePanel, m_text,
          static_cast<NVelLib::CDrawable*>(m_newGameButton), m_wonPicture, m_lostPicture, m_cardPicture})
        if (d != nullptr)
            d->Show(false);
    if (m_table && m_table->GetRoot() != nullptr)
        m_table->GetRoot()->Show(false);
}

// Layout 1 centres the text, any other value aligns it left.
void CCardGameScreen::SetSituationText(const std::u16string& text, int layout)
{
    if (auto* box = dynamic_cast<NVelLib::CTextBoxEx*>(m_text))
        box->HorAlign(layout == 1 ? NVelLib::CTextBox::HA_CENTER : NVelLib::CTextBox::HA_LEFT);
    NDialogTextParts::SetText(m_text, text);
}

// Copies the engine's five slots to the table's hand places and remembers it, so that drawing the
// bidding page again does not fill them a second time.
void CCardGameScreen::ShowHand()
{
    for (int i = 0; i < CCardTable::HAND; ++i)
        m_table->SetSlotCard(m_game.Player()->slots[std::size_t(i)], i);
    m_handShown = true;
}

// Draws the page for m_state from scratch. It is also how the game comes back after the rules
// page, so it must not move the state.
void CCardGameScreen::ShowSituation()
{
    if (GetRoot() == nullptr || m_text == nullptr)
        return;
    HideAll();
    m_text->Show(true);
    m_continueButton->Text(LoadText("IDTM_GS_WEITER"));
    // The default for all states; the stake, trump and card branches below restrict it again.
    m_continueButton->Enable(true);
    const CCardHand* player = m_game.Player();
    const CCardHand* opponent = m_game.Opponent();
    auto showPlay = [this](bool points) {
        m_rulesButton->Show(true);
        m_continueButton->Show(true);
        m_table->GetRoot()->Show(true);
        if (points) {
            for (NVelLib::CDrawable* d : {m_opponentPoints, m_playerPoints, m_opponentFrame, m_playerFrame})
                d->Show(true);
            UpdatePoints();
        }
    };
    auto needPlayedCard = [this] {
        m_continueButton->Enable(m_table->GetSlotCard(CCardTable::PLAYER_SLOT) != nullptr);
    };
    switch (m_state) {
    case ST_STAKE:
        SetSituationText(LoadText("IDTM_GS_SITUATION_01"), 1);
        m_rulesButton->Show(true);
        m_continueButton->Show(true);
        m_continueButton->Text(LoadText("IDTM_GS_SPIELEN"));
        m_stakePanel->Show(true);
        m_cardPicture->Show(true);
        OnStakeEdited();
        break;
    case ST_NO_MONEY:
        SetSituationText(LoadText("IDTM_GS_SITUATION_02"), 0);
        break;
    case ST_NO_GAME:
        SetSituationText(LoadText("IDTM_GS_SITUATION_03"), 0);
        break;
    case ST_BIDDING: {
        std::u16string text;
        // A bid of five leaves no room to overbid, so it has a text of its own and the toggle
        // panel stays hidden. A bid of 3 shows the panel with an offer of 4.
        if (opponent->bid >= 5)
            text = LoadText("IDTM_GS_SITUATION_04_2");
        else
            FormatTextIdNumber("IDTM_GS_SITUATION_04", text, opponent->bid);
        SetSituationText(text, 0);
        showPlay(false);
        if (opponent->bid < 5) {
            m_radioPanel->Show(true);
            std::u16string label;
            FormatTextIdNumber("IDTM_GS_UEBERBIETEN", label, opponent->bid + 1);
            NDialogTextParts::SetText(CreateControl("GSR_Txt2", "CTextBoxEx"), label);
        }
        // Undoes the fading that the end of the last game left on the table.
        m_table->SetAlpha(255);
        if (!m_handShown)
            ShowHand();
        m_table->SetMode(CCardTable::MODE_BIDDING);
        break;
    }
    case ST_CHOOSE_TRUMP:
        SetSituationText(LoadText("IDTM_GS_SITUATION_06"), 0);
        showPlay(false);
        m_table->SetMode(CCardTable::MODE_TRUMP);
        m_continueButton->Enable(m_table->GetSlotCard(CCardTable::TRUMP_SLOT) != nullptr);
        break;
    case ST_OPPONENT_LED:
        SetSituationText(FillText("IDTM_GS_SITUATION_05", {GetCardSuitName(m_game.trump)}), 0);
        showPlay(true);
        m_table->SetMode(CCardTable::MODE_PLAY);
        m_table->SetSlotCard(opponent->played, CCardTable::OPPONENT_SLOT);
        needPlayedCard();
        break;
    case ST_PLAYER_TO_PLAY: {
        showPlay(true);
        m_table->SetMode(CCardTable::MODE_PLAY);
        std::u16string text;
        // The opening lead also names the trump; later leads get a shorter text. When the player
        // has to answer, the text stays empty.
        if (m_game.tricksPlayed == 0 && opponent->played == nullptr)
            text = FillText("IDTM_GS_SITUATION_07", {GetCardSuitName(m_game.trump)});
        else if (opponent->played == nullptr)
            text = LoadText("IDTM_GS_SITUATION_08");
        SetSituationText(text, 0);
        needPlayedCard();
        break;
    }
    case ST_OPPONENT_PLAYED:
        showPlay(true);
        // The text appears only while the player still owes a card. Once both have played, the
        // page just waits for the click that judges the trick.
        SetSituationText(player->played == nullptr ? LoadText("IDTM_GS_SITUATION_09") : std::u16string(), 0);
        m_table->SetMode(CCardTable::MODE_PLAY);
        m_table->SetSlotCard(opponent->played, CCardTable::OPPONENT_SLOT);
        break;
    case ST_PLAYER_WON:
    case ST_OPPONENT_WON: {
        m_table->GetRoot()->Show(true);
        m_table->SetAlpha(40);
        m_table->SetMode(CCardTable::MODE_END);
        const bool won = m_state == ST_PLAYER_WON;
        const bool all = m_game.tricksPlayed >= CCardGame::TRICKS;
        const bool playerDeclarer = m_game.Declarer() == CCardGame::PLAYER;
        // Indexed by player won, all five tricks played, player is declarer. A declarer who makes
        // his bid after four tricks reads kEnds[1][0][1], text 13; one who fails only at the fifth
        // reads kEnds[0][1][1], text 16.
        static constexpr const char* kEnds[2][2][2] = {
            {{"IDTM_GS_SITUATION_11", "IDTM_GS_SITUATION_12"}, {"IDTM_GS_SITUATION_14", "IDTM_GS_SITUATION_16"}},
            {{"IDTM_GS_SITUATION_10", "IDTM_GS_SITUATION_13"}, {"IDTM_GS_SITUATION_15", "IDTM_GS_SITUATION_20"}},
        };
        std::u16string text = LoadText(kEnds[won][all][playerDeclarer]);
        text += u"<n><n>";
        text +=
            FillText(won ? "IDTM_GS_SPIELER_GEWINNT" : "IDTM_GS_PIRAT_GEWINNT", {FormatGoldInText(m_game.pot, true)});
        // A win can use up what the tavern is ready to lose, so another game is offered only if it
        // still plays. After a loss the button is always there, and the new round itself checks
        // tavern and purse.
        if (won) {
            text += u"<n><n><n>";
            if (CanPlayHere()) {
                text += LoadText("IDTM_GS_SITUATION_21");
                m_newGameButton->Show(true);
            } else {
                // Picks one of the texts 17 to 19: a draw of 7 gives 17 + 7 % 3 = 18. The draw
                // moves the game's generator, which does no harm as the game is over and the next
                // one seeds it again.
                text += LoadText(FormatIndexedName("IDTM_GS_SITUATION_%02d", 17 + m_game.Draw() % 3, 0));
            }
        } else {
            m_newGameButton->Show(true);
        }
        SetSituationText(text, 0);
        if (m_table->GetRoot() != nullptr)
            m_text->InsertAfter(m_table->GetRoot());
        (won ? m_wonPicture : m_lostPicture)->Show(true);
        break;
    }
    default:
        break;
    }
    LogSituation();
}

// Where the state's controls stand on the page, for the log: the continue and new-game
// buttons, the overbid toggle and each hand card the player may choose now, by their middles.
void CCardGameScreen::LogSituation()
{
    NVelLib::CPoint origin;
    GetRoot()->AbsPos(origin);
    // Gives the middle relative to the page's corner: a control 200 right of and 150 below it, 40
    // wide and 20 high, gives "220 160". A missing or hidden control gives "-".
    auto middle = [origin](NVelLib::CDrawable* d) {
        if (d == nullptr || !d->IsVisible())
            return std::string("-");
        NVelLib::CPoint at;
        d->AbsPos(at);
        at.x -= origin.x;
        at.y -= origin.y;
        int w = 0, h = 0;
        d->Size(w, h);
        return std::to_string(at.x + w / 2) + " " + std::to_string(at.y + h / 2);
    };
    std::string line = "state " + std::to_string(int(m_state)) + " shown, continue " +
                       (m_continueButton->IsEnabled() ? middle(m_continueButton) : std::string("-")) + ", new game " +
                       middle(m_newGameButton) + ", overbid " +
                       (m_radioPanel->IsVisible() ? middle(OverbidToggle()) : std::string("-")) + ", cards";
    const CCardHand* player = m_game.Player();
    const CCardHand* opponent = m_game.Opponent();
    const bool choosing = m_state == ST_CHOOSE_TRUMP || m_state == ST_OPPONENT_LED || m_state == ST_PLAYER_TO_PLAY;
    for (int i = 0; choosing && player != nullptr && i < CCardTable::HAND; ++i) {
        const CCard* card = m_table->GetSlotCard(i);
        // Any card can name the trump, so the duty to follow suit is checked only when the player
        // answers a led card.
        if (card == nullptr || (m_state != ST_CHOOSE_TRUMP && opponent->played != nullptr &&
                                !CCardHand::IsLegalCard(card, player->slots, opponent->played)))
            continue;
        line += " " + middle(m_table->CardDrawable(i));
    }
    // The purse is logged where it matters: before the stake is placed and after the game is
    // settled.
    if (m_state == ST_PLAYER_WON || m_state == ST_OPPONENT_WON || m_state == ST_STAKE) {
        const CTraderAccount* account = PlayerAccount();
        line += ", purse " + std::to_string(account != nullptr ? account->GetBalance() : 0);
    }
    Log(line);
}

// The declarer's line shows tricks and bid together, the other side's only the tricks, since only
// the declarer has a number to reach.
void CCardGameScreen::UpdatePoints()
{
    const CCardHand* player = m_game.Player();
    const CCardHand* opponent = m_game.Opponent();
    if (player == nullptr || opponent == nullptr)
        return;
    const bool playerDeclarer = m_game.Declarer() == CCardGame::PLAYER;
    auto points = [](const char* caption, const CCardHand& hand, bool declarer) {
        std::u16string text = LoadText(caption) + u" ";
        if (declarer)
            text += FillText("IDTM_GS_POINTS_LEADER", {NumberGroupedText(hand.tricks), NumberGroupedText(hand.bid)});
        else
            text += NumberGroupedText(hand.tricks);
        return text;
    };
    NDialogTextParts::SetText(m_playerPoints, points("IDTM_GS_EURE_PUNKTE", *player, playerDeclarer));
    NDialogTextParts::SetText(m_opponentPoints, points("IDTM_GS_SEINE_PUNKTE", *opponent, !playerDeclarer));
}

// ---- the rules page and the tabs ------------------------------------------------------------

void CCardGameScreen::OpenRules()
{
    // m_rules doubles as the open flag, so a second click does not build a second page.
    if (m_rules || GetRoot() == nullptr)
        return;
    m_rules = std::make_unique<CScrollListControl>();
    m_rules->SetupFromFile(GetRoot(), RULES_SCREEN);
    if (lockViewKeys)
        lockViewKeys(true);
    auto* bar = m_rules->CreateControl<NVelLib::CSlider>("GSR_Scrollbar", "CSlider");
    auto* area = m_rules->CreateControl<CScrollObject>("GSR_ScrollDrawable", "CScrollObject");
    NVelLib::CDrawable* text = m_rules->CreateControl("GSR_RegelnText", "CTextBoxEx");
    int w = 0, h = 0;
    text->Size(w, h);
    NDialogTextParts::SetText(text, LoadText("IDTM_GS_SPIELREGELN"));
    // The height can be measured only after the text is set, at the width read before. The box
    // then grows to the whole text plus 10, which gives the list its scroll length.
    text->SetSize(w, NDialogTextParts::LaidOutHeight(text) + 10);
    m_rules->SetListLayout(0, NVelLib::CPoint(0, 0), true, 0, false);
    m_rules->AttachScrollbar(area, bar);
    m_rules->AddEntryFromDrawable(0, text, new CScrollListEntry, true);
    text->Show(false);
    auto* back = m_rules->CreateControl<NVelLib::CButton>("GSR_Btn_BackToGame", "CButton");
    const std::weak_ptr<void> alive = AliveToken();
    back->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            CloseRules();
    });
    back->ToFront();
    // Takes the game's controls off the page beneath the rules; CloseRules brings them back
    // through ShowSituation.
    HideAll();
    Log("rules open");
}

void CCardGameScreen::CloseRules()
{
    if (!m_rules)
        return;
    if (lockViewKeys)
        lockViewKeys(false);
    // Moved out first, so RulesOpen is already false during the teardown and a repeated call
    // returns at once. The local keeps the control object until this function ends, which matters
    // because the call comes from a button on that very page.
    std::unique_ptr<CScrollListControl> rules = std::move(m_rules);
    rules->Reset();
    rules->Destroy();
    Log("rules closed");
    ShowSituation();
}

// Disables the buttons of all tabs but the card game's own. The flag is set even without a tab
// window, because it also marks the paid game.
void CCardGameScreen::LockTabs()
{
    if (m_tabs != nullptr)
        for (const std::int32_t key : m_tabs->TabKeys())
            if (key != TAB_KEY)
                if (CTabEntry* tab = m_tabs->FindTab(key); tab != nullptr && tab->button != nullptr)
                    tab->button->Enable(false);
    m_tabsLocked = true;
}

// Enables only tabs whose own enabled flag is set, so a tab that was unavailable for another
// reason stays that way after the game.
void CCardGameScreen::UnlockTabs()
{
    if (m_tabs != nullptr)
        for (const std::int32_t key : m_tabs->TabKeys())
            if (CTabEntry* tab = m_tabs->FindTab(key); tab != nullptr && tab->button != nullptr && tab->enabled)
                tab->button->Enable(true);
    m_tabsLocked = false;
}

/*
 * Runs the talk window of one character: it asks for a page, shows its caption, text and answers,
 * and builds the panel the page's kind needs. Open binds the character, starts the talk and calls
 * BuildPanels; an answer goes to the character, then RemoveButtons clears the page and BuildPanels
 * makes the next. Arrows, amounts, loans, nations and party sizes go through TellCharacter, which
 * reads the page again afterwards, so controls follow the character's value. Such calls may delete
 * the character or the dialog, hence the alive tokens. Destroy ends the talk before Reset drops
 * the character.
 */
#include "Frontend2D/Drawables/CNpcDialog.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CConvoySelection.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CNpcCaptainInfo.h"
#include "Frontend2D/Drawables/CNpcGoodsStatusPanel.h"
#include "Frontend2D/Drawables/CNpcMapPanel.h"
#include "Frontend2D/Drawables/CShipSelection.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CNPC.h"
#include "npc/CMarketNPC.h"
#include "npc/CTreasurerNPC.h"
#include "services/CMusicManager.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <cstdio>
#include <iterator>

namespace {

void Log(const std::string& line)
{
    NOrvane::Log().Write(4, ("NpcDialog: " + line + "\n").c_str());
}

// A call into the character from a click: a refusal it throws is logged, not passed into the
// window's event loop.
template <class F>
bool Ask(const char* what, F call)
{
    // Only NOrvane::CException counts as a refusal; any other exception still leaves through the
    // caller. The call may delete the dialog that asked, so this stays a free function that
    // touches no member afterwards.
    try {
        call();
        return true;
    } catch (const NOrvane::CException& e) {
        Log(std::string(what) + " refused: " + e.GetText());
        return false;
    }
}

// The stacking mode of each page kind (-1: left as it is).
std::int32_t LayoutModeOf(std::int32_t kind)
{
    // Indexed by the page kind, 0 to 13: kind 5 gives 2, kind 3 gives 0. A kind below 0 or from 14
    // on gives -1, and BuildPanels then keeps the mode of the page before.
    static const std::int32_t modes[] = {-1, 2, 0, 0, 0, 2, 0, 2, 0, 0, 0, 0, 2, 2};
    return kind >= 0 && kind < std::int32_t(std::size(modes)) ? modes[kind] : -1;
}

// The leading decimal digits of a text as a number; none gives 0.
std::int32_t LeadingNumber(const std::u16string& text)
{
    std::int64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        // The limit is checked after every digit, so the 64-bit value cannot overflow however long
        // the text is. "120x" gives 120, and "3000000000" stops at its tenth digit with INT32_MAX.
        value = value * 10 + (c - u'0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return std::int32_t(value);
}

// Every answer is a long button: the characters' answers are whole sentences.
constexpr int ANSWER_BUTTON_KIND = 2;

}  // namespace

CNpcDialog::CNpcDialog()
{
    // The signal is shared by all characters and the lambda holds a bare this, so the destructor
    // has to cut the connection; OnCharacterDestroyed sorts out the other characters by handle.
    m_destroyedConnection = CNPC::DestroyedSignal().connect([this](CNPCHandle npc) { OnCharacterDestroyed(npc); });
}

CNpcDialog::~CNpcDialog()
{
    m_destroyedConnection.disconnect();
    for (sigc::connection& c : m_panelConnections)
        c.disconnect();
}

void CNpcDialog::OnCharacterDestroyed(CNPCHandle npc)
{
    // The character goes while it is bound (it may end its own talk from inside an answer):
    // the dialog forgets it and shows no answers any more.
    if (m_npc == nullptr || m_npcHandle.IsEmpty() || npc != m_npcHandle)
        return;
    // The null pointer is what stops a RefreshPage or BuildPanels further up the call stack: both
    // look at m_npc again after their call into the character returns.
    m_npc = nullptr;
    m_npcHandle = CNPCHandle();
    DestroyButtonDrawables();
}

void CNpcDialog::Open(CNPC* npc, NVelLib::CObject* parent)
{
    m_npc = npc;
    m_npcHandle = npc != nullptr ? npc->GetHandle() : CNPCHandle();
    SetStyle(1);
    SetRoundUp(false);
    CGenericDialog::Create(parent);
    // The talk starts before BuildPanels, which at once asks the character for its page through
    // DialogData.
    StartTalk();
    BuildPanels();
}

void CNpcDialog::CreateForNpc(CNPC* npc, NVelLib::CObject* parent)
{
    // The height is asked for only after Open has built the page. A result of 0 or less leaves the
    // dialog's height as it is.
    Open(npc, parent);
    if (PanelsHeight() > 0)
        SetHeight(PanelsHeight());
}

void CNpcDialog::StartTalk()
{
    if (m_npc)
        m_npc->StartDialog(GetPlayerHandle());
}

// A second call finds no character and merely stops the voice again, so Destroy can call this
// whether or not the talk is already over.
void CNpcDialog::EndTalk()
{
    // Unbound first: a character that tells of its change while its talk ends is not asked for
    // a page of a talk that is over.
    if (CNPC* npc = m_npc) {
        m_npc = nullptr;
        m_npcHandle = CNPCHandle();
        Ask("the end of the talk", [&] { npc->EndDialog(GetPlayerHandle()); });
    }
    if (CMusicManager* music = GetMusicManager())
        music->StopChannel(CMusicManager::VOICE, VOICE_SOUND, false);
}

void CNpcDialog::PlayVoice()
{
    CMusicManager* music = GetMusicManager();
    if (music == nullptr)
        return;
    // The old line is stopped even when the new page has no voice, otherwise the sentence of the
    // page before would go on over the new text.
    music->StopChannel(CMusicManager::VOICE, VOICE_SOUND, false);
    if (!m_page.GetVoice().empty())
        music->PlayDelayed(CMusicManager::VOICE, m_page.GetVoice(), VOICE_SOUND, false, 0);
}

void CNpcDialog::RefreshPage()
{
    if (m_npc == nullptr)
        return;
    const std::weak_ptr<void> alive = AliveToken();
    // A refused page ends the refresh here, so the caption, text and buttons already on screen
    // stay and pageRefreshed is not sent.
    const bool filled = Ask("the page", [&] { m_npc->DialogData(m_page); });
    if (alive.expired() || m_npc == nullptr || !filled)
        return;
    // The amount is kept apart from the page for UpdateAmountText, which writes it into the gold
    // field.
    m_amount = m_page.GetValue();
    // Caption, text and foot line are set only where they differ from what is shown, since a
    // refresh follows every arrow step and every change of the amount.
    if (m_page.GetCaption() != NDialogTextParts::Text(Caption()))
        SetCaption(m_page.GetCaption());
    if (m_page.GetText() != BodyText())
        SetText(m_page.GetText());
    if (m_page.GetFootLine() != NDialogTextParts::Text(FootLine())) {
        SetFootLine(m_page.GetFootLine());
        ShowFootLine(!m_page.GetFootLine().empty());
    }
    SyncButtons();
    // Sent last, so a listener finds the caption, text and answers already matching the page.
    pageRefreshed.emit();
}

// Brings the dialog up to date after a change it did not cause itself. With the same kind only
// caption, text, foot line and answers change and the panels stay; another kind than m_builtKind
// tears the page down and builds it anew, which asks the character for the page a second time.
void CNpcDialog::Refresh()
{
    const std::weak_ptr<void> alive = AliveToken();
    RefreshPage();
    if (alive.expired() || m_npc == nullptr || GetRoot() == nullptr || m_page.GetKind() == m_builtKind)
        return;
    RemoveButtons();
    if (!alive.expired() && GetRoot() != nullptr)
        BuildPanels();
}

// One line for the log with the page's kind and state and the screen rectangles of its answers,
// panels and loan rows. Panels are named only when built and visible; without a character the
// state reads 0.
std::string CNpcDialog::Describe() const
{
    std::string line = "page of " + std::to_string(m_npcHandle.GetValue()) + " kind " +
                       std::to_string(m_page.GetKind()) + " state " +
                       std::to_string(m_npc != nullptr ? m_npc->GetState() : 0) + " at " + ScreenRectText(GetRoot());
    for (std::size_t i = 0; i < ButtonCount(); ++i)
        line += ", button " + std::to_string(i) + " at " + ScreenRectText(GetButton(std::uint8_t(i)));
    // The panels of the page, where they stand.
    const std::pair<const char*, const CBaseControl*> panels[] = {{"captain", m_captainInfo.get()},
                                                                  {"goods", m_goodsStatus.get()},
                                                                  {"convoy", m_convoySelection.get()},
                                                                  {"ship", m_shipSelection.get()}};
    for (const auto& [name, panel] : panels)
        if (panel != nullptr && panel->GetRoot() != nullptr && panel->GetRoot()->IsVisible())
            line += std::string(", ") + name + " panel at " + ScreenRectText(panel->GetRoot());
    // The treasurer's loans, each chosen by its check button.
    for (int i = 0; i < m_loanRows.Count(); ++i)
        line += ", loan " + std::to_string(i) + " at " + ScreenRectText(m_loanRows.GetMember(i));
    return line;
}

void CNpcDialog::SyncButtons()
{
    const std::size_t n = m_page.GetButtonCount();
    // With an equal count the existing buttons are reused and keep their click handlers, which is
    // right because a handler holds only the answer's index. Going from 2 answers to 3 destroys
    // both buttons and adds three.
    if (n == ButtonCount()) {
        for (std::size_t i = 0; i < n; ++i) {
            std::u16string text;
            const bool enabled = m_page.GetButton(i, text) != 0;
            if (NVelLib::CButton* button = GetButton(std::uint8_t(i))) {
                button->Text(text);
                button->Enable(enabled);
            }
        }
        return;
    }
    DestroyButtonDrawables();
    const std::weak_ptr<void> alive = AliveToken();
    for (std::size_t i = 0; i < n; ++i) {
        std::u16string text;
        const bool enabled = m_page.GetButton(i, text) != 0;
        // The index is captured by value and is the number ProcessAnswer receives, so buttons must
        // be added in the page's order.
        AddButton(ANSWER_BUTTON_KIND, text, enabled, [this, alive, i] {
            if (!alive.expired())
                OnAnswerButton(i);
        });
    }
}

void CNpcDialog::OnAnswerButton(std::size_t index)
{
    if (m_npc == nullptr)
        return;
    // The character's answer may end the talk, delete the character, close the room and with it
    // this dialog: each step looks whether what it stands on is still there.
    const std::weak_ptr<void> alive = AliveToken();
    Log("answer " + std::to_string(index));
    Ask("the answer", [&] { m_npc->ProcessAnswer(std::int32_t(index), -1); });
    if (alive.expired())
        return;
    // The page is rebuilt after every answer, even a refused one or one that leads to the same
    // kind; BuildPanels then also plays the voice again.
    RemoveButtons();
    if (alive.expired() || GetRoot() == nullptr)
        return;
    BuildPanels();
    if (!alive.expired() && GetRoot() != nullptr)
        Log(Describe());
}

// Builds the page from nothing and expects RemoveButtons to have cleared the one before. The page
// is fetched first because its kind picks the layout, the panel and the controls. A drawable that
// cannot be loaded throws out of here; panels made until then are already listed for
// RemoveButtons.
void CNpcDialog::BuildPanels()
{
    const std::weak_ptr<void> alive = AliveToken();
    RefreshPage();
    // Without a character (it went inside its own answer) there is no page to build on.
    if (alive.expired() || GetRoot() == nullptr || m_npc == nullptr)
        return;
    ShowBgImage(false);
    PlayVoice();
    const std::int32_t kind = m_page.GetKind();
    // Recorded for Refresh, which compares later pages with it to tell whether the panels still
    // fit.
    m_builtKind = kind;
    if (const std::int32_t mode = LayoutModeOf(kind); mode >= 0)
        SetLayoutMode(mode);
    switch (kind) {
    case CNPCDialogData::KIND_TREASURE_MAP:
        SetBgImage(TREASURE_MAP_IMAGE);
        ShowBgImage(true);
        UpdateLayout();
        break;
    case CNPCDialogData::KIND_GOLD:
        BuildGoldPanel();
        break;
    case CNPCDialogData::KIND_CONVOY:
        // The convoy panel's visibility set here is only a start: ShowConvoySelection hides it
        // again if the page names no convoy.
        BuildSelectionPanel(SELECTION_PANEL, "NKS", true);
        ShowConvoySelection();
        break;
    case CNPCDialogData::KIND_CONVOY_SHIP:
        BuildSelectionPanel(SELECTION_PANEL, "NKS", false);
        ShowShipOrConvoy();
        break;
    case CNPCDialogData::KIND_CONVOY_OFFICE:
        BuildSelectionPanel(SELECTION_PANEL, "NKS", false);
        ShowTransferPanels();
        break;
    case CNPCDialogData::KIND_TRANSFER:
        BuildTransferPanel();
        ShowTransferPanels();
        break;
    case CNPCDialogData::KIND_TRANSFER_STATUS:
        BuildGoodsStatusOnly();
        ShowTransferPanels();
        break;
    case CNPCDialogData::KIND_TOWN_MAP:
        BuildMapButtonPanel();
        break;
    case CNPCDialogData::KIND_CAPTAIN:
        BuildSelectionPanel(CAPTAIN_PANEL, "NGC", false);
        ShowShipOrConvoy();
        ShowCaptainInfo();
        break;
    case CNPCDialogData::KIND_FESTIVAL:
        BuildPartySizePanel();
        break;
    case CNPCDialogData::KIND_NATIONS:
        BuildNationsPanel();
        break;
    case CNPCDialogData::KIND_CREDITS: {
        NVelLib::CDrawable* panel = CreatePanel(LOANS_PANEL);
        NVelLib::CDrawable* row = CreatePanel(LOAN_ROW);
        // The row serves as a pattern for the copies BuildLoanRows makes, so it is never shown
        // itself.
        row->Show(false);
        BuildLoanRows(panel, row);
        break;
    }
    default:
        // No panel of its own (or one the dialog does not build): the page's text and answers.
        break;
    }
    // Wired after the switch, because the builders above set the arrows and the amount field. On
    // pages without them the getters return null and nothing is connected.
    WireArrows();
}

// Loads a screen file under the parent, or under the dialog's root when the parent is null, and
// shows it. It never returns null: without a factory or a drawable it throws, so callers use the
// result unchecked.
NVelLib::CDrawable* CNpcDialog::CreatePanel(const std::string& file, NVelLib::CObject* parent)
{
    if (parent == nullptr)
        parent = GetRoot();
    NVelLib::CDrawable* panel = NVelLib::g_pDrawableFab != nullptr
                                    ? NVelLib::g_pDrawableFab->CreateType(parent, file.c_str(), nullptr, nullptr)
                                    : nullptr;
    if (panel == nullptr)
        throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'", file.c_str());
    panel->Create();
    panel->Show(true);
    // Listing the panel is what gets it destroyed with the page; a panel left out here would stay
    // when the next page is built.
    AddPanel(panel);
    return panel;
}

void CNpcDialog::BuildGoldPanel()
{
    NVelLib::CDrawable* panel = CreatePanel(GOLD_PANEL);
    for (const auto& [held, name] : {std::pair{&m_next, "NGE_SpinInc"}, std::pair{&m_previous, "NGE_SpinDec"}}) {
        auto* button = static_cast<CIconButton*>(RequireDrawable(name, "CIconButton"));
        button->Repeat(true);
        button->RepeatRate(200);
        button->RepeatDelay(250);
        held->Set(button);
    }
    auto* edit = static_cast<NVelLib::CEditBox*>(RequireDrawable("NGE_Edit", "CEditBox"));
    edit->AllowedChars(LoadText("IDTM_NUMBERS"));
    // The filter lets EventFilter see the field gain and lose focus; RemoveButtons takes it off
    // again.
    edit->InstallEventFilter(this);
    SetAmountEdit(edit);
    SetContent(panel);
    UpdateLayout();
    // The first amount is written before WireArrows connects the text signal, so filling the field
    // does not reach the character as an amount typed by the player.
    UpdateAmountText();
}

// The screen files hold marker drawables that say where a panel belongs. For the prefix "NKS" the
// convoy panel goes to "NKS_KonvoiSel_Posider".
NVelLib::CPoint CNpcDialog::MarkerPos(const std::string& name)
{
    NVelLib::CPoint at;
    RequireDrawable(name, "CDrawable")->Pos(at);
    return at;
}

// Builds the parts the page's kind calls for: the captain panel only for KIND_CAPTAIN, the ship
// panel for KIND_CONVOY_SHIP and KIND_CAPTAIN, the office picture for KIND_CONVOY_OFFICE. The
// others stay null, which is why the Show methods test each one.
void CNpcDialog::BuildSelectionPanel(const char* file, const std::string& prefix, bool convoyShown)
{
    const std::int32_t kind = m_page.GetKind();
    NVelLib::CDrawable* panel = CreatePanel(file);
    if (kind == CNPCDialogData::KIND_CAPTAIN) {
        m_captainInfo = std::make_unique<CNpcCaptainInfo>();
        m_captainInfo->Create(panel);
        m_captainInfo->SetPos(MarkerPos(prefix + "_CaptainInfo_Posider"));
        m_captainInfo->Show(false);
    }
    // Convoy panel, ship panel and office picture share this one position, so only one of them may
    // be visible at a time.
    const NVelLib::CPoint at = MarkerPos(prefix + "_KonvoiSel_Posider");
    m_convoySelection = std::make_unique<CConvoySelection>();
    m_convoySelection->Create(panel);
    m_convoySelection->SetPos(at);
    m_convoySelection->Show(convoyShown);
    if (kind == CNPCDialogData::KIND_CONVOY_SHIP || kind == CNPCDialogData::KIND_CAPTAIN) {
        m_shipSelection = std::make_unique<CShipSelection>();
        m_shipSelection->Create(panel);
        m_shipSelection->SetPos(at);
        m_shipSelection->Show(false);
    }
    if (kind == CNPCDialogData::KIND_CONVOY_OFFICE)
        BuildOfficePicture(panel, at);
    // The office choice has no sheet under its text.
    BindArrows(prefix, kind != CNPCDialogData::KIND_CONVOY_OFFICE);
    SetContent(panel);
    UpdateLayout();
}

void CNpcDialog::BuildOfficePicture(NVelLib::CDrawable* panel, const NVelLib::CPoint& at)
{
    NVelLib::CDrawable* office = CreatePanel(OFFICE_PICTURE, panel);
    office->SetPos(at.x, at.y);
    // Hidden until ShowTransferPanels finds that the page's value names an office.
    office->Show(false);
    m_officePicture.Set(office);
}

void CNpcDialog::BuildTransferPanel()
{
    NVelLib::CDrawable* panel = CreatePanel(TRANSFER_PANEL);
    m_goodsStatus = std::make_unique<CNpcGoodsStatusPanel>();
    m_goodsStatus->Create(panel);
    m_goodsStatus->SetPos(MarkerPos("NGT_Transfer_Posider"));
    const NVelLib::CPoint at = MarkerPos("NGT_KonvoiSel_Posider");
    m_convoySelection = std::make_unique<CConvoySelection>();
    m_convoySelection->Create(panel);
    m_convoySelection->Show(false);
    m_convoySelection->SetPos(at);
    BuildOfficePicture(panel, at);
    BindArrows("NGT", true);
    SetContent(panel);
    UpdateLayout();
}

// This page has neither arrows nor an office picture, so ShowTransferPanels fills the goods list
// and stops there. The panel's root is not in m_panels; RemoveButtons destroys it through
// m_goodsStatus.
void CNpcDialog::BuildGoodsStatusOnly()
{
    m_goodsStatus = std::make_unique<CNpcGoodsStatusPanel>();
    m_goodsStatus->Create(GetRoot());
    if (NVelLib::CDrawable* root = m_goodsStatus->GetRoot())
        SetContent(root);
    UpdateLayout();
}

void CNpcDialog::BuildMapButtonPanel()
{
    NVelLib::CDrawable* panel = CreatePanel(MAP_BUTTON_PANEL);
    auto* button = static_cast<NVelLib::CButton*>(RequireDrawable("NPB_Button", "CButton"));
    const std::weak_ptr<void> alive = AliveToken();
    // The connection is kept so that RemoveButtons can cut it; the token covers a click that
    // arrives after the dialog is gone.
    m_panelConnections.push_back(button->sig_clicked.connect([this, alive] {
        if (!alive.expired())
            OpenMapPanel();
    }));
    SetContent(panel);
    UpdateLayout();
}

void CNpcDialog::BindArrows(const std::string& prefix, bool withBackground)
{
    auto* next = static_cast<CIconButton*>(RequireDrawable(prefix + "_SpinInc", "CIconButton"));
    const NVelLib::CPoint nextAt(5, 6);
    next->SetIcon(0, 29, &nextAt, true, true);
    m_next.Set(next);
    auto* previous = static_cast<CIconButton*>(RequireDrawable(prefix + "_SpinDec", "CIconButton"));
    const NVelLib::CPoint previousAt(4, 6);
    previous->SetIcon(0, 30, &previousAt, true, true);
    m_previous.Set(previous);
    m_noSelectionText.Set(RequireDrawable(prefix + "_No_Sel", "CTextBoxEx"));
    // Without a background m_noSelectionBg stays empty, and ShowSelectionControls passes over it.
    if (withBackground)
        m_noSelectionBg.Set(RequireDrawable(prefix + "_No_Sel_Bg", "CStatic"));
}

void CNpcDialog::ShowSelectionControls(bool arrows, bool noSelection)
{
    for (CIconButton* arrow : {NextButton(), PreviousButton()})
        if (arrow != nullptr)
            arrow->Show(arrows);
    for (NVelLib::CDrawable* d : {m_noSelectionText.Get(), m_noSelectionBg.Get()})
        if (d != nullptr)
            d->Show(noSelection);
}

void CNpcDialog::ShowEmptySelection()
{
    // An empty text from the page keeps the wording the text box already has.
    if (NVelLib::CDrawable* text = m_noSelectionText.Get(); text != nullptr && !m_page.GetSelectNoneText().empty())
        NDialogTextParts::SetText(text, m_page.GetSelectNoneText());
    ShowSelectionControls(false, true);
}

void CNpcDialog::ShowConvoySelection()
{
    // The page's value is an object handle packed into 32 bits. It counts as a convoy only with
    // the convoy type and a slot other than 0xffff; anything else hides the panel and shows the
    // no-selection text.
    const CObjectHandle value(std::uint32_t(m_page.GetValue()));
    if (m_convoySelection && value.GetTypeId() == CConvoyHandle::TYPE_ID && value.GetSlotIndex() != 0xffff) {
        m_convoySelection->Show(true);
        ShowSelectionControls(true, false);
        // The panel holds the one convoy the character has chosen; the arrows step through the
        // character's own list.
        const std::vector<CConvoyHandle> listed = m_convoySelection->Convoys();
        // The loop runs over its own list, so removing convoys from the panel does not disturb it.
        // Without this clearing each arrow step would add one more convoy.
        for (const CConvoyHandle c : listed)
            m_convoySelection->RemoveConvoy(c);
        m_convoySelection->AddConvoy(CConvoyHandle(value.GetValue()));
        m_convoySelection->SelectConvoy(CConvoyHandle(value.GetValue()));
        // Filled at once: the panel fills itself only while shown, and the tab window shows the
        // page only after it is built.
        m_convoySelection->ShowConvoy(g_Convoys.Get(CConvoyHandle(value.GetValue())));
        return;
    }
    if (m_convoySelection)
        m_convoySelection->Show(false);
    ShowEmptySelection();
}

void CNpcDialog::ShowShipSelection()
{
    const CObjectHandle value(std::uint32_t(m_page.GetValue()));
    // Only a ship handle with a real slot refills the panel. Showing and hiding is left to
    // ShowShipOrConvoy.
    if (!m_shipSelection || value.GetTypeId() != CSchiffHandle::TYPE_ID || value.GetSlotIndex() == 0xffff)
        return;
    const CSchiffHandle ship(value.GetValue());
    m_shipSelection->Clear();
    m_shipSelection->AddShip(ship);
    m_shipSelection->SelectShip(ship);
}

// The type inside the handle decides: a convoy hides the ship panel, a ship hides the convoy
// panel, and any other value hides both and shows the no-selection text. An arrow step may thus
// switch from a convoy to a single ship on the same page.
void CNpcDialog::ShowShipOrConvoy()
{
    const CObjectHandle value(std::uint32_t(m_page.GetValue()));
    if (value.GetTypeId() == CConvoyHandle::TYPE_ID) {
        if (m_shipSelection)
            m_shipSelection->Show(false);
        ShowConvoySelection();
    } else if (value.GetTypeId() == CSchiffHandle::TYPE_ID) {
        if (m_convoySelection)
            m_convoySelection->Show(false);
        if (m_shipSelection)
            m_shipSelection->Show(true);
        ShowSelectionControls(true, false);
        ShowShipSelection();
    } else {
        // The two panels are of different classes, so both are cast to their common base to fit
        // into one list; each may be null.
        for (CBaseControl* panel :
             {static_cast<CBaseControl*>(m_convoySelection.get()), static_cast<CBaseControl*>(m_shipSelection.get())})
            if (panel != nullptr)
                panel->Show(false);
        ShowEmptySelection();
    }
}

void CNpcDialog::ShowTransferPanels()
{
    // The value names who would deliver, a convoy or an office. Each entry of the request is
    // checked against that holder, so the goods list has to be filled again after every arrow
    // step.
    const std::uint32_t holder = std::uint32_t(m_page.GetValue());
    if (m_goodsStatus) {
        // Emptied first, since AddGood would otherwise append the request once more at each step.
        m_goodsStatus->RemoveAll();
        if (const CNPCTransfer* request = m_npc != nullptr ? m_npc->GetTransfer() : nullptr)
            for (std::uint32_t i = 0; i < request->GetCount(); ++i) {
                const CNPCTransfer::SCanDeliver entry = request->CanDeliver(i, holder);
                m_goodsStatus->AddGood(entry.good, entry.amount, entry.possible);
            }
    }
    NVelLib::CDrawable* office = m_officePicture.Get();
    if (office == nullptr || !m_convoySelection)
        return;
    const CObjectHandle value(holder);
    if (value.GetTypeId() == CConvoyHandle::TYPE_ID) {
        office->Show(false);
        ShowConvoySelection();
    } else if (value.GetTypeId() == CKontorHandle::TYPE_ID) {
        // The office has no panel to choose in, just its picture, but the arrows stay so that the
        // player can step on to a convoy.
        office->Show(true);
        m_convoySelection->Show(false);
        ShowSelectionControls(true, false);
    } else {
        office->Show(false);
        m_convoySelection->Show(false);
        ShowEmptySelection();
    }
}

void CNpcDialog::ShowCaptainInfo()
{
    if (!m_captainInfo)
        return;
    // Shown before Update, because the panel fills itself only while it is shown. For a character
    // of another type it stays as it was.
    m_captainInfo->Show(true);
    if (m_npc != nullptr && m_npc->GetType() == CAPTAIN_TYPE) {
        m_captainInfo->captain = m_npc->GetCaptain();
        m_captainInfo->Update();
    }
}

// One set of callbacks for all dialogs, created at the first call. Each user tests its callback,
// so an unset one is simply skipped.
CNpcDialog::SHost& CNpcDialog::Host()
{
    static SHost host;
    return host;
}

void CNpcDialog::HoldViewInput(bool hold)
{
    if (const SHost& host = Host(); host.holdViewInput)
        host.holdViewInput(VIEW_BLOCKER, hold);
}

// The window count goes up with show and down without it, so every true needs exactly one false.
// OpenMapPanel and CloseMapPanel are the pair that keeps this balance.
void CNpcDialog::ShowMapWindow(CNpcMapPanel& panel, bool show)
{
    // A modal window of the town menu: counted open while it stands over its modal background.
    if (const SHost& host = Host(); host.countModalWindow)
        host.countModalWindow(show);
    panel.SetModal(show);
    panel.Show(show);
    if (NVelLib::CDrawable* root = panel.GetRoot(); root != nullptr && show)
        root->ToFront();
}

void CNpcDialog::OpenMapPanel()
{
    if (m_mapPanel)
        return;
    m_mapPanel = std::make_unique<CNpcMapPanel>();
    m_mapPanel->Create(nullptr);
    const std::weak_ptr<void> alive = AliveToken();
    m_panelConnections.push_back(m_mapPanel->townChosen.connect([this, alive](int slot) {
        if (!alive.expired())
            OnMapTownChosen(slot);
    }));
    m_mapPanel->ConnectCloseRequest([this, alive] {
        if (!alive.expired())
            CloseMapPanel();
    });
    ShowMapWindow(*m_mapPanel, true);
    RefreshPage();
    // The refresh may have deleted the dialog or closed the map through RemoveButtons, so both are
    // looked at again before the panel is used.
    if (alive.expired() || !m_mapPanel)
        return;
    // The value packs four choices, one per byte with the lowest first: 0x04030201 is passed on as
    // 1, 2, 3, 4.
    const std::uint32_t choices = std::uint32_t(m_page.GetValue());
    m_mapPanel->ShowChoices(std::uint8_t(choices), std::uint8_t(choices >> 8), std::uint8_t(choices >> 16),
                            std::uint8_t(choices >> 24));
    Log("map panel opened");
}

void CNpcDialog::CloseMapPanel()
{
    // The member is emptied before the window is hidden. A second close request arriving meanwhile
    // finds nothing, so the modal window is counted down once only.
    std::unique_ptr<CNpcMapPanel> panel = std::move(m_mapPanel);
    if (!panel)
        return;
    ShowMapWindow(*panel, false);
    panel->Destroy();
    Log("map panel closed");
}

void CNpcDialog::BuildPartySizePanel()
{
    NVelLib::CDrawable* panel = CreatePanel(PARTY_SIZE_PANEL);
    const std::weak_ptr<void> alive = AliveToken();
    const char* icons[] = {"NFG_Icn_Fest_klein", "NFG_Icn_Fest_mittel", "NFG_Icn_Fest_gross"};
    for (int size = 0; size < 3; ++size) {
        auto* icon = static_cast<CStaticEx*>(RequireDrawable(icons[size], "CStaticEx"));
        // The icon's place in the list, 0 to 2, is the very number given to the character as the
        // dialog value, so the order of the names matters.
        m_panelConnections.push_back(icon->pressed.connect([this, alive, size] {
            if (!alive.expired())
                OnPartySizeClicked(size);
        }));
    }
    SetContent(panel);
    UpdateLayout();
    ShowPartySize();
}

void CNpcDialog::ShowPartySize()
{
    const char* highlights[] = {"NFG_HL_Fest_klein", "NFG_HL_Fest_mittel", "NFG_HL_Fest_gross"};
    // The highlight follows the page, not the click: value 1 lights the middle one, and a value
    // outside 0 to 2 lights none. A missing highlight is skipped, whereas the icons are required.
    for (int size = 0; size < 3; ++size)
        if (NVelLib::CDrawable* hl = FindDrawable(highlights[size]))
            hl->Show(m_page.GetValue() == size);
}

void CNpcDialog::OnPartySizeClicked(int size)
{
    // The refresh inside TellCharacter may have brought a page of another kind, whose value is no
    // party size; hence the second test.
    if (TellCharacter("the party size", [size](CNPC& npc) { npc.SetDialogValue(size); }) &&
        m_page.GetKind() == CNPCDialogData::KIND_FESTIVAL)
        ShowPartySize();
}

void CNpcDialog::BuildNationsPanel()
{
    NVelLib::CDrawable* panel = CreatePanel(NATIONS_PANEL);
    const std::weak_ptr<void> alive = AliveToken();
    for (int i = 0; i < NATIONS; ++i) {
        char name[16];
        // Two digits with a leading zero: button 3 is "NPN_Btn_03". The same index is the nation's
        // bit in the page's value.
        std::snprintf(name, sizeof name, "NPN_Btn_%02d", i);
        auto* button = static_cast<NVelLib::CButton*>(RequireDrawable(name, "CButton"));
        m_nationButtons[i].Set(button);
        m_panelConnections.push_back(button->sig_toggled.connect([this, alive](bool) {
            if (!alive.expired())
                OnNationToggled();
        }));
    }
    SetContent(panel);
    ShowNationChoice();
    UpdateLayout();
}

void CNpcDialog::BuildLoanRows(NVelLib::CDrawable* panel, NVelLib::CDrawable* row)
{
    const auto* treasurer = dynamic_cast<const CTreasurerNPC*>(m_npc);
    // At most three rows are made, however many loans the character reports.
    const std::uint8_t count = m_npc != nullptr ? std::min<std::uint8_t>(m_npc->GetCreditCount(), 3) : 0;
    if (treasurer == nullptr || count == 0) {
        // Nothing on offer: the page's caption, text and answers alone.
        panel->Show(false);
        return;
    }
    NVelLib::CPoint rowAt;
    row->Pos(rowAt);
    int rowW = 0, rowH = 0, panelW = 0, panelH = 0;
    row->Size(rowW, rowH);
    panel->Size(panelW, panelH);
    int y = 0;
    for (std::uint8_t i = 0; i < count; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "NPK_Credit_%02d_", int(i));
        // The copy's name becomes the prefix of its controls, so the second row's check button is
        // found as "NPK_Credit_01_NPK_CheckBtn". The factory is not tested here because
        // CreatePanel, which made panel and row, throws without one.
        NVelLib::CDrawable* copy = NVelLib::g_pDrawableFab->CreateTypeCopy("CScreen", name, panel, row);
        if (copy == nullptr)
            throw NOrvane::CException(0, "?::CreateControl : Could not load drawable: '%s'", name);
        copy->Create();
        // Rows keep the pattern's x and are stacked from the top. With a row height of 40 three
        // rows stand at 0, 40 and 80, and the panel is then set to a height of 120.
        copy->SetPos(rowAt.x, y);
        copy->Show(true);
        const std::string prefix = name;
        m_loanRows.Add(RequireDrawable(prefix + "NPK_CheckBtn", "CButton"));
        const CEventLoan& loan = treasurer->GetCredits()[i];
        std::u16string principal, due;
        FormatGoldInline(principal, loan.principal);
        FormatGoldInline(due, loan.amountDue);
        // The term is shown in whole months of 30 days, rounded down: 90 days give 3, 45 days give
        // 1.
        NDialogTextParts::SetText(
            RequireDrawable(prefix + "NPK_Txt", "CTextBoxEx"),
            FillText("ID_NPC_TREASURER_SINGLE_LOAN", {principal, due, NumberGroupedText(loan.termDays / 30)}));
        y += rowH;
    }
    panel->SetSize(panelW, y);
    SetContent(panel);
    UpdateLayout();
    const std::weak_ptr<void> alive = AliveToken();
    m_panelConnections.push_back(m_loanRows.signalSelection.connect([this, alive](int index) {
        if (!alive.expired())
            OnLoanChosen(index);
    }));
    // The first loan is selected after the signal is connected, so a selection signal from this
    // call reaches OnLoanChosen and the character learns which row is marked.
    m_loanRows.Select(0);
}

void CNpcDialog::OnLoanChosen(int index)
{
    Log("loan " + std::to_string(index) + " chosen");
    TellCharacter("the loan", [index](CNPC& npc) { npc.SetDialogValue(index); });
}

void CNpcDialog::ShowNationChoice()
{
    // Setting the buttons from the page may tell of a toggle: that is no choice of the player.
    const bool setting = m_settingNations;
    m_settingNations = true;
    // Bit i of the value stands for button i: a value of 5, binary 101, checks buttons 0 and 2 and
    // clears the others.
    for (int i = 0; i < NATIONS; ++i)
        if (NVelLib::CButton* button = m_nationButtons[i].Get())
            button->Checked((std::uint32_t(m_page.GetValue()) >> i & 1u) != 0);
    // The former value is put back instead of false, so a nested call does not lift the guard of
    // the outer one.
    m_settingNations = setting;
}

void CNpcDialog::OnNationToggled()
{
    if (m_settingNations)
        return;
    // The mask is collected anew from all buttons, not changed by the one toggled: buttons 0 and 2
    // checked give 1 + 4 = 5. The buttons are then set from the page, which undoes a choice the
    // character did not take.
    std::int32_t mask = 0;
    for (int i = 0; i < NATIONS; ++i)
        if (const NVelLib::CButton* button = m_nationButtons[i].Get(); button != nullptr && button->Checked())
            mask |= 1 << i;
    if (TellCharacter("the nations", [mask](CNPC& npc) { npc.SetDialogValue(mask); }))
        ShowNationChoice();
}

void CNpcDialog::WireArrows()
{
    const std::weak_ptr<void> alive = AliveToken();
    if (CIconButton* next = NextButton())
        m_panelConnections.push_back(next->sig_clicked.connect([this, alive] {
            if (!alive.expired())
                OnNextClicked();
        }));
    if (CIconButton* previous = PreviousButton())
        m_panelConnections.push_back(previous->sig_clicked.connect([this, alive] {
            if (!alive.expired())
                OnPreviousClicked();
        }));
    if (NVelLib::CEditBox* edit = AmountEdit())
        m_panelConnections.push_back(edit->sig_text_changed.connect([this, alive] {
            if (!alive.expired())
                OnGoldTextChanged();
        }));
    EnableArrows();
}

// Relies on m_page being fresh, so it runs after a refresh; at either end of the character's list
// the page disables the arrow that leads no further.
void CNpcDialog::EnableArrows()
{
    if (CIconButton* next = NextButton())
        next->Enable(m_page.CanIncrement());
    if (CIconButton* previous = PreviousButton())
        previous->Enable(m_page.CanDecrement());
}

// Updates the panels already built for the new value and creates none. Kinds not listed here have
// no arrows to step with.
void CNpcDialog::ShowStepped()
{
    switch (m_page.GetKind()) {
    case CNPCDialogData::KIND_CONVOY:
        ShowConvoySelection();
        break;
    case CNPCDialogData::KIND_CONVOY_SHIP:
        ShowShipOrConvoy();
        break;
    case CNPCDialogData::KIND_CONVOY_OFFICE:
    case CNPCDialogData::KIND_TRANSFER:
    case CNPCDialogData::KIND_TRANSFER_STATUS:
        ShowTransferPanels();
        break;
    case CNPCDialogData::KIND_CAPTAIN:
        ShowShipOrConvoy();
        ShowCaptainInfo();
        break;
    case CNPCDialogData::KIND_GOLD:
        UpdateAmountText();
        break;
    default:
        break;
    }
    EnableArrows();
}

// Passes one input to the character and reads its page again. True means that dialog and character
// are both still there, not that the input was accepted: a refusal is logged and the page
// refreshed all the same, so the caller's controls fall back to the character's value.
bool CNpcDialog::TellCharacter(const char* what, const std::function<void(CNPC&)>& call)
{
    if (m_npc == nullptr)
        return false;
    // The character may end the talk, delete itself or the room and with it this dialog.
    const std::weak_ptr<void> alive = AliveToken();
    Ask(what, [&] { call(*m_npc); });
    if (alive.expired())
        return false;
    RefreshPage();
    // The token is tested first, because after the refresh m_npc may belong to a deleted dialog.
    return !alive.expired() && m_npc != nullptr;
}

void CNpcDialog::OnNextClicked()
{
    if (TellCharacter("the next choice", [](CNPC& npc) { npc.OnSpinInc(); }))
        ShowStepped();
}

void CNpcDialog::OnPreviousClicked()
{
    if (TellCharacter("the previous choice", [](CNPC& npc) { npc.OnSpinDec(); }))
        ShowStepped();
}

void CNpcDialog::OnGoldTextChanged()
{
    NVelLib::CEditBox* edit = AmountEdit();
    if (edit == nullptr)
        return;
    // An emptied field counts as 0. The field is rewritten from the page afterwards: if 5000 is
    // typed and the page comes back with 3000, it shows 3000.
    const std::int32_t value = LeadingNumber(edit->Text());
    if (TellCharacter("the amount", [value](CNPC& npc) { npc.SetDialogValue(value); }) &&
        m_page.GetKind() == CNPCDialogData::KIND_GOLD) {
        UpdateAmountText();
        EnableArrows();
    }
}

void CNpcDialog::OnMapTownChosen(int town)
{
    if (m_npc)
        m_npc->SetChoice(static_cast<std::uint8_t>(town));
    // The choice may have ended the dialog and deleted it.
    const std::weak_ptr<void> alive = AliveToken();
    RemoveButtons();
    if (!alive.expired())
        BuildPanels();
}

void CNpcDialog::SetAmountEdit(NVelLib::CEditBox* edit)
{
    m_amountEdit = edit;
    // The bare pointer is usable only as long as this token lives; AmountEdit tests it, so other
    // code should go through that method.
    m_amountEditAlive = edit ? edit->AliveToken() : std::weak_ptr<void>();
}

NVelLib::CEditBox* CNpcDialog::AmountEdit() const
{
    return m_amountEditAlive.expired() ? nullptr : m_amountEdit;
}

void CNpcDialog::UpdateAmountText()
{
    if (NVelLib::CEditBox* edit = AmountEdit())
        edit->Text(FormatNumber(m_amount, false));
}

void CNpcDialog::AddPanel(NVelLib::CDrawable* panel)
{
    if (panel)
        m_panels.emplace_back(panel, panel->AliveToken());
}

// Clears the whole page, not just the answers, and may run when nothing is built. Whatever a
// builder stores in a member must be released here, or it leaks into the next page.
void CNpcDialog::RemoveButtons()
{
    CGenericDialog::RemoveButtons();
    // The connections are cut before anything is hidden or destroyed, so the teardown cannot come
    // back as a click, a toggle or a changed amount.
    for (sigc::connection& c : m_panelConnections)
        c.disconnect();
    m_panelConnections.clear();
    for (THeld<CIconButton>* arrow : {&m_next, &m_previous}) {
        if (CIconButton* button = arrow->Get())
            button->Show(false);
        arrow->Set(nullptr);
    }
    if (NVelLib::CEditBox* edit = AmountEdit()) {
        edit->Show(false);
        edit->RemoveEventFilter(this);
    }
    CloseMapPanel();
    // Each panel is moved out of its member before it is destroyed, so code reached from Destroy
    // already finds the member empty.
    if (std::unique_ptr<CNpcGoodsStatusPanel> goods = std::move(m_goodsStatus))
        goods->Destroy();
    if (std::unique_ptr<CConvoySelection> selection = std::move(m_convoySelection))
        selection->Destroy();
    if (std::unique_ptr<CShipSelection> selection = std::move(m_shipSelection))
        selection->Destroy();
    if (std::unique_ptr<CNpcCaptainInfo> info = std::move(m_captainInfo))
        info->Destroy();
    m_officePicture.Set(nullptr);
    for (THeld<NVelLib::CDrawable>* d : {&m_noSelectionText, &m_noSelectionBg}) {
        if (NVelLib::CDrawable* shown = d->Get())
            shown->Show(false);
        d->Set(nullptr);
    }
    for (THeld<NVelLib::CButton>& b : m_nationButtons)
        b.Set(nullptr);
    m_loanRows.RemoveAll();
    SetAmountEdit(nullptr);
    // No kind is built now, so a later Refresh does not take the removed panels for current ones.
    m_builtKind = -1;
    std::vector<std::pair<NVelLib::CDrawable*, std::weak_ptr<void>>> panels;
    panels.swap(m_panels);
    // The token is needed because destroying one panel may take another with it: the office
    // picture is a child of the page's panel and stands after it in the list.
    for (auto& [panel, alive] : panels)
        if (!alive.expired())
            panel->Destroy();
}

void CNpcDialog::Reset()
{
    CGenericDialog::Reset();
    // The hot keys are switched on here as well, since the amount field may still have the focus
    // and its filter is about to go, so EventFilter would not see the focus leave.
    if (g_pHotKeys)
        g_pHotKeys->Enable(true);
    RemoveButtons();
    // The character is dropped without being told; ending the talk properly is EndTalk's work.
    m_npc = nullptr;
    m_npcHandle = CNPCHandle();
}

void CNpcDialog::Destroy()
{
    // Must come before Reset, which clears m_npc; the other way round the character would never
    // get its EndDialog.
    EndTalk();
    HoldViewInput(false);
    Reset();
    CGenericDialog::Destroy();
}

// While the amount field has the focus, hot keys are off and the view's input is held, so typed
// digits act on the field alone; losing the focus restores both. The event still goes on to the
// base dialog, except when the dialog has no root or is hidden.
bool CNpcDialog::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr || !root->IsVisible() || event == nullptr)
        return false;
    NVelLib::CEditBox* edit = AmountEdit();
    if (edit != nullptr && target == edit) {
        if (event->Type() == NVelLib::CEvent::EV_SETFOCUS) {
            if (g_pHotKeys)
                g_pHotKeys->Enable(false);
            HoldViewInput(true);
        } else if (event->Type() == NVelLib::CEvent::EV_KILLFOCUS) {
            HoldViewInput(false);
            if (g_pHotKeys)
                g_pHotKeys->Enable(true);
        }
    }
    return CGenericDialog::EventFilter(target, event);
}

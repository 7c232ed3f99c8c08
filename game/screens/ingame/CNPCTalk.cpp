/*
 * Runs the conversations with a town's characters in message boxes of the game menu. A key or a
 * call opens a room's list, and a button there starts the talk. From then on answers, arrows and
 * choices go through PressButton and Run to the character, and ShowPage asks it for its page again
 * and builds a new box. m_partner is set while a talk runs; the signal handlers and the close
 * button go by it. The box and m_actions are replaced together, so that a button's number finds
 * its action.
 */
#include "screens/ingame/CNPCTalk.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameInfo.h"
#include "app/CMusicManager.h"
#include "npc/CNPC.h"
#include "npc/CNPCDialogData.h"
#include "npc/CTreasurerNPC.h"
#include "screens/ingame/CGameMenu.h"
#include "screens/ingame/CGameScreen.h"

#include "Drawables/CButton.h"
#include "Src/CEvent.h"
#include "Src/CVantorraClient.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

namespace {

void Log(const std::string& line)
{
    NOrvane::Log().Write(4, ("NPC: " + line + "\n").c_str());
}

// Every UTF-16 unit from 128 up becomes a question mark in the log: an accented letter stored as
// one unit gives one mark, a surrogate pair two.
std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        out.push_back(c < 128 ? char(c) : '?');
    return out;
}

// The name of what a selection panel shows: a convoy, a single ship or a trading office.
std::u16string EntryName(std::uint32_t value)
{
    // Stays empty for a handle of another type and for a ship that is not found; ShowPage then
    // puts the page's own text for no selection in its place.
    std::u16string name;
    const CObjectHandle h(value);
    if (h.GetTypeId() == CConvoyHandle::TYPE_ID) {
        g_Names.FormatConvoyName(CConvoyHandle(value), name);
    } else if (h.GetTypeId() == CSchiffHandle::TYPE_ID) {
        if (const CSchiff* ship = g_Ships.Get(CSchiffHandle(value)))
            g_Names.FormatName(6, ship->GetShipType(), name);
    } else if (h.GetTypeId() == CKontorHandle::TYPE_ID) {
        name = LoadText("ID_NPC_SELECT_OFFICE");
    }
    return name;
}

// For these kinds ShowPage reads the page's value as an object handle and names it with EntryName.
// A kind left out here gets neither that line nor, unless it is the gold kind, the arrows.
bool SelectionKind(std::int32_t kind)
{
    switch (kind) {
    case CNPCDialogData::KIND_CONVOY:
    case CNPCDialogData::KIND_CONVOY_SHIP:
    case CNPCDialogData::KIND_CONVOY_OFFICE:
    case CNPCDialogData::KIND_TRANSFER:
    case CNPCDialogData::KIND_CAPTAIN:
        return true;
    default:
        return false;
    }
}

}  // namespace

namespace {
// The destructor clears this only when it still points to the dying object, so a talk object made
// later keeps its place when an earlier one goes.
const CNPCTalk* g_current = nullptr;
}  // namespace

bool CNPCTalk::ShowsBox()
{
    return g_current != nullptr && g_current->GetBox() != nullptr;
}

// Both handlers carry a weak token besides the plain pointer and test it first, so a signal that
// still arrives after the object's death does nothing. The object made last is the one ShowsBox
// asks.
CNPCTalk::CNPCTalk(CGameMenu& menu) : NVelLib::CObject("", nullptr), m_menu(menu), m_alive(std::make_shared<bool>(true))
{
    g_current = this;
    const std::weak_ptr<bool> alive = m_alive;
    m_changed = CNPC::ChangedSignal().connect([this, alive](CNPCHandle npc) {
        if (!alive.expired())
            OnChanged(npc);
    });
    m_destroyed = CNPC::DestroyedSignal().connect([this, alive](CNPCHandle npc) {
        if (!alive.expired())
            OnDestroyed(npc);
    });
}

CNPCTalk::~CNPCTalk()
{
    if (g_current == this)
        g_current = nullptr;
    // The token and the two connections go before Reset, so that a signal raised by the EndDialog
    // call in there no longer reaches this object. Reset still closes the box through m_menu, so
    // the menu has to outlive the talk.
    m_alive.reset();
    m_changed.disconnect();
    m_destroyed.disconnect();
    Reset();
}

// Moves the event filter from the old client to the new one; null only takes it off. The same
// client returns early, so the filter is not put in twice.
void CNPCTalk::Install(NVelLib::CVantorraClient* client)
{
    if (m_client == client)
        return;
    if (m_client)
        m_client->RemoveEventFilter(this);
    m_client = client;
    if (m_client)
        m_client->InstallEventFilter(this);
}

// The talk ends before the client is let go. Since m_client is null afterwards, Install accepts
// the same client again.
void CNPCTalk::Reset()
{
    EndTalk();
    CloseBox();
    if (m_client) {
        m_client->RemoveEventFilter(this);
        m_client = nullptr;
    }
}

// m_box can be left pointing to a box the menu has closed by itself. Code that runs later than the
// building of the box has to ask here instead of using m_box directly.
CGenericDialog* CNPCTalk::GetBox() const
{
    // A question may have closed every box of the menu meanwhile.
    return m_box != nullptr && m_menu.HasMessageBox(m_box) ? m_box : nullptr;
}

void CNPCTalk::CloseBox()
{
    if (CGenericDialog* box = GetBox())
        m_menu.CloseMessageBox(box);
    m_box = nullptr;
    // An action left behind here could be run by its number after its box is gone.
    m_actions.clear();
}

// The former box goes before the new one is asked for, so the talk keeps one box at most and
// AddAction counts from 0 again. The result may be null, and the callers stop there.
CGenericDialog* CNPCTalk::OpenBox(const std::u16string& caption, const std::u16string& text)
{
    CloseBox();
    m_box = m_menu.ShowMessageBox(caption, text, true);
    if (m_box)
        m_box->ShowCaption(!caption.empty());
    return m_box;
}

void CNPCTalk::AddAction(const std::u16string& text, bool enabled, SAction action)
{
    if (!m_box)
        return;
    // The number is taken before the push and the button is added right after it, so button i of
    // the box belongs to m_actions[i]; the logging loop in ShowPage counts on this. m_buttonKind
    // has to be set before the first call for a box.
    const std::size_t index = m_actions.size();
    m_actions.push_back(action);
    const std::weak_ptr<bool> alive = m_alive;
    CGenericDialog* box = m_box;
    m_box->AddButton(m_buttonKind, text, enabled, [this, alive, box, index] {
        // A click that reaches a box already replaced is not the new box's.
        if (!alive.expired() && box == m_box)
            PressButton(index);
    });
}

bool CNPCTalk::OpenTavern(CStadtHandle town)
{
    return OpenRoom(town, CNPC::PLACE_TAVERN);
}

bool CNPCTalk::OpenPalace(CStadtHandle townHandle)
{
    // Asking the town for its building master, its treasurer and its general brings the world's
    // ones into its palace.
    if (CStadt* town = g_Towns.Get(townHandle)) {
        try {
            town->GetBuildingMasterNPC();
            town->GetTreasurerNPC();
            town->GetGeneralNPC();
        } catch (const NOrvane::CException& e) {
            // A character that cannot be made for this town is missing from its palace only.
            Log(std::string("a palace character could not be made: ") + e.GetText());
        }
    }
    // A town that does not exist skips the step above, and OpenRoom answers false for it.
    return OpenRoom(townHandle, CNPC::PLACE_PALACE);
}

bool CNPCTalk::OpenMarket(CStadtHandle town)
{
    return OpenRoom(town, CNPC::PLACE_MARKET);
}

// Lists the characters whose place is this room and who are available. A room without guests still
// opens, with the text for nobody and the leave button alone.
bool CNPCTalk::OpenRoom(CStadtHandle townHandle, std::uint32_t place)
{
    const CStadt* town = g_Towns.Get(townHandle);
    if (town == nullptr)
        return false;
    const bool palace = place == CNPC::PLACE_PALACE;
    const bool market = place == CNPC::PLACE_MARKET;
    std::u16string townName;
    g_Names.GetTownName(townHandle, townName);
    std::vector<CNPCHandle> guests;
    for (const CObjectHandle h : town->GetNPCs())
        if (const CNPC* npc = GetNPCHandler().Get(h);
            npc != nullptr && npc->GetPlaceKind() == place && npc->IsAvailable())
            guests.push_back(CNPCHandle(h.GetValue()));
    // The room's word makes the text ids: an empty tavern takes ID_TAVERN_HDR as caption and
    // ID_TAVERN_NOBODY as text.
    const std::string room = palace ? "PALACE" : market ? "MARKET" : "TAVERN";
    const std::string textId = "ID_" + room + (guests.empty() ? "_NOBODY" : "_GUESTS");
    if (!OpenBox(FillText("ID_" + room + "_HDR", {townName}), LoadText(textId)))
        return false;
    // The leave button counts too: one guest makes two buttons and keeps kind 2, two guests make
    // three and take kind 1.
    m_buttonKind = guests.size() + 1 > 2 ? 1 : 2;
    std::string line = std::string(palace   ? "palace"
                                   : market ? "market"
                                            : "tavern") +
                       " of " + Narrow(townName) + " lists " + std::to_string(guests.size()) + " characters of types";
    for (const CNPCHandle guest : guests) {
        std::u16string name;
        const CNPC* npc = GetNPCHandler().Get(guest);
        npc->GetName(name);
        line += " " + std::to_string(npc->GetType());
        // The handle travels as a signed number in the action; Run casts it back to unsigned, so
        // no bit is lost.
        AddAction(name, true, {SAction::TALK, std::int32_t(guest.GetValue())});
    }
    AddAction(LoadText("ID_NPC_LEAVE"), true, {SAction::CLOSE, 0});
    // Placing comes after the last button, and the log reads the coordinates after the placing.
    NResolutionLayout::PlaceDialog(m_box, NResolutionLayout::GetLayoutRect("TMPL_Dialoge").Height() <= 1);
    line += " shown at " + ScreenRectText(m_box->GetRoot());
    for (std::size_t i = 0; i < m_box->ButtonCount(); ++i)
        line += ", button " + std::to_string(i) + " at " + ScreenRectText(m_box->GetButton(std::uint8_t(i)));
    Log(line);
    return true;
}

bool CNPCTalk::Talk(CNPCHandle handle)
{
    CNPC* npc = GetNPCHandler().Get(handle);
    if (npc == nullptr)
        return false;
    // Comes after the check above, so an unknown character leaves a running talk alone. It also
    // closes the room's list from which the click came.
    EndTalk();
    try {
        npc->StartDialog(GetPlayerHandle());
    } catch (const NOrvane::CException& e) {
        Log(std::string("the talk could not start: ") + e.GetText());
        return false;
    }
    // Set only after StartDialog has returned: a change signal raised during the start matches no
    // partner, and the first page is built once, by the call below.
    m_partner = handle;
    ShowPage();
    return true;
}

// Rebuilds the whole box from the character's current page, after the start, after a handled
// button and on the change signal. A partner that no longer exists just loses its box; a page that
// throws ends the talk.
void CNPCTalk::ShowPage()
{
    CNPC* npc = GetNPCHandler().Get(m_partner);
    if (npc == nullptr) {
        CloseBox();
        m_partner = CNPCHandle();
        return;
    }
    CNPCDialogData page;
    try {
        npc->DialogData(page);
    } catch (const NOrvane::CException& e) {
        Log(std::string("the page could not be shown: ") + e.GetText());
        EndTalk();
        return;
    }
    std::u16string text = page.GetText() + ChoiceLines(*npc, page);
    const bool selection = SelectionKind(page.GetKind());
    if (selection) {
        const std::u16string entry =
            page.GetValue() != 0 ? EntryName(std::uint32_t(page.GetValue())) : std::u16string();
        // The box lays its text out as markup, where only a tag breaks a line.
        text += u"<N><N>";
        text += entry.empty() ? page.GetSelectNoneText() : entry;
    }
    // An amount page shows its amount, changed with the two arrows.
    const bool amount = page.GetKind() == CNPCDialogData::KIND_GOLD;
    if (amount) {
        std::u16string gold;
        FormatGoldInline(gold, page.GetValue());
        text += u"<N><N>";
        text += gold;
    }
    if (!OpenBox(page.GetCaption(), text))
        return;
    if (!page.GetFootLine().empty()) {
        m_box->SetFootLine(page.GetFootLine());
        m_box->ShowFootLine(true);
    }
    // The arrows stand only where there is something to choose between; the buttons share the
    // box's bar, narrower when there are more than two.
    const bool arrows = (selection || amount) && (page.CanDecrement() || page.CanIncrement());
    const bool choices =
        page.GetKind() == CNPCDialogData::KIND_CREDITS || page.GetKind() == CNPCDialogData::KIND_TOWN_MAP;
    // The 3 stands for two arrows and the leave button, the 1 for the leave button alone. One
    // answer without arrows gives 1 + 1 = 2 and kind 2, with arrows 1 + 3 = 4 and kind 1. The
    // buttons of AddChoices are not in this count, so their pages take kind 1 outright.
    m_buttonKind = choices || page.GetButtonCount() + (arrows ? 3 : 1) > 2 ? 1 : 2;
    if (arrows) {
        AddAction(u"<", page.CanDecrement(), {SAction::PREVIOUS, 0});
        AddAction(u">", page.CanIncrement(), {SAction::NEXT, 0});
    }
    AddChoices(*npc, page);
    for (std::size_t i = 0; i < page.GetButtonCount(); ++i) {
        std::u16string label;
        const bool enabled = page.GetButton(i, label) != 0;
        // The action keeps the page's own answer number, not the place in the box: behind two
        // arrows answer 0 is button 2 of the box, yet ProcessAnswer gets 0.
        AddAction(label, enabled, {SAction::ANSWER, std::int32_t(i)});
    }
    AddAction(LoadText("ID_NPC_LEAVE"), true, {SAction::CLOSE, 0});
    NResolutionLayout::PlaceDialog(m_box, NResolutionLayout::GetLayoutRect("TMPL_Dialoge").Height() <= 1);
    if (CMusicManager* music = GetMusicManager()) {
        // Cuts off the voice of the page before, also when the new page has none.
        music->StopChannel(CMusicManager::VOICE, -1, false);
        if (!page.GetVoice().empty())
            music->PlayDelayed(CMusicManager::VOICE, page.GetVoice(), -1, false, 0);
    }
    std::string line = "page of " + std::to_string(m_partner.GetValue()) + " kind " + std::to_string(page.GetKind()) +
                       " state " + std::to_string(npc->GetState()) + " shown at " + ScreenRectText(m_box->GetRoot());
    for (std::size_t i = 0; i < m_actions.size(); ++i)
        line += ", button " + std::to_string(i) + " at " + ScreenRectText(m_box->GetButton(std::uint8_t(i)));
    Log(line);
}

std::u16string CNPCTalk::ChoiceLines(const CNPC& npc, const CNPCDialogData& page)
{
    std::u16string lines;
    const auto* treasurer = dynamic_cast<const CTreasurerNPC*>(&npc);
    if (page.GetKind() != CNPCDialogData::KIND_CREDITS || treasurer == nullptr)
        return lines;
    // The lines count from 1 and the page's value from 0, so value 1 marks loan 2. The term is cut
    // to whole units of 30 days: 100 days show as 3.
    for (std::uint8_t i = 0; i < treasurer->GetCreditCount() && i < 3; ++i) {
        const CEventLoan& loan = treasurer->GetCredits()[i];
        lines += u"<N>" + std::u16string(page.GetValue() == i ? u"> " : u"") + NumberGroupedText(i + 1) + u": " +
                 FillText("ID_NPC_TREASURER_SINGLE_LOAN",
                          {FormatGoldInText(loan.principal, true), FormatGoldInText(loan.amountDue, true),
                           NumberGroupedText(loan.termDays / 30)});
    }
    return lines;
}

void CNPCTalk::AddChoices(const CNPC& npc, const CNPCDialogData& page)
{
    if (page.GetKind() == CNPCDialogData::KIND_CREDITS) {
        // A numbered button per loan on offer (the lines stand in the text); the ticked one is
        // marked.
        const auto* treasurer = dynamic_cast<const CTreasurerNPC*>(&npc);
        // The limit of three has to stay the same as in ChoiceLines, or a numbered button would
        // stand without its line.
        for (std::uint8_t i = 0; treasurer != nullptr && i < treasurer->GetCreditCount() && i < 3; ++i) {
            std::u16string label = NumberGroupedText(i + 1);
            if (page.GetValue() == i)
                label = u"> " + label;
            AddAction(label, true, {SAction::CHOOSE, i});
        }
    } else if (page.GetKind() == CNPCDialogData::KIND_TOWN_MAP) {
        // The free town sites packed in the value, index 0 the lowest byte; empty ones are left out.
        const std::uint32_t sites = std::uint32_t(page.GetValue());
        // The action carries the index i, not the site. The value 0xff05ff02 gives two buttons,
        // for site 2 with index 0 and for site 5 with index 2.
        for (std::int32_t i = 0; i < 4; ++i) {
            const std::uint8_t site = std::uint8_t((sites >> (8 * i)) & 0xff);
            if (site == 0xff)
                continue;
            std::u16string name;
            // A site without a name still gets its button, labelled with its number.
            if (!g_Names.GetTownNameByIndex(site, name) || name.empty())
                name = NumberGroupedText(site);
            AddAction(name, true, {SAction::CHOOSE, i});
        }
    }
}

void CNPCTalk::PressButton(std::size_t index)
{
    if (index >= m_actions.size())
        return;
    // A copy, because running the action can close the box and clear m_actions.
    const SAction action = m_actions[index];
    Log("button " + std::to_string(index) + " pressed");
    Run(action);
}

void CNPCTalk::Run(SAction action)
{
    switch (action.kind) {
    case SAction::TALK:
        Talk(CNPCHandle(std::uint32_t(action.value)));
        return;
    case SAction::CLOSE:
        // Without a partner the box is a room's list and just closes; with one the character has
        // to hear of the end through EndDialog.
        if (m_partner.IsEmpty())
            CloseBox();
        else
            EndTalk();
        return;
    default:
        break;
    }
    CNPC* npc = GetNPCHandler().Get(m_partner);
    if (npc == nullptr) {
        EndTalk();
        return;
    }
    try {
        if (action.kind == SAction::PREVIOUS)
            npc->OnSpinDec();
        else if (action.kind == SAction::NEXT)
            npc->OnSpinInc();
        else if (action.kind == SAction::CHOOSE)
            npc->SetDialogValue(action.value);
        else
            npc->ProcessAnswer(action.value, -1);
    } catch (const NOrvane::CException& e) {
        // A refusal does not end the talk by itself: the page is built again below, so the player
        // can press another button.
        Log(std::string("the answer was refused: ") + e.GetText());
    }
    // The character (or its mission) may have ended the talk meanwhile.
    if (!m_partner.IsEmpty())
        ShowPage();
}

// Closes the box that stands, a room's list too, and stops the voice before it looks for the
// character, so this happens even when the character is gone.
void CNPCTalk::EndTalk()
{
    const CNPCHandle partner = m_partner;
    // Cleared before EndDialog is called: a change signal from inside that call then matches no
    // partner and cannot open a page again. The local copy keeps the character for the call.
    m_partner = CNPCHandle();
    CloseBox();
    if (CMusicManager* music = GetMusicManager())
        music->StopChannel(CMusicManager::VOICE, -1, false);
    CNPC* npc = GetNPCHandler().Get(partner);
    if (npc == nullptr)
        return;
    try {
        npc->EndDialog(GetPlayerHandle());
        Log("the talk with " + std::to_string(partner.GetValue()) + " ended");
    } catch (const NOrvane::CException& e) {
        Log(std::string("the talk ended with: ") + e.GetText());
    }
}

void CNPCTalk::OnChanged(CNPCHandle npc)
{
    if (npc == m_partner && !m_partner.IsEmpty())
        ShowPage();
}

// The character is going away, so it gets no EndDialog; the partner is forgotten before the box
// closes.
void CNPCTalk::OnDestroyed(CNPCHandle npc)
{
    if (npc == m_partner && !m_partner.IsEmpty()) {
        m_partner = CNPCHandle();
        CloseBox();
    }
}

bool CNPCTalk::EventFilter(NVelLib::CObject*, NVelLib::CEvent* event)
{
    if (!event || event->Type() != NVelLib::CEvent::EV_KEYDOWN)
        return false;
    const unsigned key = static_cast<NVelLib::CKeyboardEvent*>(event)->Key();
    if (key != KEY_TAVERN && key != KEY_PALACE && key != KEY_MARKET)
        return false;
    // In the town view the town menu's rooms take the keys.
    if (const CGameScreen* screen = GetGameScreen(); screen != nullptr && screen->GetViewMode() == CGameScreen::TOWN)
        return false;
    // A question or a talk already stands: the key waits.
    if (m_menu.MessageBoxCount() != 0)
        return false;
    const CStadtHandle town(g_GameInfo.townView);
    // The key counts as handled only when the room's box has opened.
    return key == KEY_TAVERN ? OpenTavern(town) : key == KEY_MARKET ? OpenMarket(town) : OpenPalace(town);
}

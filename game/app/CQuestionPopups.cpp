/*
 * Turns a queued question into a popup, shows it with its music and voice, and carries out the
 * answers that act on missions, duels and convoys. Install hooks Show and OnAnswer into the store.
 * Show lets Build describe the question as an SPopup, records it, and passes it to Display, where
 * Compose makes the visible texts. Build writes values as tagged strings such as "gold 500" or
 * "town 3", and ValueText reads them back, so a tag has to be known on both sides. Most simple
 * message boxes come from MESSAGE_ROWS, and the others from the switch in Build.
 */
#include "app/CQuestionPopups.h"

#include "app/CQuestionDisplay.h"

#include "services/CMusicManager.h"
#include "services/Helpers.h"

#include "Fencing/CDuel.h"
#include "Missions/CEventPopupClose.h"
#include "Missions/CEventPopupText.h"
#include "Missions/CMission.h"

#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/Battles/CBattleFleet.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Towns/CStadt.h"
#include "Synchronisation/CGameInfo.h"

#include "Simulation/CNames.h"
#include "Simulation/TextFormat.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include "Drawables/CButton.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Simulation/Events/Letters/TLetterClass.h"
#include "Src/CStringManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using B = SPopup::SButton;

std::string Num(std::uint32_t v)
{
    return std::to_string(v);
}

std::string Gold(std::uint32_t v)
{
    return "gold " + std::to_string(v);
}

// Resets kind, layout and buttons to a box with one OK button, so TwoButtons has to come after it.
// Values, extra texts and music stay as they were.
void Popup(SPopup& p, const std::string& header, const std::string& text)
{
    p.kind = SPopup::MESSAGE_BOX;
    p.header = header;
    p.text = text;
    p.layout = 4;
    p.buttons = {B{"IDTM_OK", 0}};
}

// The first button gives answer 0 and the second answer 1, which layout 5 relies on when the box
// is built.
void TwoButtons(SPopup& p, const char* first, const char* second)
{
    p.layout = 5;
    p.buttons = {B{first, 0}, B{second, 1}};
}

void Music(SPopup& p, int group, int key)
{
    p.musicGroup = group;
    p.musicKey = key;
}

// Throws when the handle names no battle. Some cases in Build call it for this check alone and
// ignore the result.
CBattle& NeedBattle(const SQuestion& q)
{
    CBattle* battle = g_Battles.GetBattle(CBattleHandle(q.handle));
    if (!battle)
        throw NOrvane::CException(0, "CQuestionStore::Open - Battle not found!");
    return *battle;
}

// The town must resolve, so a caller that gets a string back may resolve the same town again
// without a null test.
std::string TownOf(const SQuestion& q)
{
    const CStadtHandle town = NeedBattle(q).GetTown();
    if (!town.Resolve())
        throw NOrvane::CException(0, "CQuestionStore::Open - Battle town not found!");
    return "town " + Num(town.GetValue());
}

std::string IslandOf(const SQuestion& q)
{
    const CIslandHandle island = NeedBattle(q).GetIsland();
    if (!island.Resolve())
        throw NOrvane::CException(0, "CQuestionStore::Open - Battle island not found!");
    return "island " + Num(island.GetValue());
}

// Two decimal digits of v (for keys numbered "_00" and up).
std::string TwoDigits(std::uint32_t v)
{
    return (v < 10 ? "0" : "") + std::to_string(v);
}

// The welcome: the player's home town gives the nation, the game info's start setting A the
// ship; the voice of that nation and start follows the popup.
void Welcome(SPopup& p)
{
    Popup(p, "ID_QST_WELCOME_HDR", "ID_QST_WELCOME_MAIN_TEXT");
    const CHaendler* player = GetPlayerHandle().Resolve();
    // Without a player or home town the popup keeps header and text but gets no values and no
    // voice.
    const CStadt* home = player ? player->GetHomeTown().Resolve() : nullptr;
    if (!home)
        return;
    const std::uint32_t nation = home->GetNation();
    const std::uint32_t start = g_GameInfo.startSettingA;
    // A negative balance survives the cast, because ValueText turns the number back into a signed
    // one.
    const std::uint32_t gold = static_cast<std::uint32_t>(player->GetAccount().GetBalance());
    // Compose picks these six by position: intro key, town, year, ship key, gold, threshold.
    // Adding or moving one means changing its branch for type 33.
    p.values = {"ID_QST_WELCOME_INTRO_" + TwoDigits(nation),
                "town " + Num(player->GetHomeTown().GetValue()),
                "year " + Num(g_Welt.GetTime() / 93440u),
                "ID_QST_WELCOME_SHIP_" + TwoDigits(start),
                Gold(gold),
                Gold(100000)};
    p.voice = CQuestionPopups::WelcomeVoice(nation, start);
}

std::string Narrow(const std::u16string& wide)
{
    std::string out;
    NarrowWideString(wide.c_str(), out);
    return out;
}

}  // namespace

std::string CQuestionPopups::WelcomeVoice(std::uint32_t nation, std::uint32_t start)
{
    static const char* const kNationCodes[4] = {"En", "Fr", "Ho", "Sp"};
    // Outside the four codes or the two digits there is no file name, and Show skips an empty
    // voice. Nation 1 with start 3 gives "music/voice/Willkommen_Fr_03.mp3".
    if (nation >= 4 || start >= 100)
        return {};
    return std::string("music/voice/Willkommen_") + kNationCodes[nation] + "_" + TwoDigits(start) + ".mp3";
}

// Takes the mission's texts as they are. The narrow copies serve the recorder, and Compose shows
// the literal wide ones. With no buttons given, the OK button set up first remains.
void CQuestionPopups::MissionPopup(SPopup& p, const CEventPopupText& texts)
{
    Popup(p, Narrow(texts.header), Narrow(texts.text));
    p.literal = true;
    p.literalHeader = texts.header;
    p.literalText = texts.text;
    p.literalButtons = {LoadText("IDTM_OK")};
    const std::size_t n = texts.ButtonCount();
    if (n == 0)
        return;
    // One button uses layout 4, two use 5, and three or more use 6. From a fourth on, buttons are
    // left out.
    p.layout = n == 1 ? 4 : n == 2 ? 5 : 6;
    p.buttons.clear();
    p.literalButtons.clear();
    for (std::size_t i = 0; i < n && i < 3; ++i) {
        // The answer is the button's index, and OnAnswer reports that number to the mission.
        p.buttons.push_back(B{Narrow(texts.Button(i)), static_cast<int>(i)});
        p.literalButtons.push_back(texts.Button(i));
    }
}

// Unpacks up to three goods from two words. p1 holds three goods numbers of five bits each and
// then the first amount; p2 holds the second amount in its low half and the third in its high
// half. With p1 0x1950E3 and p2 0x0000000C the rows are good 3 with 50, good 7 with 12 and good 20
// with 0.
std::vector<SPopup::SGoods> CQuestionPopups::MissionGoods(std::uint32_t p1, std::uint32_t p2)
{
    const SPopup::SGoods rows[3] = {
        {static_cast<std::uint8_t>(p1 & 0x1F), static_cast<std::uint16_t>((p1 >> 15) & 0xFFFF)},
        {static_cast<std::uint8_t>((p1 >> 5) & 0x1F), static_cast<std::uint16_t>(p2 & 0xFFFF)},
        {static_cast<std::uint8_t>((p1 >> 10) & 0x1F), static_cast<std::uint16_t>(p2 >> 16)},
    };
    std::vector<SPopup::SGoods> shown;
    for (const SPopup::SGoods& row : rows)
        if (row.goods < 20 && row.amount != 0)
            shown.push_back(row);
    return shown;
}

namespace {

// What the battle-end dialog is filled with from a convoy snapshot: its battle ships and other
// ships, cannons and crew, then its goods as (amount, goods index) pairs sorted by amount and
// index and handed over from the last to the first (the largest amount first).
std::vector<std::string> BattleEndValues(const CBattleFleet& fleet)
{
    std::vector<std::string> values = {"battle ships " + Num(fleet.battleShips), "other ships " + Num(fleet.otherShips),
                                       "cannons " + Num(fleet.cannons), "crew " + Num(fleet.crew)};
    // The amount comes first in the pair so that it leads the sort. If goods 2 and 7 have 10 and
    // good 5 has 30, the reversed order is 5, 7, 2: on equal amounts the higher index comes first.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> pairs;
    for (int i = 0; i < CBattleFleet::GOODS; ++i)
        if (fleet.goods[i] != 0)
            pairs.emplace_back(fleet.goods[i], static_cast<std::uint8_t>(i));
    std::sort(pairs.begin(), pairs.end());
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        values.push_back("goods " + Num(it->second) + " amount " + Num(it->first));
    return values;
}

// The battle-end dialog's figures and goods rows from the snapshot, as the values list them.
void BattleEnd(SPopup& p, const CBattleFleet& fleet)
{
    p.values = BattleEndValues(fleet);
    p.figures[0] = fleet.battleShips;
    p.figures[1] = fleet.otherShips;
    p.figures[2] = fleet.cannons;
    p.figures[3] = fleet.crew;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> pairs;
    for (int i = 0; i < CBattleFleet::GOODS; ++i)
        if (fleet.goods[i] != 0)
            pairs.emplace_back(fleet.goods[i], static_cast<std::uint8_t>(i));
    std::sort(pairs.begin(), pairs.end());
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        p.goods.push_back({it->second, it->first});
}

// Also used by the transfer and artefact popups, with kind 0, simply to fill the parties that the
// display reads.
void Encounter(SPopup& p, std::int32_t kind, std::uint32_t first, std::uint32_t second, std::uint32_t flag)
{
    p.encounterKind = kind;
    p.parties[0] = first;
    p.parties[1] = second;
    p.parties[2] = flag;
}

// A handle that does not resolve counts as not the player's.
bool PlayerConvoy(CConvoyHandle h)
{
    const CKonvoi* convoy = h.Resolve();
    return convoy && convoy->GetOwnerTrader() == GetPlayerHandle();
}

bool HasBattleShip(CConvoyHandle h)
{
    const CKonvoi* convoy = h.Resolve();
    return convoy && convoy->HasBattleShip();
}

}  // namespace

namespace {

bool IsTextKey(const std::string& s)
{
    // Any string that starts with "ID" is looked up as a text, so a plain value must not begin
    // that way.
    return s.rfind("ID", 0) == 0;
}

std::u16string Digits(const std::string& s)
{
    // Widens byte by byte, which is right for ASCII only.
    return std::u16string(s.begin(), s.end());
}

// The number after a value's tag ("gold 500" -> 500).
std::uint32_t ValueNumber(const std::string& value, std::size_t tagLength)
{
    // `tagLength` includes the space after the tag, so "gold" needs 5. Reading stops at the first
    // character that is not a digit, and a missing number gives 0.
    return static_cast<std::uint32_t>(std::strtoul(value.c_str() + tagLength, nullptr, 10));
}

bool Tagged(const std::string& value, const char* tag)
{
    const std::size_t n = std::char_traits<char>::length(tag);
    // The space after the tag is required, so "goods 3 amount 5" does not match the tag "good".
    return value.size() > n && value.compare(0, n, tag) == 0 && value[n] == ' ';
}

// Turns a tagged value into the words the player reads. Islands and captains that no longer
// resolve give an empty text. A string with an unknown tag, such as "convoy 4", comes out
// unchanged.
std::u16string ValueText(const std::string& v)
{
    if (Tagged(v, "gold"))
        return NLetterText::GoldInline(static_cast<std::int32_t>(ValueNumber(v, 5)));
    if (Tagged(v, "town"))
        return NLetterText::TownName(CStadtHandle(ValueNumber(v, 5)));
    if (Tagged(v, "island")) {
        const CPiratesIsland* island = CIslandHandle(ValueNumber(v, 7)).Resolve();
        return island ? NLetterText::Name(CNames::KIND_PIRATE, island->NameIndex) : std::u16string();
    }
    if (Tagged(v, "captain")) {
        const CCaptain* captain = CCaptainHandle(ValueNumber(v, 8)).Resolve();
        return captain ? NLetterText::FullName(captain->FirstName, captain->LastName) : std::u16string();
    }
    if (Tagged(v, "buccaneer"))
        return NLetterText::Name(CNames::KIND_BUCCANEER, ValueNumber(v, 10));
    if (Tagged(v, "nation"))
        return NLetterText::NationName(ValueNumber(v, 7));
    if (Tagged(v, "artefact"))
        return NLetterText::Name(CNames::KIND_ARTIFACT, ValueNumber(v, 9));
    if (Tagged(v, "year"))
        return Digits(v.substr(5));
    if (IsTextKey(v))
        return LoadText(v);
    return Digits(v);
}

// The text of a key with the values from `first` on put in (as many as it takes).
std::u16string Filled(const std::string& key, const std::vector<std::string>& values, std::size_t first = 0)
{
    if (!IsTextKey(key))
        return ValueText(key);
    std::vector<std::u16string> args;
    for (std::size_t i = first; i < values.size(); ++i)
        args.push_back(ValueText(values[i]));
    if (NVelLib::g_pStringMgr == nullptr)
        return {};
    return NVelLib::g_pStringMgr->LoadStringResFillRet(key, args);
}

// What the special dialogs of the town menu show until they exist: their figures as lines.
std::u16string DialogFigures(const SPopup& p)
{
    std::u16string text;
    for (const std::string& v : p.values) {
        if (!text.empty())
            text += u"<n>";
        if (Tagged(v, "goods")) {
            // "goods G amount N"
            const std::size_t at = v.find(" amount ");
            const std::uint32_t goods = ValueNumber(v, 6);
            text += Digits(at == std::string::npos ? std::string() : v.substr(at + 8)) + u" " +
                    NLetterText::Name(CNames::KIND_GOOD, goods);
        } else if (Tagged(v, "town") || Tagged(v, "artefact")) {
            text += ValueText(v);
        } else {
            text += Digits(v);
        }
    }
    return text;
}

}  // namespace

namespace {

// The goods of a popup, a line each: the amount and the good's name.
std::u16string GoodsLines(const SPopup& p)
{
    std::u16string lines;
    // Each line starts with its own break, so the result can be added straight after a text and is
    // empty without goods.
    for (const SPopup::SGoods& g : p.goods)
        lines += u"<n>" + Digits(std::to_string(g.amount)) + u" " + NLetterText::Name(CNames::KIND_GOOD, g.goods);
    return lines;
}

}  // namespace

// Makes the visible header, text and labels from the symbolic popup. There is one label per button
// in the same order, because Display pairs labels and answers by index.
SPopupTexts CQuestionPopups::Compose(const SPopup& p)
{
    SPopupTexts shown;
    if (p.literal) {
        shown.header = p.literalHeader;
        shown.text = p.literalText;
        shown.buttons = p.literalButtons;
    } else {
        // Labels that are not text keys, such as "close", are shown as OK.
        for (const SPopup::SButton& b : p.buttons)
            shown.buttons.push_back(IsTextKey(b.text) ? LoadText(b.text) : LoadText("IDTM_OK"));
        // Leaves early because DialogFigures already lists the goods found in the values;
        // GoodsLines would add them a second time.
        if (p.kind != SPopup::MESSAGE_BOX) {
            shown.text = DialogFigures(p);
            return shown;
        }
        shown.header = p.header.empty() ? std::u16string() : Filled(p.header, p.values);
        // The welcome nests its texts: intro and ship are filled first and then become arguments
        // of the main text. Without the six values, as when the home town is missing, the plain
        // branch below is used.
        if (p.type == 33 && p.values.size() == 6) {
            // The intro with the home town and the year, the ship with the gold, then the gold
            // and the first rank's threshold.
            const std::u16string intro = Filled(p.values[0], {p.values[1], p.values[2]});
            const std::u16string ship = Filled(p.values[3], {p.values[4]});
            shown.text = NVelLib::g_pStringMgr == nullptr
                             ? std::u16string()
                             : NVelLib::g_pStringMgr->LoadStringResFillRet(
                                   p.text, std::vector<std::u16string>{intro, ship, ValueText(p.values[4]),
                                                                       ValueText(p.values[5])});
        } else if (p.type == 30 && !p.more.empty()) {
            // The bounty with its gold, two line breaks, the capture text with its number.
            shown.text = Filled(p.text, p.values) + u"<n><n>" + Filled(p.more[0], p.values, 1);
        } else if (!p.text.empty()) {
            shown.text = Filled(p.text, p.values);
            for (const std::string& more : p.more)
                shown.text += u" " + LoadText(more);
        }
    }
    // The goods of another popup, a line each; a mission's popup with goods shows them in its
    // goods panel.
    if (p.type != 23)
        shown.text += GoodsLines(p);
    return shown;
}

CQuestionPopups& GetQuestionPopups()
{
    static CQuestionPopups popups;
    return popups;
}

// The store keeps functions that point to this object and may call them at any later time, so the
// object has to outlive their use.
void CQuestionPopups::Install(CQuestionStore& store)
{
    m_store = &store;
    store.SetPopupFunction([this](const SQuestion& q) { return Show(q); });
    store.SetAnswerFunction([this](const SQuestion& q, int button) { OnAnswer(q, button); });
}

bool CQuestionPopups::Show(const SQuestion& question)
{
    // Build throws on an unknown type or a missing battle or mission; nothing is then recorded,
    // shown or played.
    const SPopup popup = Build(question);
    m_recorder.Record(popup);
    // A question marked to be answered at once opens nothing, though it is recorded and its music
    // still plays.
    if (popup.answerAtOnce && m_store)
        m_store->AnswerFirstWhenShown();
    else if (m_store && GetQuestionDisplay().HasGameMenu() && popup.kind != SPopup::NONE)
        Display(popup);
    // The old voice is stopped first, so it does not run into the welcome voice that starts with a
    // delay below.
    if (question.type == 33)
        GetMusicManager()->StopChannel(CMusicManager::VOICE, -1, false);
    if (popup.musicGroup >= 0)
        GetMusicManager()->PlayEvent(popup.musicGroup, popup.musicKey, -1, false);
    if (!popup.voice.empty())
        GetMusicManager()->PlayDelayed(CMusicManager::VOICE, popup.voice, -1, false, 2000);
    return true;
}

// Show calls this only with a store installed and a town menu set, so m_store is used here without
// a test.
void CQuestionPopups::Display(const SPopup& popup)
{
    CQuestionDisplay& display = GetQuestionDisplay();
    const SPopupTexts texts = Compose(popup);
    bool shown = false;
    if (popup.kind == SPopup::MESSAGE_BOX) {
        // A missing label gives an empty text, because ShowPopup takes three labels whatever the
        // layout.
        const auto label = [&texts](std::size_t i) {
            return i < texts.buttons.size() ? texts.buttons[i] : std::u16string();
        };
        // Only labels are passed on. ShowPopup numbers the answers by position, so a message box
        // must list its buttons with the answers 0, 1, 2 in that order.
        shown = display.ShowPopup(texts.header, texts.text, true, popup.layout, label(0), label(1), label(2));
        if (shown && popup.type == 23 && !popup.goods.empty()) {
            std::vector<std::pair<std::uint8_t, std::int32_t>> goods;
            for (const SPopup::SGoods& g : popup.goods)
                goods.emplace_back(g.goods, g.amount);
            // Without its panel the goods stand in the text, a line each.
            if (!display.ShowGoodsInBox(goods) && display.ShownBox() != nullptr)
                display.ShownBox()->SetText(texts.text + GoodsLines(popup));
        }
    } else {
        // Here each label travels with its own answer, since encounters do not number theirs by
        // position. In the town attack the first button gives answer 1.
        std::vector<std::pair<std::u16string, int>> buttons;
        for (std::size_t i = 0; i < popup.buttons.size() && i < texts.buttons.size(); ++i)
            buttons.emplace_back(texts.buttons[i], popup.buttons[i].answer);
        // The town menu's own dialog; a battle-end dialog or transfer window that cannot be
        // opened gives the first answer at once, an encounter falls back to a box of its buttons
        // (the hideout attack to its cancel button alone).
        bool dialog = false;
        if (popup.kind == SPopup::ENCOUNTER) {
            dialog = shown = display.ShowEncounter(popup, buttons);
            if (!shown && popup.type == 13) {
                // Keeps the cancel button, which Build puts first. The music is started here
                // because Build sets none for type 13.
                buttons.resize(1);
                GetMusicManager()->PlayEvent(8, 11, -1, false);
            }
            // The attack from the sea side is offered only in the dialog.
            if (!shown && popup.type == 2)
                std::erase_if(buttons, [](const std::pair<std::u16string, int>& b) { return b.second == 2; });
        } else if (popup.kind == SPopup::TROOPS) {
            dialog = shown = display.ShowTroops(popup);
        } else if (popup.kind == SPopup::BATTLE_END) {
            dialog = shown = display.ShowBattleEnd(popup);
        } else if (popup.kind == SPopup::ARTEFACT) {
            dialog = shown = display.ShowArtefact(popup);
        } else if (popup.kind == SPopup::TRANSFER || popup.kind == SPopup::GOODS_TRANSFER) {
            dialog = shown = display.ShowTransfer(popup);
        }
        // These windows have no box to fall back on, and the queue would wait for an answer that
        // cannot come, so the first answer is given.
        if (!shown && (popup.kind == SPopup::BATTLE_END || popup.kind == SPopup::TRANSFER ||
                       popup.kind == SPopup::GOODS_TRANSFER)) {
            m_store->AnswerFirstWhenShown();
            NOrvane::Log().Write(
                4, ("Question: popup " + std::to_string(popup.type) + " window could not be opened\n").c_str());
            return;
        }
        // Reached by encounters, troops and artefacts whose dialog did not open: a plain box shows
        // their figures and the remaining buttons.
        if (!dialog)
            shown = display.ShowPopupButtons(texts.header, texts.text, true, buttons);
    }
    // Where the box and its first button stand (what a test clicks).
    std::string line = "Question: popup " + std::to_string(popup.type);
    // A battle end or transfer window sets no box, so its place comes from FirstButtonPlace in the
    // next branch.
    if (CGenericDialog* box = shown ? display.ShownBox() : nullptr) {
        line += " shown at " + ScreenRectText(box->GetRoot());
        if (NVelLib::CButton* button = box->GetButton(0))
            line += ", button 0 at " + ScreenRectText(button);
    } else if (shown) {
        line += " shown in its window";
        if (!display.FirstButtonPlace().empty())
            line += ", button 0 at " + display.FirstButtonPlace();
    } else {
        line += " could not be shown";
    }
    NOrvane::Log().Write(4, (line + "\n").c_str());
    if (CGenericDialog* box = shown ? display.ShownBox() : nullptr)
        if (NVelLib::CButton* second = box->GetButton(1))
            NOrvane::Log().Write(4, ("Question: popup " + std::to_string(popup.type) + " has button 1 at " +
                                     ScreenRectText(second) + "\n")
                                        .c_str());
}

namespace {

// A message box that only a text key chosen by p1, p2 or the handle, the values it names, its
// buttons and its music tell apart from the others.
enum class EChoice : std::uint8_t {
    FIXED,  // the first text
    BY_P1,  // p1 0, 1, or more
    BY_P2,  // p2 0 or not
    BY_HANDLE,  // the handle 0 or not
};
enum class EValues : std::uint8_t {
    NONE,
    GOLD_P1,
    GOLD_HANDLE,
    TOWN_HANDLE,
    ISLAND,  // the battle's island
    ISLAND_GOLD_P1,
    TOWN_NATION,  // the battle's town and its nation
};
// `choice` decides how many texts a row must have: one for FIXED, two for BY_P2 and BY_HANDLE,
// three for BY_P1. An entry left out is null and must not be chosen, because a string is built
// from it. With `first` set, `second` is needed too.
struct SMessageRow {
    std::uint8_t type;
    const char* header;
    EChoice choice;
    std::array<const char*, 3> texts;
    EValues values;
    // The two answers' buttons; none for the OK button alone.
    const char* first;
    const char* second;
    int musicGroup;
    int musicKey;
};

// Build looks here before its switch, so a type listed here does not reach a case there. A music
// group of -1 means that no music is started.
constexpr SMessageRow MESSAGE_ROWS[] = {
    {3,
     "ID_QST_TOWNBATTLE_PLAYER_LOST_HDR",
     EChoice::FIXED,
     {"ID_QST_TOWNBATTLE_PLAYER_LOST"},
     EValues::NONE,
     nullptr,
     nullptr,
     4,
     6},
    {6,
     "ID_QST_TOWNBATTLE_RAID_HDR",
     EChoice::FIXED,
     {"ID_QST_TOWNBATTLE_RAID"},
     EValues::GOLD_P1,
     nullptr,
     nullptr,
     4,
     5},
    {7,
     "ID_QST_TOWNBATTLE_ANNEX_HDR",
     EChoice::BY_P1,
     {"ID_QST_TOWNBATTLE_ANNEX_00", "ID_QST_TOWNBATTLE_ANNEX_01", "ID_QST_TOWNBATTLE_ANNEX_02"},
     EValues::TOWN_NATION,
     nullptr,
     nullptr,
     4,
     5},
    {8,
     "ID_QST_TOWNBATTLE_FENCING_START_HDR",
     EChoice::BY_P1,
     {"ID_QST_TOWNBATTLE_FENCING_START_LAND_SUR", "ID_QST_TOWNBATTLE_FENCING_START_LAND_WON",
      "ID_QST_TOWNBATTLE_FENCING_START_SEA_WON"},
     EValues::NONE,
     nullptr,
     nullptr,
     8,
     11},
    {12,
     "ID_QST_TOWNBATTLE_FENCING_LOST_HDR",
     EChoice::FIXED,
     {"ID_QST_TOWNBATTLE_FENCING_LOST"},
     EValues::NONE,
     nullptr,
     nullptr,
     8,
     11},
    {14,
     "ID_QST_ISLANDBATTLE_LOST_HDR",
     EChoice::FIXED,
     {"ID_QST_ISLANDBATTLE_LOST"},
     EValues::NONE,
     nullptr,
     nullptr,
     4,
     6},
    {15,
     "ID_QST_ISLANDBATTLE_FENCING_START_HDR",
     EChoice::FIXED,
     {"ID_QST_ISLANDBATTLE_FENCING_START"},
     EValues::ISLAND,
     nullptr,
     nullptr,
     8,
     11},
    {16,
     "ID_QST_ISLANDBATTLE_FENCING_WON_HDR",
     EChoice::BY_P2,
     {"ID_QST_ISLANDBATTLE_FENCING_WON_00", "ID_QST_ISLANDBATTLE_FENCING_WON_01"},
     EValues::ISLAND_GOLD_P1,
     nullptr,
     nullptr,
     8,
     10},
    {17,
     "ID_QST_ISLANDBATTLE_FENCING_LOST_HDR",
     EChoice::FIXED,
     {"ID_QST_ISLANDBATTLE_FENCING_LOST"},
     EValues::ISLAND,
     nullptr,
     nullptr,
     8,
     11},
    {18,
     "ID_QST_ISLANDBATTLE_FENCING_WON_HDR",
     EChoice::FIXED,
     {"ID_QST_ISLANDBATTLE_WON"},
     EValues::ISLAND_GOLD_P1,
     nullptr,
     nullptr,
     4,
     5},
    {20, "ID_QST_SHIP_SENDTO_HDR", EChoice::FIXED, {"ID_QST_SHIP_SENDTO"}, EValues::NONE, nullptr, nullptr, 8, 12},
    {22,
     "ID_SEAMAP_POPUP_TREASURE_HDR",
     EChoice::FIXED,
     {"ID_SEAMAP_POPUP_TREASURE"},
     EValues::GOLD_HANDLE,
     nullptr,
     nullptr,
     8,
     10},
    {24,
     "ID_SEAMAP_POPUP_TMAP_HDR",
     EChoice::BY_HANDLE,
     {"ID_SEAMAP_POPUP_TMAP_00", "ID_SEAMAP_POPUP_TMAP_01"},
     EValues::NONE,
     nullptr,
     nullptr,
     8,
     10},
    {35,
     "ID_QST_CONVOY_REPAIR_HDR",
     EChoice::FIXED,
     {"ID_QST_CONVOY_STOP_REPAIR"},
     EValues::NONE,
     "IDTM_JA",
     "IDTM_NEIN",
     -1,
     -1},
    {38,
     "ID_QST_SEABATTLE_FORK_HDR",
     EChoice::FIXED,
     {"ID_QST_SEABATTLE_FORK_TXT"},
     EValues::NONE,
     "IDTM_JA",
     "IDTM_NEIN",
     -1,
     -1},
    {39,
     "ID_QST_TOWNBATTLE_FORBIDDEN_HDR",
     EChoice::FIXED,
     {"ID_QST_TOWNBATTLE_FORBIDDEN_TXT"},
     EValues::TOWN_HANDLE,
     nullptr,
     nullptr,
     -1,
     -1},
};

// Null tells Build to go on to its switch. The first match wins, so a type should stand in the
// table once.
const SMessageRow* FindMessageRow(std::uint8_t type)
{
    for (const SMessageRow& row : MESSAGE_ROWS)
        if (row.type == type)
            return &row;
    return nullptr;
}

// The values come in the order in which the row's text takes them. The rows for island and town
// throw when the battle or its place is gone.
std::vector<std::string> RowValues(EValues values, const SQuestion& q)
{
    switch (values) {
    case EValues::NONE:
        return {};
    case EValues::GOLD_P1:
        return {Gold(q.p1)};
    case EValues::GOLD_HANDLE:
        return {Gold(q.handle)};
    case EValues::TOWN_HANDLE:
        return {"town " + Num(q.handle)};
    case EValues::ISLAND:
        return {IslandOf(q)};
    case EValues::ISLAND_GOLD_P1:
        return {IslandOf(q), Gold(q.p1)};
    case EValues::TOWN_NATION:
        // The braces are evaluated from left to right, so TownOf has already thrown if the town
        // does not resolve, and the nation can be read without a null test.
        return {TownOf(q), "nation " + Num(CStadtHandle(NeedBattle(q).GetTown()).Resolve()->GetNation())};
    }
    return {};
}

void ApplyMessageRow(SPopup& p, const SMessageRow& row, const SQuestion& q)
{
    std::size_t text = 0;
    // p1 0 and 1 choose the first two texts, and any larger number, say 5, the third.
    if (row.choice == EChoice::BY_P1)
        text = std::min<std::uint32_t>(q.p1, 2);
    else if (row.choice == EChoice::BY_P2)
        text = q.p2 != 0 ? 1 : 0;
    else if (row.choice == EChoice::BY_HANDLE)
        text = q.handle != 0 ? 1 : 0;
    // Sets up the OK button that TwoButtons may then replace; the other way round the two answers
    // would be lost.
    Popup(p, row.header, row.texts[text]);
    if (row.first)
        TwoButtons(p, row.first, row.second);
    p.values = RowValues(row.values, q);
    Music(p, row.musicGroup, row.musicKey);
}

}  // namespace

// Describes the question without showing anything. The meaning of handle, p1 and p2 depends on the
// type. Each case starts from an empty message box with an OK button and changes what differs.
SPopup CQuestionPopups::Build(const SQuestion& q) const
{
    SPopup p;
    p.type = q.type;
    Popup(p, "", "");
    if (const SMessageRow* row = FindMessageRow(q.type)) {
        ApplyMessageRow(p, *row, q);
        return p;
    }
    // The popups that are more than a row: the battle dialogs, the choices by p1 and p2, the
    // missions' texts.
    switch (q.type) {
    case 0: {
        CBattle& b = NeedBattle(q);
        // Starts over from a default popup, which drops the OK button and the message box layout
        // set above.
        p = SPopup{};
        p.type = q.type;
        p.kind = SPopup::ENCOUNTER;
        const bool attacks = PlayerConvoy(b.GetConvoy(0));
        // If the player owns convoy 0 he attacks: convoy 1 is the first party, convoy 0 the
        // second, and the flag is set. Otherwise convoy 0 comes first and the flag is clear. The
        // flag reaches the sea encounter dialog as its third argument.
        Encounter(p, 1, b.GetConvoy(attacks ? 1 : 0).GetValue(), b.GetConvoy(attacks ? 0 : 1).GetValue(), attacks);
        p.buttons = {B{attacks ? "IDTM_SBD_ABBRECHEN" : "IDTM_SBD_AUSWEICHEN", 0}};
        // Fighting is offered only when p1 is not 0; backing out stays possible in either case.
        if (q.p1 != 0)
            p.buttons.push_back(B{"IDTM_SBD_KAEMPFEN", 1});
        Music(p, 8, 11);
        break;
    }
    case 1:
        NeedBattle(q);
        p.kind = SPopup::TRANSFER;
        p.header.clear();
        p.buttons = {B{"close", 0}};
        p.values = {"convoy " + Num(q.p1), "convoy " + Num(q.p2)};
        // With one of the convoys gone there is nothing to transfer, so the question is answered
        // without a window.
        p.answerAtOnce = !CConvoyHandle(q.p1).Resolve() || !CConvoyHandle(q.p2).Resolve();
        // The boarded convoy on the left, the player's on the right.
        if (PlayerConvoy(CConvoyHandle(q.p1)) && !PlayerConvoy(CConvoyHandle(q.p2)))
            Encounter(p, 0, q.p2, q.p1, 0);
        else
            Encounter(p, 0, q.p1, q.p2, 0);
        break;
    case 2: {
        CBattle& b = NeedBattle(q);
        p.kind = SPopup::ENCOUNTER;
        Encounter(p, 2, b.GetTown().GetValue(), b.GetConvoy(0).GetValue(), 1);
        // Answers do not follow the order on screen: cancel is 1, the sea attack 2, the land
        // attack 0. The sea side needs a battle ship in the convoy, the land side a p1 other than
        // 0.
        p.buttons = {B{"IDTM_SBD_ABBRECHEN", 1}};
        if (HasBattleShip(b.GetConvoy(0)))
            p.buttons.push_back(B{"IDTM_SBD_ANGRIFF_SEESEITE", 2});
        if (q.p1 != 0)
            p.buttons.push_back(B{"IDTM_SBD_ANGRIFF_LANDSEITE", 0});
        Music(p, 8, 11);
        break;
    }
    case 4:
        // p1 0 means a raid with p2 as its gold and just an OK button. Otherwise the player
        // chooses between raid and annexation.
        if (q.p1 == 0) {
            Popup(p, "ID_QST_TOWNBATTLE_TOWN_SURRENDERS_HDR", "ID_QST_TOWNBATTLE_TOWN_SURRENDERS_RAID");
            p.values = {Gold(q.p2)};
        } else {
            Popup(p, "ID_QST_TOWNBATTLE_TOWN_SURRENDERS_HDR", "ID_QST_TOWNBATTLE_TOWN_SURRENDERS_DECIDE");
            TwoButtons(p, "ID_BTN_RAID", "ID_BTN_ANNEX");
        }
        Music(p, 4, 5);
        break;
    case 5: {
        const std::string town = TownOf(q);
        // Bit 0 of p1 tells sea from land, and bit 1 lets the player decide. So p1 3 gives the sea
        // text with two buttons, while p1 1 gives the sea text of the raid with OK alone.
        const bool sea = (q.p1 & 1u) != 0;
        if (q.p1 & 2u) {
            Popup(p, "ID_QST_TOWNBATTLE_TOWN_DEFEATED_DECIDE_HDR",
                  sea ? "ID_QST_TOWNBATTLE_TOWN_DEFEATED_DECIDE_SEA" : "ID_QST_TOWNBATTLE_TOWN_DEFEATED_DECIDE_LAND");
            TwoButtons(p, "ID_BTN_RAID", "ID_BTN_ANNEX");
        } else {
            Popup(p, "ID_QST_TOWNBATTLE_TOWN_DEFEATED_RAID_HDR",
                  sea ? "ID_QST_TOWNBATTLE_TOWN_DEFEATED_RAID_SEA" : "ID_QST_TOWNBATTLE_TOWN_DEFEATED_RAID_LAND");
        }
        // The gold is added in all four variants; a text takes the values it has places for.
        p.values = {town, Gold(q.p2)};
        Music(p, 4, 5);
        break;
    }
    case 9:
        // The battle's town and the attacking convoy the question names.
        p.kind = SPopup::TROOPS;
        p.parties[0] = NeedBattle(q).GetTown().GetValue();
        p.parties[1] = q.p1;
        p.buttons = {B{"IDTM_OK", 0}};
        Music(p, 8, 12);
        break;
    case 10: {
        const CBattle& b = NeedBattle(q);
        p.kind = SPopup::ENCOUNTER;
        const bool first = PlayerConvoy(b.GetConvoy(0));
        // The other side's convoy goes first and the player's second, as in case 0, but without
        // the flag.
        Encounter(p, 4, b.GetConvoy(first ? 1 : 0).GetValue(), b.GetConvoy(first ? 0 : 1).GetValue(), 0);
        p.buttons = {B{"IDTM_SBD_AUSWEICHEN", 0}};
        // Only the exact value 1 offers the fight, unlike case 0, where any value but 0 does.
        if (q.p1 == 1)
            p.buttons.push_back(B{"IDTM_SBD_KAEMPFEN", 1});
        Music(p, 8, 11);
        break;
    }
    case 11: {
        const std::string town = TownOf(q);
        // Again p1 0 is the raid with its gold in p2; the choice between raid and annexation names
        // the town alone.
        if (q.p1 == 0) {
            Popup(p, "ID_QST_TOWNBATTLE_FENCING_WON_HDR", "ID_QST_TOWNBATTLE_FENCING_WON_RAID");
            p.values = {town, Gold(q.p2)};
        } else {
            Popup(p, "ID_QST_TOWNBATTLE_FENCING_WON_HDR", "ID_QST_TOWNBATTLE_FENCING_WON_DECIDE");
            TwoButtons(p, "ID_BTN_RAID", "ID_BTN_ANNEX");
            p.values = {town};
        }
        Music(p, 8, 10);
        break;
    }
    case 13: {
        CBattle& b = NeedBattle(q);
        p.kind = SPopup::ENCOUNTER;
        Encounter(p, 3, b.GetIsland().GetValue(), b.GetConvoy(0).GetValue(), 1);
        // Cancel has to stay first, since Display keeps just the first button when the dialog
        // cannot be opened.
        p.buttons = {B{"IDTM_SBD_ABBRECHEN", 0}};
        if (HasBattleShip(b.GetConvoy(0)))
            p.buttons.push_back(B{"ID_STADTANGRIFF_ANGREIFEN", 1});
        break;
    }
    case 19: {
        // The order is the priority, because the first match ends the search. p1 0x03 reports the
        // repair and not the morale; p1 0x11 reports the low hit points, since 0x18 matches either
        // of its two bits.
        static const std::pair<std::uint32_t, const char*> faults[] = {
            {0x18, "ID_QST_CONVOY_LOW_HP"}, {0x01, "ID_QST_CONVOY_REPAIR"},  {0x02, "ID_QST_CONVOY_LOW_MORALE"},
            {0x04, "ID_QST_CONVOY_CREW"},   {0x40, "ID_QST_CONVOY_CANNONS"}, {0x20, "ID_QST_CONVOY_LOAD"}};
        Popup(p, "", "");
        for (const auto& [bits, key] : faults)
            if (q.p1 & bits) {
                p.header = std::string(key) + "_HDR";
                p.text = key;
                break;
            }
        Music(p, 8, 12);
        break;
    }
    case 21:
    case 23: {
        // The mission's script gives header, text and buttons.
        CMission* mission = CMissionHandle(q.handle).Resolve();
        if (!mission)
            throw NOrvane::CException(0, "CQuestionsStore::Open - Bad mission handle!");
        CEventPopupText texts;
        // The mission fills `texts` during the call, so they can be read only afterwards.
        mission->Call(texts);
        MissionPopup(p, texts);
        if (q.type == 23)
            p.goods = MissionGoods(q.p1, q.p2);
        else
            Music(p, 8, 10);
        break;
    }
    case 25:
        // Such a popup is recorded, but Show does not pass it to Display.
        p.kind = SPopup::NONE;
        p.buttons.clear();
        break;
    case 26:
        p.kind = SPopup::ARTEFACT;
        p.buttons = {B{"close", 0}};
        p.values = {"artefact " + Num(q.handle)};
        // ShowArtefact reads the artefact from the first party, while the value above serves the
        // record and the text.
        Encounter(p, 0, q.handle, 0, 0);
        Music(p, 8, 10);
        break;
    case 27: {
        const CBattle& b = NeedBattle(q);
        p.kind = SPopup::GOODS_TRANSFER;
        p.buttons = {B{"close", 0}};
        const CConvoyHandle convoy = b.GetConvoy(0);
        const CStadtHandle town = b.GetTown();
        p.values = {"convoy " + Num(convoy.GetValue()), "town " + Num(town.GetValue())};
        // Both the convoy and the town must still exist, or the question is answered at once.
        p.answerAtOnce = !convoy.Resolve() || !town.Resolve();
        // The town goes first here, although the values list the convoy first, because
        // ShowTransfer hands the parties over in this order.
        Encounter(p, 0, town.GetValue(), convoy.GetValue(), 0);
        break;
    }
    case 28:
        NeedBattle(q);
        Popup(p, "ID_QST_BUCCANEER_CAPTURED_HDR", "ID_QST_BUCCANEER_CAPTURED");
        {
            char nation[32];
            std::snprintf(nation, sizeof nation, "ID_QST_BUCC_CAP_NATION_%2u", q.p2 & 3u);
            // The buccaneer is the low half of p1, and the two lowest bits of p2 choose the
            // nation's text.
            p.values = {"buccaneer " + Num(q.p1 & 0xFFFFu), nation};
        }
        Music(p, 4, 5);
        break;
    case 29:
        // A p1 of 2 or more uses the text with a number in it; for 0 or 1 no value is given.
        Popup(p, "ID_QST_SEABATTLE_WON_HDR",
              q.p1 > 1 ? "ID_QST_SEABATTLE_WON_CAPTURE_TRA_03" : "ID_QST_SEABATTLE_WON_CAPTURE_TRA_02");
        if (q.p1 > 1)
            p.values = {Num(q.p1)};
        Music(p, 8, 10);
        break;
    case 30: {
        // Three counts of one byte each. Traders win over military, and `none` is looked at when
        // both are 0. p1 0x000201 has one trader and two military ships, and the text speaks of
        // the single trader.
        const std::uint32_t traders = q.p1 & 0xFF, military = (q.p1 >> 8) & 0xFF, none = (q.p1 >> 16) & 0xFF;
        std::string capture;
        std::uint32_t number = 0;
        if (traders) {
            capture = traders == 1 ? "ID_QST_SEABATTLE_WON_CAPTURE_TRA_00" : "ID_QST_SEABATTLE_WON_CAPTURE_TRA_01";
            number = traders;
        } else if (military) {
            capture = military == 1 ? "ID_QST_SEABATTLE_WON_CAPTURE_MIL_00" : "ID_QST_SEABATTLE_WON_CAPTURE_MIL_01";
            number = military;
        } else {
            capture = none == 0   ? "ID_QST_SEABATTLE_WON_NO_CAPTURE"
                      : none == 1 ? "ID_QST_SEABATTLE_WON_NO_CAPTURE_01"
                                  : "ID_QST_SEABATTLE_WON_NO_CAPTURE_02";
            number = none;
        }
        // -1 gives the plain victory header, a positive number the bounty text with the capture
        // text after it, and 0 or another negative number the treasure header over the capture
        // text alone.
        const std::int32_t bounty = static_cast<std::int32_t>(q.p2);
        if (bounty == -1) {
            Popup(p, "ID_QST_SEABATTLE_WON_HDR", capture.c_str());
        } else if (bounty > 0) {
            Popup(p, "ID_QST_SEABATTLE_WONTREASURE_HDR", "ID_QST_SEABATTLE_WONTREASURE_BOUNTY");
            p.more = {capture};
            p.values = {Gold(q.p2)};
        } else {
            Popup(p, "ID_QST_SEABATTLE_WONTREASURE_HDR", capture.c_str());
        }
        // Has to follow the gold. With p1 0x000300 and p2 500 the values are "gold 500" and "3",
        // and Compose fills the capture text from the second. Without a bounty the number stands
        // first and fills the main text.
        if (number > 1)
            p.values.push_back(Num(number));
        Music(p, 4, 5);
        break;
    }
    case 31:
    case 34:
        p.kind = SPopup::BATTLE_END;
        p.buttons = {B{"close", 0}};
        if (q.type == 34)
            p.caption = "IDTM_SBD_AUSWEICHEN";
        // p1 chooses the side whose snapshot is shown. Without a snapshot the dialog would be
        // empty, so the question is answered at once.
        if (const CBattleFleet* fleet = NeedBattle(q).GetFleet(q.p1))
            BattleEnd(p, *fleet);
        else
            p.answerAtOnce = true;
        Music(p, 8, 11);
        break;
    case 32: {
        const CKonvoi* convoy = CConvoyHandle(q.handle).Resolve();
        // A convoy of 10 ships is full. A convoy that no longer exists counts as having no room as
        // well.
        const bool room = convoy && convoy->ShipCount < 10;
        Popup(p, "ID_SEAMAP_POPUP_BONUSSHIP_HDR", "ID_SEAMAP_POPUP_BONUSSHIP_TEXT");
        p.more = {room ? "ID_SEAMAP_POPUP_BONUSSHIP_ADD_01" : "ID_SEAMAP_POPUP_BONUSSHIP_ADD_00"};
        Music(p, 8, 10);
        break;
    }
    case 33:
        Welcome(p);
        Music(p, 8, 12);
        break;
    case 36:
        // A buccaneer captain to fight, named; else the plain duel.
        if (CCaptainHandle(q.handle).Resolve()) {
            Popup(p, "ID_QST_SWORDBATTLE_BUCCSTART_HDR", "ID_QST_SWORDBATTLE_BUCCSTART");
            p.values = {"captain " + Num(q.handle)};
        } else {
            Popup(p, "ID_QST_SWORDBATTLE_START_HDR", "ID_QST_SWORDBATTLE_START");
        }
        break;
    case 37:
        if (CCaptainHandle(q.handle).Resolve()) {
            // The captain's name is the header; the text key ends in the digit p2 & 3.
            const std::string digit = Num(q.p2 & 3u);
            // The digit is part of the key: p2 6 gives 2, so a won fight uses the key that ends in
            // "BUCCWON2".
            Popup(p, "", (q.p1 != 0 ? "ID_QST_SWORDBATTLE_BUCCWON" : "ID_QST_SWORDBATTLE_BUCCLOST") + digit);
            // The empty header is replaced by a tagged value, which Compose resolves to the
            // captain's full name.
            p.header = "captain " + Num(q.handle);
            p.values = {"captain " + Num(q.handle)};
            p.more = {q.p1 != 0 ? "ID_QST_SWORDBATTLE_BUCCWON_INFO" : "ID_QST_SWORDBATTLE_LOST_INFO"};
        } else if (q.p1 == 0) {
            Popup(p, "ID_QST_SWORDBATTLE_LOST_HDR", "ID_QST_SWORDBATTLE_LOST");
            p.more = {"ID_QST_SWORDBATTLE_LOST_INFO"};
        } else {
            Popup(p, "ID_QST_SWORDBATTLE_WON_HDR", "ID_QST_SWORDBATTLE_WON");
        }
        break;
    default:
        throw NOrvane::CException(0, "CQuestionStore::Open - Unknown question type %u", q.type);
    }
    p.type = q.type;
    return p;
}

// Runs the effects of an answer for types 21, 23, 35 and 36; other types return without doing
// anything here.
void CQuestionPopups::OnAnswer(const SQuestion& q, int button)
{
    if (q.type == 21 || q.type == 23) {
        // The mission hears which button closed its popup.
        if (CMission* mission = CMissionHandle(q.handle).Resolve())
            mission->Call(CEventPopupClose(q.id, button));
        return;
    }
    if (q.type == 36) {
        // The sword fight after a boarding: p1 the battle that boarded, p2 the crews of both
        // sides plus one, the player's in the high half.
        if (button == 0)
            NewDuel(CBattleHandle(q.p1), DuelStrengthRatio(q.p2), CDuel::SCENE_SEA);
        return;
    }
    if (q.type != 35)
        return;
    // 1 is the No button of the type 35 row in MESSAGE_ROWS and 0 its Yes button. Any other number
    // changes nothing.
    if (button == 1) {
        // No: when p1 names a trader, the way points gathered for the order are dropped.
        if (CHaendler* trader = CHaendlerHandle(q.p1).Resolve())
            trader->GetWayPoints().Free();
        return;
    }
    if (button != 0)
        return;
    // Yes: the repair stops and the order the player gave is carried out.
    CKonvoi* convoy = CConvoyHandle(q.handle).Resolve();
    // The convoy may have gone, or its repair may have ended, while the question was open; the
    // order is then not carried out.
    if (!convoy || convoy->State != SHIPSTATE_TOWNREP)
        return;
    // The repair wait ends either way; a convoy that may not sail stays in town.
    convoy->SetState(SHIPSTATE_TOWN);
    if (!convoy->CheckBeforeSailing())
        return;
    bool started = false;
    // p1 is tried as a town, then as an island, then as a trader, and the first that resolves
    // decides the voyage. If none does, p2 is a map position with x in the high half: 0x00640032
    // means (100, 50).
    if (CStadtHandle(q.p1).Resolve())
        started = convoy->StarteFahrtZu(CStadtHandle(q.p1));
    else if (CIslandHandle(q.p1).Resolve())
        started = convoy->SailToIsland(CIslandHandle(q.p1));
    else if (CHaendler* trader = CHaendlerHandle(q.p1).Resolve()) {
        // The way points go to the convoy before the trader's list is freed; in the other order
        // the convoy would get none.
        convoy->SetWayPoints(trader->GetWayPoints());
        trader->GetWayPoints().Free();
        started = true;
    } else
        started = convoy->StartVoyage(
            MapPos(static_cast<std::uint16_t>(q.p2 >> 16), static_cast<std::uint16_t>(q.p2 & 0xFFFF)));
    (void)started;
    convoy->MarkVisible();
}

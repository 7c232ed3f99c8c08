// The convoy selection panel on the demo screen, the character dialog's hand-over through a
// scripted character, and the treasure map's windows, sepia tones, piece edges and drawing.
#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CConvoySelection.h"
#include "Frontend2D/Drawables/CNpcDialog.h"
#include "Frontend2D/Drawables/CProgressBarEx.h"
#include "Frontend2D/Drawables/CStaticEx.h"
#include "Frontend2D/Drawables/CTreasureMap.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Events/Letters/CLetterPosMap.h"
#include "Simulation/Events/Letters/CLetterTreasureMap.h"
#include "game/Simulation/Events/Letters/LetterWorld.h"

#include "Drawables/CEditBox.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "datagen/VelDataWriters.h"
#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NLetterWorld;

namespace {

// The texts the panel and the dialog show, with the rank symbols as words.
class CPanelTexts {
public:
    // Puts its own string table in place of the global one for the object's lifetime. The format
    // texts are loaded after the switch, so they come from this table; its "." separator is why
    // 1234 is shown as "1.234".
    CPanelTexts()
    {
        std::vector<std::pair<std::string, std::u16string>> table = {
            {"IDTM_FORMAT_CAPTAIN", u"%1 %2"},     {"IDTM_FORMAT_LOCALE_SEP", u"."},
            {"INTEXT_CAPTAIN_RANG_0", u"[rank0]"}, {"INTEXT_CAPTAIN_RANG_1", u"[rank1]"},
            {"INTEXT_CAPTAIN_RANG_4", u"[rank4]"}, {"IDTM_FORMAT_NUMBER", u"%d"}};
        const std::string bytes = NVelData::StringTableBytes(table);
        m_strings.Add("panels", bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        m_previous = NVelLib::g_pStringMgr;
        NVelLib::g_pStringMgr = &m_strings;
        LoadFormatTexts();
    }
    ~CPanelTexts()
    {
        // The global pointer has to leave m_strings before that member is destroyed, and the
        // format texts taken from it are dropped as well.
        NVelLib::g_pStringMgr = m_previous;
        ForgetFormatTexts();
    }
    // A copy would put the previous manager back a second time, while the global may still point
    // into the other object.
    CPanelTexts(const CPanelTexts&) = delete;
    CPanelTexts& operator=(const CPanelTexts&) = delete;

private:
    NVelLib::CW32StringManager m_strings;
    NVelLib::CStringManager* m_previous = nullptr;
};

struct Panels : ::testing::Test {
    // The order of the members matters: texts replaces the string manager after the harness is
    // built and, being destroyed earlier, puts the old one back while the harness still exists.
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    CPanelTexts texts;
    CWorldKinds kinds;
    SWorld w;
    void SetUp() override
    {
        // The panels create their widgets through the global factory, so the types have to be
        // registered before a test creates one.
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        w = BuildWorld();
    }
    void TearDown() override
    {
        // The frame runs before the tables are emptied, so widgets still waiting to go can finish
        // while the world's records exist. The tables are global and would otherwise carry over
        // into the next test.
        h.Frame();
        g_GameFlow.Reset();
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_Traders.Clear();
        SetPlayerHandle(CHaendlerHandle());
    }
    // Makes a player's convoy of three ships with 24 guns and its own captain, and leaves the
    // values the panel shows to the caller. The tests rely on the fixed numbers: "3" and "24" come
    // from here.
    CConvoyHandle Convoy(std::uint8_t type, std::uint16_t crew, std::uint8_t condition, std::uint8_t skills)
    {
        const CConvoyHandle c = MakeConvoy(CONVOY_PLAYER, 0, 3);
        CKonvoi* k = g_Convoys.Get(c);
        k->LeadShipType = type;
        k->Crew = crew;
        k->Arms[5] = 24;
        k->Condition = condition;
        const CCaptainHandle captain = MakeCaptain(1, 2, 0, c);
        CCaptain* record = g_Captains.Get(captain);
        // All three skills get the same value, so one number settles the captain's rank: 0 shows
        // [rank0] and 5 shows [rank4].
        record->Navigation = record->Barter = record->Combat = skills;
        return c;
    }
};

// Finds the widget by its name alone, not through a panel, so only one panel with these names
// should exist at a time.
std::u16string TextOf(const char* name)
{
    return NDialogTextParts::Text(CBaseControl::FindDrawable(name));
}

}  // namespace

TEST_F(Panels, TheConvoyPanelShowsItsConvoyWithTheCaptainsRank)
{
    CConvoySelection panel;
    panel.Create(nullptr);
    EXPECT_FALSE(CBaseControl::FindDrawable("KAW_hl")->IsVisible());
    const auto* bar = static_cast<CProgressBarEx*>(CBaseControl::FindDrawable("KAW_ProgressBar_01"));
    EXPECT_EQ(bar->width, 110u) << "50 of 100 on a 220-pixel bar";
    EXPECT_TRUE(bar->IsPartMode()) << "the small red bar's picture from the part map";
    EXPECT_FALSE(bar->colourBar);
    EXPECT_EQ(bar->PictureName(), "imagesSD\\Tm2_Progress_Small_Rot.aim");

    // The types are chosen around the 18 ship pictures, 0 to 17: one in the middle, the last one,
    // and 18, which has none. The conditions 75, 100 and 0 give bar widths of 165, 220 and 0.
    const CConvoyHandle novice = Convoy(4, 1234, 75, 0), master = Convoy(17, 12, 100, 5), big = Convoy(18, 5, 0, 1);
    panel.AddConvoy(novice);
    panel.AddConvoy(master);
    panel.AddConvoy(novice);  // listed already
    panel.AddConvoy(big);
    EXPECT_EQ(panel.Convoys().size(), 3u);
    EXPECT_EQ(TextOf("KAW_Crew"), u"") << "adding shows nothing";

    std::vector<std::u16string> seenOnSignal;
    // Reads the widget while the signal is running, which records what the panel showed at that
    // moment and not after the call.
    panel.selectionChanged.connect([&](CConvoyHandle) { seenOnSignal.push_back(TextOf("KAW_Crew")); });
    panel.SelectConvoy(novice);
    EXPECT_EQ(seenOnSignal, std::vector<std::u16string>{u""}) << "the signal comes before the panel shows it";
    EXPECT_EQ(TextOf("KAW_Crew"), u"1.234");
    EXPECT_EQ(TextOf("KAW_Canons"), u"24");
    EXPECT_EQ(TextOf("KAW_Ships"), u"3");
    const std::u16string name = TextOf("KAW_Name");
    EXPECT_NE(name.find(u"<gs:TEXTFLUSS_KEINEHOEHE> [rank0]"), std::u16string::npos) << "all skills 0: symbol 11";
    EXPECT_EQ(bar->width, 165u);
    // Exactly one picture is visible, the one whose number is the lead ship's type; the names
    // carry two digits, as in KAW_SchiffSymbol_04.
    for (int i = 0; i < 18; ++i) {
        char symbol[32];
        std::snprintf(symbol, sizeof symbol, "KAW_SchiffSymbol_%02d", i);
        EXPECT_EQ(CBaseControl::FindDrawable(symbol)->IsVisible(), i == 4) << i;
    }
    panel.SelectConvoyAt(1);
    EXPECT_NE(TextOf("KAW_Name").find(u"[rank4]"), std::u16string::npos) << "all skills 5: symbol 15";
    EXPECT_TRUE(CBaseControl::FindDrawable("KAW_SchiffSymbol_17")->IsVisible());
    EXPECT_EQ(bar->width, 220u);
    // The list holds three convoys, so index 3 is the first one that does not exist; the current
    // convoy and the signal count stay as they are.
    panel.SelectConvoyAt(3);  // past the end: nothing
    EXPECT_EQ(panel.Current(), master);
    panel.SelectNextConvoy();
    EXPECT_EQ(panel.Current(), big);
    for (int i = 0; i < 18; ++i) {
        char symbol[32];
        std::snprintf(symbol, sizeof symbol, "KAW_SchiffSymbol_%02d", i);
        EXPECT_FALSE(CBaseControl::FindDrawable(symbol)->IsVisible()) << "type 18 shows no picture";
    }
    // The two signals are from SelectConvoy and the valid SelectConvoyAt. An owner that must
    // follow every change cannot rely on the signal when SelectNextConvoy is used.
    EXPECT_EQ(seenOnSignal.size(), 2u) << "stepping on emits nothing";

    // A convoy that went leaves the list when it is shown; the panel shows "-".
    g_Convoys.Free(big);
    // The freed convoy was the current one. Update finds that its handle no longer leads to a
    // convoy, takes it off the list and shows the empty state.
    panel.Update();
    EXPECT_EQ(panel.Convoys().size(), 2u);
    EXPECT_EQ(TextOf("KAW_Crew"), u"-");
    EXPECT_EQ(bar->width, 0u);
    // Removing the current convoy steps on first; a handle of another type is the empty convoy.
    panel.SelectConvoy(novice);
    // The current entry is the first of two, so the panel moves on to master before novice is
    // taken out; otherwise it would be left showing a convoy it no longer lists.
    panel.RemoveConvoy(novice);
    EXPECT_EQ(panel.Current(), master);
    panel.AddConvoy(CConvoyHandle(w.towns[0]));
    // The town's handle is not refused: it becomes an empty convoy handle and is listed as such.
    EXPECT_EQ(panel.Convoys().back(), CConvoyHandle());
    panel.Reset();
    EXPECT_TRUE(panel.Convoys().empty());
    panel.Destroy();
}

// Selecting a convoy the list does not hold changes nothing: no signal, the shown convoy stays.
TEST_F(Panels, SelectingAConvoyNotInTheListLeavesTheShownOne)
{
    CConvoySelection panel;
    panel.Create(nullptr);
    // Both convoys exist, so a refusal of the second can only come from its missing list entry.
    const CConvoyHandle listed = Convoy(4, 1234, 75, 0), other = Convoy(17, 12, 100, 5);
    panel.AddConvoy(listed);
    int signals = 0;
    panel.selectionChanged.connect([&](CConvoyHandle) { ++signals; });
    panel.SelectConvoy(listed);
    ASSERT_EQ(signals, 1);
    // Tries a living convoy that is not listed and then the empty handle; neither may disturb the
    // selection.
    for (const CConvoyHandle wanted : {other, CConvoyHandle()}) {
        panel.SelectConvoy(wanted);
        EXPECT_EQ(panel.Current(), listed);
        EXPECT_EQ(signals, 1);
        EXPECT_EQ(TextOf("KAW_Crew"), u"1.234");
        EXPECT_EQ(panel.Convoys().size(), 1u);
    }
    panel.Destroy();
}

TEST_F(Panels, TheConvoyPanelsConditionBarSlidesItsPictureInFromTheLeft)
{
    CConvoySelection panel;
    panel.Create(nullptr);
    const auto* bar = static_cast<CProgressBarEx*>(CBaseControl::FindDrawable("KAW_ProgressBar_01"));
    const CConvoyHandle c = Convoy(4, 10, 25, 0);
    panel.AddConvoy(c);
    panel.SelectConvoy(c);
    // 220 * 25 / 100 = 55 pixels are filled.
    ASSERT_EQ(bar->width, 55u);
    h.TakeCalls();
    h.Frame();
    std::vector<std::string> draws;
    // The frame draws the whole panel, so only calls that name the bar's texture page are kept.
    for (const std::string& call : h.TakeCalls())
        if (call.find("transfer.png") != std::string::npos)
            draws.push_back(call.substr(0, call.find(" |")));
    // The 220-pixel part ends at the filled width, 55 pixels into the bar at (10, 162).
    EXPECT_EQ(draws, (std::vector<std::string>{"SelectTexture pages\\transfer.png 256x32",
                                               "Blit -155 162 0 0 220 8 tex=pages\\transfer.png"}));
    panel.Destroy();
}

TEST_F(Panels, TheHighlightFollowsItsSwitchAndAPressChoosesTheConvoy)
{
    CConvoySelection panel;
    panel.Create(nullptr);
    auto* highlight = static_cast<CStaticEx*>(CBaseControl::FindDrawable("KAW_hl"));
    auto* symbol = static_cast<CStaticEx*>(CBaseControl::FindDrawable("KAW_SchiffSymbol_03"));
    // The signals are emitted by hand, which tests the panel's connections without depending on
    // where the mouse is.
    symbol->entered.emit();
    EXPECT_FALSE(highlight->IsVisible()) << "disabled";
    panel.SetHighlightEnabled(true);
    symbol->entered.emit();
    EXPECT_TRUE(highlight->IsVisible());
    panel.SetHighlightEnabled(false);
    EXPECT_FALSE(highlight->IsVisible()) << "disabling hides it at once";
    panel.SetHighlightEnabled(true);
    symbol->entered.emit();
    // Leaving is connected on the highlight itself, not on the ship's symbol, because once shown
    // it is the highlight that reacts.
    highlight->left.emit();
    EXPECT_FALSE(highlight->IsVisible());

    std::vector<CConvoyHandle> chosen;
    panel.chosen.connect([&](CConvoyHandle c) { chosen.push_back(c); });
    // A press with an empty list has no convoy to hand over, so chosen is not emitted.
    highlight->pressed.emit();
    EXPECT_TRUE(chosen.empty()) << "no current entry";
    const CConvoyHandle c = Convoy(2, 10, 50, 2);
    panel.AddConvoy(c);
    panel.SelectFirstConvoy();
    highlight->pressed.emit();
    EXPECT_EQ(chosen, std::vector<CConvoyHandle>{c});
    panel.Destroy();
    h.Frame();
    // A handler may delete the panel (a second panel's names would clash with the first's).
    auto* owned = new CConvoySelection;
    owned->Create(nullptr);
    owned->AddConvoy(c);
    // The delete happens while SelectFirstConvoy is still emitting, so the panel must not touch
    // its own members once the signal returns. Any code added after the emit has to respect this.
    owned->selectionChanged.connect([&](CConvoyHandle) {
        delete owned;
        owned = nullptr;
    });
    owned->SelectFirstConvoy();
    EXPECT_EQ(owned, nullptr);
}

namespace {

// A character whose pages are scripted: each choice moves it to the page of that number, and
// the test dialog shows one button per answer of the page.
class CScriptedNPC : public CWorldNPC {
public:
    using CWorldNPC::CWorldNPC;
    // The index arrives as a byte, so a larger number has already lost its upper bits when it is
    // recorded and used as the page.
    void SetChoice(std::uint8_t index) override
    {
        choices.push_back(index);
        page = index;
    }
    // Each start goes back to page 1 and is counted, so a test can see that the dialog prepared
    // the character exactly once.
    int PrepareDialog() override
    {
        ++starts;
        page = 1;
        return 0;
    }
    std::vector<int> choices;
    int page = 0;
    int starts = 0;
};

// The dialog calls BuildPanels for every page it shows. A page n gets n buttons, a probe with n in
// its name and an edit box, so counts and names tell which page is up and whether the one before
// it was cleared.
class CTestNpcDialog : public CNpcDialog {
public:
    void BuildPanels() override
    {
        // The cast is unchecked: this dialog may only be given a CScriptedNPC.
        auto* npc = static_cast<CScriptedNPC*>(Npc());
        for (int i = 0; i < npc->page; ++i)
            AddButton(1, u"answer", true, [] {});
        auto* panel = new NTestSupport::CProbe("NPC_panel_" + std::to_string(npc->page), GetRoot(), nullptr);
        panel->Create();
        AddPanel(panel);
        auto* edit =
            static_cast<NVelLib::CEditBox*>(NVelLib::g_pDrawableFab->CreateTypeRaw("CEditBox", "NGE_Edit", GetRoot()));
        edit->Create();
        AddPanel(edit);
        // The box has to be handed over before UpdateAmountText, which writes the amount into it.
        SetAmountEdit(edit);
        UpdateAmountText();
    }
};

}  // namespace

TEST_F(Panels, ACharactersDialogHandsTownsAmountsAndTheHotKeysOver)
{
    CScriptedNPC npc(CNPCHandle(), NPC_GOVERNOR);
    CTestNpcDialog dialog;
    // Set before the dialog is created, because building the first page already writes the amount
    // into its edit box.
    dialog.SetAmount(1500);
    dialog.CreateForNpc(&npc, nullptr);
    EXPECT_EQ(npc.starts, 1);
    EXPECT_EQ(dialog.Style(), 1);
    EXPECT_EQ(dialog.ButtonCount(), 1u);
    ASSERT_NE(dialog.AmountEdit(), nullptr);
    EXPECT_EQ(dialog.AmountEdit()->Text(), u"1500") << "no thousands grouping";
    // Setting the amount and showing it are two steps; the box is rewritten by UpdateAmountText.
    dialog.SetAmount(-7);
    dialog.UpdateAmountText();
    EXPECT_EQ(dialog.AmountEdit()->Text(), u"-7");

    // A town chosen on the map: the character hears its index as a byte and the dialog shows the
    // next page's buttons and panels only.
    dialog.OnMapTownChosen(259);
    // 259 does not fit into a byte: 259 - 256 = 3, so the character goes to page 3.
    EXPECT_EQ(npc.choices, std::vector<int>{3});
    // Three and not four: the button of page 1 is gone. In the same way two panels remain and not
    // four.
    EXPECT_EQ(dialog.ButtonCount(), 3u);
    EXPECT_EQ(dialog.PanelCount(), 2u);
    // The old page's panel is looked up only after a frame, which gives the destroyed widgets time
    // to disappear.
    h.Frame();
    EXPECT_EQ(CBaseControl::FindDrawable("NPC_panel_1"), nullptr);
    EXPECT_NE(CBaseControl::FindDrawable("NPC_panel_3"), nullptr);

    // Reset: the hot keys work again, no buttons, no panels, no character; no edit box leaves
    // the amount alone.
    CHotKeyTable keys;
    CHotKeyTable* previous = g_pHotKeys;
    g_pHotKeys = &keys;
    // Switched off first, so that only Reset can have turned the keys on again.
    keys.Enable(false);
    dialog.Reset();
    EXPECT_TRUE(keys.IsEnabled());
    // The table is a local variable; the global pointer has to let go of it before the test ends.
    g_pHotKeys = previous;
    EXPECT_EQ(dialog.ButtonCount(), 0u);
    EXPECT_EQ(dialog.PanelCount(), 0u);
    EXPECT_EQ(dialog.Npc(), nullptr);
    EXPECT_EQ(dialog.AmountEdit(), nullptr);
    // There is no edit box any more, and the call has to do nothing rather than use a null
    // pointer.
    dialog.UpdateAmountText();
    dialog.Destroy();
}

TEST_F(Panels, StartingTheDialogWithoutAPlayerThrows)
{
    CScriptedNPC npc(CNPCHandle(), NPC_GOVERNOR);
    // The fixture's world comes with a player, who is taken away here before the dialog starts.
    SetPlayerHandle(CHaendlerHandle());
    CTestNpcDialog dialog;
    EXPECT_THROW(dialog.CreateForNpc(&npc, nullptr), NOrvane::CException);
    dialog.Destroy();
}

TEST(TreasureMap, WindowsCentreTheTreasureAndKeepPositionMapsInsideTheWorld)
{
    // The window is 330 pixels wide, three cells of 110. A treasure map puts the treasure in the
    // middle of its piece's cell: piece 4 is column 1, row 1, so left = 1000 - 55 - 110 = 835. A
    // position map starts at x - 165 and moves by whole cells until it fits. In each row the cross
    // is the point minus the window's corner, which can be negative, as in 10 - 65 = -55.
    const struct {
        int type;
        std::int32_t x, y;
        std::uint8_t piece;
        std::int32_t left, top;
        NVelLib::CPoint cross;
    } cases[] = {
        {6, 1000, 800, 0, 945, 745, {55, 55}},
        {6, 1000, 800, 4, 835, 635, {165, 165}},
        {6, 1000, 800, 8, 725, 525, {275, 275}},
        {7, 2000, 1500, 0, 1835, 1335, {165, 165}},
        {7, 165, 165, 0, 0, 0, {165, 165}},  // exactly at the border: no move
        {7, 164, 100, 0, 109, 45, {55, 55}},  // -1 and -65 are raised by one cell
        {7, 10, 10, 0, 65, 65, {-55, -55}},  // -155 raised by two cells
        {7, 4864 - 166, 3840 - 166, 0, 4533, 3509, {165, 165}},  // far edges 4863 and 3839: inside
        {7, 4864 - 165, 3840 - 165, 0, 4424, 3400, {275, 275}},  // 4864 is not below: one cell back
    };
    for (const auto& c : cases) {
        const CTreasureMap::SWindow win =
            c.type == 6 ? CTreasureMap::TreasureWindow(c.x, c.y, c.piece) : CTreasureMap::PositionWindow(c.x, c.y);
        EXPECT_EQ(win.left, c.left) << c.type << " " << c.x;
        EXPECT_EQ(win.top, c.top) << c.type << " " << c.y;
        EXPECT_EQ(win.cross, c.cross) << c.type << " " << c.x;
    }
}

TEST(TreasureMap, SepiaTonesAndPieceEdges)
{
    // The sums Y in the rows weigh red by 299, green by 587 and blue by 115: 255 * 115 = 29325.
    // The dark blue row is there because it tells a blue weight of 115 from 114.
    const struct {
        std::uint32_t in, out;
    } tones[] = {
        {0xFF000000u, 0xFF170500u},  // black: red 23, green 5, blue 0
        {0x80FFFFFFu, 0x80FFFFE7u},  // white: red capped, blue 231, alpha kept
        {0xFF0000FFu, 0xFF342205u},  // blue 255: Y = 29325
        {0xFF000021u, 0xFF1B0900u},  // blue 33: Y = 3795, green 9 (with 114 it would be 8)
        {0xFF00FF00u, 0xFFAD9A7Du},  // green 255: Y = 149685
        {0xFFFF0000u, 0xFF635134u},  // red 255: Y = 76245
    };
    for (const auto& t : tones)
        EXPECT_EQ(CTreasureMap::Sepia(t.in), t.out) << std::hex << t.in;
    using T = CTreasureMap;
    // The second argument has one bit for each piece of the 3 by 3 map, numbered row by row. A
    // side gets an edge where its neighbour is missing or where the map ends.
    const std::uint8_t all = T::EDGE_TOP | T::EDGE_BOTTOM | T::EDGE_LEFT | T::EDGE_RIGHT;
    EXPECT_EQ(T::PieceEdges(4, 1u << 4), all) << "the middle piece alone";
    EXPECT_EQ(T::PieceEdges(4, 511), 0) << "inside a complete map";
    EXPECT_EQ(T::PieceEdges(0, 511), T::EDGE_TOP | T::EDGE_LEFT) << "the rim only";
    // Piece 1 lies in the top row; of its neighbours only piece 4 below is found, so just the
    // bottom edge is left out.
    EXPECT_EQ(T::PieceEdges(1, (1u << 1) | (1u << 4)), T::EDGE_TOP | T::EDGE_LEFT | T::EDGE_RIGHT);
    // Piece 8 is the lower right corner: bottom and right are the rim, piece 7 on the left is
    // missing, and piece 5 above is found.
    EXPECT_EQ(T::PieceEdges(8, (1u << 8) | (1u << 5)), T::EDGE_BOTTOM | T::EDGE_RIGHT | T::EDGE_LEFT);
}

TEST_F(Panels, TheTreasureMapDrawsFoundPiecesOverItsSepiaChart)
{
    auto* map = static_cast<CTreasureMap*>(CTreasureMap::CreateDrawableRaw("TM_map", nullptr));
    map->SetSize(330, 330);
    map->Create();
    CLetterTreasureMap::CreateData d;
    d.position = MapPos(1000, 800);
    auto* letter = static_cast<CLetterTreasureMap*>(GetLetterHandler().CreateLetter(&d));
    ASSERT_NE(letter, nullptr);
    // A handle of another kind must leave the map empty, with NO_LETTER and no chart, before the
    // real letter is set.
    map->SetLetter(w.towns[0].GetValue());  // not a letter
    EXPECT_EQ(map->Letter(), CTreasureMap::NO_LETTER);
    EXPECT_EQ(map->Chart(), nullptr);
    map->SetLetter(letter->GetHandle().GetValue());
    ASSERT_NE(map->Chart(), nullptr);
    EXPECT_EQ(map->Chart()->Width(), 768);
    // The chart's pixels are the world map's tiles in sepia: a pixel of sea is brown-toned.
    const std::uint32_t px = map->Chart()->Pixels()[std::size_t(map->ChartOffset().y) * 768 + map->ChartOffset().x];
    // The sepia tones keep red at or above green and green at or above blue, which the blue of the
    // sea would not.
    EXPECT_GE((px >> 16) & 0xFF, (px >> 8) & 0xFF);
    EXPECT_GE((px >> 8) & 0xFF, px & 0xFF);
    // One piece found (never the treasure's): its waves, its part of the chart and its edges.
    h.TakeCalls();
    h.Frame();
    int blits = 0;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("Blit ", 0) == 0)
            ++blits;
    // With a single piece found, the number of zero bits below the set bit is the piece's number.
    // The result would be undefined for 0, so the letter must start with a piece.
    const int found = __builtin_ctz(letter->GetFoundPieces());
    int edges = 0;
    // e &= e - 1 clears the lowest set bit, so the loop runs once for each edge: 1010 becomes 1000
    // and then 0.
    for (std::uint8_t e = CTreasureMap::PieceEdges(found, letter->GetFoundPieces()); e; e &= e - 1)
        ++edges;
    EXPECT_EQ(blits, 2 + edges);
    // The letter decides which piece is added, so the loop asks for completeness instead of
    // counting.
    while (!letter->IsComplete())
        letter->AddRandomPiece();
    h.TakeCalls();
    h.Frame();
    blits = 0;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("Blit ", 0) == 0)
            ++blits;
    // In a complete map only the rim has edges, three pieces on each of four sides, which makes
    // the 12; the chart is drawn in one piece instead of nine.
    EXPECT_EQ(blits, 9 + 1 + 12 + 1) << "waves, the whole chart, the frame and the cross";
    map->Destroy();
}
